/*
 * Checks that one instance at a time holds the lock, with helper processes that compete for it and
 * with lock objects in the test itself. A helper prints "acquired" or "held" as its first line,
 * and reading that line tells a test that the attempt is over, which fixes the order of the
 * starts. A winner keeps the lock until exitCode closes its input or it is killed. The last part
 * puts obstacles in the lock's place and expects Unavailable with a reason, an answer distinct
 * from being held by another.
 */
#include "fakes/failing_disks.h"
#include "fakes/row_names.h"
#include "platform/posix/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Each helper is a real second process that takes the lock from the config
// folder of XDG_CONFIG_HOME; each start may have a runtime folder of its own,
// or none, as starts from different sessions do.
class SingleInstanceTest : public testing::Test {
protected:
    std::unique_ptr<QProcess> start(const QString& runtimeFolder = QString()) const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // The test's own session usually has this variable, and the helper would inherit it if it
        // were just left unset here.
        if (runtimeFolder.isEmpty())
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(TARVIO_INSTANCE_HELPER), QStringList());
        return process;
    }
    static QString firstLine(QProcess& process) {
        // Stops at a whole line, or when ten seconds pass without output or the helper ends. What
        // is there is then returned, so a silent helper fails the comparison and does not hang the
        // test.
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {
        }
        return QString::fromLatin1(process.readLine()).trimmed();
    }
    static int exitCode(QProcess& process) {
        // The end of its standard input tells a waiting helper to finish, so this must come before
        // the wait.
        process.closeWriteChannel();
        process.waitForFinished(10000);
        return process.exitCode();
    }

    QString lockPath() const { return config.path() + QStringLiteral("/tarvio/tarvio.lock"); }

    QTemporaryDir config;
};

TEST_F(SingleInstanceTest, SecondStartEndsWhileTheFirstRuns) {
    auto first = start();
    // Wait for this line before starting the second, or either could win.
    ASSERT_EQ(firstLine(*first), QStringLiteral("acquired"));
    auto second = start();
    EXPECT_EQ(firstLine(*second), QStringLiteral("held"));
    EXPECT_EQ(exitCode(*second), 3);

    // Making the object takes nothing; the lock is tried for in tryAcquire, and the same object
    // may try again after a refusal.
    SingleInstanceLock inThisProcess(lockPath());
    EXPECT_EQ(inThisProcess.tryAcquire(), SingleInstanceLock::Result::HeldByAnother);

    EXPECT_EQ(exitCode(*first), 0);
    EXPECT_EQ(inThisProcess.tryAcquire(), SingleInstanceLock::Result::Acquired);
    // Now the test's own process is the holder, and a helper must be refused by it in turn.
    auto third = start();
    EXPECT_EQ(firstLine(*third), QStringLiteral("held"));
    exitCode(*third);
}

TEST_F(SingleInstanceTest, LockOfACrashedRunDoesNotBlockTheNextStart) {
    auto crashed = start();
    ASSERT_EQ(firstLine(*crashed), QStringLiteral("acquired"));
    // On Unix this is SIGKILL, so the helper gets no chance to tidy up.
    crashed->kill();
    crashed->waitForFinished(10000);
    // The file outlives its holder, so its mere presence must not count as a held lock.
    EXPECT_TRUE(QFile::exists(lockPath()));

    auto next = start();
    EXPECT_EQ(firstLine(*next), QStringLiteral("acquired"));
    exitCode(*next);
}

TEST_F(SingleInstanceTest, OfStartsAtTheSameMomentExactlyOneRuns) {
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<QProcess>> starts;
        // All six are started before any answer is read, so they really compete.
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

TEST_F(SingleInstanceTest, StartsFromOtherSessionsFindTheSameLock) {
    // Two different runtime folders and none at all, with one shared config folder: a lock kept in
    // the runtime folder would let all three run.
    QTemporaryDir oneSession, otherSession;
    auto first = start(oneSession.path());
    ASSERT_EQ(firstLine(*first), QStringLiteral("acquired"));
    auto fromAnotherSession = start(otherSession.path());
    EXPECT_EQ(firstLine(*fromAnotherSession), QStringLiteral("held"));
    auto withoutRuntimeFolder = start();
    EXPECT_EQ(firstLine(*withoutRuntimeFolder), QStringLiteral("held"));
    exitCode(*fromAnotherSession);
    exitCode(*withoutRuntimeFolder);
    exitCode(*first);
}

TEST(SingleInstanceLock, LivesBesideTheSettingsFile) {
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    EXPECT_EQ(SingleInstanceLock::defaultPath(),
              config.path() + QStringLiteral("/tarvio/tarvio.lock"));
    qputenv("XDG_CONFIG_HOME", saved);
}

// Where no lock can be had, tryAcquire says so and why, and follows no link.
struct Obstacle {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Puts it in the way; gives why it cannot be put here, or an empty text.
    std::function<QString(const QString& lockPath)> place;
};

ROW_PRINTS_ITS_NAME(Obstacle)

class LockObstacles : public testing::TestWithParam<Obstacle> {
protected:
    // Lets go of the disk after each test, when the test's own temporary folder, which links to
    // it, is already gone.
    ~LockObstacles() override { readOnlyDisk.reset(); }
    // Static because the row's function makes the disk without a fixture at hand, yet it must stay
    // mounted until the test body is done.
    static inline std::unique_ptr<SmallTmpfs> readOnlyDisk;

public:
    static QString mountReadOnlyDisk(const QString& lockPath) {
        readOnlyDisk = std::make_unique<SmallTmpfs>();
        if (!readOnlyDisk->skipReason().isEmpty())
            return readOnlyDisk->skipReason();
        if (!readOnlyDisk->makeReadOnly())
            return QStringLiteral("the tmpfs cannot be made read-only");
        // The folder that should hold the lock becomes a link to the read-only disk, so making the
        // lock file fails there, even for the superuser.
        QFile::link(readOnlyDisk->path(), QFileInfo(lockPath).path());
        return {};
    }
};

TEST_P(LockObstacles, MakeTheLockUnavailable) {
    QTemporaryDir config;
    const QString lockPath = config.path() + QStringLiteral("/tarvio/tarvio.lock");
    // An obstacle that this machine or user cannot set up skips the test, since the lock could
    // then be had after all.
    if (const QString cannot = GetParam().place(lockPath); !cannot.isEmpty())
        GTEST_SKIP() << cannot.toStdString();
    SingleInstanceLock lock(lockPath);
    EXPECT_EQ(lock.tryAcquire(), SingleInstanceLock::Result::Unavailable);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_TRUE(lock.failure().contains(lockPath)) << lock.failure().toStdString();
    // Matters for the row with a link in the lock's place: its target does not exist, and an open
    // that followed the link would create it.
    EXPECT_FALSE(QFile::exists(config.path() + QStringLiteral("/elsewhere")))
        << "the link was not followed";
    // Gives the write permission back, so that the temporary folder can be emptied and removed.
    QFile::setPermissions(config.path() + QStringLiteral("/tarvio"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

INSTANTIATE_TEST_SUITE_P(
    Places, LockObstacles,
    testing::Values(Obstacle{"ALinkInItsPlace",
                             [](const QString& lockPath) {
                                 QDir().mkpath(QFileInfo(lockPath).path());
                                 // From config/tarvio the target leads to config/elsewhere, the
                                 // name the test looks for afterwards.
                                 QFile::link(QFileInfo(lockPath).path() +
                                                 QStringLiteral("/../elsewhere"),
                                             lockPath);
                                 return QString();
                             }},
                    Obstacle{"AFileInThePlaceOfItsFolder",
                             [](const QString& lockPath) {
                                 // A plain file takes the name of the lock's folder, so the folder
                                 // can be neither made nor entered.
                                 QFile blocker(QFileInfo(lockPath).path());
                                 blocker.open(QIODevice::WriteOnly);
                                 return QString();
                             }},
                    Obstacle{"AReadOnlyFolder",
                             [](const QString& lockPath) {
                                 QDir().mkpath(QFileInfo(lockPath).path());
                                 // The folder can be listed and entered, but no file can be made
                                 // in it.
                                 QFile::setPermissions(QFileInfo(lockPath).path(),
                                                       QFile::ReadOwner | QFile::ExeOwner);
                                 return ::geteuid() == 0
                                            ? QStringLiteral("the superuser writes into a "
                                                             "read-only folder")
                                            : QString();
                             }},
                    Obstacle{"AReadOnlyFileSystem", LockObstacles::mountReadOnlyDisk}),
    testing::PrintToStringParamName());

} // namespace
