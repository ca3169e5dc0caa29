/*
 * Works the settings window as a user does, by typing into its fields and clicking its buttons,
 * and checks the ini file, the settings in memory and the INFO window open beside it. The drive
 * and the dialogs are fakes, so no path has to exist. A test calls open(), edits, and presses
 * Command1 to save or Command2 to cancel. Typed texts stay in the window until a save, whereas a
 * language click changes the settings and the main window's costs button at once.
 */
#include "meter/ui/main_window.h"
#include "settings/ui/settings_window.h"
#include "windows/program_windows_fixture.h"
#include "windows/ui/info_window.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString cr = QString(QChar(13));

// The window as the main window's "S&ettings" opens it, over paths that exist.
class SettingsWindowTest : public testing::Test {
protected:
    // The default paths are covered as well as the typed ones, so a form left as it was opened can
    // be saved. Directories are entered without a closing backslash, as the check asks for them,
    // and the name that is found does not matter.
    SettingsWindowTest() {
        for (const char* path :
             {"c:\\excel\\excel.exe", "c:\\excel\\costs.xlm", "c:\\excel\\costsr.xlm",
              "c:\\costs.xlm", "c:\\costsr.xlm", "c:\\data", "c:\\tarvio"})
            program.files.entries[QString::fromLatin1(path)] = {QStringLiteral("ENTRY")};
    }

    SettingsWindow* open() {
        SettingsWindow* window = program.windows.settingsWindow().show();
        // Connected once show() has returned, so costsEnabled records what is signalled after the
        // opening. A second call on the same open window would connect the recorder again and
        // double its entries.
        QObject::connect(window, &SettingsWindow::reportingEnabledChanged,
                         [this](bool enabled) { costsEnabled << enabled; });
        program.windows.info().show();
        return window;
    }

    // Needs the settings window to be open. The control is looked up anew on each call, as a
    // pointer kept over a reopening could be stale.
    QLineEdit* field(const char* name) const {
        return program.windows.settingsWindow().get()->control<QLineEdit>(QLatin1String(name));
    }
    QRadioButton* option(const char* name) const {
        return program.windows.settingsWindow().get()->control<QRadioButton>(QLatin1String(name));
    }
    // The text goes in as key presses, so what the field does to typed input applies here too.
    void retype(const char* name, const QString& text) const {
        field(name)->clear();
        QTest::keyClicks(field(name), text);
    }
    void click(QAbstractButton* button) const { QTest::mouseClick(button, Qt::LeftButton); }
    void press(const char* name) const {
        click(program.windows.settingsWindow().get()->control<QPushButton>(QLatin1String(name)));
    }

    // The windows in the order they go, once the pending deletions have run.
    QStringList unloadOrder() {
        QStringList order;
        QObject::connect(program.windows.settingsWindow().get(), &QObject::destroyed,
                         [&order] { order << QStringLiteral("Settings"); });
        QObject::connect(program.windows.info().get(), &QObject::destroyed,
                         [&order] { order << QStringLiteral("INFO"); });
        return order;
    }

    void store(const QByteArray& text) const {
        QFile out(program.settingsFile.path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    QByteArray stored() const {
        QFile in(program.settingsFile.path());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    ProgramWindowsOnFakes program;
    QList<bool> costsEnabled;
};

TEST_F(SettingsWindowTest, LoadFillsEveryFieldFromTheSettings) {
    program.windows.settings().comPort = QStringLiteral("/dev/ttyS1");
    program.windows.settings().daytimeExtraRate = 0.29;
    open();
    // The control names differ by little: RateL is the hourly rate and Rateh the daytime extra,
    // Macro is the chart macro and Macro1 the report macro, and Text1 holds the port.
    const std::pair<const char*, const char*> expected[] = {
        {"RateL", "16"},
        {"Rateh", "0.29"},
        {"excel", "c:\\excel\\excel.exe"},
        {"Macro", "c:\\costs.xlm"},
        {"Macro1", "c:\\costsr.xlm"},
        {"Text1", "/dev/ttyS1"},
        {"kurs", "1.68"},
        {"fname", "c:\\data\\"},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(field(name)->text(), QString::fromLatin1(text)) << name;
}

TEST_F(SettingsWindowTest, ALongerStoredRateIsShownAndSavedWhole) {
    program.windows.settings().daytimeExtraRate = 12345.6;
    open();
    EXPECT_EQ(field("Rateh")->text(), QStringLiteral("12345.6"));
    press("Command1");
    // 12345.6 is saved as 1234560 hundredths. The line end in the searched text makes sure that
    // the number stops there.
    EXPECT_TRUE(QString::fromUtf8(stored()).contains(QStringLiteral("RateH=1234560\n")))
        << stored().toStdString();
    EXPECT_EQ(program.windows.settings().daytimeExtraRate, 12345.6);
}

TEST_F(SettingsWindowTest, SaveWritesTheTypedFieldsAndClosesInfoThenSettings) {
    open();
    // No ini file exists here, so the save writes a new one with the keys in the form's order. The
    // amounts become hundredths: 16.5 gives 1650, 0.29 gives 29 and 1.7 gives 170. Option2 is
    // English and gives Language=E.
    retype("RateL", QStringLiteral("16.5"));
    retype("Rateh", QStringLiteral("0.29"));
    retype("kurs", QStringLiteral("1.7"));
    retype("excel", QStringLiteral("c:\\excel\\excel.exe"));
    retype("Macro", QStringLiteral("c:\\excel\\costs.xlm"));
    retype("Macro1", QStringLiteral("c:\\excel\\costsr.xlm"));
    retype("fname", QStringLiteral("c:\\tarvio\\"));
    retype("Text1", QStringLiteral("3"));
    click(option("Option2"));
    QStringList order = unloadOrder();

    press("Command1");

    EXPECT_EQ(
        QString::fromUtf8(stored()),
        QStringLiteral("[Tarvio]\nRateH=29\nRateL=1650\nkurs=170\nExcel=c:\\excel\\excel.exe\n"
                       "Macro=c:\\excel\\costs.xlm\nMacro1=c:\\excel\\costsr.xlm\n"
                       "File=c:\\tarvio\\\nLanguage=E\nComPort=3\n"));
    const ProgramSettings& settings = program.windows.settings();
    EXPECT_EQ(settings.hourlyRate, 16.5);
    EXPECT_EQ(settings.daytimeExtraRate, 0.29);
    EXPECT_EQ(settings.exchangeRate, 1.7);
    EXPECT_EQ(settings.chartMacroPath, QStringLiteral("c:\\excel\\costs.xlm"));
    EXPECT_EQ(settings.journalPath, QStringLiteral("c:\\tarvio\\cost.tvc"));
    EXPECT_EQ(settings.comPort, QStringLiteral("3"));
    EXPECT_FALSE(program.windows.settingsWindow().isLoaded());
    EXPECT_FALSE(program.windows.info().isLoaded());
    // No event loop runs between the click and this line, so the deletions still pending are
    // carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(order, (QStringList{"INFO", "Settings"}));
    EXPECT_TRUE(program.dialogs.shown.isEmpty()) << program.dialogs.shown.join(u'\n').toStdString();
}

TEST_F(SettingsWindowTest, FailingCheckKeepsTheWindowOpenAndTheFileUntouched) {
    const QByteArray before = "[Tarvio]\nRateL=1600\nLanguage=G\n";
    store(before);
    open();
    retype("Macro1", QStringLiteral("c:\\gone.xlm"));

    press("Command1");

    EXPECT_EQ(program.dialogs.shown,
              QStringList{"inform <Tarvio> Macro not present at c:\\gone.xlm" + cr +
                          "Specify full File like c:\\excel\\costsr.xlm"});
    EXPECT_EQ(stored(), before);
    // The rejected text stays in the field but must not reach the settings, which keep the earlier
    // path.
    EXPECT_EQ(program.windows.settings().reportMacroPath, QStringLiteral("c:\\costsr.xlm"));
    EXPECT_TRUE(program.windows.settingsWindow().isVisible());
    EXPECT_TRUE(program.windows.info().isVisible());
    EXPECT_EQ(field("Macro1")->text(), QStringLiteral("c:\\gone.xlm")) << "left to correct";
}

TEST_F(SettingsWindowTest, NotInstalledThenCancelKeepsTheChoiceInMemoryOnly) {
    const QByteArray before = "[Tarvio]\nLanguage=G\n";
    store(before);
    open();

    click(option("Option3"));
    // The three spreadsheet paths are disabled, while the data directory is also where the journal
    // lies and stays open to editing.
    for (const char* name : {"excel", "Macro", "Macro1"})
        EXPECT_FALSE(field(name)->isEnabled()) << name;
    EXPECT_TRUE(field("fname")->isEnabled());
    QStringList order = unloadOrder();
    press("Command2");

    EXPECT_EQ(program.dialogs.shown,
              QStringList{"ask [question] <Say what?> Possible changes will not be saved," + cr +
                          "          Do you agree"});
    EXPECT_EQ(program.windows.settings().spreadsheetLanguage, QStringLiteral("N"));
    // One click gives one signal, although it also clears the button that was selected before.
    EXPECT_EQ(costsEnabled, QList<bool>{false});
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(program.windows.settingsWindow().isLoaded());
    EXPECT_FALSE(program.windows.info().isLoaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(order, (QStringList{"Settings", "INFO"}));
}

TEST_F(SettingsWindowTest, CancelAnsweredNoStaysWithTheEdits) {
    open();
    retype("kurs", QStringLiteral("2.5"));
    // With the answer no, both windows remain, and the typed 2.5 is neither dropped nor taken over
    // into the settings.
    program.dialogs.answerYes = false;

    press("Command2");

    EXPECT_EQ(program.dialogs.shown.size(), 1);
    EXPECT_TRUE(program.windows.settingsWindow().isVisible());
    EXPECT_TRUE(program.windows.info().isVisible());
    EXPECT_EQ(field("kurs")->text(), QStringLiteral("2.5"));
    EXPECT_EQ(program.windows.settings().exchangeRate, 1.68);
    EXPECT_EQ(stored(), QByteArray("<missing>"));
}

TEST_F(SettingsWindowTest, TheLanguageChoiceReachesTheMainWindowsCostsButton) {
    // Looked up before the settings are opened and checked after each click, so the test shows
    // that a choice crosses from one window to the other without a save.
    const auto* costs =
        program.windows.mainWindow().control<QPushButton>(QStringLiteral("Command5"));
    open();
    click(option("Option3"));
    EXPECT_EQ(program.windows.settings().spreadsheetLanguage, QStringLiteral("N"));
    EXPECT_FALSE(costs->isEnabled());
    click(option("Option2"));
    EXPECT_TRUE(costs->isEnabled());
}

TEST_F(SettingsWindowTest, EachOpeningReloadsAndClosingOtherwiseWritesNothing) {
    const struct {
        const char* language;
        const char* selected;
        bool spreadsheetFieldsEnabled;
    } cases[] = {{"N", "Option3", false},
                 {"E", "Option2", true},
                 {"G", "Option1", true},
                 {"x", "Option1", true}}; // the initial selection stays
    // The rate is set to 1.5 in each round and 9 is typed before closing, so a 9 in the next round
    // would show that the old edit had survived.
    for (const auto& c : cases) {
        program.windows.settings().spreadsheetLanguage = QString::fromLatin1(c.language);
        program.windows.settings().exchangeRate = 1.5;
        open();
        EXPECT_TRUE(option(c.selected)->isChecked()) << c.language;
        EXPECT_EQ(field("excel")->isEnabled(), c.spreadsheetFieldsEnabled) << c.language;
        EXPECT_EQ(field("Macro1")->isEnabled(), c.spreadsheetFieldsEnabled) << c.language;
        EXPECT_EQ(field("kurs")->text(), QStringLiteral("1.5")) << "not the last edit";
        EXPECT_TRUE(costsEnabled.isEmpty()) << "the load's selection is no click";

        retype("kurs", QStringLiteral("9"));
        // Closes the window itself, so neither the save nor the cancel button is involved.
        program.windows.settingsWindow().get()->close();
        EXPECT_FALSE(program.windows.settingsWindow().isLoaded()) << c.language;
        // INFO is unloaded by its own call so that the next open() starts with neither window left
        // over.
        program.windows.info().unload();
    }
    EXPECT_EQ(stored(), QByteArray("<missing>"));
    EXPECT_EQ(program.windows.settings().exchangeRate, 1.5);
}

} // namespace
