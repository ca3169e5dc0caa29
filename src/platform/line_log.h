#pragma once

#include <QByteArray>
#include <QtGlobal>

// A private log of the program's own, only ever appended to.
class LineLog {
public:
    virtual ~LineLog() = default;

    // Appends whole lines with one write; true once they are on the disk. An
    // append that fails leaves the log as it was, so that a later one does
    // not continue half a line.
    virtual bool append(const QByteArray& lines) = 0;
    // At most the last maxBytes of the log; empty where there is none.
    virtual QByteArray tail(qsizetype maxBytes) = 0;
};
