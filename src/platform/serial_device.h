#pragma once

#include <QString>

// The device to probe for the ComPort setting: a port number N is the N-th
// serial port, /dev/ttyS<N-1> ("2" gives /dev/ttyS1); a value that begins with
// "/" is a device path used as it is ("/dev/ttyUSB0"). Any other value is kept
// as it stands: the probe then cannot open it, which counts as a busy line.
QString serialDevicePath(const QString& comPort);
