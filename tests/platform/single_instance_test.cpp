/*
 * Starts a helper program several times against one lock file and reads from its first line of
 * output whether it got the lock. A holder stays alive until its input is closed, so a test calls
 * start, then firstLine to know the state, and exitCode to let the helper go. Some checks also
 * take the lock inside the test process, which competes with the helpers for the same file.
 */
#include "platform/single_instance.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Each helper is a real second process that takes the lock from XDG_RUNTIME_DIR.
class SingleInstanceTest : public testing::Test {
protected:
    // The environment has to be set before the start, as a running process keeps the one it was
    // given. A QProcess can be neither copied nor moved, so it is handed over by pointer.
    std::unique_ptr<QProcess> start() const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(TARVIO_INSTANCE_HELPER), QStringList());
        return process;
    }
    static QString firstLine(QProcess& process) {
        // Output may arrive in pieces, so this waits until a whole line is there. It gives up
        // after 10 seconds of silence or when the process ends, and then returns what has come,
        // perhaps nothing.
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {
        }
        return QString::fromLatin1(process.readLine()).trimmed();
    }
    static int exitCode(QProcess& process) {
        // Closing the input is what tells a holder to end; without it the wait would run into its
        // limit.
        process.closeWriteChannel();
        process.waitForFinished(10000);
        return process.exitCode();
    }

    QTemporaryDir runtime;
};

TEST_F(SingleInstanceTest, SecondStartEndsWhileTheFirstRuns) {
    auto first = start();
    ASSERT_EQ(firstLine(*first), QStringLiteral("acquired"));
    auto second = start();
    EXPECT_EQ(firstLine(*second), QStringLiteral("held"));
    EXPECT_EQ(exitCode(*second), 3);

    SingleInstanceLock inThisProcess(runtime.path() + QStringLiteral("/tarvio.lock"));
    EXPECT_EQ(inThisProcess.tryAcquire(), SingleInstanceLock::Result::HeldByAnother);

    // Waits for the first helper's end, so the lock is free before the next line asks for it with
    // the object that was refused earlier.
    EXPECT_EQ(exitCode(*first), 0);
    EXPECT_EQ(inThisProcess.tryAcquire(), SingleInstanceLock::Result::Acquired);
    auto third = start();
    EXPECT_EQ(firstLine(*third), QStringLiteral("held"));
    exitCode(*third);
}

TEST_F(SingleInstanceTest, LockOfACrashedRunDoesNotBlockTheNextStart) {
    auto crashed = start();
    ASSERT_EQ(firstLine(*crashed), QStringLiteral("acquired"));
    crashed->kill();
    crashed->waitForFinished(10000);
    // The file outlives the killed process, so its mere presence must not count as a held lock.
    EXPECT_TRUE(QFile::exists(runtime.path() + QStringLiteral("/tarvio.lock")));

    auto next = start();
    EXPECT_EQ(firstLine(*next), QStringLiteral("acquired"));
    exitCode(*next);
}

TEST_F(SingleInstanceTest, OfStartsAtTheSameMomentExactlyOneRuns) {
    for (int round = 0; round < 5; ++round) {
        // Six helpers are started before a line is read, so they compete. They are released only
        // after the count: a lock freed earlier could be acquired by a second one.
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < 6; ++i)
            starts.push_back(start());
        int acquired = 0;
        for (auto& process : starts)
            acquired += firstLine(*process) == QStringLiteral("acquired");
        EXPECT_EQ(acquired, 1) << "round " << round;
        for (auto& process : starts)
            exitCode(*process);
    }
}

TEST(SingleInstanceLock, LivesInTheRuntimeFolderAndReportsAFolderItCannotUse) {
    QTemporaryDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    EXPECT_EQ(SingleInstanceLock::defaultPath(), runtime.path() + QStringLiteral("/tarvio.lock"));
    qputenv("XDG_RUNTIME_DIR", saved);

    // The missing folder is not created, and the result differs from HeldByAnother, so a caller
    // can tell an unusable place from a running instance.
    SingleInstanceLock nowhere(runtime.path() + QStringLiteral("/missing/tarvio.lock"));
    EXPECT_EQ(nowhere.tryAcquire(), SingleInstanceLock::Result::Unavailable);
    EXPECT_FALSE(nowhere.isHeld());
}

} // namespace
