#include "meter/ui/main_window.h"

#include "journal/cost_journal.h"
#include "layouts/window_layouts.h"
#include "meter/client_window_scan.h"
#include "reporting/ui/reporting_window.h"
#include "settings/load_settings.h"
#include "settings/ui/settings_window.h"
#include "windows/ui/explain_window.h"
#include "windows/ui/help_window.h"
#include "windows/ui/info_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

const QString pauseCaption = QStringLiteral("&Pause");
const QString resumeCaption = QStringLiteral("&Resume");
const QString clientProgram = QStringLiteral("wincim.exe");
constexpr int normalFocusedWindow = 1;
const QString launchFailure = QStringLiteral("Could not start Wincim");

const char* const buttonNames[] = {"Command1", "Command2", "Command3", "Command4",
                                   "Command5", "Command6", "Command7", "Command8"};

QColor colourOf(ModeColour colour) {
    const auto value = static_cast<quint32>(colour); // 0x00BBGGRR
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

MainWindow::MainWindow(PlatformServices services) : Form(mainWindowLayout()), windows(services) {
    setMouseTracking(true);
    connectButtons();
    setHooks();
    runLoad();
}

MainWindow::~MainWindow() {
    // A tick or a Start scan may still be on the stack below us; they must
    // not write into the state that goes with this window.
    windows.meter.lifeline.abandonRunningWalks();
    // The other windows go with the hub, each deleted by its slot at once;
    // none of them may call into this window meanwhile.
    windows.mainWindow = MainWindowHooks{};
}

bool MainWindow::isMetering() const {
    return timer1()->isActive();
}

void MainWindow::connectButtons() {
    const std::pair<const char*, void (MainWindow::*)()> handlers[] = {
        {"Command1", &MainWindow::command1Click}, {"Command2", &MainWindow::command2Click},
        {"Command3", &MainWindow::command3Click}, {"Command4", &MainWindow::command4Click},
        {"Command5", &MainWindow::command5Click}, {"Command6", &MainWindow::command6Click},
        {"Command7", &MainWindow::command7Click}, {"Command8", &MainWindow::command8Click},
    };
    for (const auto& [name, handler] : handlers)
        connect(button(name), &QPushButton::clicked, this, handler);
    for (const char* name : buttonNames) {
        QPushButton* each = button(name);
        each->setMouseTracking(true); // moves without a pressed mouse button reach the filter
        each->installEventFilter(this);
    }
    connect(timer1(), &QTimer::timeout, this, &MainWindow::timer1Timer);
}

void MainWindow::setHooks() {
    windows.mainWindow.setReportingEnabled = [this](bool enabled) {
        button("Command5")->setEnabled(enabled);
    };
    windows.mainWindow.stopMetering = [this] { timer1()->stop(); };
    windows.mainWindow.frameGeometry = [this] { return frameGeometry(); };
    // The strip is shown without taking the focus (see HelpWindow), so the
    // main window only needs to be drawn again where the strip may have
    // covered it while it appeared.
    windows.mainWindow.helpPlaced = [this] { repaint(); };
}

// The order of these steps is the one loadSettings documents.
void MainWindow::load() {
    const PlatformServices& platform = windows.services;
    const QDateTime now = platform.clock.now();
    const LoadedSettings loaded = loadSettings(platform.settingsFile, now);
    windows.settings = loaded.settings;

    move(twips().toPixelsX(loaded.leftTwips), twips().toPixelsY(loaded.topTwips));
    CostJournal(windows.meter.journal, platform.files, platform.formats, windows.settings)
        .startJournalPeriod(loaded.lastRunDate);
    onTop = true;
    platform.desktop.setTopmost(WindowId(winId()), true);
    button("Command5")->setEnabled(loaded.reportingEnabled);
    device = loaded.serialDevice;
    showMeter();
}

// "&Start"
void MainWindow::command1Click() {
    const PlatformServices& platform = windows.services;
    MeterState& meter = windows.meter;
    const KeepWalking stillHere = meter.lifeline.keepWalking();
    scanClientWindows(meter.clientWindows, platform.desktop, platform.events, ScanVariant::Start,
                      QString(), stillHere);
    if (!stillHere())
        return; // the program was left during the scan
    const ClientWindowScan& scan = meter.clientWindows;
    if (scan.basicClientTitle.isEmpty() && scan.extendedClientTitle.isEmpty() &&
        !platform.launcher.launchProgram(clientProgram, normalFocusedWindow).started) {
        platform.dialogs.inform(launchFailure);
        return;
    }
    meter.highTimeText = platform.formats.longTime(0);
    meter.lowTimeText = meter.highTimeText;
    showMeter();
    startMetering();
}

// "Sa&ve"
void MainWindow::command2Click() {
    saveCosts(windows.meter, savingContext(), windows.services.clock.now());
}

// "&Exit"
void MainWindow::command3Click() {
    leave(LeaveWay::ExitButton);
}

// The button goes by its own caption, not by the timer: a chart or report
// action stops the timer and leaves the caption as it was.
void MainWindow::command4Click() {
    QPushButton* pause = button("Command4");
    if (pause->text() == pauseCaption) {
        timer1()->stop();
        pause->setText(resumeCaption);
    } else {
        startMetering();
        pause->setText(pauseCaption);
    }
}

void MainWindow::command5Click() {
    windows.dialog.show();
    windows.info.show();
}

void MainWindow::command6Click() {
    windows.settingsWindow.show();
    windows.info.show();
}

// Through the desktop rather than a window flag: changing Qt's stays-on-top
// flag makes the window anew, which may move it.
void MainWindow::command7Click() {
    onTop = !onTop;
    windows.services.desktop.setTopmost(WindowId(winId()), onTop);
}

void MainWindow::command8Click() {
    windows.explain.show();
    windows.info.show();
}

void MainWindow::timer1Timer() {
    // The scan lets window events run, Timer1's own among them.
    if (ticking || hasLeftProgram)
        return;
    ticking = true;
    MeterState& meter = windows.meter;
    meter.check2Ticked = control<QCheckBox>(QStringLiteral("Check2"))->isChecked();
    const QPointer<MainWindow> stillHere(this);
    costMeterTick(meter, tickContext());
    if (!stillHere)
        return; // destroyed during the scan: nothing of it may be touched
    ticking = false;
    if (!hasLeftProgram)
        showMeter();
}

void MainWindow::startMetering() {
    // Enabling a running timer keeps its rhythm.
    if (!timer1()->isActive())
        timer1()->start();
}

void MainWindow::showMeter() {
    const MeterState& meter = windows.meter;
    label("Label4")->setText(meter.totalConnectTimeText);
    label("Label2")->setText(meter.highTimeText);
    label("Label8")->setText(meter.lowTimeText);
    label("Label11")->setText(meter.currentRateText);
    label("Label5")->setText(meter.totalCostText);
    QLabel* mode = label("Label12");
    mode->setText(meter.modeText);
    QPalette palette = mode->palette();
    palette.setColor(mode->foregroundRole(), colourOf(meter.modeColour));
    mode->setPalette(palette);
    control<QCheckBox>(QStringLiteral("Check1"))->setChecked(meter.check1Ticked);
    setWindowTitle(meter.caption);
}

bool MainWindow::leave(LeaveWay way) {
    if (hasLeftProgram)
        return true;
    // A second close while the exit question is open is the same leaving.
    if (askingToLeave)
        return false;
    askingToLeave = true;
    const QPointer<MainWindow> stillHere(this);
    const LeaveOutcome outcome = leaveProgram(way, windows.meter, savingContext(),
                                              windows.services.clock.now(), positionInTwips());
    if (!stillHere)
        return true;
    askingToLeave = false;
    if (outcome == LeaveOutcome::Stay)
        return false;
    endProgram();
    return true;
}

void MainWindow::endProgram() {
    hasLeftProgram = true;
    timer1()->stop();
    windows.meter.lifeline.abandonRunningWalks();
    windows.unloadAll();
    hide();
    emit programEnded();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (leave(LeaveWay::CloseWindow))
        event->accept();
    else
        event->ignore();
}

void MainWindow::changeEvent(QEvent* event) {
    Form::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        windows.meter.minimized = isMinimized();
}

// The window manager may forget the state while the window is unmapped.
void MainWindow::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    if (onTop)
        windows.services.desktop.setTopmost(WindowId(winId()), true);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    Form::mouseMoveEvent(event);
    // A control that ignores a move passes it on to us; only the bare
    // client area counts as background.
    if (!childAt(event->position().toPoint()))
        backgroundMouseMove();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const auto* button = qobject_cast<QPushButton*>(watched);
    if (event->type() == QEvent::MouseMove && button) {
        // A disabled button, which the user cannot press, is as background.
        if (button->isEnabled())
            buttonMouseMove(watched->objectName());
        else
            backgroundMouseMove();
    }
    return Form::eventFilter(watched, event);
}

void MainWindow::buttonMouseMove(const QString& buttonName) {
    const std::optional<QString> text = windows.hoverHelp.buttonHovered(buttonName);
    if (!text)
        return;
    if (HelpWindow* strip = windows.help.show())
        strip->setHelpText(*text);
}

void MainWindow::backgroundMouseMove() {
    if (windows.hoverHelp.backgroundHovered())
        windows.unloadHelp();
}

MeterTickContext MainWindow::tickContext() {
    const PlatformServices& platform = windows.services;
    return MeterTickContext{platform.desktop, platform.events, platform.serialPort, platform.clock,
                            platform.formats, platform.files,  windows.settings,    device};
}

SavingContext MainWindow::savingContext() {
    const PlatformServices& platform = windows.services;
    return SavingContext{platform.files,        platform.formats, windows.settings,
                         platform.settingsFile, platform.dialogs, &platform.dosPaths};
}

WindowPosition MainWindow::positionInTwips() const {
    return WindowPosition{twips().toTwipsY(pos().y()), twips().toTwipsX(pos().x())};
}

QPushButton* MainWindow::button(const char* name) const {
    return control<QPushButton>(QString::fromLatin1(name));
}

QLabel* MainWindow::label(const char* name) const {
    return control<QLabel>(QString::fromLatin1(name));
}
