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
    : Form(mainWindowLayout()), services_(services), settingsFile_(file),
      settings_(programSettings), meter_(meterState),
      startButton_(commandOf(*this, MainButton::Start)),
      saveButton_(commandOf(*this, MainButton::Save)),
      exitButton_(commandOf(*this, MainButton::Exit)),
      pauseButton_(commandOf(*this, MainButton::PauseOrResume)),
      costsButton_(commandOf(*this, MainButton::Costs)),
      settingsButton_(commandOf(*this, MainButton::Settings)),
      topOfDeskButton_(commandOf(*this, MainButton::TopOfDesk)),
      explainButton_(commandOf(*this, MainButton::Explain)),
      totalConnectTimeLabel_(control<QLabel>(QStringLiteral("Label4"))),
      highTimeLabel_(control<QLabel>(QStringLiteral("Label2"))),
      lowTimeLabel_(control<QLabel>(QStringLiteral("Label8"))),
      currentRateLabel_(control<QLabel>(QStringLiteral("Label11"))),
      totalCostLabel_(control<QLabel>(QStringLiteral("Label5"))),
      modeLabel_(control<QLabel>(QStringLiteral("Label12"))),
      lineBusyCheck_(control<QCheckBox>(QStringLiteral("Check1"))),
      extendedModeCheck_(control<QCheckBox>(QStringLiteral("Check2"))),
      meterTimer_(timer(QStringLiteral("Timer1"))) {
    setMouseTracking(true);
    holdFigureSizes();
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
    meter_.lifeline.abandonRunningWalks();
}

bool MainWindow::isMetering() const {
    return meterTimer_->isActive();
}

bool MainWindow::isPaused() const {
    return pauseButton_->text() == resumeCaption;
}

QString MainWindow::pauseOrResumeCaption() const {
    return pauseButton_->text();
}

void MainWindow::setReportingEnabled(bool enabled) {
    costsButton_->setEnabled(enabled);
}

void MainWindow::stopMetering() {
    meterTimer_->stop();
    emit meteringChanged();
}

void MainWindow::start() {
    startButton_->click();
}

void MainWindow::pauseOrResume() {
    pauseButton_->click();
}

void MainWindow::save() {
    saveButton_->click();
}

void MainWindow::leave() {
    exitButton_->click();
}

void MainWindow::openCosts() {
    costsButton_->click();
}

void MainWindow::openSettings() {
    settingsButton_->click();
}

void MainWindow::openExplanation() {
    explainButton_->click();
}

QPushButton* MainWindow::buttonOf(MainButton button) const {
    switch (button) {
    case MainButton::Start:
        return startButton_;
    case MainButton::Save:
        return saveButton_;
    case MainButton::Exit:
        return exitButton_;
    case MainButton::PauseOrResume:
        return pauseButton_;
    case MainButton::Costs:
        return costsButton_;
    case MainButton::Settings:
        return settingsButton_;
    case MainButton::TopOfDesk:
        return topOfDeskButton_;
    case MainButton::Explain:
        return explainButton_;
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
    connect(startButton_, &QPushButton::clicked, this, &MainWindow::startClicked);
    connect(saveButton_, &QPushButton::clicked, this, &MainWindow::saveClicked);
    connect(exitButton_, &QPushButton::clicked, this, &MainWindow::exitClicked);
    connect(pauseButton_, &QPushButton::clicked, this, &MainWindow::pauseOrResumeClicked);
    connect(costsButton_, &QPushButton::clicked, this, &MainWindow::costsRequested);
    connect(settingsButton_, &QPushButton::clicked, this, &MainWindow::settingsRequested);
    connect(topOfDeskButton_, &QPushButton::clicked, this, &MainWindow::topOfDeskClicked);
    connect(explainButton_, &QPushButton::clicked, this, &MainWindow::explanationRequested);
    for (QPushButton* each : findChildren<QPushButton*>()) {
        each->setMouseTracking(true); // moves without a pressed mouse button reach the filter
        each->installEventFilter(this);
    }
    connect(meterTimer_, &QTimer::timeout, this, &MainWindow::meterTimerTicked);
}

// The figures change every tick. A label of a fixed size takes a new text
// without asking the window to lay itself out again, which would cost a posted
// event and a wake-up of the event loop each time; the table fixes their size anyway.
void MainWindow::holdFigureSizes() {
    for (QLabel* figure : {totalConnectTimeLabel_, highTimeLabel_, lowTimeLabel_, currentRateLabel_,
                           totalCostLabel_, modeLabel_})
        figure->setFixedSize(figure->size());
}

// The order of these steps is the one loadSettings documents.
void MainWindow::load() {
    const QDateTime now = services_.clock.now();
    const LoadedSettings loaded = loadSettings(settingsFile_, now);
    settings_ = loaded.settings;

    move(twips().toPixelsX(loaded.leftTwips), twips().toPixelsY(loaded.topTwips));
    CostJournal(meter_.journal, services_.files, services_.formats, settings_)
        .startJournalPeriod(loaded.lastRunDate);
    onTop_ = true;
    services_.desktop.setTopmost(WindowId(winId()), true);
    costsButton_->setEnabled(loaded.reportingEnabled);
    device_ = loaded.serialDevice;
    showMeter();
    // A port without a device counts as a busy line: a user without a modem
    // there would be billed unawares. Told once the window is up.
    if (!services_.serialPort.exists(device_))
        QMetaObject::invokeMethod(
            this, [this] { services_.dialogs.inform(missingPortMessage(device_)); },
            Qt::QueuedConnection);
}

void MainWindow::startClicked() {
    const KeepWalking stillHere = meter_.lifeline.keepWalking();
    scanClientWindows(meter_.clientWindows, services_.desktop, services_.events, ScanVariant::Start,
                      QString(), stillHere);
    if (!stillHere())
        return; // the program was left during the scan
    const ClientWindowScan& scan = meter_.clientWindows;
    if (scan.basicClientTitle.isEmpty() && scan.extendedClientTitle.isEmpty()) {
        const LaunchResult launched =
            services_.launcher.launchProgram(clientProgram, normalFocusedWindow);
        if (!launched.started) {
            services_.dialogs.inform(
                launched.error.isEmpty() ? launchFailure : launchFailure + u'\r' + launched.error);
            return;
        }
    }
    meter_.highTimeText = services_.formats.duration(0);
    meter_.lowTimeText = meter_.highTimeText;
    showMeter();
    startMetering();
}

void MainWindow::saveClicked() {
    saveCosts(meter_.openPeriod(), savingContext(), services_.clock.now());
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
        pauseButton_->setText(pauseCaption);
        startMetering(); // says that metering changed
    } else {
        meterTimer_->stop();
        pauseButton_->setText(resumeCaption);
        emit meteringChanged();
    }
}

// Through the desktop rather than a window flag: changing Qt's stays-on-top
// flag makes the window anew, which may move it.
void MainWindow::topOfDeskClicked() {
    onTop_ = !onTop_;
    services_.desktop.setTopmost(WindowId(winId()), onTop_);
    if (onTop_ && !toldTopOfDeskNotHeld_ && !services_.desktop.canKeepOnTop()) {
        toldTopOfDeskNotHeld_ = true;
        services_.dialogs.inform(topOfDeskNotHeldMessage());
    }
}

void MainWindow::meterTimerTicked() {
    // The scan lets window events run, the timer's own among them.
    if (ticking_ || hasLeftProgram_)
        return;
    ticking_ = true;
    meter_.extendedModeChosen = extendedModeCheck_->isChecked();
    const QPointer<MainWindow> stillHere(this);
    costMeterTick(meter_, tickContext());
    if (!stillHere)
        return; // destroyed during the scan: nothing of it may be touched
    ticking_ = false;
    if (hasLeftProgram_)
        return;
    showMeter();
    emit periodChanged();
    emit tickDone();
}

void MainWindow::startMetering() {
    // Enabling a running timer keeps its rhythm.
    if (!meterTimer_->isActive())
        meterTimer_->start();
    emit meteringChanged();
}

void MainWindow::showMeter() {
    showText(*totalConnectTimeLabel_, meter_.totalConnectTimeText);
    showText(*highTimeLabel_, meter_.highTimeText);
    showText(*lowTimeLabel_, meter_.lowTimeText);
    showText(*currentRateLabel_, meter_.currentRateText);
    showText(*totalCostLabel_, meter_.totalCostText);
    showText(*modeLabel_, meter_.modeText);
    const QColor modeColour = colourOf(meter_.modeColour);
    if (modeLabel_->palette().color(modeLabel_->foregroundRole()) != modeColour) {
        QPalette palette = modeLabel_->palette();
        palette.setColor(modeLabel_->foregroundRole(), modeColour);
        modeLabel_->setPalette(palette);
    }
    lineBusyCheck_->setChecked(meter_.lineBusy);
    if (windowTitle() != meter_.caption)
        setWindowTitle(meter_.caption);
}

bool MainWindow::leaveBy(LeaveWay way) {
    if (hasLeftProgram_)
        return true;
    // A second close while the exit question is open is the same leaving.
    if (askingToLeave_)
        return false;
    askingToLeave_ = true;
    const QPointer<MainWindow> stillHere(this);
    const LeaveOutcome outcome = leaveProgram(way, meter_.openPeriod(), savingContext(),
                                              services_.clock.now(), positionInTwips());
    if (!stillHere)
        return true;
    askingToLeave_ = false;
    if (outcome == LeaveOutcome::Stay)
        return false;
    endProgram(outcome == LeaveOutcome::LeaveUnwritten);
    return true;
}

void MainWindow::endProgram(bool costsLeftOpen) {
    hasLeftProgram_ = true;
    meterTimer_->stop();
    meter_.lifeline.abandonRunningWalks();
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
        meter_.minimized = isMinimized();
}

// The window manager may forget the state while the window is unmapped.
void MainWindow::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    if (onTop_)
        services_.desktop.setTopmost(WindowId(winId()), true);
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
    return MeterTickContext{services_.desktop,
                            services_.events,
                            services_.serialPort,
                            services_.clock,
                            services_.formats,
                            services_.files,
                            settings_,
                            device_};
}

SavingContext MainWindow::savingContext() {
    return SavingContext{
        services_.files,     services_.formats, settings_,
        settingsFile_,       services_.dialogs, [this] { emit periodSettled(); },
        &services_.dosPaths, &services_.clock,  [this] { return meter_.journalTexts(); }};
}

WindowPosition MainWindow::positionInTwips() const {
    return WindowPosition{twips().toTwipsY(pos().y()), twips().toTwipsX(pos().x())};
}
