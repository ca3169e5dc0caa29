#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

// The layout of a two-slot state file: a header that names the form and the
// slot size, then two slots at page boundaries, so that writing one never
// touches the disk blocks of the other. Each slot holds one record: a mark,
// its sequence number, the length of its contents, a SHA-256 of those three
// and the contents, then the contents.
namespace slot_records {

// The first line of the file; the plain form begins with other text.
inline constexpr QByteArrayView fileMark = "tarvio-two-slot-state 1\n";
inline constexpr qint64 headerSize = 4096;

qint64 slotOffset(int slot, qint64 slotSize);
qint64 fileSize(qint64 slotSize);
// The room a record leaves for its contents.
qint64 contentsRoom(qint64 slotSize);

// The whole file with contents in slot 0 and nothing valid in slot 1.
QByteArray newFile(const QByteArray& contents, std::uint64_t sequence, qint64 slotSize);
QByteArray record(const QByteArray& contents, std::uint64_t sequence);

struct Record {
    std::uint64_t sequence = 0;
    QByteArray contents;
};
// The record a slot holds, where it is whole.
std::optional<Record> parse(QByteArrayView slot);

bool isSlotFile(QByteArrayView bytes, qint64 slotSize);

struct Newest {
    int slot = 0;
    Record record;
};
// The valid record with the higher sequence number.
std::optional<Newest> newest(QByteArrayView file, qint64 slotSize);
// The same, for a file of any slot size its header names.
std::optional<Newest> newestInFile(QByteArrayView file);

// Whether the file begins as a slotted one, whole or not.
bool namesSlots(QByteArrayView bytes);

} // namespace slot_records
