#include "platform/posix/posix_state_file.h"

#include "platform/durable_file.h"
#include "platform/file_primitives.h"
#include "platform/posix/rename_refusing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString stateHome() {
    const QString configured = qEnvironmentVariable("XDG_STATE_HOME");
    // The base directory specification asks to ignore relative paths.
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

} // namespace

PosixStateFile::PosixStateFile(QString nativePath) : path_(std::move(nativePath)) {}

QString PosixStateFile::defaultPath(const QString& name) {
    return stateHome() + QStringLiteral("/tarvio/") + name;
}

// Without waiting, so that a FIFO in the file's place cannot stop the start;
// it reads as damaged, like anything else that is not a regular file.
std::optional<QByteArray> PosixStateFile::read() {
    const std::optional<QByteArray> contents = readRegularFile(path_, maxSize);
    if (!contents && errno == ENOENT)
        return std::nullopt;
    return contents.value_or(QByteArray());
}

bool PosixStateFile::replace(const QByteArray& contents) {
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return false;
        ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    }
    return replaceFileDurably(path_, contents);
}

bool PosixStateFile::remove() {
    const QByteArray path = QFile::encodeName(path_);
    if (::unlink(path.constData()) != 0)
        return errno == ENOENT;
    // A removal that a power cut undid would bring the file back.
    syncFolder(QFile::encodeName(QFileInfo(path_).absolutePath()));
    return true;
}

QString PosixStateFile::setAside() {
    const QByteArray from = QFile::encodeName(path_);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = path_ + QStringLiteral(".damaged-") + stamp;
        if (attempt > 0)
            name += QStringLiteral("-%1").arg(attempt);
        if (renameRefusing(from, QFile::encodeName(name)))
            return name;
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}
