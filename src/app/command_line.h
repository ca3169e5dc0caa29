#pragma once

#include "journal/history_report.h"

#include <QString>
#include <QStringList>

// What the command line asks for. Without arguments the meter starts; the
// other actions need no display and run while a meter is running.
struct CommandLine {
    enum class Action { RunMeter, ShowHelp, ShowVersion, Report, Refuse };
    enum class ReportFormat { Table, Csv, Json };

    Action action = Action::RunMeter;
    ReportRequest report;
    ReportFormat format = ReportFormat::Table;
    QString error; // for Refuse: one line saying what is wrong
    // report: the bill's month that holds today, or the days from begin to
    // end as given ("2026-12-24", "today", "yesterday"; empty for open).
    bool cycle = false;
    QString begin;
    QString end;
    // report: the exit code tells whether the budget (or the forecast) is over.
    bool alert = false;
    bool forecast = false;
    bool connections = false; // report: the connection log instead of the journals
};

// The arguments as main() gets them, the program's name first.
CommandLine parseCommandLine(const QStringList& arguments);

QString helpText();
// "tarvio 1.0"
QString versionText();

// The text with its line breaks and other control characters written as
// escapes ("\n"), so that a message quoting it stays one line.
QString asOneLine(const QString& text);

// The exit code of a refused command line.
constexpr int usageExitCode = 2;
// `tarvio report --alert`: under budget, over it, and any error.
constexpr int underBudgetExitCode = 0;
constexpr int overBudgetExitCode = 2;
constexpr int alertErrorExitCode = 1;
