/*
 * Runs smbd, and for each client a session bus with gvfsd and gvfsd-fuse, as child processes that
 * keep their files under a folder given by the caller. The server writes its configuration and
 * password entry at its first start only, so a later start brings back the same share. A client's
 * start() reads the address of its bus, which mounting and becoming this process's client both
 * need, so it has to come first. Readiness is found by polling, and failures come back as text,
 * with an empty string for success.
 */
#include "samba_servers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both are started by full path because libexec is not normally on the PATH; missingSambaPiece()
// checks these same two paths.
const char* const gvfsd = "/usr/libexec/gvfsd";
const char* const gvfsdFuse = "/usr/libexec/gvfsd-fuse";

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Tries to bind the port and lets it go again. With SO_REUSEADDR, leftover connections of an smbd
// that has just ended do not count as taken, while a listening server still makes bind fail.
bool portFree(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const int one = 1;
    setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const bool free = bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return free;
}

// Shows that some server accepts connections, not which one; SambaServer::start() looks afterwards
// whether its own smbd is still alive.
bool portAnswers(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool answers =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return answers;
}

// Forwarded channels put the child's messages into the test output. The bus asks for another mode,
// as its standard output has to be read here.
void startProcess(QProcess& process, const char* program, const QStringList& arguments,
                  QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels) {
    process.setProcessChannelMode(channels);
    process.start(QString::fromLatin1(program), arguments);
    process.waitForStarted(5000);
}

// Asks politely first and kills after 3 seconds, so a stubborn process costs about 6 seconds at
// most. A process that was never started, or has already ended, is left alone.
void end(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(3000);
}

} // namespace

// The condition is looked at before the clock, so it is tried at least once and a condition
// already met costs no wait. The total can run over the limit by one pause and one check.
bool within(int milliseconds, const std::function<bool()>& condition) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > milliseconds)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// Returns the first lack found. Root comes first because binding port 445 normally needs it, so
// without root the port check further down would blame another server.
std::optional<std::string> missingSambaPiece() {
    if (geteuid() != 0)
        return "not root: smbd needs port 445";
    for (const char* program : {"smbd", "smbpasswd", "dbus-daemon", "gio"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty() &&
            !QFileInfo::exists(QStringLiteral("/usr/sbin/") + QString::fromLatin1(program)))
            return std::string(program) +
                   " is not installed (package samba, dbus or libglib2.0-bin)";
    for (const char* program : {gvfsd, gvfsdFuse})
        if (!QFileInfo(QString::fromLatin1(program)).isExecutable())
            return std::string(program) + " is missing (packages gvfs-backends, gvfs-fuse)";
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        return "no usable /dev/fuse";
    if (!portFree(445))
        return "port 445 is taken";
    return std::nullopt;
}

SambaServer::SambaServer(const QString& root) : root_(root) {}

SambaServer::~SambaServer() {
    stop();
}

QString SambaServer::shareFolder() const {
    return root_ + QStringLiteral("/share");
}

std::string SambaServer::start() {
    // With smbd still running only the checks below are made. After stop() the folders and
    // smb.conf are still there, so smbd is started again with the same account and password.
    if (smbd_.state() == QProcess::NotRunning) {
        for (const char* folder : {"share", "private", "lock", "state", "cache", "pid", "ncalrpc"})
            QDir().mkpath(root_ + u'/' + QLatin1String(folder));
        if (!QFileInfo::exists(root_ + QStringLiteral("/smb.conf"))) {
            if (!writeConfig())
                return "cannot write smb.conf";
            QProcess smbpasswd;
            smbpasswd.start(QStringLiteral("smbpasswd"),
                            {"-c", root_ + QStringLiteral("/smb.conf"), "-a", "-s",
                             QString::fromUtf8(g_get_user_name())});
            // With -s smbpasswd reads from standard input, the new password and then its
            // repetition, hence the two equal lines.
            smbpasswd.write((sharePassword + u'\n' + sharePassword + u'\n').toUtf8());
            smbpasswd.closeWriteChannel();
            if (!smbpasswd.waitForFinished(10000) || smbpasswd.exitCode() != 0)
                return "smbpasswd failed";
        }
        // -F keeps smbd in the foreground. Otherwise it would detach, and smbd_ would no longer
        // stand for the server that stop() has to end.
        startProcess(
            smbd_, "smbd",
            {"-F", "-s", root_ + QStringLiteral("/smb.conf"), "--debug-stdout", "-d", "0"});
    }
    if (!within(10000, [] { return portAnswers(445); }))
        return "smbd did not answer on 127.0.0.1:445";
    // Another test's server may have taken the port first: ours then ends.
    if (smbd_.waitForFinished(500))
        return "smbd ended at once: another Samba server has port 445";
    return {};
}

void SambaServer::stop() {
    // Waiting for the port matters to whoever comes next: a following test would find port 445
    // taken and skip itself.
    end(smbd_);
    // Its children serving the clients end with their parent's process group.
    within(5000, [] { return portFree(445); });
}

bool SambaServer::writeConfig() {
    QFile config(root_ + QStringLiteral("/smb.conf"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    // Each @ stands for the server's root folder, so "path = @/share" under /tmp/x becomes "path =
    // /tmp/x/share". The directory settings keep Samba's databases, locks and sockets out of the
    // system's own places. "map to guest = never" makes a wrong password a refusal instead of a
    // guest login, which the password test depends on.
    QString text = QStringLiteral("[global]\n"
                                  "workgroup = WORKGROUP\n"
                                  "interfaces = 127.0.0.1\n"
                                  "bind interfaces only = yes\n"
                                  "smb ports = 445\n"
                                  "passdb backend = tdbsam:@/private/passdb.tdb\n"
                                  "private dir = @/private\n"
                                  "lock directory = @/lock\n"
                                  "state directory = @/state\n"
                                  "cache directory = @/cache\n"
                                  "pid directory = @/pid\n"
                                  "ncalrpc dir = @/ncalrpc\n"
                                  "log file = @/log.%m\n"
                                  "server role = standalone server\n"
                                  "map to guest = never\n"
                                  "disable netbios = yes\n"
                                  "[costs]\n"
                                  "path = @/share\n"
                                  "read only = no\n");
    // Replaces every @ in the text, so the template cannot use that character for anything else.
    text.replace(u'@', root_);
    return config.write(text.toUtf8()) > 0;
}

GvfsClient::GvfsClient(const QString& runtimeFolder) : runtime_(runtimeFolder) {}

GvfsClient::~GvfsClient() {
    // FUSE goes first, while the daemon and the bus it talks to still run; the bus goes last.
    for (QProcess* process : {&fuse_, &daemon_, &bus_})
        end(*process);
    // A killed gvfsd-fuse can leave its mount behind, and the temporary folder could not be
    // removed with that in it.
    if (fuseMounted())
        QProcess::execute(QStringLiteral("fusermount3"), {"-u", fuseFolder()});
}

std::string GvfsClient::start() {
    QDir().mkpath(runtime_);
    // The XDG rules want a runtime folder that only its owner can enter.
    QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Only the error channel is forwarded, because --print-address=1 writes the bus address to
    // standard output, where it is read below.
    startProcess(bus_, "dbus-daemon", {"--session", "--nofork", "--print-address=1"},
                 QProcess::ForwardedErrorChannel);
    if (!bus_.waitForReadyRead(10000))
        return "dbus-daemon gave no address";
    busAddress_ = bus_.readLine().trimmed();
    // environment() contains the bus address, so it may be called only after the line above has
    // stored it.
    daemon_.setProcessEnvironment(environment());
    fuse_.setProcessEnvironment(environment());
    startProcess(daemon_, gvfsd, {});
    // -f keeps the FUSE process in the foreground, so the destructor can end it through fuse_.
    startProcess(fuse_, gvfsdFuse, {fuseFolder(), "-f"});
    if (!within(10000, [this] { return fuseMounted(); }))
        return "gvfsd-fuse did not mount its folder";
    return {};
}

// Changes the environment of the whole process. Programs started by this class do not depend on
// it, as they get theirs from environment().
void GvfsClient::becomeThisProcessesClient() const {
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress_);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_));
}

QProcessEnvironment GvfsClient::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QString::fromLatin1(busAddress_));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
    // Selects GIO's built-in volume monitor, so the client does not look for GVfs's monitors on
    // its private bus.
    environment.insert(QStringLiteral("GIO_USE_VOLUME_MONITOR"), QStringLiteral("unix"));
    return environment;
}

// Mounts from a child process with this client's environment, so one test process can mount for
// two clients side by side. The user name is part of the location and is therefore not asked for.
std::string GvfsClient::mountShare() const {
    QProcess mount;
    mount.setProcessEnvironment(environment());
    mount.start(
        QStringLiteral("gio"),
        {QStringLiteral("mount"),
         QStringLiteral("smb://%1@127.0.0.1/costs").arg(QString::fromUtf8(g_get_user_name()))});
    // Its questions: the domain, then the password.
    mount.write(("WORKGROUP\n" + sharePassword + u'\n').toUtf8());
    mount.closeWriteChannel();
    if (!mount.waitForFinished(20000) || mount.exitCode() != 0)
        return "gio mount failed: " + mount.readAllStandardError().toStdString();
    // GVfs may answer the mount a moment before its FUSE folder serves it.
    if (!within(5000, [this] { return QFileInfo(shareFolder()).isDir(); }))
        return "the share did not appear in " + shareFolder().toStdString();
    return {};
}

QString GvfsClient::shareFolder() const {
    return fuseFolder() + QStringLiteral("/smb-share:server=127.0.0.1,share=costs,user=") +
           QString::fromUtf8(g_get_user_name());
}

// Asks the kernel's mount table, since the folder existing would not show that anything is mounted
// on it.
bool GvfsClient::fuseMounted() const {
    QFile mounts(QStringLiteral("/proc/mounts"));
    return mounts.open(QIODevice::ReadOnly) &&
           mounts.readAll().contains(QFile::encodeName(fuseFolder()));
}
