// Renders each window of the program into a PNG file named after its form,
// the program icon into icon.png and the cost history window into
// history.png. The windows show what a user sees half way through an evening
// online: a running period with its times and cost, filled settings, a chosen
// journal, the explanation of extended daytime use. The budget window with
// example values goes into budget.png, and the tray icon in its three states
// with its tooltip and menu into tray.png.
// Usage: tarvio_screenshots <folder>

#include "history_screenshot.h"
#include "layouts/forms/form.h"
#include "layouts/forms/message_boxes.h"
#include "layouts/forms/program_icon.h"
#include "layouts/forms/simple_combo_box.h"
#include "layouts/window_layouts.h"
#include "meter/meter_state.h"
#include "meter/ui/tray_icon.h"
#include "platform/dos_paths.h"
#include "platform/locale_formats.h"
#include "platform/posix/posix_file_system.h"
#include "settings/ui/budget_window.h"
#include "settings/ui/holidays_window.h"
#include "settings/ui/settings_window.h"
#include "windows/ui/explain_window.h"
#include "windows/ui/info_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// One locale for the formatted amounts, the default locale and the explanation window, so that the
// pictures do not vary with the machine's settings.
const QLocale shownLocale(QLocale::English, QLocale::UnitedStates);

// Appends .png to the name and prints the path written, or an error to stderr. Failure is only
// returned, so the caller can go on with the other pictures.
bool save(const QPixmap& picture, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!picture.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Looks a control up by object name and type. The result is null if either differs, and the
// callers use it unchecked, so the names here must match those in the window layouts.
template <class T> T* child(QWidget& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}

void setLabel(QWidget& window, const char* name, const QString& text) {
    child<QLabel>(window, name)->setText(text);
}

// Two hours and a quarter online, most of it in extended mode by day.
std::unique_ptr<Form> meteringMainWindow(const Formats& formats, const ProgramSettings& settings) {
    auto window = std::make_unique<Form>(mainWindowLayout());
    const qint64 high = 5415; // 01:30:15
    const qint64 low = 2700;  // 00:45:00
    // With the rates set in main, 6.00 and 1.50 extra, the high rate is 7.50. The cost is 7.50 /
    // 3600 * 5415 + 6.00 / 3600 * 2700 = 11.28 + 4.50, about 15.78, and the total time is 8115
    // seconds, 02:15:15.
    const double highRate = settings.hourlyRate + settings.daytimeExtraRate;
    const double dollars =
        highRate / 3600 * double(high) + settings.hourlyRate / 3600 * double(low);
    setLabel(*window, "Label4", formats.duration(high + low));
    setLabel(*window, "Label2", formats.duration(high));
    setLabel(*window, "Label8", formats.duration(low));
    setLabel(*window, "Label11", formats.currency(highRate * settings.exchangeRate));
    setLabel(*window, "Label5", formats.currency(dollars * settings.exchangeRate));
    auto* mode = child<QLabel>(*window, "Label12");
    mode->setText(extendedModeText);
    // The palette is a copy, so the red reaches the label only through setPalette.
    QPalette red = mode->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    mode->setPalette(red);
    child<QCheckBox>(*window, "Check1")->setChecked(true);
    child<QPushButton>(*window, "Command4")->setText(QStringLiteral("&Pause"));
    return window;
}

// The data directory chosen, with this month's journal and two archives.
std::unique_ptr<Form> chosenJournalDialog() {
    auto window = std::make_unique<Form>(reportingLayout());
    child<QComboBox>(*window, "Drive1")->addItems({"c:", "d:", "z:"});
    auto* directories = child<QListWidget>(*window, "Dir1");
    const QIcon open = window->style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = window->style()->standardIcon(QStyle::SP_DirClosedIcon);
    // An item made with the list as its parent is appended to it and owned by it, so the order of
    // these statements is the order of the rows. The leading blanks in the texts show the depth of
    // each folder.
    new QListWidgetItem(open, QStringLiteral("c:\\"), directories);
    directories->setCurrentItem(new QListWidgetItem(open, QStringLiteral("  data"), directories));
    new QListWidgetItem(closed, QStringLiteral("    archive"), directories);
    auto* journals = child<QListWidget>(*window, "File1");
    journals->addItems({"cost.tvc", "cost1026.tvc", "cost1126.tvc"});
    journals->setCurrentRow(0);
    // Names the same file as the row selected above. It is written by hand, as are the enabled
    // buttons below, because this is a plain Form filled from outside.
    child<QLineEdit>(*window, "rfile")->setText(QStringLiteral("c:\\data\\cost.tvc"));
    child<QPushButton>(*window, "Command1")->setEnabled(true);
    child<QPushButton>(*window, "Command2")->setEnabled(true);
    return window;
}

// The values go straight into the controls; no server or share is looked up here.
std::unique_ptr<Form> filledNetworkWindow() {
    auto window = std::make_unique<Form>(networkLayout());
    child<SimpleComboBox>(*window, "Combo1")->setEditText(QStringLiteral("fileserver"));
    child<SimpleComboBox>(*window, "Combo2")->setEditText(QStringLiteral("costs"));
    child<QLineEdit>(*window, "Text1")->setText(QStringLiteral("F:"));
    child<QLineEdit>(*window, "Text2")->setText(QStringLiteral("password"));
    return window;
}

std::unique_ptr<Form> helpStrip() {
    auto window = std::make_unique<Form>(helpLayout());
    setLabel(*window, "Label1", QStringLiteral("Starts WinCIM and the cost calculation"));
    return window;
}

// Shows the window and handles the pending events before grabbing it, so that it is laid out and
// polished. The file takes the form's name in lower case: Tarvio becomes tarvio.png.
bool render(Form& window, const QDir& folder) {
    window.show();
    QApplication::processEvents();
    return save(window.grab(), folder, window.layout().formName.toLower());
}

// The settings file lies in a new temporary directory, so no settings of the user get into the
// picture. The window is declared last and therefore destroyed first, while the file object, the
// dialogs and the directory still exist; the returned pixmap does not depend on any of them.
QPixmap budgetPicture() {
    QTemporaryDir home;
    const SettingsFile ini(home.filePath(QStringLiteral("info.ini")));
    MessageBoxes dialogs;
    BudgetWindow window(ini, dialogs);
    window.showLoaded();
    // The examples are entered after showLoaded(), so they replace whatever it put into the
    // fields.
    window.findChild<QLineEdit*>(QStringLiteral("budgetField"))->setText(QStringLiteral("50.00"));
    window.findChild<QLineEdit*>(QStringLiteral("longCallField"))->setText(QStringLiteral("90"));
    window.findChild<QLineEdit*>(QStringLiteral("billingDayField"))->setText(QStringLiteral("15"));
    window.findChild<QLineEdit*>(QStringLiteral("dayBudgetField"))->setText(QStringLiteral("5.00"));
    QApplication::processEvents();
    return window.grab();
}

// The holidays of a German state, with Easter's.
QPixmap holidaysPicture() {
    QTemporaryDir home;
    const SettingsFile ini(home.filePath(QStringLiteral("info.ini")));
    MessageBoxes dialogs;
    HolidaysWindow window(ini, dialogs);
    window.showLoaded();
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("holidaysField"));
    // Fixed days are month and day, the others count days from Easter Sunday. With Easter on 5
    // April 2026, easter-2 is Good Friday, 3 April, easter+39 is Ascension Day, 14 May, and
    // easter+50 is Whit Monday, 25 May.
    field->setText(QStringLiteral("01-01,easter-2,easter+1,05-01,easter+39,easter+50,10-03"));
    // setText leaves the cursor at the end, and a list longer than the field would show its tail;
    // moving the cursor back shows the start.
    field->setCursorPosition(0);
    QApplication::processEvents();
    return window.grab();
}

// The icon's three looks beside an example tooltip, and the menu.
QPixmap trayPicture() {
    // The tray icon itself is not shown here. Its looks and its menu are drawn into labels on an
    // ordinary widget, so the picture needs no system tray.
    TrayIcon tray;
    tray.setPauseText(QStringLiteral("&Pause"));
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&sheet);
    const std::pair<MeteringState, const char*> looks[] = {{MeteringState::On, "metering"},
                                                           {MeteringState::Paused, "paused"},
                                                           {MeteringState::Off, "not metering"}};
    // Counts the rows used. After the three looks it is 3, which is the tooltip's row, and the
    // menu beside them spans row + 1 = 4 rows.
    int row = 0;
    for (const auto& [state, name] : looks) {
        auto* look = new QHBoxLayout;
        auto* icon = new QLabel(&sheet);
        icon->setPixmap(trayIconFor(state).pixmap(32, 32));
        look->addWidget(icon);
        look->addWidget(new QLabel(QString::fromLatin1(name), &sheet));
        look->addStretch();
        grid->addLayout(look, row++, 0);
    }
    // Fixed text whose numbers must agree with each other: 50,00 less 41,20 leaves 8,80, and over
    // 7 days that is 1,26 a day.
    auto* tip = new QLabel(QStringLiteral("Tarvio: metering\nThis period 1,84 € in 00:13:25\n"
                                          "Month to date 41,20 € in 21:40:05 of 50,00 €\n"
                                          "May still spend 1,26 € a day for 7 days"),
                           &sheet);
    tip->setFrameShape(QFrame::Box);
    tip->setMargin(4);
    grid->addWidget(tip, row, 0);
    // The menu is never popped up, so it is polished and sized by hand before it is grabbed.
    tray.menu()->ensurePolished();
    tray.menu()->adjustSize();
    auto* menu = new QLabel(&sheet);
    menu->setPixmap(tray.menu()->grab());
    grid->addWidget(menu, 0, 1, row + 1, 1, Qt::AlignTop);
    sheet.show();
    QApplication::processEvents();
    return sheet.grab();
}

} // namespace

// Returns 2 for a wrong call, 1 if the folder or a picture could not be written, and 0 otherwise.
// The arguments are counted after QApplication is made, because it removes the options it knows
// itself, such as -platform.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates missing parent folders as well, and succeeds if the folder is already there.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // Set before the windows are made, as only locales constructed by default from now on pick it
    // up.
    QLocale::setDefault(shownLocale);
    const LocaleFormats formats(shownLocale);
    ProgramSettings settings;
    settings.hourlyRate = 6.00;
    settings.daytimeExtraRate = 1.50;
    settings.exchangeRate = 1.00;
    settings.spreadsheetLanguage = QStringLiteral("E");
    settings.comPort = QStringLiteral("2");

    // The settings window over a settings file and drives of its own.
    QTemporaryDir scratch;
    // Declared before the list of windows, like the settings, drives and dialogs, so that they
    // outlive the windows that are given them.
    const SettingsFile settingsFile(scratch.filePath(QStringLiteral("info.ini")));
    PosixFileSystem files{DosPaths(scratch.filePath(QStringLiteral("dosdevices")))};
    MessageBoxes dialogs;

    bool ok = save(programIcon().pixmap(32, 32), folder, QStringLiteral("icon"));
    std::vector<std::unique_ptr<Form>> windows;
    windows.push_back(meteringMainWindow(formats, settings));
    windows.push_back(std::make_unique<SettingsWindow>(settings, settingsFile, files, dialogs));
    windows.push_back(chosenJournalDialog());
    windows.push_back(std::make_unique<InfoWindow>());
    // A Tuesday by day, in extended mode.
    auto explain = std::make_unique<ExplainWindow>(formats, [&settings] {
        return CostSituation{3, true, true, settings.daytimeExtraRate, settings.hourlyRate};
    });
    // Must come before the move below, which leaves this pointer null.
    explain->setAmountLocale(shownLocale);
    windows.push_back(std::move(explain));
    windows.push_back(filledNetworkWindow());
    windows.push_back(helpStrip());
    for (const std::unique_ptr<Form>& window : windows) {
        // The load step runs before the window is first shown and grabbed.
        window->runLoad();
        // The picture is made on the left of &&, so it is attempted even after an earlier failure,
        // while a false result once set stays. The calls below keep the same order for the same
        // reason.
        ok = render(*window, folder) && ok;
    }
    ok = saveHistoryScreenshot(folder) && ok;
    ok = save(budgetPicture(), folder, QStringLiteral("budget")) && ok;
    ok = save(trayPicture(), folder, QStringLiteral("tray")) && ok;
    ok = save(holidaysPicture(), folder, QStringLiteral("holidays")) && ok;
    return ok ? 0 : 1;
}
