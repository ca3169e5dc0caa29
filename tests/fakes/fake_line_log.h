/*
 * Gathers appended bytes in one array, adding no line ends; tail() gives all of it when it is
 * shorter than asked.
 */
#pragma once

#include "platform/line_log.h"

// A log held in memory.
class FakeLineLog : public LineLog {
public:
    bool append(const QByteArray& lines) override {
        // Counted before the failure check, so refused appends count too.
        ++appends;
        if (failAppends)
            return false;
        contents += lines;
        return true;
    }
    QByteArray tail(qsizetype maxBytes) override { return contents.right(maxBytes); }

    QByteArray contents;
    bool failAppends = false;
    int appends = 0;
};
