#include "platform/x11/x11_display_check.h"

#include "platform/x11/x11_connection.h"

QString x11UnavailableMessage() {
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            return QStringLiteral("Tarvio needs X11: this Wayland session offers no XWayland "
                                  "display (DISPLAY is not set).");
        return QStringLiteral("Tarvio needs an X11 display, and DISPLAY is not set.");
    }
    if (!X11Connection(display).isOpen())
        return QStringLiteral("Tarvio cannot open the X11 display \"%1\".")
            .arg(QString::fromLocal8Bit(display));
    return QString();
}

void useX11ForOwnWindows() {
    qputenv("QT_QPA_PLATFORM", "xcb");
}

QString waylandSessionNotice() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QString();
    return QStringLiteral(
        "This is a Wayland session: Tarvio meters only the client programs whose windows are "
        "shown through XWayland. A program running as a native Wayland window is not metered, "
        "and its connect time is not counted.");
}
