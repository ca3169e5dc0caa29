#include "platform/gio/gio_network_drives.h"

#include "platform/connection_codes.h"
#include "platform/gio/drive_link.h"
#include "platform/gio/gio_headers.h"
#include "platform/gio/smb_location.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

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

// One mount under way, shared by the password request, the mount's answer
// and the timeout. The answer frees it; a server that never answers, not even
// to the cancel, leaves it behind, as it leaves GIO's own state.
struct PendingMount {
    GioMountCalls calls;
    QString driveFolder;
    QString localName;
    std::unique_ptr<Secret> secret; // gone once the answer has been told
    NetworkDrives::Done done;
    GFile* file = nullptr;
    GMountOperation* operation = nullptr;
    GCancellable* cancellable = nullptr;
    gulong passwordHandler = 0;
    guint timeout = 0;
    int passwordRequests = 0;
    bool told = false;
};

void answerPasswordRequest(GMountOperation* operation, const char* /*message*/,
                           const char* /*defaultUser*/, const char* defaultDomain,
                           GAskPasswordFlags flags, gpointer data) {
    auto* mount = static_cast<PendingMount*>(data);
    // GIO's own handler would answer "unhandled" as well, from the event loop.
    g_signal_stop_emission_by_name(operation, "ask-password");
    // A second request means the server refused the first answer; asking
    // again with the same password would only loop. After a timeout the
    // password is gone.
    if (++mount->passwordRequests > 1 || !mount->secret) {
        g_mount_operation_reply(operation, G_MOUNT_OPERATION_ABORTED);
        return;
    }
    if (mount->secret->isEmpty() && (flags & G_ASK_PASSWORD_ANONYMOUS_SUPPORTED)) {
        g_mount_operation_set_anonymous(operation, TRUE);
    } else {
        g_mount_operation_set_anonymous(operation, FALSE);
        // As the desktop user, as the platform's connect call did: the name GVfs
        // suggests may be "guest", which a protected share refuses.
        g_mount_operation_set_username(operation, g_get_user_name());
        g_mount_operation_set_domain(operation, defaultDomain ? defaultDomain : "");
        g_mount_operation_set_password(operation, mount->secret->text());
    }
    g_mount_operation_set_password_save(operation, G_PASSWORD_SAVE_NEVER);
    g_mount_operation_reply(operation, G_MOUNT_OPERATION_HANDLED);
}

// The mount operation keeps its own copy of the password until it is freed.
void wipeOperationPassword(GMountOperation* operation) {
    auto* copy = const_cast<char*>(g_mount_operation_get_password(operation));
    if (copy)
        wipe(copy, std::strlen(copy));
    g_mount_operation_set_password(operation, nullptr);
}

int codeFor(const PendingMount& mount, bool succeeded, const GError* error) {
    if (succeeded)
        return ConnectionCode::connected;
    if (error && error->domain == G_IO_ERROR && error->code == G_IO_ERROR_ALREADY_MOUNTED)
        return ConnectionCode::connected;
    if (mount.passwordRequests > 1)
        return ConnectionCode::passwordRefused;
    if (error && error->domain == G_IO_ERROR)
        return ConnectionCode::mountErrorBase + error->code;
    return ConnectionCode::mountFailed;
}

// Tells the answer once, and touches the mount no more after that: the
// caller's message box runs an event loop, in which a late answer may free it.
void tell(PendingMount* mount, int code) {
    mount->told = true;
    mount->secret.reset();
    wipeOperationPassword(mount->operation);
    if (code == ConnectionCode::connected) {
        const QString mountedPath = mount->calls.localPath(mount->file);
        code = mountedPath.isEmpty()
                   ? ConnectionCode::noLocalPath
                   : makeDriveLink(mount->driveFolder, mount->localName, mountedPath);
    }
    const NetworkDrives::Done done = std::move(mount->done);
    mount->done = nullptr;
    if (done)
        done(code);
}

void freeMount(PendingMount* mount) {
    g_signal_handler_disconnect(mount->operation, mount->passwordHandler);
    wipeOperationPassword(mount->operation);
    g_object_unref(mount->operation);
    g_object_unref(mount->cancellable);
    g_object_unref(mount->file);
    delete mount;
}

void mountAnswered(GObject* /*source*/, GAsyncResult* result, gpointer data) {
    auto* mount = static_cast<PendingMount*>(data);
    GError* error = nullptr;
    const bool succeeded = mount->calls.finish(mount->file, result, &error);
    const int code = codeFor(*mount, succeeded, error);
    if (error)
        g_error_free(error);
    if (mount->told) {
        freeMount(mount);
        return;
    }
    g_source_remove(mount->timeout);
    mount->timeout = 0;
    tell(mount, code);
    freeMount(mount);
}

gboolean mountTimedOut(gpointer data) {
    auto* mount = static_cast<PendingMount*>(data);
    mount->timeout = 0;
    // The cancel may bring the answer at once, which frees the mount.
    GCancellable* cancellable = G_CANCELLABLE(g_object_ref(mount->cancellable));
    tell(mount, ConnectionCode::timedOut);
    g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
    return G_SOURCE_REMOVE;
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

void GioNetworkDrives::addConnection(const QString& remotePath, QString& password,
                                     const QString& localName, Done done) {
    auto secret = std::make_unique<Secret>(password);
    if (!isDriveName(localName)) {
        done(ConnectionCode::badLocalName);
        return;
    }
    const QString location = smbLocationOf(remotePath);
    if (location.isEmpty()) {
        done(ConnectionCode::badNetworkPath);
        return;
    }

    auto* mount = new PendingMount;
    mount->calls = calls_;
    mount->driveFolder = driveFolder_;
    mount->localName = localName;
    mount->secret = std::move(secret);
    mount->done = std::move(done);
    mount->file = g_file_new_for_uri(location.toUtf8().constData());
    mount->operation = g_mount_operation_new();
    mount->cancellable = g_cancellable_new();
    mount->passwordHandler = g_signal_connect(mount->operation, "ask-password",
                                              G_CALLBACK(answerPasswordRequest), mount);
    const auto timeoutMs = guint(std::clamp<std::int64_t>(timeout_.count(), 0, G_MAXUINT));
    mount->timeout = g_timeout_add(timeoutMs, mountTimedOut, mount);
    mount->calls.start(mount->file, mount->operation, mount->cancellable, mountAnswered, mount);
}
