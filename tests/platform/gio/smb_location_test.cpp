#include "platform/gio/smb_location.h"

#include <gtest/gtest.h>

TEST(SmbLocation, TurnsTheNetworkPathIntoAnEncodedSmbLocation) {
    const struct {
        const char* path;
        const char* location;
    } cases[] = {
        {"\\\\SRV1\\DATA", "smb://SRV1/DATA"},
        {"\\\\srv\\data\\costs\\", "smb://srv/data/costs"},
        {"\\\\srv\\my share", "smb://srv/my%20share"},
        // Typed text stays text: no user, port, other host or query can be smuggled in.
        {"\\\\evil@srv:99\\a/b?c#d", "smb://evil%40srv%3A99/a%2Fb%3Fc%23d"},
        {"\\\\\\DATA", ""},
        {"\\\\SRV1\\", ""},
        {"\\\\SRV1", ""},
        {"SRV1\\DATA", ""},
        {"", ""},
        // The location means exactly the typed share, never another one.
        {"\\\\srv\\share\\..\\other", ""},
        {"\\\\srv\\..", ""},
        {"\\\\srv\\.\\x", ""},
        {"\\\\..\\share", ""},
        {"\\\\srv\\sh\tare", ""},
        {"\\\\srv\nx\\share", ""},
        {"\\\\srv\\share\x7f", ""},
        {"\\\\srv\\...\\a.b", "smb://srv/.../a.b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(smbLocationOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.location))
            << c.path;
}
