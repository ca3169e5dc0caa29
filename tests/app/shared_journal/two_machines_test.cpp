/*
 * Lets two running programs append to one journal on a Samba share at the same moment and checks
 * that no line is lost, doubled or torn. SetUp starts the server, mounts the share once for each
 * machine and prepares both machines; the test then starts the programs, has them meter, and saves
 * on both in each round. Progress is seen from outside, by the checkpoint file in each home and by
 * the journal in the server's folder. Different exchange rates tell afterwards which machine wrote
 * a line.
 */
#include "app/x_test_display.h"
#include "platform/gio/samba/samba_servers.h"
#include "platform/posix/line_holder.h"
#include "platform/x11/x11_test_client.h"
#include "settings/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <stdlib.h>

// Two PCs of one household, one phone bill: two real instances of the
// program, each with its own home, X server, metered line and GVfs client,
// keep their data directory f:\ on one Samba share and press "Sa&ve" at the
// same moment, round after round.

namespace {

constexpr xcb_keysym_t keyS = 's';
constexpr xcb_keysym_t keyV = 'v';
// The waits for a tick add 1500 ms to this.
constexpr int tickMs = 5000;
constexpr int rounds = 4;

// One machine: its home, display, line, client window and the program.
class Machine {
public:
    // exchangeRate: hundredths, so that each machine's lines can be told apart.
    std::string prepare(const QString& shareFolder, int exchangeRate) {
        // Returns an empty string on success, else what is missing. SetUp compares the Xvfb text
        // word for word to skip instead of fail, so the two have to stay the same.
        if (!server.start())
            return "Xvfb is not available";
        for (const char* folder : {"config/tarvio", "data/tarvio/dosdevices", "state", "runtime"})
            QDir(home.path()).mkpath(QString::fromLatin1(folder));
        // The XDG rules want a runtime directory that only its owner can enter.
        QFile::setPermissions(home.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!QFile::link(shareFolder, home.filePath("data/tarvio/dosdevices/f:")))
            return "cannot link drive f:";
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test,
        // and O_CLOEXEC keeps the started program from inheriting its master side.
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return "no pseudo-terminal";
        const QString port = QString::fromLocal8Bit(ptsname(master));
        SettingsFile ini(home.filePath("config/tarvio/info.ini"));
        if (!ini.write(settingsSection, "ComPort", port) ||
            !ini.write(settingsSection, "File", QStringLiteral("f:\\")) ||
            !ini.write(settingsSection, "Kurs", QString::number(exchangeRate)))
            return "cannot write info.ini";
        client = std::make_unique<X11TestClient>(server.display().toLocal8Bit());
        const xcb_window_t window = client->createWindow(300, 300, 300, 200);
        client->setLatin1Name(window, QStringLiteral("WinCIM +"));
        client->map(window);
        dialler = std::make_unique<LineHolder>(port);
        // Each machine has its own X server, so both programs can have the focus at once and a key
        // reaches just one of them.
        keyboard = std::make_unique<XTestDriver>(server.display());
        return dialler->holding() && keyboard->connected() ? std::string() : "no line or keyboard";
    }
    ~Machine() {
        // The program has to end first: closing the master hangs up the line it is metering.
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
        if (master >= 0)
            close(master);
    }

    bool start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        // The test relies on this locale: the keys belong to the English labels, and
        // fromTheSecond() reads costs such as "$1.23".
        env.insert("LC_ALL", "en_US.UTF-8");
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_STATE_HOME", home.filePath("state"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        env.insert("WINEPREFIX", home.filePath("no-wine-prefix"));
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(TARVIO_PROGRAM), QStringList());
        // Has to succeed before focus() or pressAlt(), which use the window without asking whether
        // there is one.
        mainWindow = keyboard->waitForWindow("Tarvio", 20000);
        return mainWindow.has_value();
    }
    // "&Start", then the first counted tick, which leaves the checkpoint.
    bool meter() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            pressAlt(keyS);
            // Compared with nothing, so the first checkpoint with content counts. Each of up to
            // three presses gets 6.5 seconds.
            if (changesWithin(QByteArray(), tickMs + 1500))
                return true;
        }
        return false;
    }
    void pressAlt(xcb_keysym_t key) {
        focus();
        keyboard->pressAlt(key);
    }
    void focus() {
        keyboard->focus(*mainWindow);
        // Gives the program time to take the focus before a key follows.
        QThread::msleep(100);
    }
    QByteArray checkpoint() const {
        QFile file(home.filePath("state/tarvio/period.checkpoint"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool changesWithin(const QByteArray& from, int timeoutMs) const {
        return within(timeoutMs, [&] {
            const QByteArray now = checkpoint();
            // An empty read, also from a missing file, is not taken for a tick.
            return !now.isEmpty() && now != from;
        });
    }

    // Members go in reverse order, so the folder is removed last and the X server outlives its
    // clients.
    QTemporaryDir home;
    XvfbServer server;
    int master = -1;
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<LineHolder> dialler;
    std::unique_ptr<XTestDriver> keyboard;
    QProcess program;
    std::optional<xcb_window_t> mainWindow;
};

class TwoMachines : public testing::Test {
protected:
    void SetUp() override {
        // The application keeps referring to argc and argv, hence the statics. It is made once and
        // left in place for later tests.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_app_shared_journal";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
        if (const auto missing = missingSambaPiece())
            GTEST_SKIP() << *missing;
        // The braces are evaluated from left to right: the server starts, then both clients, then
        // the mounts that need them.
        for (const std::string& problem :
             {server.start(), firstClient.start(), secondClient.start(), firstClient.mountShare(),
              secondClient.mountShare()})
            ASSERT_TRUE(problem.empty()) << problem;
        // 168 and 16800 hundredths are rates of 1.68 and 168, a hundredfold apart.
        for (const auto& [machine, client, rate] :
             {std::tuple{&first, &firstClient, 168}, std::tuple{&second, &secondClient, 16800}}) {
            const std::string problem = machine->prepare(client->shareFolder(), rate);
            if (problem == "Xvfb is not available")
                GTEST_SKIP() << problem;
            ASSERT_TRUE(problem.empty()) << problem;
        }
    }

    // The journal's lines on the server, each whole.
    QList<QByteArray> journalLines() const {
        // Read in the server's folder and not through a mount, so no client's cache can hide or
        // delay a line.
        QFile file(server.shareFolder() + "/cost.tvc");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray text = file.readAll();
        // The test polls this method while the programs are writing, so the journal has to be
        // whole at each look, not just in the end.
        EXPECT_TRUE(text.isEmpty() || text.endsWith("\r\n"));
        QList<QByteArray> lines = text.split('\n');
        // The split leaves an empty piece behind the last line break.
        lines.removeAll(QByteArray());
        for (const QByteArray& line : lines)
            EXPECT_TRUE(line.endsWith('\r') && line.count('\t') == 4) << line.toStdString();
        return lines;
    }

    // Declared first and so removed last; the machines come last, so their programs end before the
    // mounts and the server go.
    QTemporaryDir root;
    SambaServer server{root.filePath("samba")};
    GvfsClient firstClient{root.filePath("run1")};
    GvfsClient secondClient{root.filePath("run2")};
    Machine first, second;
};

// Which machine a line is from: the second's exchange rate is a hundred
// times the first's, so its cost per second is far above any of the first's.
bool fromTheSecond(const QByteArray& line) {
    const QList<QByteArray> fields = line.trimmed().split('\t');
    const auto seconds = [](const QByteArray& duration) {
        const QList<QByteArray> parts = duration.split(':');
        return parts.size() == 3
                   ? parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt()
                   : 0;
    };
    // value() gives an empty field where a line is too short, which counts as 0 seconds; such a
    // line is not taken for the second's, and nothing is divided by zero.
    const int counted = seconds(fields.value(2)) + seconds(fields.value(3));
    const double cost = fields.value(4).mid(1).toDouble(); // "$1.23"
    // For 10 seconds, "$1.23" is 0.123 a second and the second machine's, "$0.02" is 0.002 and the
    // first's.
    return counted > 0 && cost / counted > 0.1;
}

TEST_F(TwoMachines, SaveAtTheSameMomentRoundAfterRoundAndLoseNoLine) {
    ASSERT_TRUE(first.start() && second.start()) << "a main window did not appear";
    ASSERT_TRUE(first.meter() && second.meter()) << "no tick was counted";
    for (int round = 0; round < rounds; ++round) {
        // Both have counted since their last save: each save writes a line.
        const QByteArray firstSeen = first.checkpoint();
        const QByteArray secondSeen = second.checkpoint();
        ASSERT_TRUE(first.changesWithin(firstSeen, tickMs + 1500) &&
                    second.changesWithin(secondSeen, tickMs + 1500));
        // Both focused first, then both keys at once: the saves overlap.
        first.focus();
        second.focus();
        // Calls the keyboard directly, as Machine::pressAlt() would focus again and put 100 ms
        // between the two saves.
        first.keyboard->pressAlt(keyV);
        second.keyboard->pressAlt(keyV);
        // Two lines after the first round, eight after the fourth. Waiting for both keeps a late
        // save out of the next round's count.
        ASSERT_TRUE(within(10'000, [&] { return journalLines().size() == 2 * (round + 1); }))
            << "round " << round << ": " << journalLines().size() << " lines";
    }
    const QList<QByteArray> lines = journalLines();
    ASSERT_EQ(lines.size(), 2 * rounds);
    // Four of the eight are the second's, which leaves four for the first.
    EXPECT_EQ(std::count_if(lines.cbegin(), lines.cend(), fromTheSecond), rounds);
    EXPECT_EQ(QSet<QByteArray>(lines.cbegin(), lines.cend()).size(), lines.size()) << "none twice";

    for (Machine* machine : {&first, &second}) {
        ::kill(pid_t(machine->program.processId()), SIGTERM);
        // SIGTERM lets the programs close down by themselves. Both must be gone before the lock
        // file is looked for, as one still running might hold it.
        EXPECT_TRUE(machine->program.waitForFinished(15'000));
    }
    EXPECT_FALSE(QFile::exists(server.shareFolder() + "/.cost.tvc.lock"));
}

} // namespace
