#include "platform/posix/posix_program_launcher.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

bool isWindowsProgram(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

// Like a lookup of executables on PATH, but a Windows program counts without
// the execute bit: under a Wine prefix they usually have none.
QString findOnPath(const QString& name) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
    for (const QString& folder : path.split(u':', Qt::SkipEmptyParts)) {
        const QString candidate = folder + u'/' + name;
        if (QFileInfo(candidate).isFile() && isWindowsProgram(candidate))
            return candidate;
    }
    return QString();
}

bool namesFolder(const QString& program) {
    return program.contains(u'/') || program.contains(u'\\') || program.contains(u':');
}

// Runs in the grandchild, between fork and exec: only calls that are safe there.
[[noreturn]] void execDetached(char* const argv[], int errorPipe) {
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        if (null != STDIN_FILENO)
            close(null);
    }
    // Every descriptor of ours but the three standard ones and the error pipe,
    // which closes itself on exec.
    if (errorPipe > 3)
        close_range(3, static_cast<unsigned>(errorPipe - 1), 0);
    close_range(static_cast<unsigned>(errorPipe + 1), ~0U, 0);
    execve(argv[0], argv, environ);
    const int error = errno;
    (void)!write(errorPipe, &error, sizeof error);
    _exit(127);
}

// Forks twice, so that the program is reaped by init rather than by us. The
// errno of a failed exec comes back through a pipe that closes on success.
int startDetached(const std::vector<QByteArray>& arguments) {
    std::vector<char*> argv;
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);

    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0)
        return errno;
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(errorPipe[0]);
        close(errorPipe[1]);
        return error;
    }
    if (child == 0) {
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0)
            execDetached(argv.data(), errorPipe[1]);
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(errorPipe[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(errorPipe[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(errorPipe[0]);
    if (got == static_cast<ssize_t>(sizeof error))
        return error;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return EAGAIN;
    return 0;
}

} // namespace

PosixProgramLauncher::PosixProgramLauncher(DosPaths paths) : paths_(std::move(paths)) {}

QString PosixProgramLauncher::resolve(const QString& program) const {
    if (program.isEmpty())
        return QString();
    if (!namesFolder(program)) {
        QString found = findOnPath(program);
        if (found.isEmpty() && program.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
            found = findOnPath(program.chopped(4));
        return found;
    }
    return paths_.toNative(program);
}

LaunchResult PosixProgramLauncher::launchProgram(const QString& program, int /*windowStyle*/) {
    // A message names the folder a DOS path means here as well.
    const QString shown = paths_.withNativeFolder(program);
    const QString path = resolve(program);
    if (path.isEmpty())
        return {false, QStringLiteral("%1 was not found").arg(shown)};
    const QFileInfo file(path);
    if (!file.exists())
        return {false, QStringLiteral("%1 does not exist").arg(shown)};
    if (!file.isFile())
        return {false, QStringLiteral("%1 is not a program file").arg(shown)};

    std::vector<QByteArray> arguments;
    if (isWindowsProgram(path)) {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (wine.isEmpty())
            return {
                false,
                QStringLiteral("%1 is a Windows program, and wine is not installed").arg(shown)};
        arguments = {QFile::encodeName(wine), QFile::encodeName(file.absoluteFilePath())};
    } else {
        if (!file.isExecutable())
            return {false, QStringLiteral("%1 is not executable").arg(shown)};
        arguments = {QFile::encodeName(file.absoluteFilePath())};
    }
    if (const int error = startDetached(arguments))
        return {false, QStringLiteral("%1 could not be started: %2")
                           .arg(shown, QString::fromLocal8Bit(strerror(error)))};
    return {true, QString()};
}
