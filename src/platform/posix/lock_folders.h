#pragma once

#include <QByteArray>
#include <QStringList>
#include <vector>

// The folders to look in for lock files, each looked at once. On many systems
// one is a link to another (/var/lock to /run/lock): a file there is the same
// file under either name. Such a link is checked with one readlink per look,
// cheaper than opening every lock file twice, and a link that changes (or goes)
// makes the folders be sorted out again.
class LockFolders {
public:
    explicit LockFolders(const QStringList& folders);

    // The folders to search now, as native paths; the same list as long as no
    // skipped link has changed.
    const std::vector<QByteArray>& toSearch();
    // Counts each time the list is sorted out anew.
    int generation() const { return generation_; }

private:
    struct Alias {
        QByteArray path;
        QByteArray target; // as the link read when it was seen
    };
    void sortOut();
    bool aliasesUnchanged() const;

    std::vector<QByteArray> folders_;
    std::vector<QByteArray> toSearch_;
    std::vector<Alias> aliases_;
    int generation_ = 0;
};
