#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/types.h>

// What a process holds in memory now, as the kernel counts it; 0 when the
// process is gone.
inline double residentMegabytes(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
