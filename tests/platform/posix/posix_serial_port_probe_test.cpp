/*
 * Asks canOpen about a pseudo-terminal while lock files, advisory locks, exclusive mode or other
 * processes hold it. The fixture owns the master side and two lock folders that the probe is told
 * to search; helper classes provide a second, locked terminal and a child process that opens and
 * closes the port on command. Many tests put several questions to one probe while the situation
 * changes, so an answer it remembers must not outlive its cause. Children report back through
 * pipes before the probe is asked, which keeps the order of events fixed.
 */
#include "platform/posix/posix_serial_port_probe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal stands in for the modem's port; the test keeps its master
// side open, so its other side can be opened like a serial device.
class SerialPortProbe : public testing::Test {
protected:
    void SetUp() override {
        // O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        port = QString::fromLocal8Bit(ptsname(master));
        ASSERT_TRUE(lockFolder.isValid());
        ASSERT_TRUE(otherLockFolder.isValid());
    }
    void TearDown() override {
        if (held >= 0)
            close(held);
        close(master);
    }

    // The descriptor belongs to the test's own process, and TearDown closes it. Call it once per
    // test, since a second call would overwrite the first descriptor.
    int openPort() {
        held = open(QFile::encodeName(port).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        return held;
    }
    void writeLock(const QString& folder, const QByteArray& content) {
        // The lock is named after the last part of the device path, so /dev/pts/5 gives LCK..5.
        QFile lock(folder + QStringLiteral("/LCK..") + port.section(u'/', -1));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(content);
    }
    static pid_t deadPid() {
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        // Until it is reaped, an ended child still exists as a zombie and its number still names a
        // process.
        waitpid(child, nullptr, 0);
        return child;
    }
    static QByteArray binaryPid(pid_t pid) {
        // The binary form of a lock file is the pid as four bytes in the machine's own byte order.
        const int32_t value = pid;
        return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
    }

    QTemporaryDir lockFolder;
    QTemporaryDir otherLockFolder;
    // Takes both folder paths at construction, so the folders must be declared above it.
    PosixSerialPortProbe probe{{lockFolder.path(), otherLockFolder.path()}};
    int master = -1;
    int held = -1;
    QString port;
};

TEST_F(SerialPortProbe, AFreePortOpensAndKeepsItsSettings) {
    termios before{};
    // On Linux the master gives the settings of the port's side, so they can be read without
    // opening the port, which could disturb what is being tested.
    ASSERT_EQ(tcgetattr(master, &before), 0);
    EXPECT_TRUE(probe.canOpen(port));
    EXPECT_TRUE(probe.canOpen(port)) << "released after the first probe";
    termios after{};
    ASSERT_EQ(tcgetattr(master, &after), 0);
    // Both structures start zeroed, so bytes that tcgetattr leaves alone compare equal.
    EXPECT_EQ(memcmp(&before, &after, sizeof before), 0);
}

TEST_F(SerialPortProbe, AMissingPortIsBusy) {
    EXPECT_FALSE(probe.canOpen(QStringLiteral("/dev/ttyNoSuchPort99")));
    EXPECT_FALSE(probe.canOpen(QString()));
}

TEST_F(SerialPortProbe, LockFilesCountOnlyWhenTheyNameALivingProcess) {
    // The living process is the test itself. As text, pid 1234 becomes six spaces, the digits and
    // a newline, ten characters wide before the newline. A negative number needs its own row
    // because kill() reads -1 as every process, not as one that lives.
    const struct {
        const char* name;
        QByteArray content;
        bool busy;
    } cases[] = {
        {"living, as text", QByteArray::number(getpid()).rightJustified(10) + '\n', true},
        {"living, binary", binaryPid(getpid()), true},
        {"dead, as text", QByteArray::number(deadPid()).rightJustified(10) + '\n', false},
        {"dead, binary", binaryPid(deadPid()), false},
        {"garbage", "not a pid\n", false},
        {"empty", "", false},
        {"negative", "-1\n", false},
    };
    for (const auto& c : cases) {
        // Opening for writing truncates, so each row replaces the lock of the row before under the
        // same name.
        writeLock(lockFolder.path(), c.content);
        EXPECT_EQ(probe.canOpen(port), !c.busy) << c.name;
    }
}

TEST_F(SerialPortProbe, ALockInAnyLockFolderAndUnderALinkedNameCounts) {
    writeLock(otherLockFolder.path(), QByteArray::number(getpid()) + '\n');
    QTemporaryDir links;
    // No lock file carries the link's name; the probe has to follow the link to the device before
    // it builds the LCK.. name. The lock also lies in the second folder, so a search that stops at
    // the first one misses it.
    const QString byId = links.path() + QStringLiteral("/usb-Modem_1234-if00");
    ASSERT_TRUE(QFile::link(port, byId));
    EXPECT_FALSE(probe.canOpen(byId));
    EXPECT_FALSE(probe.canOpen(port));
}

// A second pseudo-terminal, held by an advisory lock of its own.
class LockedTerminal {
public:
    // A failed step leaves port_ empty, which the test checks before it uses the terminal.
    LockedTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        port_ = QString::fromLocal8Bit(ptsname(master_));
        held_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // A flock lock belongs to this one opening of the device. Another opening conflicts with
        // it even within the same process, so the probe meets the lock although the test holds it.
        // It lasts until held_ is closed.
        if (held_ >= 0)
            flock(held_, LOCK_EX | LOCK_NB);
    }
    ~LockedTerminal() {
        close(held_);
        close(master_);
    }
    LockedTerminal(const LockedTerminal&) = delete;
    LockedTerminal& operator=(const LockedTerminal&) = delete;
    const QString& port() const { return port_; }

private:
    int master_ = -1;
    int held_ = -1;
    QString port_;
};

TEST_F(SerialPortProbe, ALinkThatNowLeadsToAnotherDeviceIsFollowed) {
    const LockedTerminal locked;
    ASSERT_FALSE(locked.port().isEmpty());
    QTemporaryDir links;
    const QString byId = links.path() + QStringLiteral("/usb-Modem_1234-if00");
    const auto pointAt = [&](const QString& device) {
        // QFile::link does not replace an existing name, so the old link has to go first.
        QFile::remove(byId);
        ASSERT_TRUE(QFile::link(device, byId));
    };
    // One probe sees the same link name lead to a free, a locked and again the free device. Each
    // step asks twice, so that an answer remembered from the first question is checked too.
    const struct {
        const char* step;
        QString device;
        bool busy;
    } steps[] = {
        {"the free port", port, false},
        {"then the locked one", locked.port(), true},
        {"the free one again", port, false},
    };
    for (const auto& step : steps) {
        pointAt(step.device);
        EXPECT_EQ(probe.canOpen(byId), !step.busy) << step.step;
        EXPECT_EQ(probe.canOpen(byId), !step.busy) << step.step << ", asked again";
    }
    QFile::remove(byId);
    EXPECT_FALSE(probe.canOpen(byId)) << "a link that went leads nowhere";
}

// On many systems /var/lock is a link to /run/lock; a lock file is found
// through either name, before and after the link changes.
TEST_F(SerialPortProbe, ALockFolderThatIsALinkToAnotherIsFollowed) {
    QTemporaryDir folders;
    const QString real = folders.path() + QStringLiteral("/run-lock");
    const QString other = folders.path() + QStringLiteral("/elsewhere");
    const QString linked = folders.path() + QStringLiteral("/var-lock");
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::link(real, linked));
    // Both entries lead to the same folder at first. This one probe lives through all the changes
    // below, so a folder resolved once and kept would give wrong answers later.
    PosixSerialPortProbe linkedProbe{{linked, real}};
    const QByteArray living = QByteArray::number(getpid()) + '\n';
    const QString lockName = QStringLiteral("/LCK..") + port.section(u'/', -1);

    EXPECT_TRUE(linkedProbe.canOpen(port)) << "no lock anywhere";
    writeLock(real, living);
    EXPECT_FALSE(linkedProbe.canOpen(port)) << "a lock made since the last check";
    ASSERT_TRUE(QFile::remove(real + lockName));
    EXPECT_TRUE(linkedProbe.canOpen(port)) << "the lock went";

    // The lock in the first folder is gone by now, so the busy answer below can come only through
    // the link's new target.
    writeLock(other, living);
    ASSERT_TRUE(QFile::remove(linked));
    ASSERT_TRUE(QFile::link(other, linked));
    EXPECT_FALSE(linkedProbe.canOpen(port)) << "the link now leads to a folder with a lock";
    ASSERT_TRUE(QFile::remove(linked));
    // Makes a real, empty folder under the name the link had; the lock left in the other folder
    // must no longer count.
    ASSERT_TRUE(QDir().mkpath(linked));
    EXPECT_TRUE(linkedProbe.canOpen(port)) << "the link became an empty folder";
    writeLock(linked, living);
    EXPECT_FALSE(linkedProbe.canOpen(port)) << "a lock in that folder";
}

TEST_F(SerialPortProbe, AFifoUnderTheLockNameNeitherBlocksNorHolds) {
    const QString lockPath = lockFolder.path() + QStringLiteral("/LCK..") + port.section(u'/', -1);
    // A plain open for reading would wait here until someone opened the FIFO for writing, and the
    // test would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(lockPath).constData(), 0600), 0);
    EXPECT_TRUE(probe.canOpen(port));
}

TEST_F(SerialPortProbe, AnAdvisoryLockOnTheDeviceIsBusy) {
    ASSERT_GE(openPort(), 0);
    // The probe's own opening of the device conflicts with this lock, although both are made by
    // one process.
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(probe.canOpen(port));
    // The lock goes but the descriptor stays open, so the next answer shows that a port open in
    // the probe's own process is not taken for busy.
    flock(held, LOCK_UN);
    EXPECT_TRUE(probe.canOpen(port)) << "our own descriptor does not count";
}

TEST_F(SerialPortProbe, AnExclusiveOpenIsBusyEvenForRoot) {
    ASSERT_GE(openPort(), 0);
    // After TIOCEXCL further opens fail with EBUSY, except for a process with administrator
    // rights. A test run as root would therefore still open the port, and the probe has to learn
    // of the exclusive mode in another way.
    ASSERT_EQ(ioctl(held, TIOCEXCL), 0);
    EXPECT_FALSE(probe.canOpen(port));
    ASSERT_EQ(ioctl(held, TIOCNXCL), 0);
    EXPECT_TRUE(probe.canOpen(port));
}

TEST_F(SerialPortProbe, AnotherProcessWithThePortOpenIsBusy) {
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    // Encoded before the fork, so that the child needs nothing but plain system calls.
    const QByteArray path = QFile::encodeName(port);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = open(path.constData(), O_RDWR | O_NOCTTY);
        const char state = fd >= 0 ? 'y' : 'n';
        (void)!write(ready[1], &state, 1);
        // Keeps the port open until the parent kills the child.
        pause();
        _exit(0);
    }
    // With the parent's copy closed, a child that dies early ends the pipe, and the read below
    // fails at once instead of after the full wait.
    close(ready[1]);
    pollfd wanted{ready[0], POLLIN, 0};
    char state = 0;
    // Without waiting for the answer, the probe could be asked before the child has opened the
    // port.
    ASSERT_EQ(poll(&wanted, 1, 10000), 1);
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    close(ready[0]);
    EXPECT_EQ(state, 'y');

    EXPECT_FALSE(probe.canOpen(port));
    kill(child, SIGKILL);
    // The kill alone does not wait; once the child is reaped its descriptors are closed, so the
    // port is surely free.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(probe.canOpen(port));
}

// Another program that opens, moves and closes its descriptors on the port
// when told, and answers with the descriptor it used.
class PortHolder {
public:
    // One pipe carries commands to the child, the other its answers. Both are made before the
    // fork, and the parent then closes the two ends the child works with.
    explicit PortHolder(const QString& port) {
        int commands[2];
        int replies[2];
        if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0)
            return;
        const QByteArray device = QFile::encodeName(port);
        pid_ = fork();
        // serve does not return, so the child never reaches the parent's code below.
        if (pid_ == 0)
            serve(device, commands[0], replies[1]);
        close(commands[0]);
        close(replies[1]);
        commands_ = commands[1];
        replies_ = replies[0];
    }
    ~PortHolder() {
        end();
        close(commands_);
        close(replies_);
    }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    int openPort() { return ask('o', 0); }
    void closeDescriptor(int fd) { ask('c', fd); }
    // Moves the port to a higher descriptor; returns it.
    int moveDescriptor(int fd) { return ask('m', fd); }
    // Puts another file on the descriptor, closing the port that was there.
    void replaceDescriptor(int fd) { ask('n', fd); }
    void end() {
        // Also makes a second call harmless: the first sets pid_ to -1, and kill with 0 or -1
        // would signal a whole group or every process allowed.
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    // A message is two ints, the command letter and a descriptor, and each gets one int back.
    // Messages this short go through a pipe whole, so a read gives a full message or the loop
    // ends.
    [[noreturn]] static void serve(const QByteArray& device, int commands, int replies) {
        for (;;) {
            int message[2];
            if (read(commands, message, sizeof message) != sizeof message)
                _exit(0);
            const int fd = message[1];
            int answer = 0;
            if (message[0] == 'o') {
                answer = open(device.constData(), O_RDWR | O_NOCTTY);
            } else if (message[0] == 'c') {
                answer = close(fd);
            } else if (message[0] == 'm') {
                // F_DUPFD takes the lowest free number from fd + 20 up, so descriptor 5 becomes 25
                // or higher. The copy is made before the old one is closed, so the port stays open
                // throughout.
                answer = fcntl(fd, F_DUPFD, fd + 20);
                close(fd);
            } else if (message[0] == 'n') {
                const int other = open("/dev/null", O_RDONLY);
                // dup2 closes the port and puts /dev/null on the same number, so the descriptor
                // still exists but leads elsewhere.
                answer = dup2(other, fd);
                close(other);
            }
            (void)!write(replies, &answer, sizeof answer);
        }
    }

    // Returns once the child has answered, so the change has taken effect before the probe is
    // asked. Gives -1 when a pipe fails or no answer comes within ten seconds; the child's own
    // failed calls give -1 as well.
    int ask(char command, int fd) {
        const int message[2] = {command, fd};
        int answer = -1;
        if (write(commands_, message, sizeof message) != sizeof message)
            return -1;
        pollfd wanted{replies_, POLLIN, 0};
        if (poll(&wanted, 1, 10000) != 1 || read(replies_, &answer, sizeof answer) != sizeof answer)
            return -1;
        return answer;
    }

    pid_t pid_ = -1;
    int commands_ = -1;
    int replies_ = -1;
};

// The probe keeps one answer cheap by looking first where it last found the
// port; its answers stay those of a probe that looks at every process afresh.
TEST_F(SerialPortProbe, HoldersThatAppearMoveAndVanishAreSeenAtEveryCheck) {
    // Holders and their current descriptors are kept by letter, so a later step can act on a
    // process an earlier one started.
    std::map<char, std::unique_ptr<PortHolder>> holders;
    std::map<char, int> descriptor;
    const auto start = [&](char name) {
        holders[name] = std::make_unique<PortHolder>(port);
        descriptor[name] = holders[name]->openPort();
        ASSERT_GE(descriptor[name], 0) << name;
    };
    // The steps build on each other and must keep their order. When A moves from descriptor 5 to
    // 25, a look at 5 alone would call the port free; when A puts /dev/null on 25, the mere
    // existence of 25 would call it busy.
    const struct {
        const char* step;
        std::function<void()> act;
        bool busy;
    } steps[] = {
        {"nobody holds the port", [] {}, false},
        {"A opens it", [&] { start('A'); }, true},
        {"A still holds it", [] {}, true},
        {"A moves it to another descriptor",
         [&] { descriptor['A'] = holders['A']->moveDescriptor(descriptor['A']); }, true},
        {"A puts another file on that descriptor",
         [&] { holders['A']->replaceDescriptor(descriptor['A']); }, false},
        {"A opens it again", [&] { descriptor['A'] = holders['A']->openPort(); }, true},
        {"B opens it as well", [&] { start('B'); }, true},
        {"A closes it and B keeps it", [&] { holders['A']->closeDescriptor(descriptor['A']); },
         true},
        {"A opens it again and B ends",
         [&] {
             // A opens before B ends, so the port is held without a gap. B was the sole holder in
             // the step before, so a probe that looks there first has to go on and find A.
             descriptor['A'] = holders['A']->openPort();
             holders['B']->end();
         },
         true},
        {"A ends", [&] { holders['A']->end(); }, false},
        {"C opens it", [&] { start('C'); }, true},
        {"C closes it", [&] { holders['C']->closeDescriptor(descriptor['C']); }, false},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(probe.canOpen(port), !step.busy) << step.step;
        // No lock files exist in this test, so one lock folder is enough. The new probe has
        // nothing to remember and checks the expected answer independently.
        PosixSerialPortProbe freshProbe{{lockFolder.path()}};
        EXPECT_EQ(freshProbe.canOpen(port), !step.busy) << step.step << ", asked afresh";
        EXPECT_EQ(probe.canOpen(port), !step.busy) << step.step << ", asked again";
    }
}

} // namespace
