#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// One connection: a run of consecutive ticks that counted time, from its
// first counted tick to its last.
struct ConnectionRecord {
    QDateTime start; // the first counted tick
    QDateTime end;   // the last counted tick
    qint64 highSeconds = 0;
    qint64 lowSeconds = 0;
    double cost = 0;       // local currency, each tick priced at its own rates
    bool basic = false;    // some of it was counted in basic mode
    bool extended = false; // some of it was counted in extended mode

    qint64 connectSeconds() const { return highSeconds + lowSeconds; }
    bool operator==(const ConnectionRecord&) const = default;
};

inline const QString basicModeName = QStringLiteral("basic");
inline const QString extendedModeName = QStringLiteral("extended");
inline const QString bothModesName = QStringLiteral("basic+extended");

// "basic", "extended" or "basic+extended".
QString connectionModeName(const ConnectionRecord& connection);
