/*
 * Calls assignNetworkDrive directly with a fake connector and fake dialogs. The entries become a
 * network path and a drive name for the connector; its answer becomes a message with the return
 * code, and the local name is then handed to a callback. The tests cover success, failure codes, a
 * late answer, repeated calls and the clearing of the password.
 */
#include "fakes/fake_platform.h"
#include "windows/network_assign.h"

#include <gtest/gtest.h>

namespace {

struct NetworkAssign : testing::Test {
    // The local name handed on, or "(none)" before the answer.
    QString assign(const NetworkEntries& entries, QString password = QStringLiteral("secret")) {
        QString handedOn = QStringLiteral("(none)");
        assignNetworkDrive(drives, dialogs, entries, password,
                           [&handedOn](const QString& localName) { handedOn = localName; });
        return handedOn;
    }
    FakeNetworkDrives drives;
    FakeDialogs dialogs;
};

TEST_F(NetworkAssign, ConnectsThePathAndReportsTheReturnCode) {
    EXPECT_EQ(assign({"SRV1", "DATA", "F:"}), QStringLiteral("F:"));
    // The fake records the path and the drive with a space between them; each pair of backslashes
    // in the literal stands for one.
    EXPECT_EQ(drives.calls, QStringList{QStringLiteral("\\\\SRV1\\DATA F:")});
    EXPECT_EQ(drives.passwords, QStringList{QStringLiteral("secret")});
    EXPECT_EQ(dialogs.shown,
              QStringList{QStringLiteral("inform <Tarvio> Connect to SRV1 Resource DATA\r"
                                         "Returncode: 0")});
}

TEST_F(NetworkAssign, AFailureIsOnlyTheCodeAndTheDriveListStillFollows) {
    // A negative code takes the place of the blank before a positive one: "Returncode:-53" but
    // "Returncode: 115". With no server the path keeps its separators and starts with three
    // backslashes.
    drives.returnCode = -53;
    EXPECT_EQ(assign({"", "DATA", "F:\\"}), QStringLiteral("F:")) << "only two characters count";
    drives.returnCode = 115;
    EXPECT_EQ(assign({"SRV1", "", "g"}), QStringLiteral("g"));
    EXPECT_EQ(drives.calls,
              (QStringList{QStringLiteral("\\\\\\DATA F:"), QStringLiteral("\\\\SRV1\\ g")}));
    EXPECT_EQ(dialogs.shown, (QStringList{
                                 QStringLiteral("inform <Tarvio> Connect to  Resource DATA\r"
                                                "Returncode:-53"),
                                 QStringLiteral("inform <Tarvio> Connect to SRV1 Resource \r"
                                                "Returncode: 115"),
                             }));
}

TEST_F(NetworkAssign, ReportsAndHandsOnOnlyOnceTheConnectionHasAnswered) {
    drives.answerLater = true;
    // Both variables live in the test itself, because the callback runs only at answer(), long
    // after the call has returned.
    QString handedOn;
    QString password = QStringLiteral("secret");
    assignNetworkDrive(drives, dialogs, {"SRV1", "DATA", "F:"}, password,
                       [&handedOn](const QString& localName) { handedOn = localName; });
    // Cleared already on return, without waiting for the answer.
    EXPECT_TRUE(password.isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(handedOn.isEmpty());
    drives.answer();
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(handedOn, QStringLiteral("F:"));
}

TEST_F(NetworkAssign, TwoPressesMakeTwoCallsAndTwoReports) {
    const NetworkEntries entries{"SRV1", "DATA", "F:"};
    assign(entries);
    assign(entries);
    EXPECT_EQ(drives.calls.size(), 2);
    EXPECT_EQ(dialogs.shown.size(), 2);
}

// A connector that keeps its copy, to show that the press itself clears the text.
class CarelessDrives : public NetworkDrives {
public:
    // The password comes as a changeable reference, which lets a connector wipe it; this one
    // leaves it as it is and answers at once with success.
    void addConnection(const QString&, QString&, const QString&, Done done) override { done(0); }
};

TEST_F(NetworkAssign, ThePasswordIsClearedAfterTheCall) {
    QString password = QStringLiteral("secret");
    CarelessDrives careless;
    // The empty callback shows that a caller may leave out the receiver of the drive name,
    // although the answer does arrive.
    assignNetworkDrive(careless, dialogs, {"SRV1", "DATA", "F:"}, password, {});
    EXPECT_TRUE(password.isEmpty());
    EXPECT_FALSE(dialogs.shown.first().contains(QStringLiteral("secret")));
}

} // namespace
