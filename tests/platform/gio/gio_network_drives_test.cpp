/*
 * Checks how GioNetworkDrives mounts a network share, answers the password request and links the
 * result to a drive letter. FakeServer supplies the start, finish and localPath calls, so a test
 * chooses the server's answer and reads back the location and replies it noted. Answers come
 * through GLib's default main context, which the tests must run until the callback has told its
 * code. The last test uses the real GIO calls instead.
 */
#include "platform/connection_codes.h"
#include "platform/gio/gio_headers.h"
#include "platform/gio/gio_network_drives.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::chrono_literals;

// A stand-in for GVfs and a server: it asks for the password as GVfs does,
// notes the answer, and then answers the mount as told.
struct FakeServer {
    // HonoursCancel and Silent both give no answer of their own; they differ in what happens after
    // the cancel, which the first turns into an error and the second ignores.
    enum class Answer { Mounted, AlreadyMounted, Refused, Silent, HonoursCancel };
    Answer answer = Answer::Mounted;
    // A second request is what a server sends after it has refused the first password.
    int passwordRequests = 1;
    // No anonymous access among the defaults; the test that needs it adds the flag.
    GAskPasswordFlags flags = GAskPasswordFlags(
        G_ASK_PASSWORD_NEED_PASSWORD | G_ASK_PASSWORD_NEED_USERNAME | G_ASK_PASSWORD_NEED_DOMAIN);
    QString mountedPath;

    int starts = 0;
    QString location;
    QStringList replies; // "user domain password anonymous save" per request
    // Holds a reference of its own, so a test can still look at the operation after the mount is
    // over.
    GMountOperation* operation = nullptr;

    ~FakeServer() {
        if (operation)
            g_object_unref(operation);
    }

    GioMountCalls calls() {
        GioMountCalls calls;
        calls.start = [this](GFile* file, GMountOperation* op, GCancellable* cancellable,
                             GioMountCalls::ReadyCallback ready,
                             void* data) { start(file, op, cancellable, ready, data); };
        // Takes the boolean or the error that start stored in the task; the error then belongs to
        // the caller.
        calls.finish = [](GFile*, GAsyncResult* result, GError** error) {
            return g_task_propagate_boolean(G_TASK(result), error) != FALSE;
        };
        calls.localPath = [this](GFile*) { return mountedPath; };
        return calls;
    }

    void start(GFile* file, GMountOperation* op, GCancellable* cancellable,
               GioMountCalls::ReadyCallback ready, void* data) {
        ++starts;
        char* uri = g_file_get_uri(file);
        location = QString::fromUtf8(uri);
        g_free(uri);
        operation = G_MOUNT_OPERATION(g_object_ref(op));
        // Connected before the requests are sent, or the replies to them would be missed.
        g_signal_connect(op, "reply", G_CALLBACK(&FakeServer::noteReply), this);
        // Emitting a signal runs its handlers before it returns, so a reply given in the handler
        // is already in replies when the answer is chosen below.
        for (int i = 0; i < passwordRequests; ++i)
            g_signal_emit_by_name(op, "ask-password", "Password for SRV1", "guest", "WORKGROUP",
                                  flags);

        // The task hands its result to ready through the main context and not from within start,
        // just as a real mount answers later.
        GTask* task = g_task_new(file, cancellable, ready, data);
        switch (answer) {
        case Answer::Mounted:
            g_task_return_boolean(task, TRUE);
            break;
        case Answer::AlreadyMounted:
            g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_ALREADY_MOUNTED, "mounted");
            break;
        case Answer::Refused:
            // Two replies mean that the password was asked for again, and the error says that the
            // user has dealt with it. With one reply the failure is an unknown host.
            g_task_return_new_error(
                task, G_IO_ERROR,
                replies.size() > 1 ? G_IO_ERROR_FAILED_HANDLED : G_IO_ERROR_HOST_NOT_FOUND, "no");
            break;
        case Answer::HonoursCancel:
            // The handler gets its own reference to the task, released when the handler goes.
            // Without it the unref at the end of start would free the task before the cancel
            // comes.
            g_cancellable_connect(cancellable, G_CALLBACK(&FakeServer::returnCancelled),
                                  g_object_ref(task), g_object_unref);
            break;
        case Answer::Silent:
            break; // a server that never answers, not even to the cancel
        }
        // A task that has returned stays alive until its callback has run. In the Silent case this
        // drops the last reference, and ready is not called.
        g_object_unref(task);
    }

    static void noteReply(GMountOperation* op, GMountOperationResult result, FakeServer* self) {
        // An aborted request carries no credentials worth noting, so a single word marks it.
        if (result != G_MOUNT_OPERATION_HANDLED) {
            self->replies << QStringLiteral("aborted");
            return;
        }
        self->replies << QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(QString::fromUtf8(g_mount_operation_get_username(op)),
                                  QString::fromUtf8(g_mount_operation_get_domain(op)),
                                  QString::fromUtf8(g_mount_operation_get_password(op)))
                             .arg(g_mount_operation_get_anonymous(op) ? "anonymous" : "named")
                             .arg(g_mount_operation_get_password_save(op) == G_PASSWORD_SAVE_NEVER
                                      ? "never-saved"
                                      : "saved");
    }

    static void returnCancelled(GCancellable*, GTask* task) {
        // Gives the error a cancelled GIO call would give; the timeout tests expect it to be told
        // as timedOut.
        g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_CANCELLED, "cancelled");
    }
};

// Runs the default main context, as the program's event loop does, until the
// answer is told; then what is left of the mount's work.
int answerOf(GioNetworkDrives& drives, const QString& remotePath, QString& password,
             const QString& localName) {
    std::optional<int> code;
    drives.addConnection(remotePath, password, localName, [&code](int told) {
        // The variable outlives the loops below, so a second answer that arrives while the
        // remaining work runs is caught here.
        EXPECT_FALSE(code) << "told once";
        code = told;
    });
    // Sleeps until something is due. With a silent server it is the timeout in GioNetworkDrives
    // that wakes it and ends the loop.
    while (!code)
        g_main_context_iteration(nullptr, TRUE);
    // Clears pending work while drives still exists, and keeps it from running in the middle of
    // the next test.
    while (g_main_context_pending(nullptr))
        g_main_context_iteration(nullptr, FALSE);
    return *code;
}

struct GioConnector : testing::Test {
    // Makes a new GioNetworkDrives for each call, while server and password stay with the fixture.
    // Several calls in one test therefore share the noted replies and starts.
    int connect(const QString& remotePath, const QString& localName,
                std::chrono::milliseconds timeout = 5s) {
        GioNetworkDrives drives(folder, timeout, server.calls());
        return answerOf(drives, remotePath, password, localName);
    }
    QTemporaryDir root;
    QString folder = root.path() + QStringLiteral("/dosdevices");
    // Passed by reference to addConnection, which has to empty it; a test that connects again with
    // a password must set it anew.
    QString password = QStringLiteral("geheim");
    FakeServer server;
};

TEST_F(GioConnector, MountsTheShareWithThePasswordAndLinksTheLetter) {
    server.mountedPath = root.path();
    EXPECT_EQ(connect(QStringLiteral("\\\\SRV1\\DATA"), QStringLiteral("F:")),
              ConnectionCode::connected);
    EXPECT_EQ(server.location, QStringLiteral("smb://SRV1/DATA"));
    EXPECT_EQ(server.replies, QStringList{QString::fromUtf8(g_get_user_name()) +
                                          QStringLiteral(" WORKGROUP geheim named never-saved")})
        << "the desktop user, not the name GVfs suggests";
    // The letter was given as "F:", the link is lower case.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/f:")).symLinkTarget(), root.path());
    EXPECT_TRUE(password.isEmpty());
    // Clearing the caller's string is not enough, as the operation was given a copy when it
    // replied.
    EXPECT_EQ(g_mount_operation_get_password(server.operation), nullptr)
        << "the mount operation keeps no copy";
}

TEST_F(GioConnector, AnEmptyPasswordMountsAnonymouslyWhereTheServerAllowsIt) {
    server.mountedPath = root.path();
    // The flag tells the client that the server accepts anonymous access; the empty password then
    // selects it.
    server.flags = GAskPasswordFlags(server.flags | G_ASK_PASSWORD_ANONYMOUS_SUPPORTED);
    password.clear();
    EXPECT_EQ(connect(QStringLiteral("\\\\SRV1\\DATA"), QStringLiteral("F:")),
              ConnectionCode::connected);
    ASSERT_EQ(server.replies.size(), 1);
    EXPECT_TRUE(server.replies[0].contains(QStringLiteral(" anonymous ")))
        << server.replies[0].toStdString();
}

TEST_F(GioConnector, AnAlreadyMountedShareIsLinkedAsWell) {
    // GIO reports this as an error, but the share is usable, so the link is made as after a fresh
    // mount.
    server.answer = FakeServer::Answer::AlreadyMounted;
    server.mountedPath = root.path();
    EXPECT_EQ(connect(QStringLiteral("\\\\SRV1\\DATA"), QStringLiteral("g:")),
              ConnectionCode::connected);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/g:")).isSymLink());
}

TEST_F(GioConnector, FailuresHaveTheirOwnCodes) {
    // This case has to come first: replies are kept between the calls, and a second one would
    // change the fake's error to the one for a repeated password.
    server.answer = FakeServer::Answer::Refused;
    // GIO errors are moved up by a base, which keeps them apart from the program's own codes such
    // as noLocalPath.
    EXPECT_EQ(connect(QStringLiteral("\\\\SRV1\\DATA"), QStringLiteral("F:")),
              ConnectionCode::mountErrorBase + G_IO_ERROR_HOST_NOT_FOUND);

    server.answer = FakeServer::Answer::Mounted;
    // The mount succeeds, but without a local path there is nothing a link could lead to.
    server.mountedPath.clear(); // no FUSE folder
    EXPECT_EQ(connect(QStringLiteral("\\\\SRV1\\DATA"), QStringLiteral("F:")),
              ConnectionCode::noLocalPath);

    server.mountedPath = root.path();
    // A real directory in the letter's place: the mount succeeds and the link is refused.
    QDir().mkpath(folder + QStringLiteral("/f:"));
    EXPECT_EQ(connect(QStringLiteral("\\\\SRV1\\DATA"), QStringLiteral("F:")),
              ConnectionCode::localNameInUse);
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/f:")).isSymLink());
}

TEST_F(GioConnector, ARefusedPasswordIsNotOfferedTwice) {
    server.answer = FakeServer::Answer::Refused;
    server.passwordRequests = 2;
    // The first request is answered with the password and the second aborted, since the same
    // password would be refused again. The resulting error is told as passwordRefused and not as a
    // general mount error.
    EXPECT_EQ(connect(QStringLiteral("\\\\SRV1\\DATA"), QStringLiteral("F:")),
              ConnectionCode::passwordRefused);
    EXPECT_EQ(server.replies.size(), 2);
    EXPECT_EQ(server.replies.value(1), QStringLiteral("aborted"));
}

TEST_F(GioConnector, BadEntriesFailBeforeAnyMountAndStillClearThePassword) {
    // The colon is missing from the local name.
    EXPECT_EQ(connect(QStringLiteral("\\\\SRV1\\DATA"), QStringLiteral("F")),
              ConnectionCode::badLocalName);
    EXPECT_TRUE(password.isEmpty());
    password = QStringLiteral("geheim");
    // Reads as \\\DATA, so the server's name between the slashes is empty.
    EXPECT_EQ(connect(QStringLiteral("\\\\\\DATA"), QStringLiteral("F:")),
              ConnectionCode::badNetworkPath);
    EXPECT_TRUE(password.isEmpty());
    // Both entries were turned down before the server was asked for anything.
    EXPECT_EQ(server.starts, 0);
}

TEST_F(GioConnector, AServerThatDoesNotAnswerTimesOut) {
    // After 20 ms the mount is cancelled and the server confirms it with an error, which must
    // appear as timedOut and not as a mount error.
    server.answer = FakeServer::Answer::HonoursCancel;
    EXPECT_EQ(connect(QStringLiteral("\\\\SRV1\\DATA"), QStringLiteral("F:"), 20ms),
              ConnectionCode::timedOut);
    // Not even to the cancel: the answer is told all the same.
    server.answer = FakeServer::Answer::Silent;
    EXPECT_EQ(connect(QStringLiteral("\\\\SRV1\\DATA"), QStringLiteral("F:"), 20ms),
              ConnectionCode::timedOut);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/f:")));
}

TEST_F(GioConnector, TheCallReturnsBeforeTheServerAnswers) {
    server.answer = FakeServer::Answer::HonoursCancel;
    GioNetworkDrives drives(folder, 50ms, server.calls());
    std::optional<int> code;
    drives.addConnection(QStringLiteral("\\\\SRV1\\DATA"), password, QStringLiteral("F:"),
                         [&code](int told) { code = told; });
    // No main context has run yet, so this shows that addConnection does not wait. The password is
    // cleared by then too, not only after the answer.
    EXPECT_FALSE(code) << "the event loop goes on meanwhile";
    EXPECT_TRUE(password.isEmpty());
    while (!code)
        g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(code, ConnectionCode::timedOut);
    while (g_main_context_pending(nullptr))
        g_main_context_iteration(nullptr, FALSE);
}

// The real GIO calls, with GIO's local file system only (see CMakeLists.txt):
// what a desktop without GVfs gets.
TEST(GioConnectorWithoutGvfs, FailsAtOnceWithNotSupported) {
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/dosdevices");
    // Only the folder is given, so the real mount calls and the default timeout apply.
    GioNetworkDrives drives(folder);
    QString password = QStringLiteral("geheim");
    QElapsedTimer elapsed;
    elapsed.start();
    // The host address is one reserved for documentation. GIO's local file system cannot mount an
    // smb location, so the failure comes without network traffic.
    EXPECT_EQ(
        answerOf(drives, QStringLiteral("\\\\192.0.2.1\\DATA"), password, QStringLiteral("F:")),
        ConnectionCode::mountErrorBase + G_IO_ERROR_NOT_SUPPORTED);
    EXPECT_LT(elapsed.elapsed(), 5000) << "no wait for the thirty seconds' timeout";
    EXPECT_TRUE(password.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/f:")));
}

} // namespace
