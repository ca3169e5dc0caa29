// The connection log read back from disk, as a hand edit may have left it:
// every line is either named as unreadable or read as a connection whose
// line, written again, reads back to that same line.

#include "fuzz_support.h"
#include "journal/connection_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const QByteArray text = takeRest(input);
    const ConnectionLog log = parseConnectionLog(text);
    require(log.connections.size() + log.unreadableLines.size() <= text.count('\n') + 1,
            "no more connections than lines", shown(text));
    for (const ConnectionRecord& connection : log.connections) {
        require(connection.start <= connection.end, "a connection ends after it begins",
                shown(text));
        const QByteArray line = connectionLine(connection);
        const std::optional<ConnectionRecord> again = parseConnectionLine(line);
        require(again && connectionLine(*again) == line, "its line reads back the same",
                shown(line));
    }
    return 0;
}
