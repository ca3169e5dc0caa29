#pragma once

#include "journal/saving_and_leaving.h"
#include "layouts/ui/form.h"
#include "meter/cost_meter_tick.h"
#include "meter/ui/program_windows.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The main window, form `Tarvio`: the live meter and the buttons that start,
// pause, save and leave, and open the other windows. It owns the state every
// window shares (ProgramWindows) for the whole run. It loads itself on
// construction: info.ini is read then, so the settings file must be in place.
class MainWindow : public Form {
    Q_OBJECT
public:
    explicit MainWindow(PlatformServices services);
    ~MainWindow() override;

    ProgramWindows& programWindows() { return windows; }
    bool alwaysOnTop() const { return onTop; }
    bool isMetering() const;
    bool hasLeft() const { return hasLeftProgram; }
    const QString& serialDevice() const { return device; }

    // Timer1's handler, public so that a test can run a tick without waiting.
    void timer1Timer();
    // Ending from outside the program: as closing the window when the user
    // keeps the costs, without asking.
    void endKeepingCosts();

signals:
    // After every tick and every save: the open period may have changed.
    void periodChanged();
    // The user has left: every other window is unloaded and the program
    // should end now. costsLeftOpen: lines could not be written on the way
    // out and are left to the next start.
    void programEnded(bool costsLeftOpen);

protected:
    void load() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void command1Click(); // "&Start"
    void command2Click(); // "Sa&ve"
    void command3Click(); // "&Exit"
    void command4Click(); // "&Pause" / "&Resume"
    void command5Click(); // "&Costs"
    void command6Click(); // "S&ettings"
    void command7Click(); // "Top of Desk"
    void command8Click(); // "Ex&plain Costs"
    void buttonMouseMove(const QString& buttonName);
    void backgroundMouseMove();

    void connectButtons();
    void setHooks();
    void showMeter();
    void startMetering();
    // True when the program is to end; false when the user stays.
    bool leave(LeaveWay way);
    void endProgram(bool costsLeftOpen);

    MeterTickContext tickContext();
    SavingContext savingContext();
    WindowPosition positionInTwips() const;

    QPushButton* button(const char* name) const;
    QLabel* label(const char* name) const;
    QTimer* timer1() const { return timer(QStringLiteral("Timer1")); }

    ProgramWindows windows;
    QString device;       // the serial device the tick probes, fixed at load
    bool onTop = false;   // alwaysOnTop
    bool ticking = false; // a tick is under way: Timer1 must not start another inside it
    bool askingToLeave = false;
    bool hasLeftProgram = false;
};
