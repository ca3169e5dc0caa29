/*
 * Starts the real program on an X server of its own and compares the class of its main window with
 * the one named in the desktop entry. XvfbServer supplies the display, the environment points the
 * program at it and at a temporary home, and XTestDriver waits for the window to appear. The class
 * is then read over a separate short-lived connection. A machine without Xvfb skips the test
 * instead of failing it.
 */
#include "x_test_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xcb/xcb_icccm.h>

// The desktop ties a running window to its menu entry by the window's X11
// class: the installed entry's StartupWMClass must be what the real program sets.

namespace {

// Takes the first matching line. The bracketed fallbacks differ from the one in windowClass(), so
// two missing values can't compare as equal.
QString startupWmClass() {
    QFile entry(QStringLiteral(TARVIO_DESKTOP_FILE));
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<no desktop entry>");
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("StartupWMClass=")))
            return line.mid(line.indexOf(u'=') + 1);
    }
    return QStringLiteral("<no StartupWMClass>");
}

QString windowClass(const QString& display, xcb_window_t window) {
    xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
    QString found = QStringLiteral("<no WM_CLASS>");
    xcb_icccm_get_wm_class_reply_t names;
    // xcb_connect returns an object even when it fails, so the error has to be asked for, and the
    // disconnect below runs in either case.
    if (!xcb_connection_has_error(connection) &&
        xcb_icccm_get_wm_class_reply(connection, xcb_icccm_get_wm_class(connection, window), &names,
                                     nullptr)) {
        // WM_CLASS holds an instance name and a class name; only the second is compared. It points
        // into the reply, so it is copied before the wipe.
        found = QString::fromLatin1(names.class_name);
        xcb_icccm_get_wm_class_reply_wipe(&names);
    }
    xcb_disconnect(connection);
    return found;
}

TEST(WindowClassTest, TheMainWindowsClassIsTheDesktopEntrysStartupWmClass) {
    if (!QCoreApplication::instance()) {
        // QCoreApplication keeps references to argc and argv, so they must outlive this test body.
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    XvfbServer server;
    if (!server.start())
        GTEST_SKIP() << "Xvfb is not available";
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("runtime")));
    QFile::setPermissions(home.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", server.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    // Declared after the server and the folder, so an early return from a failed assertion
    // destroys it first, which kills the program while both still exist.
    QProcess program;
    program.setProgram(QStringLiteral(TARVIO_PROGRAM));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));

    XTestDriver desktop(server.display());
    ASSERT_TRUE(desktop.connected());
    const std::optional<xcb_window_t> window = desktop.waitForWindow("Tarvio", 20000);
    ASSERT_TRUE(window) << "the main window did not appear";
    EXPECT_EQ(windowClass(server.display(), *window).toStdString(), startupWmClass().toStdString());

    program.kill();
    program.waitForFinished(10000);
}

} // namespace
