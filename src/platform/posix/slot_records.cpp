/*
 * Builds and reads the bytes of a two-slot file without touching the disk. A file starts as
 * newFile; each later record is made by record() and placed by the caller at slotOffset. Reading
 * takes the slot size from the header, lets parse check each slot, and keeps the valid record with
 * the highest sequence. No state is held here, so the caller must raise the sequence for each
 * record.
 */
#include "platform/posix/slot_records.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <cstring>

namespace slot_records {

namespace {

constexpr QByteArrayView recordMark = "TSR1";
constexpr qint64 hashSize = 32;
// Mark, sequence number, length, hash.
constexpr qint64 recordHeaderSize = 4 + 8 + 4 + hashSize;
const QByteArray slotSizeKey = QByteArrayLiteral("slot-size ");

// The hash covers the head too, so a damaged sequence number or length fails the check just as
// damaged contents do.
QByteArray hashOf(QByteArrayView head, QByteArrayView contents) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(head);
    hash.addData(contents);
    return hash.result();
}

QByteArray headerLines(qint64 slotSize) {
    return fileMark.toByteArray() + slotSizeKey + QByteArray::number(slotSize) + '\n';
}

// The slot size the header names; nothing where it is no header of ours.
std::optional<qint64> slotSizeIn(QByteArrayView bytes) {
    if (!bytes.startsWith(fileMark))
        return std::nullopt;
    const QByteArrayView rest = bytes.sliced(fileMark.size());
    if (!rest.startsWith(slotSizeKey))
        return std::nullopt;
    const QByteArrayView number = rest.sliced(slotSizeKey.size());
    const qsizetype end = number.indexOf('\n');
    // At most 12 characters, which keeps the offsets computed from the size far from overflowing.
    if (end <= 0 || end > 12)
        return std::nullopt;
    bool ok = false;
    const qint64 size = number.first(end).toLongLong(&ok);
    // A slot must have room beyond its 48-byte record header, and a multiple of 4096 keeps both
    // slots on page boundaries.
    if (!ok || size <= recordHeaderSize || size % headerSize != 0)
        return std::nullopt;
    return size;
}

} // namespace

// With 16384-byte slots, slot 0 starts at 4096 and slot 1 at 20480; "slot 2" gives the file's end,
// 36864.
qint64 slotOffset(int slot, qint64 slotSize) {
    return headerSize + slot * slotSize;
}

qint64 fileSize(qint64 slotSize) {
    return slotOffset(2, slotSize);
}

qint64 contentsRoom(qint64 slotSize) {
    return slotSize - recordHeaderSize;
}

QByteArray record(const QByteArray& contents, std::uint64_t sequence) {
    QByteArray head(4 + 8 + 4, '\0');
    std::memcpy(head.data(), recordMark.data(), 4);
    qToLittleEndian<quint64>(sequence, head.data() + 4);
    qToLittleEndian<quint32>(quint32(contents.size()), head.data() + 12);
    return head + hashOf(head, contents) + contents;
}

// The contents must fit contentsRoom(slotSize), since the copy below does not check. Slot 1 stays
// zeroed, so it lacks the mark and parse rejects it.
QByteArray newFile(const QByteArray& contents, std::uint64_t sequence, qint64 slotSize) {
    QByteArray file(fileSize(slotSize), '\0');
    const QByteArray header = headerLines(slotSize);
    std::memcpy(file.data(), header.constData(), size_t(header.size()));
    const QByteArray first = record(contents, sequence);
    std::memcpy(file.data() + slotOffset(0, slotSize), first.constData(), size_t(first.size()));
    return file;
}

std::optional<Record> parse(QByteArrayView slot) {
    if (slot.size() < recordHeaderSize || !slot.startsWith(recordMark))
        return std::nullopt;
    const quint64 sequence = qFromLittleEndian<quint64>(slot.data() + 4);
    const qint64 length = qFromLittleEndian<quint32>(slot.data() + 12);
    // Checked before slicing, because a torn or stale head can hold any length.
    if (length > slot.size() - recordHeaderSize)
        return std::nullopt;
    const QByteArrayView contents = slot.sliced(recordHeaderSize, length);
    if (hashOf(slot.first(16), contents) != slot.sliced(16, hashSize))
        return std::nullopt;
    return Record{sequence, contents.toByteArray()};
}

bool isSlotFile(QByteArrayView bytes, qint64 slotSize) {
    return slotSizeIn(bytes) == slotSize && bytes.size() == fileSize(slotSize);
}

std::optional<Newest> newest(QByteArrayView file, qint64 slotSize) {
    std::optional<Newest> found;
    for (int slot = 0; slot < 2; ++slot) {
        const qint64 offset = slotOffset(slot, slotSize);
        // A file cut short in slot 1 can still yield slot 0.
        if (file.size() < offset + slotSize)
            break;
        std::optional<Record> record = parse(file.sliced(offset, slotSize));
        // On equal sequence numbers slot 0 wins.
        if (record && (!found || record->sequence > found->record.sequence))
            found = Newest{slot, std::move(*record)};
    }
    return found;
}

std::optional<Newest> newestInFile(QByteArrayView file) {
    const std::optional<qint64> size = slotSizeIn(file);
    return size ? newest(file, *size) : std::nullopt;
}

bool namesSlots(QByteArrayView bytes) {
    return bytes.startsWith(fileMark);
}

} // namespace slot_records
