#pragma once

#include <QObject>

// Whether the desktop has a tray to show an icon in now. A panel may start
// after the program, or be restarted; each time a tray comes or goes, changed
// is emitted.
class TrayHosts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool present() const = 0;

signals:
    void changed();
};
