#include "meter/alert_memory.h"

#include <QStringList>

namespace {

// One line: "2026-12 5000 80 100 forecast", the month, the budget in
// hundredths and the alerts given, so that all three are replaced together.
const QString reached80Word = QStringLiteral("80");
const QString reached100Word = QStringLiteral("100");
const QString forecastWord = QStringLiteral("forecast");
constexpr qsizetype longestLine = 200;

QString monthText(const QDate& month) {
    return month.toString(QStringLiteral("yyyy-MM"));
}

} // namespace

AlertMemory::AlertMemory(StateFile& file) : file_(file) {}

AlertMemory::Given AlertMemory::given(const QDate& month, qint64 budgetHundredths) {
    const QByteArray contents = file_.read().value_or(QByteArray()).left(longestLine);
    const QStringList words = QString::fromUtf8(contents).trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2 || words[0] != monthText(month) ||
        words[1] != QString::number(budgetHundredths))
        return {};
    const QStringList given = words.mid(2); // the budget itself may read "80"
    return Given{given.contains(reached80Word), given.contains(reached100Word),
                 given.contains(forecastWord)};
}

bool AlertMemory::remember(const QDate& month, qint64 budgetHundredths, const Given& given) {
    QStringList words{monthText(month), QString::number(budgetHundredths)};
    if (given.reached80)
        words << reached80Word;
    if (given.reached100)
        words << reached100Word;
    if (given.forecastAbove)
        words << forecastWord;
    return file_.replace(words.join(u' ').toUtf8() + '\n');
}
