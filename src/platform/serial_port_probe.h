#pragma once

#include <QString>

// Tells whether another program holds the modem's serial port.
class SerialPortProbe {
public:
    virtual ~SerialPortProbe() = default;
    // True when the port could be opened now; it is released again at once.
    // A port that does not exist, or that another program holds, gives false.
    virtual bool canOpen(const QString& devicePath) = 0;
    // False when there is no such device at all (no modem on that port).
    virtual bool exists(const QString& devicePath) const = 0;
};
