#pragma once

#include "journal/saving_and_leaving.h"
#include "layouts/forms/form.h"
#include "layouts/main_window_buttons.h"
#include "meter/cost_meter_tick.h"
#include "meter/meter_state.h"
#include "platform/platform_services.h"
#include "settings/program_settings.h"
#include "settings/settings_file.h"

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

// The main window, form `Tarvio`: the live meter and the buttons that start,
// pause, save and leave. The buttons that open other windows only say so by
// their signals; the program decides what opens. The settings and the meter
// state belong to the program and live for the whole run. The window loads
// itself on construction: info.ini is read then, so it must be in place.
class MainWindow : public Form {
    Q_OBJECT
public:
    MainWindow(PlatformServices services, const SettingsFile& settingsFile,
               ProgramSettings& settings, MeterState& meter);
    ~MainWindow() override;

    bool alwaysOnTop() const { return onTop_; }
    bool isMetering() const;
    // "&Resume" shows on the pause button: the user paused metering.
    bool isPaused() const;
    QString pauseOrResumeCaption() const;
    bool hasLeft() const { return hasLeftProgram_; }
    const QString& serialDevice() const { return device_; }

    // "&Costs" follows whether a spreadsheet program is there.
    void setReportingEnabled(bool enabled);
    // The reporting actions stop the meter without touching "&Pause".
    void stopMetering();
    // Ending from outside the program: as closing the window when the user
    // keeps the costs, without asking.
    void endKeepingCosts();

    // The meter timer's handler, public so that a test can run a tick without waiting.
    void meterTimerTicked();

public:
    // The commands of the buttons, for other ways in such as the tray. Each
    // goes through its button, so a disabled button's command does nothing.
    void start();
    void pauseOrResume();
    void save();
    void leave();
    void openCosts();
    void openSettings();
    void openExplanation();

signals:
    void costsRequested();
    void settingsRequested();
    void explanationRequested();
    // Mouse moves for the help strip: over a button, or over the bare background.
    void buttonHovered(MainButton button);
    void backgroundHovered();
    // After every tick and every save: the open period may have changed.
    void periodChanged();
    // Leaving has journalled or discarded the open period; the settings
    // are written next.
    void periodSettled();
    // The user has left: the program should unload every other window and end
    // now. costsLeftOpen: lines could not be written on the way out and are
    // left to the next start.
    void programEnded(bool costsLeftOpen);
    // A tick of the meter timer has run and the meter shows its outcome.
    void tickDone();
    // Metering was switched on or off, or the pause button changed its caption.
    void meteringChanged();

protected:
    void load() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startClicked();
    void saveClicked();
    void exitClicked();
    void pauseOrResumeClicked();
    void topOfDeskClicked();

    void holdFigureSizes();
    void connectControls();
    QPushButton* buttonOf(MainButton button) const;
    std::optional<MainButton> mainButtonOf(const QObject* control) const;
    void showMeter();
    void startMetering();
    // True when the program is to end; false when the user stays.
    bool leaveBy(LeaveWay way);
    void endProgram(bool costsLeftOpen);

    MeterTickContext tickContext();
    SavingContext savingContext();
    WindowPosition positionInTwips() const;

    PlatformServices services_;
    const SettingsFile& settingsFile_;
    ProgramSettings& settings_;
    MeterState& meter_;

    QPushButton* const startButton_;
    QPushButton* const saveButton_;
    QPushButton* const exitButton_;
    QPushButton* const pauseButton_;
    QPushButton* const costsButton_;
    QPushButton* const settingsButton_;
    QPushButton* const topOfDeskButton_;
    // Said once per run, where the desktop keeps no window on top.
    bool toldTopOfDeskNotHeld_ = false;
    QPushButton* const explainButton_;
    QLabel* const totalConnectTimeLabel_;
    QLabel* const highTimeLabel_;
    QLabel* const lowTimeLabel_;
    QLabel* const currentRateLabel_;
    QLabel* const totalCostLabel_;
    QLabel* const modeLabel_;
    QCheckBox* const lineBusyCheck_;
    QCheckBox* const extendedModeCheck_;
    QTimer* const meterTimer_;

    QString device_;       // the serial device the tick probes, fixed at load
    bool onTop_ = false;   // alwaysOnTop
    bool ticking_ = false; // a tick is under way: the timer must not start another inside it
    bool askingToLeave_ = false;
    bool hasLeftProgram_ = false;
};
