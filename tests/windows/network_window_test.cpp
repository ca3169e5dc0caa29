/*
 * Types into the network window, presses its buttons and follows the entries to the fake
 * connector, the recorded messages and the driveAssigned signal. A table runs odd entries and
 * return codes through the same path. Other tests hold the answer back, unload the window before
 * it comes, or reopen a hidden window. One scans the process memory for copies of the password
 * while the result message is up, and the last lets the program itself pass the drive on to the
 * reporting window.
 */
#include "fakes/row_names.h"
#include "program_windows_fixture.h"
#include "reporting/ui/reporting_window.h"
#include "windows/ui/network_window.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

// How many copies of the text, in UTF-16 as a QString holds it, the writable
// memory of this process holds. The text itself is given as 8-bit characters,
// so the needle is no copy of its own.
int utf16CopiesInMemory(const std::string& text) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    // A sanitizer's shadow memory spans terabytes of writable address space;
    // no heap of this test comes near a gigabyte.
    constexpr quint64 largestRegion = quint64(1) << 30;
    constexpr std::size_t chunk = std::size_t(1) << 20;
    // The length of the needle in bytes, two for each character: 15 characters make 30 bytes.
    const std::size_t overlap = 2 * text.size();
    int copies = 0;
    std::vector<unsigned char> window(chunk + overlap);
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // A line starts with the address range in hexadecimal, "begin-end", followed by the access
        // rights. Regions that cannot be both read and written are passed over.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2 || !fields[1].startsWith("rw"))
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        const quint64 begin = range.value(0).toULongLong(nullptr, 16);
        const quint64 end = range.value(1).toULongLong(nullptr, 16);
        // The end is checked against the beginning first; the difference is unsigned and would
        // otherwise wrap round to a huge number.
        if (end <= begin || end - begin > largestRegion)
            continue;
        // Chunks overlap by one needle, so that a copy across two is seen once.
        for (quint64 from = begin; from < end; from += chunk) {
            // The last piece of a region may be shorter than a chunk, so no read goes past the
            // region's end.
            const std::size_t wanted = std::size_t(std::min<quint64>(chunk + overlap, end - from));
            const ssize_t got = ::pread(memory, window.data(), wanted, off_t(from));
            // Nothing readable here, so the rest of this region is given up and the walk goes on
            // with the next one.
            if (got <= 0)
                break;
            const std::size_t size = std::size_t(got);
            // Only matches that begin within the first chunk count. One at byte 1048570 runs over
            // the chunk's end and is still read whole thanks to the overlap; one at 1048576 is
            // left for the next round, which meets it at offset 0. The second condition of the
            // loop below keeps the comparison inside the bytes that were read.
            const std::size_t starts = std::min(size, chunk);
            for (std::size_t at = 0; at < starts && at + overlap <= size; ++at) {
                std::size_t i = 0;
                // In little-endian UTF-16 an ASCII character is its own byte followed by zero, so
                // 'Z' is looked for as 5A 00.
                while (i < text.size() && window[at + 2 * i] == (unsigned char)text[i] &&
                       window[at + 2 * i + 1] == 0)
                    ++i;
                // Adds one only if the inner loop reached the end of the text, that is, if every
                // character matched.
                copies += i == text.size();
            }
            // The buffer is memory of ours too: what it read must not be
            // found again when the walk reaches it.
            std::fill(window.begin(), window.end(), 0);
        }
    }
    ::close(memory);
    return copies;
}

// The contents of the four input boxes, in the order in which they are typed and read back.
struct Entries {
    QString server, resource, driveLetter, password;
};

class NetworkWindowTest : public testing::Test {
protected:
    void SetUp() override {
        window = program.windows.network().show();
        // An extra listener beside whatever the program connects itself, so the tests see each
        // drive name handed on and how often.
        QObject::connect(window, &NetworkWindow::driveAssigned,
                         [this](const QString& localName) { handedToReporting << localName; });
    }

    QComboBox* combo(const char* name) const {
        return window->control<QComboBox>(QLatin1String(name));
    }
    QLineEdit* field(const char* name) const {
        return window->control<QLineEdit>(QLatin1String(name));
    }

    // Typed, as the user does, so the texts live in the fields' own buffers.
    void type(const Entries& entries) {
        // Key presses go into the combo boxes as free text, so no entry has to be in their lists.
        QTest::keyClicks(combo("Combo1"), entries.server);
        QTest::keyClicks(combo("Combo2"), entries.resource);
        QTest::keyClicks(field("Text1"), entries.driveLetter);
        QTest::keyClicks(field("Text2"), entries.password);
    }
    Entries shownEntries() const {
        return {combo("Combo1")->currentText(), combo("Combo2")->currentText(),
                field("Text1")->text(), field("Text2")->text()};
    }
    void press(const char* button) {
        QTest::mouseClick(window->control<QPushButton>(QLatin1String(button)), Qt::LeftButton);
    }

    ProgramWindowsOnFakes program;
    // Belongs to the program's windows. It must not be used once the network window has been
    // unloaded.
    NetworkWindow* window = nullptr;
    QStringList handedToReporting;
};

TEST_F(NetworkWindowTest, AssignConnectsReportsAndTurnsTheReportingDriveList) {
    type({"SRV1", "DATA", "F:", "secret"});
    press("Command1");

    EXPECT_EQ(program.networkDrives.calls, QStringList{"\\\\SRV1\\DATA F:"});
    EXPECT_EQ(program.networkDrives.passwords, QStringList{"secret"});
    EXPECT_EQ(program.dialogs.shown,
              QStringList{"inform <Tarvio> Connect to SRV1 Resource DATA\rReturncode: 0"});
    // A list with one entry proves both the name and that the signal came only once.
    EXPECT_EQ(handedToReporting, QStringList{"F:"});
    EXPECT_TRUE(program.windows.network().isVisible()) << "the window stays open after Assign";
}

TEST_F(NetworkWindowTest, WhileTheServerAnswersTheButtonsRestAndNothingIsReportedYet) {
    program.networkDrives.answerLater = true;
    type({"SRV1", "DATA", "F:", "secret"});
    press("Command1");

    // With both buttons off, the user can neither start a second connection nor cancel while the
    // first is under way.
    EXPECT_FALSE(window->control<QPushButton>(QStringLiteral("Command1"))->isEnabled());
    EXPECT_FALSE(window->control<QPushButton>(QStringLiteral("Command2"))->isEnabled());
    EXPECT_EQ(field("Text2")->text(), QStringLiteral("secret")) << "the password stays in its box";
    EXPECT_TRUE(program.dialogs.shown.isEmpty());
    EXPECT_TRUE(handedToReporting.isEmpty());

    program.networkDrives.answer();
    EXPECT_TRUE(window->control<QPushButton>(QStringLiteral("Command1"))->isEnabled());
    EXPECT_TRUE(window->control<QPushButton>(QStringLiteral("Command2"))->isEnabled());
    EXPECT_EQ(program.dialogs.shown.size(), 1);
    EXPECT_EQ(handedToReporting, QStringList{"F:"});
}

TEST_F(NetworkWindowTest, AnAnswerAfterTheWindowHasGoneOnlyTellsTheCode) {
    program.networkDrives.answerLater = true;
    type({"SRV1", "DATA", "F:", "secret"});
    press("Command1");
    program.windows.network().unload();
    // The unload only schedules the deletion. Run here, it makes sure the window object is really
    // gone when the answer arrives.
    runDeferredDeletes();

    program.networkDrives.answer();
    // The message does not need the window and still appears, while the drive name has no window
    // left to send it.
    EXPECT_EQ(program.dialogs.shown.size(), 1);
    EXPECT_TRUE(handedToReporting.isEmpty());
}

// One row of the table: what is typed, the code the connector returns, and the call, message and
// drive name expected from them.
struct Case {
    const char* name;
    Entries entries;
    int returnCode;
    QString call, message, localName;
};

ROW_PRINTS_ITS_NAME(Case)

class NetworkWindowCases : public NetworkWindowTest, public testing::WithParamInterface<Case> {};

// A row makes one call and gives one message and one drive name, whatever the return code; a
// failure does not stop the drive name from being handed on.
TEST_P(NetworkWindowCases, TheEntriesGoToTheCallAsTyped) {
    const Case& c = GetParam();
    program.networkDrives.returnCode = c.returnCode;
    type(c.entries);
    press("Command1");

    EXPECT_EQ(program.networkDrives.calls, QStringList{c.call});
    // The rows leave out the common beginning of the message, which is added here.
    EXPECT_EQ(program.dialogs.shown, QStringList{"inform <Tarvio> " + c.message});
    EXPECT_EQ(handedToReporting, QStringList{c.localName});
}

// The entries are not checked before the call. An empty server leaves three backslashes before
// "DATA", and an empty drive letter leaves the recorded call ending in a space. In that last row
// one empty name is expected, which is not the same as an empty list. "F:\" is cut to its first
// two characters for both the call and the name. Codes are shown with a blank in the place of the
// sign, so 86 gives "Returncode: 86" and -53 gives "Returncode:-53".
INSTANTIATE_TEST_SUITE_P(Entries, NetworkWindowCases,
                         testing::Values(Case{"AFailureShowsItsNegativeCode",
                                              {"SRV1", "DATA", "G:", "pw"},
                                              -53,
                                              "\\\\SRV1\\DATA G:",
                                              "Connect to SRV1 Resource DATA\rReturncode:-53",
                                              "G:"},
                                         Case{"AFailureShowsItsPositiveCode",
                                              {"SRV1", "DATA", "G:", "pw"},
                                              86,
                                              "\\\\SRV1\\DATA G:",
                                              "Connect to SRV1 Resource DATA\rReturncode: 86",
                                              "G:"},
                                         Case{"AnEmptyServerStillMakesTheCall",
                                              {"", "DATA", "F:", ""},
                                              67,
                                              "\\\\\\DATA F:",
                                              "Connect to  Resource DATA\rReturncode: 67",
                                              "F:"},
                                         Case{"AnEmptyResourceStillMakesTheCall",
                                              {"SRV1", "", "F:", ""},
                                              67,
                                              "\\\\SRV1\\ F:",
                                              "Connect to SRV1 Resource \rReturncode: 67",
                                              "F:"},
                                         Case{"ADriveLetterWithABackslashConnectsTheDrive",
                                              {"SRV1", "DATA", "F:\\", "pw"},
                                              0,
                                              "\\\\SRV1\\DATA F:",
                                              "Connect to SRV1 Resource DATA\rReturncode: 0",
                                              "F:"},
                                         Case{"AnEmptyDriveLetterIsHandedOnEmpty",
                                              {"SRV1", "DATA", "", "pw"},
                                              0,
                                              "\\\\SRV1\\DATA ",
                                              "Connect to SRV1 Resource DATA\rReturncode: 0",
                                              ""}),
                         testing::PrintToStringParamName());

TEST_F(NetworkWindowTest, TwoPressesMakeTwoCallsAndTwoMessages) {
    type({"SRV1", "DATA", "F:", "secret"});
    press("Command1");
    press("Command1");

    const QString call = QStringLiteral("\\\\SRV1\\DATA F:");
    const QString message =
        QStringLiteral("inform <Tarvio> Connect to SRV1 Resource DATA\rReturncode: 0");
    EXPECT_EQ(program.networkDrives.calls, (QStringList{call, call}));
    // The second press sends the password again in full, so clearing the copy used for the first
    // call must not empty the box.
    EXPECT_EQ(program.networkDrives.passwords, (QStringList{"secret", "secret"}));
    EXPECT_EQ(program.dialogs.shown, (QStringList{message, message}));
    EXPECT_EQ(handedToReporting, (QStringList{"F:", "F:"}));
}

TEST_F(NetworkWindowTest, AssignKeepsEveryEntryInItsBox) {
    type({"SRV1", "DATA", "F:", "secret"});
    press("Command1");

    EXPECT_EQ(shownEntries().server, QStringLiteral("SRV1"));
    EXPECT_EQ(shownEntries().resource, QStringLiteral("DATA"));
    EXPECT_EQ(shownEntries().driveLetter, QStringLiteral("F:"));
    // The password box is no exception: what assignNetworkDrive clears is a copy of its text.
    EXPECT_EQ(shownEntries().password, QStringLiteral("secret"));
}

TEST_F(NetworkWindowTest, NoCopyOfThePasswordButTheFieldsWaitsWithTheResultMessage) {
    // Kept as 8-bit characters throughout the test. Made into a QString, it would be a further
    // UTF-16 copy and spoil the count.
    const std::string password = "Zq7-Kp3Wv9-Lm2x"; // typed key by key: no whole copy of it
    for (const char key : password)
        QTest::keyClick(field("Text2"), key);
    // Also proves that the scan can find the text at all; without this a scan that finds nothing
    // would look like a good result.
    ASSERT_EQ(utf16CopiesInMemory(password), 1) << "the field holds it while it is typed";
    // The fake normally records each password, and that record would be counted as another copy.
    program.networkDrives.keepPasswords = false;
    // Starts at a value no count can have, so the test also fails if no message was shown and the
    // hook never ran.
    int copiesWhileShown = -1;
    // The scan has to run inside the dialog, because a copy held only while the user reads the
    // message would be gone by the time press() returns.
    program.dialogs.whileShown = [&] { copiesWhileShown = utf16CopiesInMemory(password); };
    press("Command1");
    EXPECT_EQ(copiesWhileShown, 1);
    EXPECT_EQ(utf16CopiesInMemory(password), 1) << "nor after it";
}

TEST_F(NetworkWindowTest, NoCoreDumpOnceAPasswordCanBeTyped) {
    // Zero means that the kernel writes no core dump for this process. SetUp has only shown the
    // window, so the setting has to be made by then, before the first key.
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
}

TEST_F(NetworkWindowTest, CancelHidesTheWindowAndANewOpeningShowsTheSameEntries) {
    type({"SRV1", "DATA", "F:", "secret"});
    press("Command2");
    EXPECT_FALSE(program.windows.network().isVisible());
    EXPECT_TRUE(program.networkDrives.calls.isEmpty());

    // The same pointer comes back: Cancel hides the window and does not unload it, which is why
    // the entries, the password among them, are still there.
    EXPECT_EQ(program.windows.network().show(), window);
    EXPECT_EQ(shownEntries().server, QStringLiteral("SRV1"));
    EXPECT_EQ(shownEntries().resource, QStringLiteral("DATA"));
    EXPECT_EQ(shownEntries().driveLetter, QStringLiteral("F:"));
    EXPECT_EQ(shownEntries().password, QStringLiteral("secret"));
}

TEST(NetworkWindow, AssignLoadsAnUnloadedReportingWindowWithoutShowingIt) {
    ProgramWindowsOnFakes program;
    NetworkWindow* window = program.windows.network().show();
    // Confirms the starting point; had the reporting window been loaded already, the check after
    // the press would prove nothing.
    ASSERT_FALSE(program.windows.reporting().isLoaded());

    // Only the drive letter is filled in. Server and resource stay empty, which does not stop the
    // call.
    QTest::keyClicks(window->control<QLineEdit>(QStringLiteral("Text1")), QStringLiteral("Q:"));
    QTest::mouseClick(window->control<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);

    EXPECT_TRUE(program.windows.reporting().isLoaded());
    // Loaded so that it can take over the drive, but not brought in front of the user, who is
    // still in the network window.
    EXPECT_FALSE(program.windows.reporting().isVisible());
    EXPECT_TRUE(program.windows.network().isVisible()) << "no drive Q: ends nothing";
    // The one message is the report of the return code; choosing the drive in the reporting window
    // adds none of its own.
    EXPECT_EQ(program.dialogs.shown.size(), 1);
}

} // namespace
