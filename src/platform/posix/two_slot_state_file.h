#pragma once

#include "platform/posix/posix_state_file.h"
#include "platform/state_file.h"

#include <QByteArray>
#include <cstdint>
#include <sys/types.h>

// A state file that is rewritten often (every few seconds) and must survive a
// crash or a power cut at any moment, kept at the cost of one write and one
// data sync each time.
//
// The file is made once, whole and synced, with room for two records; each
// later contents go into the slot that does not hold the newest record, with a
// sequence number and a checksum of their own. A write torn by a power cut
// leaves a slot whose checksum fails, and the other slot still holds the
// contents before. Reading takes the valid slot with the higher number.
//
// A file in the plain form of PosixStateFile (the form earlier versions wrote)
// is read as it stands and made into the slotted form at the next write.
// Contents too large for a slot are written in that plain form, whole.
class TwoSlotStateFile : public StateFile {
public:
    // Room for a record in each slot, its header included.
    static constexpr qint64 slotSize = 16 * 1024;

    explicit TwoSlotStateFile(QString nativePath);
    ~TwoSlotStateFile() override;
    TwoSlotStateFile(const TwoSlotStateFile&) = delete;
    TwoSlotStateFile& operator=(const TwoSlotStateFile&) = delete;

    std::optional<QByteArray> read() override;
    bool replace(const QByteArray& contents) override;
    bool remove() override;
    QString setAside() override;

    const QString& path() const { return plain_.path(); }

private:
    bool writeInPlace(const QByteArray& contents);
    bool makeAnew(const QByteArray& contents);
    bool stillOurs() const;
    bool adoptExisting();
    void keepOpen(int fd);
    void close();

    PosixStateFile plain_;
    QByteArray nativePath_;
    int fd_ = -1;
    // The file open on fd_, told apart from one that took its name since.
    dev_t fileSystem_ = 0;
    ino_t node_ = 0;
    std::uint64_t sequence_ = 0; // of the newest record in the file
    int newestSlot_ = 1;
};
