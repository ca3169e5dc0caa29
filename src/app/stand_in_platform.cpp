/*
 * Starts a program detached from this one, with the null device as its input, and returns Qt's
 * error text if that fails.
 */
#include "app/stand_in_platform.h"

#include <QProcess>

LaunchResult DetachedLauncher::launchProgram(const QString& program, int /*windowStyle*/) {
    QProcess process;
    process.setProgram(program);
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return LaunchResult{true, QString()};
    return LaunchResult{false, process.errorString()};
}
