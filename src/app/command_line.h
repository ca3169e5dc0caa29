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
    bool connections = false; // report: the connection log instead of the journals
    QString error;            // for Refuse: one line saying what is wrong
};

// The arguments as main() gets them, the program's name first.
CommandLine parseCommandLine(const QStringList& arguments);

QString helpText();
// "tarvio 1.0"
QString versionText();

// The exit code of a refused command line.
constexpr int usageExitCode = 2;
