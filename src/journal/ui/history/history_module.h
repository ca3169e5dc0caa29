#pragma once

#include "journal/connection_record.h"
#include "journal/cost_totals.h"
#include "journal/journal_history.h"
#include "platform/clock.h"
#include "platform/user_dialogs.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>
#include <QtPlugin>
#include <functional>
#include <memory>
#include <optional>

// What the cost history window asks of the program.
struct HistoryServices {
    // Where the journals are, asked each time they are read.
    std::function<JournalLocation()> location;
    const Clock& clock;
    UserDialogs& dialogs;
    // The period the meter is counting and has not written yet.
    std::function<CostTotals()> openPeriod = [] { return CostTotals{}; };
    // Asks where to save the CSV; an empty text when the user gives up.
    // A file dialog where none is given.
    std::function<QString(const QString& suggestedName)> chooseSavePath = {};
    // The folder of the CSV files handed to the spreadsheet program;
    // $XDG_CACHE_HOME/tarvio where none is given.
    QString spreadsheetFolder = {};
    // Closed periods whose journal lines could not be written yet (the
    // journal refused them); they count as lines of the current journal.
    std::function<QList<QByteArray>()> unwrittenLines = [] { return QList<QByteArray>{}; };
    // The day the bill's month begins (1 to 31): where the month so far and
    // its forecast begin and end.
    std::function<int()> billingDay = [] { return 1; };
    // The connection log (a native path) and the connection the meter is
    // counting; no log where none is given.
    std::function<QString()> connectionLog = [] { return QString(); };
    std::function<std::optional<ConnectionRecord>()> openConnection = [] {
        return std::optional<ConnectionRecord>();
    };
};

// The cost history window as the program holds it.
class CostHistoryWindow : public QWidget {
public:
    using QWidget::QWidget;

    // Shows the window in front; one that is shown already reads the journals again.
    virtual void open() = 0;
};

// The module that holds the cost history window and Qt Charts with it, loaded
// when the window is first asked for.
class HistoryModule {
public:
    virtual ~HistoryModule() = default;

    virtual std::unique_ptr<CostHistoryWindow> makeWindow(HistoryServices services) = 0;
};

inline const QString historyModuleFile = QStringLiteral("tarvio_history.so");

#define TARVIO_HISTORY_MODULE_IID "io.github.tarvio.Tarvio.HistoryModule/1"
Q_DECLARE_INTERFACE(HistoryModule, TARVIO_HISTORY_MODULE_IID)
