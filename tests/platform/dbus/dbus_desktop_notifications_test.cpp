/*
 * Runs the D-Bus notifier against a private message bus and checks who gets the message: a
 * recording service on that bus, or the fallback callback. Service and notifier use separate named
 * connections, so calls and replies really travel over the bus and need the event loop to arrive.
 * The fallback writes into fallenBack, which each test reads to see which way was taken.
 */
#include "fakes/dbus/private_session_bus.h"
#include "fakes/dbus/recording_notification_service.h"
#include "fakes/qt_printers.h"
#include "platform/dbus/dbus_desktop_notifications.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An upper limit, not a delay: qWaitFor returns as soon as its condition holds.
constexpr int replyWaitMs = 10'000;

class DbusNotificationsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The machine's own session bus is out of reach: only the private one counts.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // both are static. The check avoids a second instance, which Qt does not allow.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_platform_dbus";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without a
    // bus.
    void SetUp() override { ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start"; }

    PrivateSessionBus bus;
    QStringList fallenBack;
};

TEST_F(DbusNotificationsTest, ServiceOnTheBusShowsTheMessageAndTheFallbackStaysQuiet) {
    RecordingNotificationService service(bus.connect(QStringLiteral("service")));
    ASSERT_TRUE(service.registered());
    auto notifications = std::make_unique<DbusDesktopNotifications>(
        bus.connect(QStringLiteral("program")),
        [this](const QString& title, const QString&) { fallenBack << title; });

    notifications->notify(QStringLiteral("Monthly budget spent"),
                          QStringLiteral("Month to date 50,10 € of 50,00 €"));
    // The message arrives through the event loop, so it has to be pumped until the service has
    // recorded something.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.received.isEmpty(); }, replyWaitMs));
    EXPECT_EQ(service.received, QStringList{QStringLiteral(
                                    "Monthly budget spent: Month to date 50,10 € of 50,00 €")});
    EXPECT_EQ(service.applicationNames, QStringList{QStringLiteral("Tarvio")});
    // The reply has come back by now: give it the chance to be taken for a failure.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fallenBack.isEmpty()) << fallenBack.join(u'|').toStdString();
}

TEST_F(DbusNotificationsTest, WithoutAServiceTheMessageGoesToTheFallback) {
    DbusDesktopNotifications notifications(bus.connect(QStringLiteral("program")),
                                           [this](const QString& title, const QString& text) {
                                               // Title and text are joined here to show that both
                                               // reach the fallback; the other tests record the
                                               // title alone.
                                               fallenBack << title + QStringLiteral(": ") + text;
                                           });
    notifications.notify(QStringLiteral("Long connection"),
                         QStringLiteral("Connected for 01:00:05"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fallenBack.isEmpty(); }, replyWaitMs));
    EXPECT_EQ(fallenBack, QStringList{QStringLiteral("Long connection: Connected for 01:00:05")});
}

TEST_F(DbusNotificationsTest, WithoutABusTheFallbackIsTakenAtOnce) {
    DbusDesktopNotifications notifications(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                      QStringLiteral("nowhere")),
        [this](const QString& title, const QString&) { fallenBack << title; });
    // No event loop runs between this call and the check, so the fallback has to be called from
    // within notify itself.
    notifications.notify(QStringLiteral("Long connection"), QString());
    EXPECT_EQ(fallenBack, QStringList{QStringLiteral("Long connection")});
    // Qt keeps named connections in a process-wide table, so the name is released for later use.
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

} // namespace
