#include "meter/ui/main_window.h"

#include "journal/cost_journal.h"
#include "layouts/window_layouts.h"
#include "meter/client_window_scan.h"
#include "settings/load_settings.h"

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

QString topOfDeskNotHeldMessage() {
    return QStringLiteral("This desktop does not let Tarvio keep its window above the others: "
                          "Top of Desk has no effect here.");
}

QString missingPortMessage(const QString& device) {
    return QStringLiteral("The serial port %1 does not exist: the line counts as connected.")
        .arg(device);
}

QColor colourOf(ModeColour colour) {
    const auto value = static_cast<quint32>(colour); // 0x00BBGGRR
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A label is set, and so drawn again, only when its text changes: most of
// them keep theirs from one tick to the next.
void showText(QLabel& label, const QString& text) {
    if (label.text() != text)
        label.setText(text);
}

QPushButton* commandOf(const Form& form, MainButton button) {
    return form.control<QPushButton>(controlNameOf(button));
}

} // namespace

MainWindow::MainWindow(PlatformServices services, const SettingsFile& file,
                       ProgramSettings& programSettings, MeterState& meterState)
    : Form(mainWindowLayout()), platform(services), settingsFile(file), settings(programSettings),
      meter(meterState), startButton(commandOf(*this, MainButton::Start)),
      saveButton(commandOf(*this, MainButton::Save)),
      exitButton(commandOf(*this, MainButton::Exit)),
      pauseButton(commandOf(*this, MainButton::PauseOrResume)),
      costsButton(commandOf(*this, MainButton::Costs)),
      settingsButton(commandOf(*this, MainButton::Settings)),
      topOfDeskButton(commandOf(*this, MainButton::TopOfDesk)),
      explainButton(commandOf(*this, MainButton::Explain)),
      totalConnectTimeLabel(control<QLabel>(QStringLiteral("Label4"))),
      highTimeLabel(control<QLabel>(QStringLiteral("Label2"))),
      lowTimeLabel(control<QLabel>(QStringLiteral("Label8"))),
      currentRateLabel(control<QLabel>(QStringLiteral("Label11"))),
      totalCostLabel(control<QLabel>(QStringLiteral("Label5"))),
      modeLabel(control<QLabel>(QStringLiteral("Label12"))),
      lineBusyCheck(control<QCheckBox>(QStringLiteral("Check1"))),
      extendedModeCheck(control<QCheckBox>(QStringLiteral("Check2"))),
      meterTimer(timer(QStringLiteral("Timer1"))) {
    setMouseTracking(true);
    connectControls();
    runLoad();
    // The size the layout gives is what a tiling window manager is to start
    // from; the frame stays resizable. Qt writes the base size only together
    // with a size increment, and only to a window that exists (load made it).
    setBaseSize(size());
    setSizeIncrement(1, 1);
}

MainWindow::~MainWindow() {
    // A tick or a Start scan may still be on the stack below us; they must
    // not write into the state that goes with this window.
    meter.lifeline.abandonRunningWalks();
}

bool MainWindow::isMetering() const {
    return meterTimer->isActive();
}

bool MainWindow::isPaused() const {
    return pauseButton->text() == resumeCaption;
}

QString MainWindow::pauseOrResumeCaption() const {
    return pauseButton->text();
}

void MainWindow::setReportingEnabled(bool enabled) {
    costsButton->setEnabled(enabled);
}

void MainWindow::stopMetering() {
    meterTimer->stop();
    emit meteringChanged();
}

void MainWindow::start() {
    startButton->click();
}

void MainWindow::pauseOrResume() {
    pauseButton->click();
}

void MainWindow::save() {
    saveButton->click();
}

void MainWindow::leave() {
    exitButton->click();
}

void MainWindow::openCosts() {
    costsButton->click();
}

void MainWindow::openSettings() {
    settingsButton->click();
}

void MainWindow::openExplanation() {
    explainButton->click();
}

QPushButton* MainWindow::buttonOf(MainButton button) const {
    switch (button) {
    case MainButton::Start:
        return startButton;
    case MainButton::Save:
        return saveButton;
    case MainButton::Exit:
        return exitButton;
    case MainButton::PauseOrResume:
        return pauseButton;
    case MainButton::Costs:
        return costsButton;
    case MainButton::Settings:
        return settingsButton;
    case MainButton::TopOfDesk:
        return topOfDeskButton;
    case MainButton::Explain:
        return explainButton;
    }
    return nullptr;
}

std::optional<MainButton> MainWindow::mainButtonOf(const QObject* control) const {
    for (MainButton each : allMainButtons)
        if (buttonOf(each) == control)
            return each;
    return std::nullopt;
}

void MainWindow::connectControls() {
    connect(startButton, &QPushButton::clicked, this, &MainWindow::startClicked);
    connect(saveButton, &QPushButton::clicked, this, &MainWindow::saveClicked);
    connect(exitButton, &QPushButton::clicked, this, &MainWindow::exitClicked);
    connect(pauseButton, &QPushButton::clicked, this, &MainWindow::pauseOrResumeClicked);
    connect(costsButton, &QPushButton::clicked, this, &MainWindow::costsRequested);
    connect(settingsButton, &QPushButton::clicked, this, &MainWindow::settingsRequested);
    connect(topOfDeskButton, &QPushButton::clicked, this, &MainWindow::topOfDeskClicked);
    connect(explainButton, &QPushButton::clicked, this, &MainWindow::explanationRequested);
    for (QPushButton* each : findChildren<QPushButton*>()) {
        each->setMouseTracking(true); // moves without a pressed mouse button reach the filter
        each->installEventFilter(this);
    }
    connect(meterTimer, &QTimer::timeout, this, &MainWindow::meterTimerTicked);
}

// The order of these steps is the one loadSettings documents.
void MainWindow::load() {
    const QDateTime now = platform.clock.now();
    const LoadedSettings loaded = loadSettings(settingsFile, now);
    settings = loaded.settings;

    move(twips().toPixelsX(loaded.leftTwips), twips().toPixelsY(loaded.topTwips));
    CostJournal(meter.journal, platform.files, platform.formats, settings)
        .startJournalPeriod(loaded.lastRunDate);
    onTop = true;
    platform.desktop.setTopmost(WindowId(winId()), true);
    costsButton->setEnabled(loaded.reportingEnabled);
    device = loaded.serialDevice;
    showMeter();
    // A port without a device counts as a busy line: a user without a modem
    // there would be billed unawares. Told once the window is up.
    if (!platform.serialPort.exists(device))
        QMetaObject::invokeMethod(
            this, [this] { platform.dialogs.inform(missingPortMessage(device)); },
            Qt::QueuedConnection);
}

void MainWindow::startClicked() {
    const KeepWalking stillHere = meter.lifeline.keepWalking();
    scanClientWindows(meter.clientWindows, platform.desktop, platform.events, ScanVariant::Start,
                      QString(), stillHere);
    if (!stillHere())
        return; // the program was left during the scan
    const ClientWindowScan& scan = meter.clientWindows;
    if (scan.basicClientTitle.isEmpty() && scan.extendedClientTitle.isEmpty()) {
        const LaunchResult launched =
            platform.launcher.launchProgram(clientProgram, normalFocusedWindow);
        if (!launched.started) {
            platform.dialogs.inform(
                launched.error.isEmpty() ? launchFailure : launchFailure + u'\r' + launched.error);
            return;
        }
    }
    meter.highTimeText = platform.formats.duration(0);
    meter.lowTimeText = meter.highTimeText;
    showMeter();
    startMetering();
}

void MainWindow::saveClicked() {
    saveCosts(meter.openPeriod(), savingContext(), platform.clock.now());
    emit periodChanged();
}

void MainWindow::exitClicked() {
    leaveBy(LeaveWay::ExitButton);
}

void MainWindow::endKeepingCosts() {
    leaveBy(LeaveWay::FromOutside);
}

// The button goes by its own caption, not by the timer: a chart or report
// action stops the timer and leaves the caption as it was.
void MainWindow::pauseOrResumeClicked() {
    if (isPaused()) {
        pauseButton->setText(pauseCaption);
        startMetering(); // says that metering changed
    } else {
        meterTimer->stop();
        pauseButton->setText(resumeCaption);
        emit meteringChanged();
    }
}

// Through the desktop rather than a window flag: changing Qt's stays-on-top
// flag makes the window anew, which may move it.
void MainWindow::topOfDeskClicked() {
    onTop = !onTop;
    platform.desktop.setTopmost(WindowId(winId()), onTop);
    if (onTop && !toldTopOfDeskNotHeld && !platform.desktop.canKeepOnTop()) {
        toldTopOfDeskNotHeld = true;
        platform.dialogs.inform(topOfDeskNotHeldMessage());
    }
}

void MainWindow::meterTimerTicked() {
    // The scan lets window events run, the timer's own among them.
    if (ticking || hasLeftProgram)
        return;
    ticking = true;
    meter.extendedModeChosen = extendedModeCheck->isChecked();
    const QPointer<MainWindow> stillHere(this);
    costMeterTick(meter, tickContext());
    if (!stillHere)
        return; // destroyed during the scan: nothing of it may be touched
    ticking = false;
    if (hasLeftProgram)
        return;
    showMeter();
    emit periodChanged();
    emit tickDone();
}

void MainWindow::startMetering() {
    // Enabling a running timer keeps its rhythm.
    if (!meterTimer->isActive())
        meterTimer->start();
    emit meteringChanged();
}

void MainWindow::showMeter() {
    showText(*totalConnectTimeLabel, meter.totalConnectTimeText);
    showText(*highTimeLabel, meter.highTimeText);
    showText(*lowTimeLabel, meter.lowTimeText);
    showText(*currentRateLabel, meter.currentRateText);
    showText(*totalCostLabel, meter.totalCostText);
    showText(*modeLabel, meter.modeText);
    const QColor modeColour = colourOf(meter.modeColour);
    if (modeLabel->palette().color(modeLabel->foregroundRole()) != modeColour) {
        QPalette palette = modeLabel->palette();
        palette.setColor(modeLabel->foregroundRole(), modeColour);
        modeLabel->setPalette(palette);
    }
    lineBusyCheck->setChecked(meter.lineBusy);
    if (windowTitle() != meter.caption)
        setWindowTitle(meter.caption);
}

bool MainWindow::leaveBy(LeaveWay way) {
    if (hasLeftProgram)
        return true;
    // A second close while the exit question is open is the same leaving.
    if (askingToLeave)
        return false;
    askingToLeave = true;
    const QPointer<MainWindow> stillHere(this);
    const LeaveOutcome outcome = leaveProgram(way, meter.openPeriod(), savingContext(),
                                              platform.clock.now(), positionInTwips());
    if (!stillHere)
        return true;
    askingToLeave = false;
    if (outcome == LeaveOutcome::Stay)
        return false;
    endProgram(outcome == LeaveOutcome::LeaveUnwritten);
    return true;
}

void MainWindow::endProgram(bool costsLeftOpen) {
    hasLeftProgram = true;
    meterTimer->stop();
    meter.lifeline.abandonRunningWalks();
    // The program unloads the other windows on this, before this one goes.
    const QPointer<MainWindow> stillHere(this);
    emit programEnded(costsLeftOpen);
    if (stillHere)
        hide();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (leaveBy(LeaveWay::CloseWindow))
        event->accept();
    else
        event->ignore();
}

void MainWindow::changeEvent(QEvent* event) {
    Form::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        meter.minimized = isMinimized();
}

// The window manager may forget the state while the window is unmapped.
void MainWindow::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    if (onTop)
        platform.desktop.setTopmost(WindowId(winId()), true);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    Form::mouseMoveEvent(event);
    // A control that ignores a move passes it on to us; only the bare
    // client area counts as background.
    if (!childAt(event->position().toPoint()))
        emit backgroundHovered();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const auto* button = qobject_cast<QPushButton*>(watched);
    if (event->type() == QEvent::MouseMove && button) {
        // A disabled button, which the user cannot press, is as background.
        if (!button->isEnabled())
            emit backgroundHovered();
        else if (const std::optional<MainButton> hovered = mainButtonOf(button))
            emit buttonHovered(*hovered);
    }
    return Form::eventFilter(watched, event);
}

MeterTickContext MainWindow::tickContext() {
    return MeterTickContext{platform.desktop,
                            platform.events,
                            platform.serialPort,
                            platform.clock,
                            platform.formats,
                            platform.files,
                            settings,
                            device};
}

SavingContext MainWindow::savingContext() {
    return SavingContext{
        platform.files,     platform.formats, settings,
        settingsFile,       platform.dialogs, [this] { emit periodSettled(); },
        &platform.dosPaths, &platform.clock,  [this] { return meter.journalTexts(); }};
}

WindowPosition MainWindow::positionInTwips() const {
    return WindowPosition{twips().toTwipsY(pos().y()), twips().toTwipsX(pos().x())};
}
