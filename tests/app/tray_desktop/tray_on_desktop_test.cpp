/*
 * Checks the tray icon from the desktop's side: a separate host process on a private bus receives
 * the icon, reads its menu and clicks entries, while the program runs here on a virtual X display.
 * TrayHost talks to that process in lines over its stdin and stdout, and the fixture sets up
 * display, bus and, if wanted, host before the application. The host calls back into the program
 * to answer, so each exchange has to keep the event loop running. One test finds the tray already
 * there, the other starts and ends it twice under a running program.
 */
#include "app/program_windows.h"
#include "app/tray_and_alerts.h"
#include "fakes/dbus/private_session_bus.h"
#include "fakes/fake_services.h"
#include "fakes/fake_state_file.h"
#include "fakes/qt_printers.h"
#include "meter/ui/main_window.h"
#include "meter/ui/tray_icon.h"
#include "platform/dbus/dbus_tray_host_watch.h"
#include "platform/x11/xvfb_server.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Limit for each single wait; a wait nested in another one has its own.
constexpr int waitMs = 15'000;

// The stand-in tray and what it has said so far.
class TrayHost {
public:
    // start() returns at once, so the host can be used only after its "ready" line, which
    // startHost() waits for.
    explicit TrayHost(const QString& busAddress) {
        process.start(QStringLiteral(TARVIO_FAKE_TRAY_HOST), {busAddress});
    }
    // Closing its stdin is the host's signal to quit; it is killed only if it has not ended within
    // 5 seconds.
    ~TrayHost() {
        process.closeWriteChannel();
        if (!process.waitForFinished(5'000))
            process.kill();
    }
    // Waits, with the event loop running so that our side can answer the
    // host's calls, for a line that starts with the text; the whole line.
    QString waitFor(const QString& start) {
        QString found;
        (void)QTest::qWaitFor(
            [&] {
                // Reads without the event loop, which is not there before the
                // application; the loop runs between the tries.
                if (!process.canReadLine())
                    process.waitForReadyRead(20);
                // Lines that do not match are dropped, and those after a match stay for the next
                // call. So "item " has to be awaited before a command is asked, or the wait for
                // the answer would swallow it.
                while (process.canReadLine()) {
                    const QString line = QString::fromUtf8(process.readLine()).trimmed();
                    if (line.startsWith(start)) {
                        found = line;
                        return true;
                    }
                }
                // Ends the wait early when the host is gone; the result is then empty, as after a
                // timeout.
                return process.state() == QProcess::NotRunning;
            },
            waitMs);
        return found;
    }
    // An answer with another start, such as "no entry Pause" to "click Pause", is passed over, and
    // the result is empty after the timeout.
    QString ask(const QString& command, const QString& answerStart) {
        process.write(command.toUtf8() + '\n');
        return waitFor(answerStart);
    }

    QProcess process;
};

// The program's own start order: an X display and a session bus with a tray
// on it, then the application, the main window, the tray icon.
class TrayOnDesktopTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(server.prepare(WindowManager::None), "");
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
        // A virtual call that reaches the derived fixture, because SetUp() runs after
        // construction.
        if (hostBeforeProgram()) {
            // A failed ASSERT inside startHost() leaves only that function; this wrapper ends
            // SetUp() as well.
            ASSERT_NO_FATAL_FAILURE(startHost());
        }
        // Set before the application is built, since Qt reads the display then and the bus address
        // when it first connects.
        qputenv("DISPLAY", server.display());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        // Qt picks its platform theme by these, so the desktop on which the test is run would
        // otherwise have a say.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME"})
            qunsetenv(name);
        // Static because QApplication keeps referring to argc and argv after SetUp() has returned.
        static int argc = 1;
        static char name[] = "test_app_tray_desktop";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        program = std::make_unique<FakeServices>(QLocale(QLocale::German, QLocale::Germany));
    }
    // From the wiring down to the services it was built on. The application is left to the
    // fixture's destructor, which ends it before the bus and the display.
    void TearDown() override {
        wiring.reset();
        window = nullptr;
        windows.reset();
        program.reset();
        host.reset();
    }

    virtual bool hostBeforeProgram() const { return true; }

    void startHost() {
        host = std::make_unique<TrayHost>(bus.address());
        ASSERT_EQ(host->waitFor(QStringLiteral("ready")), QStringLiteral("ready"));
    }

    QString buttonText(const char* name) const {
        return window->control<QPushButton>(QLatin1String(name))->text();
    }

    XvfbServer server;
    PrivateSessionBus bus;
    FakeStateFile alertsGiven; // outlives a restart
    std::unique_ptr<TrayHost> host;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<FakeServices> program;
    std::unique_ptr<ProgramWindows> windows;
    MainWindow* window = nullptr;
    std::unique_ptr<TrayAndAlerts> wiring;
};

TEST_F(TrayOnDesktopTest, TheTrayShowsTheIconAndItsMenuDrivesTheMainWindow) {
    ASSERT_TRUE(TrayIcon::available()) << "a tray that is registered on the bus counts";
    windows = std::make_unique<ProgramWindows>(program->services(), program->settingsFile,
                                               program->autostart());
    window = &windows->mainWindow();
    window->show();
    TrayAndAlertsSetup setup;
    wiring = std::make_unique<TrayAndAlerts>(*windows, alertsGiven, std::move(setup));

    EXPECT_TRUE(host->waitFor(QStringLiteral("item ")).startsWith(QStringLiteral("item ")));
    EXPECT_EQ(host->ask(QStringLiteral("entries"), QStringLiteral("entries ")),
              QStringLiteral("entries Start|Pause|Save|Hide Tarvio|Cost history…|Budget…|Exit"));

    EXPECT_EQ(host->ask(QStringLiteral("click Pause"), QStringLiteral("clicked")),
              QStringLiteral("clicked Pause"));
    // Waited for rather than checked at once: "clicked" tells that the host's call returned, not
    // that the window has acted on it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return buttonText("Command4") == "&Resume"; }, waitMs));
    EXPECT_FALSE(window->isMetering());
    // The host reads the menu anew for each "entries", so asking again shows when the new label
    // has reached the bus.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return host->ask(QStringLiteral("entries"), QStringLiteral("entries ")) ==
                   QStringLiteral(
                       "entries Start|Resume|Save|Hide Tarvio|Cost history…|Budget…|Exit");
        },
        waitMs));

    EXPECT_EQ(host->ask(QStringLiteral("click Start"), QStringLiteral("clicked")),
              QStringLiteral("clicked Start"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isMetering(); }, waitMs));
    EXPECT_EQ(program->launcher.launched, QStringList{QStringLiteral("wincim.exe 1")});

    EXPECT_EQ(host->ask(QStringLiteral("click Budget…"), QStringLiteral("clicked")),
              QStringLiteral("clicked Budget…"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return wiring->budgetWindow().isVisible(); }, waitMs));
}

// A session's panel that starts after the program, as autostart races go,
// and is restarted later.
class TrayHostAfterProgramTest : public TrayOnDesktopTest {
protected:
    bool hostBeforeProgram() const override { return false; }
};

// Each round has a new host process whose list of items starts empty, so its "item" line shows
// that the icon registered again.
TEST_F(TrayHostAfterProgramTest, TheIconComesWithEachTrayThatStarts) {
    windows = std::make_unique<ProgramWindows>(program->services(), program->settingsFile,
                                               program->autostart());
    window = &windows->mainWindow();
    window->show();
    DbusTrayHostWatch hosts(QDBusConnection::connectToBus(bus.address(), QStringLiteral("hosts")));
    TrayAndAlertsSetup setup;
    setup.bus = QDBusConnection::connectToBus(bus.address(), QStringLiteral("program"));
    setup.trayHosts = &hosts;
    wiring = std::make_unique<TrayAndAlerts>(*windows, alertsGiven, std::move(setup));
    // Gives an icon that should not come some time to appear.
    QTest::qWait(200);
    EXPECT_EQ(wiring->tray(), nullptr) << "no icon while no tray is there";

    for (const char* start : {"first", "again"}) {
        SCOPED_TRACE(start);
        ASSERT_NO_FATAL_FAILURE(startHost());
        EXPECT_TRUE(QTest::qWaitFor([&] { return hosts.present(); }, waitMs));
        EXPECT_TRUE(host->waitFor(QStringLiteral("item ")).startsWith(QStringLiteral("item ")));
        EXPECT_EQ(
            host->ask(QStringLiteral("entries"), QStringLiteral("entries ")),
            QStringLiteral("entries Start|Pause|Save|Hide Tarvio|Cost history…|Budget…|Exit"));
        host.reset();
        // The absence has to be seen before the next round; otherwise present() could still be
        // true from the old host.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !hosts.present(); }, waitMs));
    }
}

} // namespace
