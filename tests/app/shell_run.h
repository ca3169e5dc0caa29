#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

// The program run as a user runs it from a shell: no display, and its config,
// data, state and runtime folders in one throw-away home.

struct ProgramRun {
    int exitCode = -1; // -1 when the program hung or crashed
    QByteArray out;
    QByteArray err;
};

inline QProcessEnvironment shellEnvironment(const QTemporaryDir& home, const QString& locale) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    return env;
}

inline ProgramRun runProgram(const QProcessEnvironment& env, const QStringList& arguments) {
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TARVIO_PROGRAM), arguments);
    ProgramRun result;
    if (!program.waitForFinished(30000))
        return result;
    result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    result.out = program.readAllStandardOutput();
    result.err = program.readAllStandardError();
    return result;
}
