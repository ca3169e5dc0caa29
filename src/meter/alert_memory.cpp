#include "meter/alert_memory.h"

#include <QDir>
#include <QStringList>

namespace {

const QString section = QStringLiteral("Alerts");
// One key, so that month, budget and alerts are always replaced together.
const QString givenKey = QStringLiteral("Given");
const QString reached80Word = QStringLiteral("80");
const QString reached100Word = QStringLiteral("100");
const QString forecastWord = QStringLiteral("forecast");

QString monthText(const QDate& month) {
    return month.toString(QStringLiteral("yyyy-MM"));
}

} // namespace

AlertMemory::AlertMemory(QString path) : file_(std::move(path)) {}

QString AlertMemory::defaultPath() {
    QString folder = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(folder)) // the base directory rules ignore relative paths
        folder = QDir::homePath() + QStringLiteral("/.local/state");
    return folder + QStringLiteral("/tarvio/alerts.ini");
}

AlertMemory::Given AlertMemory::given(const QDate& month, qint64 budgetHundredths) const {
    const QStringList words = file_.read(section, givenKey, QString()).split(u' ');
    if (words.size() < 2 || words[0] != monthText(month) ||
        words[1] != QString::number(budgetHundredths))
        return {};
    const QStringList given = words.mid(2); // the budget itself may read "80"
    return Given{given.contains(reached80Word), given.contains(reached100Word),
                 given.contains(forecastWord)};
}

bool AlertMemory::remember(const QDate& month, qint64 budgetHundredths, const Given& given) const {
    QStringList words{monthText(month), QString::number(budgetHundredths)};
    if (given.reached80)
        words << reached80Word;
    if (given.reached100)
        words << reached100Word;
    if (given.forecastAbove)
        words << forecastWord;
    return file_.write(section, givenKey, words.join(u' '));
}
