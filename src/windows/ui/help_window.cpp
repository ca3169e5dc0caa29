#include "windows/ui/help_window.h"

#include "layouts/window_layouts.h"
#include "meter/ui/program_windows.h"
#include "windows/hover_help.h"

#include <QLabel>

HelpWindow::HelpWindow(ProgramWindows& program) : Form(helpLayout()), windows(program) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    connect(timer(QStringLiteral("Timer1")), &QTimer::timeout, this, &HelpWindow::timer1Timer);
}

void HelpWindow::load() {
    const MainWindowHooks& mainWindow = windows.mainWindow;
    if (!mainWindow.frameGeometry)
        return;
    // In twips, as the strip's own table is.
    const QRect frame = mainWindow.frameGeometry();
    const QPoint topLeft =
        helpStripTopLeft(QRect(twips().toTwipsX(frame.x()), twips().toTwipsY(frame.y()),
                               twips().toTwipsX(frame.width()), twips().toTwipsY(frame.height())));
    move(twips().toPixelsX(topLeft.x()), twips().toPixelsY(topLeft.y()));
    if (mainWindow.helpPlaced)
        mainWindow.helpPlaced();
}

void HelpWindow::setHelpText(const QString& text) {
    control<QLabel>(QStringLiteral("Label1"))->setText(text);
}

QString HelpWindow::helpText() const {
    return control<QLabel>(QStringLiteral("Label1"))->text();
}

void HelpWindow::timer1Timer() {
    // An unloaded strip waits for its deletion; a newer one may be showing.
    if (windows.help.get() == this && windows.hoverHelp.timerTicked())
        windows.unloadHelp();
}

void HelpWindow::hideEvent(QHideEvent* event) {
    // Unloading hides the strip first; its timer must not outlive it.
    timer(QStringLiteral("Timer1"))->stop();
    Form::hideEvent(event);
}
