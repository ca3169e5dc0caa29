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
