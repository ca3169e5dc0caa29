#include "platform/connection_codes.h"
#include "platform/gio/gio_headers.h"
#include "platform/gio/gio_network_drives.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString sharePassword = QStringLiteral("geheim");
const char* const gvfsd = "/usr/libexec/gvfsd";
const char* const gvfsdFuse = "/usr/libexec/gvfsd-fuse";

bool portFree(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const bool free = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return free;
}

bool portAnswers(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool answers =
        ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return answers;
}

template <class Condition> bool within(int milliseconds, Condition condition) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > milliseconds)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// What keeps the test from running here, or nothing.
std::optional<std::string> missingPiece() {
    if (geteuid() != 0)
        return "not root: smbd needs port 445";
    for (const char* program : {"smbd", "smbpasswd", "dbus-daemon"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty() &&
            !QFileInfo::exists(QStringLiteral("/usr/sbin/") + QString::fromLatin1(program)))
            return std::string(program) + " is not installed (package samba or dbus)";
    for (const char* program : {gvfsd, gvfsdFuse})
        if (!QFileInfo(QString::fromLatin1(program)).isExecutable())
            return std::string(program) + " is missing (packages gvfs-backends, gvfs-fuse)";
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        return "no usable /dev/fuse";
    if (!portFree(445))
        return "port 445 is taken";
    return std::nullopt;
}

// A Samba server with one password-protected share, and GVfs with its FUSE
// folder on a session bus of the test's own.
class SambaAndGvfs {
public:
    std::string start() {
        if (!root.isValid())
            return "no temporary folder";
        for (const char* folder :
             {"share", "private", "lock", "state", "cache", "pid", "ncalrpc", "run", "dosdevices"})
            QDir().mkpath(path(folder));
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!writeConfig())
            return "cannot write smb.conf";
        QProcess smbpasswd;
        smbpasswd.start(QStringLiteral("smbpasswd"),
                        {"-c", path("smb.conf"), "-a", "-s", QString::fromUtf8(g_get_user_name())});
        smbpasswd.write((sharePassword + u'\n' + sharePassword + u'\n').toUtf8());
        smbpasswd.closeWriteChannel();
        if (!smbpasswd.waitForFinished(10000) || smbpasswd.exitCode() != 0)
            return "smbpasswd failed";
        startProcess(smbd, "smbd", {"-F", "-s", path("smb.conf"), "--debug-stdout", "-d", "0"});
        if (!within(10000, [] { return portAnswers(445); }))
            return "smbd did not answer on 127.0.0.1:445";

        startProcess(bus, "dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!bus.waitForReadyRead(10000))
            return "dbus-daemon gave no address";
        const QByteArray address = bus.readLine().trimmed();
        // GIO reads these when it first looks for GVfs, after this.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path("run")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(address));
        environment.insert("XDG_RUNTIME_DIR", path("run"));
        daemon.setProcessEnvironment(environment);
        fuse.setProcessEnvironment(environment);
        startProcess(daemon, gvfsd, {});
        startProcess(fuse, gvfsdFuse, {path("run/gvfs"), "-f"});
        if (!within(10000, [this] { return fuseMounted(); }))
            return "gvfsd-fuse did not mount its folder";
        return {};
    }
    ~SambaAndGvfs() {
        for (QProcess* process : {&fuse, &daemon, &bus, &smbd}) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
        if (fuseMounted())
            QProcess::execute(QStringLiteral("fusermount3"), {"-u", path("run/gvfs")});
    }

    QString path(const char* relative) const {
        return root.filePath(QString::fromLatin1(relative));
    }

private:
    bool writeConfig() {
        QFile config(path("smb.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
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
        text.replace(u'@', root.path());
        return config.write(text.toUtf8()) > 0;
    }
    void startProcess(QProcess& process, const char* program, const QStringList& arguments) {
        process.setProcessChannelMode(&process == &bus ? QProcess::ForwardedErrorChannel
                                                       : QProcess::ForwardedChannels);
        process.start(QString::fromLatin1(program), arguments);
        process.waitForStarted(5000);
    }
    bool fuseMounted() const {
        QFile mounts(QStringLiteral("/proc/mounts"));
        return mounts.open(QIODevice::ReadOnly) &&
               mounts.readAll().contains(QFile::encodeName(path("run/gvfs")));
    }

    QTemporaryDir root;
    QProcess smbd, bus, daemon, fuse;
};

class SambaAssign : public testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = missingPiece())
            GTEST_SKIP() << *missing;
        const std::string problem = servers.start();
        ASSERT_TRUE(problem.empty()) << problem;
    }

    // Runs the default main context, as the program's event loop does.
    int assign(const QString& password, const QString& localName) {
        GioNetworkDrives drives(servers.path("dosdevices"));
        QString typed = password;
        std::optional<int> code;
        drives.addConnection(QStringLiteral("\\\\127.0.0.1\\costs"), typed, localName,
                             [&code](int told) { code = told; });
        while (!code)
            g_main_context_iteration(nullptr, TRUE);
        return *code;
    }

    SambaAndGvfs servers;
};

// One case: GIO meets the private bus once per process.
TEST_F(SambaAssign, RefusesAWrongPasswordThenConnectsAsTheDesktopUser) {
    const int refused = assign(QStringLiteral("falsch"), QStringLiteral("G:"));
    EXPECT_NE(refused, ConnectionCode::connected);
    EXPECT_NE(refused, ConnectionCode::timedOut);
    EXPECT_FALSE(QFileInfo(servers.path("dosdevices/g:")).isSymLink());

    ASSERT_EQ(assign(sharePassword, QStringLiteral("F:")), ConnectionCode::connected);
    const QFileInfo link(servers.path("dosdevices/f:"));
    ASSERT_TRUE(link.isSymLink());
    EXPECT_TRUE(link.symLinkTarget().startsWith(servers.path("run/gvfs")))
        << link.symLinkTarget().toStdString();

    // GVfs may answer the mount a moment before its FUSE folder serves it.
    QFile written(servers.path("dosdevices/f:/tarvio.txt"));
    ASSERT_TRUE(within(5000, [&written] { return written.open(QIODevice::WriteOnly); }))
        << written.errorString().toStdString();
    written.write("22.12.26\t00:10:05\r\n");
    written.close();
    EXPECT_TRUE(within(5000, [this] {
        return QFileInfo::exists(servers.path("share/tarvio.txt"));
    })) << "the file did not arrive in the share";

    EXPECT_EQ(assign(sharePassword, QStringLiteral("f:")), ConnectionCode::connected)
        << "the same share on the same letter again";
}

} // namespace
