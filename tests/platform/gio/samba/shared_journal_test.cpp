/*
 * Lets two writer processes append to one journal over SMB and then counts, in the server's own
 * folder, that each expected line is there exactly once. The fixture starts one server and two
 * GVfs clients, mounts the share in both and gives each writer a drive folder whose f: leads to
 * its own client. The tests then differ in what happens during the run: plain concurrent saving, a
 * month end crossed by both writers, or the server going away for a while. The comparison looks at
 * all journal files together, so a line may have ended up in the archive or in the current
 * journal.
 */
#include "fakes/qt_printers.h"
#include "samba_servers.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// Two machines' Tarvio saving into one journal on a real Samba share, each
// through its own GVfs client (its own session bus and FUSE folder), as two
// PCs of one household with one phone bill would. Each writer is a process
// of its own running the program's journal code.

namespace {

// Lines of each writer, so a run has 80 in all, plus two period lines when a month end is crossed.
constexpr int linesEach = 40;

class SharedJournal : public testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = missingSambaPiece())
            GTEST_SKIP() << *missing;
        ASSERT_TRUE(root.isValid());
        // A braced list is evaluated from left to right, so the server is up before the clients
        // start and both clients run before the mounts. All five steps have run when the first
        // result is checked, and the message names the first that failed.
        for (const auto& [problem, what] :
             {std::pair{server.start(), "smbd"}, std::pair{first.start(), "the first GVfs"},
              std::pair{second.start(), "the second GVfs"},
              std::pair{first.mountShare(), "the first mount"},
              std::pair{second.mountShare(), "the second mount"}})
            ASSERT_TRUE(problem.empty()) << what << ": " << problem;
        for (const auto& [drives, client] : {std::pair{"drives1", &first}, {"drives2", &second}}) {
            ASSERT_TRUE(QDir().mkpath(root.filePath(drives)));
            // The writer takes the folder as its drive folder, so its f:\cost.tvc passes through
            // this link to the share as this one client sees it.
            ASSERT_TRUE(QFile::link(client->shareFolder(), root.filePath(drives) + "/f:"));
        }
    }
    // Writers still running after a failed check are ended here, before the members take the
    // mounts and the server away from under them.
    void TearDown() override {
        for (QProcess* writer : {&firstWriter, &secondWriter})
            if (writer->state() != QProcess::NotRunning) {
                writer->kill();
                writer->waitForFinished(5000);
            }
    }

    // Without a month end the argument is left out, and the writer then never makes the January
    // tick.
    void startWriters(int lines, int monthEndAfter = -1) {
        QStringList tail{QString::number(lines)};
        if (monthEndAfter >= 0)
            tail << QString::number(monthEndAfter);
        firstWriter.setProcessChannelMode(QProcess::ForwardedChannels);
        secondWriter.setProcessChannelMode(QProcess::ForwardedChannels);
        firstWriter.start(QStringLiteral(TARVIO_JOURNAL_WRITER),
                          QStringList{root.filePath("drives1"), "alpha"} + tail);
        secondWriter.start(QStringLiteral(TARVIO_JOURNAL_WRITER),
                           QStringList{root.filePath("drives2"), "beta"} + tail);
    }
    // A failed ASSERT leaves only this function, so the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void expectBothDone(int timeoutMs) {
        for (QProcess* writer : {&firstWriter, &secondWriter}) {
            ASSERT_TRUE(writer->waitForFinished(timeoutMs)) << "a writer hung";
            EXPECT_EQ(writer->exitCode(), 0) << "lines left unwritten";
        }
    }

    // Every journal line on the server by writer and number, each checked
    // whole: five fields, its own CR LF, nothing glued.
    QMap<QString, int> linesOnTheServer() {
        QMap<QString, int> found;
        // Reads the folder smbd serves, not a mount, so nothing a client may have cached can hide
        // a loss.
        const QDir share(server.shareFolder());
        for (const QString& name : share.entryList({QStringLiteral("*.tvc")}, QDir::Files)) {
            QFile file(share.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            EXPECT_TRUE(text.endsWith("\r\n")) << qPrintable(name);
            for (const QByteArray& line : text.split('\n')) {
                if (line.isEmpty())
                    continue;
                // The piece still ends in CR, which is cut off before splitting. The third and
                // fourth fields make the key, such as "alpha 7" or "alpha month end".
                const QList<QByteArray> fields = line.chopped(1).split('\t');
                EXPECT_TRUE(line.endsWith('\r') && fields.size() == 5 && !line.contains('\0'))
                    << qPrintable(name) << ": " << line.toStdString();
                if (fields.size() == 5)
                    ++found[QString::fromUtf8(fields[2] + ' ' + fields[3])];
            }
        }
        return found;
    }
    // Lines lost or doubled, with their counts; none when every line is there once.
    QStringList notOnce(const QMap<QString, int>& expected) {
        const QMap<QString, int> found = linesOnTheServer();
        QStringList wrong;
        // value() gives 0 for an absent key, so a lost line is reported as "alpha 7 x0" and a
        // doubled one as "alpha 7 x2".
        for (auto line = expected.cbegin(); line != expected.cend(); ++line)
            if (found.value(line.key()) != 1)
                wrong << QStringLiteral("%1 x%2").arg(line.key()).arg(found.value(line.key()));
        // Catches what the first pass cannot see, such as a line whose name or number was damaged.
        for (auto line = found.cbegin(); line != found.cend(); ++line)
            if (!expected.contains(line.key()))
                wrong << QStringLiteral("unexpected %1 x%2").arg(line.key()).arg(line.value());
        return wrong;
    }
    // For 40 lines with a month end this gives 2 x 40 + 2 = 82 keys.
    static QMap<QString, int> everyLineOnce(int lines, bool monthEnd) {
        QMap<QString, int> expected;
        for (const char* writer : {"alpha", "beta"}) {
            for (int i = 0; i < lines; ++i)
                expected[QStringLiteral("%1 %2").arg(QLatin1String(writer)).arg(i)] = 1;
            if (monthEnd)
                expected[QStringLiteral("%1 month end").arg(QLatin1String(writer))] = 1;
        }
        return expected;
    }

    // The order counts: members are destroyed from the last to the first, so the clients unmount
    // while the server still runs, and the folder goes last.
    QTemporaryDir root;
    SambaServer server{root.filePath("samba")};
    GvfsClient first{root.filePath("run1")};
    GvfsClient second{root.filePath("run2")};
    QProcess firstWriter, secondWriter;
};

TEST_F(SharedJournal, SavesAtTheSameMomentLoseNoLineAndDoubleNone) {
    startWriters(linesEach);
    ASSERT_NO_FATAL_FAILURE(expectBothDone(60'000));
    EXPECT_EQ(notOnce(everyLineOnce(linesEach, false)), QStringList());
    EXPECT_FALSE(QFile::exists(server.shareFolder() + "/.cost.tvc.lock")) << "the lock is let go";
}

TEST_F(SharedJournal, BothCrossingAMonthEndMakeOneArchiveAndLoseNothing) {
    startWriters(linesEach, linesEach / 2);
    ASSERT_NO_FATAL_FAILURE(expectBothDone(60'000));
    EXPECT_EQ(notOnce(everyLineOnce(linesEach, true)), QStringList());
    EXPECT_TRUE(QFile::exists(server.shareFolder() + "/cost127.tvc"));
    // The writer that crosses second must not put another archive beside the first. The pattern
    // does not match cost.tvc itself.
    EXPECT_EQ(QDir(server.shareFolder()).entryList({"cost1*.tvc"}).size(), 1);
}

TEST_F(SharedJournal, TheShareStoppedAndStartedAgainMidRunLosesNothing) {
    startWriters(linesEach);
    // Waits for 10 of the 80 lines, so that the journal is already in use when the server stops.
    ASSERT_TRUE(within(30'000, [this] {
        QFile journal(server.shareFolder() + "/cost.tvc");
        return journal.open(QIODevice::ReadOnly) && journal.readAll().count('\n') >= 10;
    }));
    server.stop();
    // Appends made during the outage can fail; the writer keeps such lines and sends them later.
    QThread::msleep(2000);
    const std::string problem = server.start();
    ASSERT_TRUE(problem.empty()) << problem;
    // Longer than in the other tests, as a writer may go on retrying its waiting lines for 60
    // seconds after its last append.
    ASSERT_NO_FATAL_FAILURE(expectBothDone(100'000));
    EXPECT_EQ(notOnce(everyLineOnce(linesEach, false)), QStringList());
}

} // namespace
