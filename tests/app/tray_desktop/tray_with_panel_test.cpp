/*
 * Runs the program's tray wiring beside a real xfce4-panel on a virtual display with its own
 * session bus. The panel's settings file and the environment are prepared first, then the
 * application and the windows, and the panel is started and stopped twice while they run. Each
 * round follows the icon from the program to the list that the tray's watcher keeps on the bus.
 */
#include "app/desktop_tray_hosts.h"
#include "app/program_windows.h"
#include "app/tray_and_alerts.h"
#include "fakes/fake_services.h"
#include "fakes/fake_state_file.h"
#include "meter/ui/main_window.h"
#include "platform/x11/xvfb_server.h"

#include <QApplication>
#include <QDBusInterface>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Xfce's panel, with only its notification area, started after the program,
// ended and started again, as a session's autostart race and a restart of
// the panel go: the icon is in its tray each time.

namespace {

constexpr int waitMs = 20'000;

// One panel whose only plugin is "systray", so that the tray is all that the panel loads.
const char panelSettings[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)";

// The status-notifier items that the panel's tray holds.
QStringList registeredItems() {
    // Uses the default session bus, so the address has to be in the environment before the first
    // call. With no watcher on the bus the property is invalid and the list empty, which lets
    // callers poll it.
    QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                           QStringLiteral("/StatusNotifierWatcher"),
                           QStringLiteral("org.kde.StatusNotifierWatcher"));
    return watcher.property("RegisteredStatusNotifierItems").toStringList();
}

TEST(TrayWithXfcePanel, TheIconIsInThePanelsTrayEachTimeThePanelStarts) {
    XvfbServer server;
    // A display or window manager that cannot be set up skips the test instead of failing it.
    if (const std::string problem = server.prepare(WindowManager::Xfwm4); !problem.empty())
        GTEST_SKIP() << problem;
    // The place where xfconf looks for a channel's settings, inside the server's own config
    // folder.
    const QString settings = QString::fromStdString(server.configFolder()) +
                             QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml");
    ASSERT_TRUE(QDir().mkpath(settings));
    QFile channel(settings + QStringLiteral("/xfce4-panel.xml"));
    ASSERT_TRUE(channel.open(QIODevice::WriteOnly));
    channel.write(panelSettings);
    // Closed here so that the text is on disk before a panel starts.
    channel.close();

    qputenv("DISPLAY", server.display());
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(server.sessionBus()));
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME"})
        qunsetenv(name);
    int argc = 1;
    char name[] = "test_app_tray_desktop";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    FakeServices program(QLocale(QLocale::German, QLocale::Germany));
    FakeStateFile alertsGiven;
    ProgramWindows windows(program.services(), program.settingsFile, program.autostart());
    windows.mainWindow().show();
    // Declared before the wiring, which gets a pointer to it, and so destroyed after it.
    DesktopTrayHosts hosts;
    TrayAndAlertsSetup setup;
    setup.trayHosts = &hosts;
    TrayAndAlerts wiring(windows, alertsGiven, std::move(setup));
    // Leaves time for an icon that should not come before the panel.
    QTest::qWait(300);
    EXPECT_EQ(wiring.tray(), nullptr) << "no icon before the panel";

    for (const char* start : {"first", "again"}) {
        SCOPED_TRACE(start);
        const pid_t panel = server.startBeside({"xfce4-panel"});
        // Three stages, each with its own wait, so that a failure tells where the icon got stuck:
        // the tray is noticed, the program makes its icon, the panel's watcher lists it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return hosts.present(); }, waitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return wiring.tray() != nullptr; }, waitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !registeredItems().isEmpty(); }, waitMs))
            << "the panel's tray holds no icon";
        server.stopBeside(panel);
        // Without this wait the second round could take the ended panel for the new one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !hosts.present(); }, waitMs));
    }
    windows.mainWindow().hide();
}

} // namespace
