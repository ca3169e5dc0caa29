// Checkpoints read back from disk: any text is either refused or read as a
// checkpoint that writes and reads back the same. The digest would refuse
// nearly every changed text at once, so half the inputs get a fitting digest
// and reach the reading of the fields.

#include "fuzz_support.h"
#include "journal/period_checkpoint.h"

#include <QCryptographicHash>

namespace {

QByteArray withFittingDigest(const QByteArray& body) {
    return body + "sha256 " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() +
           '\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const bool fitDigest = input.ConsumeBool();
    const QByteArray rest = takeRest(input);
    const QByteArray text = fitDigest ? withFittingDigest(rest) : rest;

    const std::optional<PeriodCheckpoint> read = parseCheckpoint(text);
    if (!read)
        return 0;
    require(read->tickTime.isValid(), "a checkpoint read has a valid tick", shown(text));
    require(read->journalMonth >= 1 && read->journalMonth <= 12, "its month is a month",
            shown(text));
    const std::optional<PeriodCheckpoint> again = parseCheckpoint(checkpointText(*read));
    require(again && *again == *read, "it writes and reads back the same", shown(text));
    return 0;
}
