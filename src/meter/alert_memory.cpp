/*
 * Keeps, for each kind of limit, the period, the limit and the alerts given, and carries them
 * between a map and a small text file. Both given and remember go through readOnce, so the file is
 * parsed on the first call of either and the map answers from then on. remember updates the map
 * first and then rewrites the whole file from it.
 */
#include "meter/alert_memory.h"

#include <QStringList>
#include <algorithm>

namespace {

// One line per kind: "[kind] period limit given…", such as
// "2026-12 5000 80 100 forecast" or "day 2026-12-24 500 80", so that the
// period, the limit and the alerts given are replaced together.
const QString forecastWord = QStringLiteral("forecast");
constexpr qsizetype longestFile = 2000;

bool isKind(const QString& word) {
    return word == AlertMemory::dayBudget || word == AlertMemory::connectTime;
}

AlertMemory::Given givenOf(const QStringList& words) {
    AlertMemory::Given given;
    for (const QString& word : words) {
        bool isNumber = false;
        const int percent = word.toInt(&isNumber);
        if (isNumber && percent > 0)
            given.percents.append(percent);
        else if (word == forecastWord)
            given.forecastAbove = true;
    }
    // Callers take the last percentage as the highest, whatever order the file had.
    std::sort(given.percents.begin(), given.percents.end());
    return given;
}

} // namespace

AlertMemory::AlertMemory(StateFile& file) : file_(file) {}

void AlertMemory::readOnce() {
    if (entries_)
        return;
    // Set before the read, so a file that yields nothing counts as an empty memory and is not read
    // again.
    entries_.emplace();
    const QByteArray contents = file_.read().value_or(QByteArray()).left(longestFile);
    for (const QString& line : QString::fromUtf8(contents).split(u'\n')) {
        QStringList words = line.trimmed().split(u' ', Qt::SkipEmptyParts);
        // Taking the kind off leaves the same layout for every line: "day 2026-12-24 500 80"
        // becomes period, limit, percentages, as a budget line is already.
        const QString kind = !words.isEmpty() && isKind(words[0]) ? words.takeFirst() : budget;
        bool isNumber = false;
        const qint64 limit = words.size() >= 2 ? words[1].toLongLong(&isNumber) : 0;
        // The first line of a kind wins; one without a numeric limit is skipped.
        if (!isNumber || entries_->contains(kind))
            continue;
        // The limit itself may read "80": only what follows it was given.
        entries_->insert(kind, Entry{words[0], limit, givenOf(words.mid(2))});
    }
}

AlertMemory::Given AlertMemory::given(const QString& kind, const QString& period, qint64 limit) {
    readOnce();
    const auto found = entries_->constFind(kind);
    if (found == entries_->cend() || found->period != period || found->limit != limit)
        return {};
    return found->given;
}

bool AlertMemory::remember(const QString& kind, const QString& period, qint64 limit,
                           const Given& given) {
    readOnce();
    entries_->insert(kind, Entry{period, limit, given});
    return file_.replace(text());
}

QByteArray AlertMemory::text() const {
    QByteArray text;
    // The budget's line first, where a file of an earlier version had its only one.
    for (const QString& kind : {budget, dayBudget, connectTime}) {
        const auto found = entries_->constFind(kind);
        if (found == entries_->cend())
            continue;
        QStringList words{found->period, QString::number(found->limit)};
        if (!kind.isEmpty())
            words.prepend(kind);
        for (int percent : found->given.percents)
            words << QString::number(percent);
        if (found->given.forecastAbove)
            words << forecastWord;
        text += words.join(u' ').toUtf8() + '\n';
    }
    return text;
}
