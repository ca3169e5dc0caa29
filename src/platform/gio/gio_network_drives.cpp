#include "platform/gio/gio_network_drives.h"

#include "platform/gio/connection_codes.h"
#include "platform/gio/drive_link.h"
#include "platform/gio/gio_headers.h"
#include "platform/gio/smb_location.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Once the timeout has cancelled the mount, how long its answer may still take.
constexpr guint cancelGraceMs = 2000;

void wipe(char* bytes, std::size_t size) {
    if (bytes && size)
        explicit_bzero(bytes, size);
}

// The password as UTF-8, taken out of the caller's text at once and
// overwritten when it goes.
class Secret {
public:
    explicit Secret(QString& password) : bytes_(password.toUtf8()) {
        password.fill(QChar(0));
        password.clear();
    }
    ~Secret() { wipe(bytes_.data(), std::size_t(bytes_.size())); }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    const char* text() const { return bytes_.constData(); }
    bool isEmpty() const { return bytes_.isEmpty(); }

private:
    QByteArray bytes_;
};

// Shared by the waiting call, the password request and the mount's answer.
// When the mount never answers it outlives the call (see mountAndWait).
struct MountWait {
    GMainLoop* loop = nullptr;
    const Secret* secret = nullptr;
    const GioMountCalls* calls = nullptr;
    GFile* file = nullptr;
    int passwordRequests = 0;
    bool answered = false;
    bool abandoned = false;
    bool timedOut = false;
    bool succeeded = false;
    GQuark errorDomain = 0;
    int errorCode = 0;
};

void answerPasswordRequest(GMountOperation* operation, const char* /*message*/,
                           const char* /*defaultUser*/, const char* defaultDomain,
                           GAskPasswordFlags flags, gpointer data) {
    auto* wait = static_cast<MountWait*>(data);
    // A second request means the server refused the first answer; asking
    // again with the same password would only loop.
    if (++wait->passwordRequests > 1) {
        g_mount_operation_reply(operation, G_MOUNT_OPERATION_ABORTED);
        return;
    }
    if (wait->secret->isEmpty() && (flags & G_ASK_PASSWORD_ANONYMOUS_SUPPORTED)) {
        g_mount_operation_set_anonymous(operation, TRUE);
    } else {
        g_mount_operation_set_anonymous(operation, FALSE);
        // As the desktop user, as the platform's connect call did: the name GVfs
        // suggests may be "guest", which a protected share refuses.
        g_mount_operation_set_username(operation, g_get_user_name());
        g_mount_operation_set_domain(operation, defaultDomain ? defaultDomain : "");
        g_mount_operation_set_password(operation, wait->secret->text());
    }
    g_mount_operation_set_password_save(operation, G_PASSWORD_SAVE_NEVER);
    g_mount_operation_reply(operation, G_MOUNT_OPERATION_HANDLED);
}

void mountAnswered(GObject* /*source*/, GAsyncResult* result, gpointer data) {
    auto* wait = static_cast<MountWait*>(data);
    if (wait->abandoned) {
        delete wait;
        return;
    }
    GError* error = nullptr;
    wait->succeeded = wait->calls->finish(wait->file, result, &error);
    if (error) {
        wait->errorDomain = error->domain;
        wait->errorCode = error->code;
        g_error_free(error);
    }
    wait->answered = true;
    g_main_loop_quit(wait->loop);
}

gboolean quitLoop(gpointer data) {
    g_main_loop_quit(static_cast<GMainLoop*>(data));
    return G_SOURCE_REMOVE;
}

struct TimeoutData {
    MountWait* wait;
    GCancellable* cancellable;
};

gboolean cancelOnTimeout(gpointer data) {
    auto* timeout = static_cast<TimeoutData*>(data);
    timeout->wait->timedOut = true;
    g_cancellable_cancel(timeout->cancellable);
    return G_SOURCE_REMOVE;
}

GSource* attachTimeout(GMainContext* context, guint ms, GSourceFunc callback, gpointer data) {
    GSource* source = g_timeout_source_new(ms);
    g_source_set_callback(source, callback, data, nullptr);
    g_source_attach(source, context);
    return source;
}

void dropSource(GSource* source) {
    g_source_destroy(source);
    g_source_unref(source);
}

// The mount operation keeps its own copy of the password until it is freed.
void wipeOperationPassword(GMountOperation* operation) {
    auto* copy = const_cast<char*>(g_mount_operation_get_password(operation));
    if (copy)
        wipe(copy, std::strlen(copy));
    g_mount_operation_set_password(operation, nullptr);
}

int codeFor(const MountWait& wait) {
    if (!wait.answered)
        return ConnectionCode::timedOut;
    if (wait.succeeded)
        return ConnectionCode::connected;
    if (wait.errorDomain == G_IO_ERROR && wait.errorCode == G_IO_ERROR_ALREADY_MOUNTED)
        return ConnectionCode::connected;
    if (wait.timedOut)
        return ConnectionCode::timedOut;
    if (wait.passwordRequests > 1)
        return ConnectionCode::passwordRefused;
    if (wait.errorDomain == G_IO_ERROR)
        return ConnectionCode::mountErrorBase + wait.errorCode;
    return ConnectionCode::mountFailed;
}

// Runs the mount on a private main context, so that its answer and the
// password request arrive here and not among the program's window events.
int mountAndWait(GFile* file, const Secret& secret, const GioMountCalls& calls,
                 std::chrono::milliseconds timeout) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GCancellable* cancellable = g_cancellable_new();
    GMountOperation* operation = g_mount_operation_new();

    auto* wait = new MountWait;
    wait->loop = loop;
    wait->secret = &secret;
    wait->calls = &calls;
    wait->file = file;
    const gulong handler =
        g_signal_connect(operation, "ask-password", G_CALLBACK(answerPasswordRequest), wait);
    TimeoutData timeoutData{wait, cancellable};
    const auto timeoutMs = guint(std::clamp<std::int64_t>(timeout.count(), 0, G_MAXUINT));
    GSource* timer = attachTimeout(context, timeoutMs, cancelOnTimeout, &timeoutData);

    calls.start(file, operation, cancellable, mountAnswered, wait);
    while (!wait->answered && !wait->timedOut)
        g_main_context_iteration(context, TRUE);
    if (!wait->answered) {
        GSource* grace = attachTimeout(context, cancelGraceMs, quitLoop, loop);
        g_main_loop_run(loop);
        dropSource(grace);
    }
    dropSource(timer);

    g_signal_handler_disconnect(operation, handler);
    wipeOperationPassword(operation);
    const int code = codeFor(*wait);
    if (wait->answered)
        delete wait;
    else
        wait->abandoned = true; // a late answer frees it; nothing else may touch it

    g_object_unref(operation);
    g_object_unref(cancellable);
    g_main_loop_unref(loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return code;
}

} // namespace

GioMountCalls GioMountCalls::real() {
    GioMountCalls calls;
    calls.start = [](GFile* file, GMountOperation* operation, GCancellable* cancellable,
                     ReadyCallback ready, void* data) {
        g_file_mount_enclosing_volume(file, G_MOUNT_MOUNT_NONE, operation, cancellable, ready,
                                      data);
    };
    calls.finish = [](GFile* file, GAsyncResult* result, GError** error) {
        return g_file_mount_enclosing_volume_finish(file, result, error) != FALSE;
    };
    calls.localPath = [](GFile* file) {
        char* path = g_file_get_path(file);
        const QString native = path ? QFile::decodeName(path) : QString();
        g_free(path);
        return native;
    };
    return calls;
}

GioNetworkDrives::GioNetworkDrives(QString driveFolder, std::chrono::milliseconds timeout,
                                   GioMountCalls calls)
    : driveFolder_(std::move(driveFolder)), timeout_(timeout), calls_(std::move(calls)) {}

int GioNetworkDrives::addConnection(const QString& remotePath, QString& password,
                                    const QString& localName) {
    const Secret secret(password);
    if (!isDriveName(localName))
        return ConnectionCode::badLocalName;
    const QString location = smbLocationOf(remotePath);
    if (location.isEmpty())
        return ConnectionCode::badNetworkPath;

    GFile* file = g_file_new_for_uri(location.toUtf8().constData());
    int code = mountAndWait(file, secret, calls_, timeout_);
    if (code == ConnectionCode::connected) {
        const QString mountedPath = calls_.localPath(file);
        code = mountedPath.isEmpty() ? ConnectionCode::noLocalPath
                                     : makeDriveLink(driveFolder_, localName, mountedPath);
    }
    g_object_unref(file);
    return code;
}
