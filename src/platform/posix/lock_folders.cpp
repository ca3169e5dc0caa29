#include "platform/posix/lock_folders.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <climits>
#include <optional>
#include <unistd.h>

namespace {

std::optional<QByteArray> linkTarget(const QByteArray& path) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.constData(), target, sizeof target);
    if (length < 0 || length == ssize_t(sizeof target))
        return std::nullopt;
    return QByteArray(target, length);
}

QByteArray cleanNative(const QByteArray& path) {
    return QFile::encodeName(QDir::cleanPath(QFile::decodeName(path)));
}

} // namespace

LockFolders::LockFolders(const QStringList& folders) {
    for (const QString& folder : folders)
        folders_.push_back(QFile::encodeName(folder));
}

const std::vector<QByteArray>& LockFolders::toSearch() {
    if (generation_ == 0 || !aliasesUnchanged())
        sortOut();
    return toSearch_;
}

bool LockFolders::aliasesUnchanged() const {
    return std::all_of(aliases_.cbegin(), aliases_.cend(),
                       [](const Alias& alias) { return linkTarget(alias.path) == alias.target; });
}

// A folder is skipped only where it is a link whose own text names another
// folder of the list by an absolute path: then every name below it leads,
// whatever that other folder is, to the same file as under the other.
// Anything less plain (a relative link, a link further up) is searched.
void LockFolders::sortOut() {
    ++generation_;
    toSearch_.clear();
    aliases_.clear();
    for (const QByteArray& folder : folders_) {
        const std::optional<QByteArray> target = linkTarget(folder);
        const bool leadsToAnother =
            target && target->startsWith('/') &&
            std::any_of(folders_.cbegin(), folders_.cend(), [&](const QByteArray& other) {
                return other != folder && cleanNative(other) == cleanNative(*target) &&
                       !linkTarget(other);
            });
        if (leadsToAnother)
            aliases_.push_back(Alias{folder, *target});
        else
            toSearch_.push_back(folder);
    }
}
