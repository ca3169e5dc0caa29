/*
 * Checks that an autostart entry makes a session start exactly the program path it was given,
 * however odd that path is. Each case puts a small script into a folder with a difficult name, has
 * SessionAutostart write an entry for it and launches that entry through GLib. The script records
 * the path it was called by, and this must equal the original.
 */
#include "fakes/row_names.h"
#include "platform/gio/gio_headers.h"
#include "platform/session_autostart.h"

#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// Starts the entry the way a session does, through GLib's desktop entry
// launcher, and waits for the started process to end.
bool launchAndWait(const QString& entryPath) {
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entryPath.toUtf8().constData());
    if (!info)
        return false;
    GPid pid = 0;
    // Captures nothing, so it can be passed as a plain C callback; the process id travels through
    // the user data pointer.
    const auto rememberPid = [](GDesktopAppInfo*, GPid started, gpointer out) {
        *static_cast<GPid*>(out) = started;
    };
    // G_SPAWN_DO_NOT_REAP_CHILD leaves the child to this function. Without it waitpid() below
    // would have no child to wait for.
    const bool launched =
        g_desktop_app_info_launch_uris_as_manager(info, nullptr, nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
                                                  nullptr, nullptr, rememberPid, &pid, nullptr);
    g_object_unref(info);
    int status = 0;
    // True for a normal end with whatever exit code; death by a signal counts as failure.
    return launched && pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct OddPath {
    const char* name;
    const char* folder; // under a temporary folder
};

ROW_PRINTS_ITS_NAME(OddPath)

class SessionAutostartLaunchTest : public testing::TestWithParam<OddPath> {};

// The program the entry starts is a script that writes the path it was started
// by; the launcher must start exactly the path the entry was given.
TEST_P(SessionAutostartLaunchTest, TheSessionStartsExactlyTheProgramPath) {
    QTemporaryDir root;
    const QString folder = root.path() + QString::fromUtf8(GetParam().folder);
    const QString program = folder + QStringLiteral("/tarvio");
    const QString startedBy = root.path() + QStringLiteral("/started-by");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // $0 is the path the script was started by, and printf adds no line end that would spoil the
    // comparison. The output path comes through the environment, so it needs no quoting in the
    // script.
    script.write("#!/bin/sh\nprintf '%s' \"$0\" > \"$TARVIO_TEST_STARTED_BY\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    qputenv("TARVIO_TEST_STARTED_BY", startedBy.toUtf8());

    const SessionAutostart autostart(root.path() + QStringLiteral("/autostart/t.desktop"));
    ASSERT_TRUE(autostart.enable(program));
    ASSERT_TRUE(launchAndWait(autostart.entryPath()));
    QFile started(startedBy);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly)) << "the program was not started";
    EXPECT_EQ(QString::fromUtf8(started.readAll()).toStdString(), program.toStdString());
}

// The folders hold characters that a desktop entry's Exec line or a shell would treat specially,
// and one is not ASCII.
INSTANTIATE_TEST_SUITE_P(Paths, SessionAutostartLaunchTest,
                         testing::Values(OddPath{"plain", "/bin"}, OddPath{"space", "/a b"},
                                         OddPath{"shell_characters", "/$HOME`id`;|&<>*?#()~'x"},
                                         OddPath{"quote_and_backslash", "/a\"b\\c"},
                                         OddPath{"non_ascii", "/j\xc3\xb6rg"}),
                         testing::PrintToStringParamName());

} // namespace
