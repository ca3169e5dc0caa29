/*
 * Connects a password-protected Samba share through the program's GIO drive code and checks the
 * drive link it leaves. The fixture brings up smbd, then a private bus with GVfs, and last points
 * this process's environment at that bus. The test offers a wrong password, then the right one,
 * writes a file through the new drive letter and looks for it in the server's own folder. Where a
 * needed piece is not installed the test is skipped, so it fails only on real trouble.
 */
#include "platform/connection_codes.h"
#include "platform/gio/gio_headers.h"
#include "platform/gio/gio_network_drives.h"
#include "samba_servers.h"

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

// The server, and GVfs as the desktop's GIO reaches it.
class SambaAndGvfs {
public:
    std::string start() {
        if (!root.isValid())
            return "no temporary folder";
        QDir().mkpath(path("dosdevices"));
        if (std::string problem = server.start(); !problem.empty())
            return problem;
        if (std::string problem = client.start(); !problem.empty())
            return problem;
        // GIO reads these when it first looks for GVfs, after this.
        client.becomeThisProcessesClient();
        return {};
    }

    QString path(const char* relative) const {
        return root.filePath(QString::fromLatin1(relative));
    }

    // Declared first, so it outlives the two members below: smbd and the GVfs daemons have ended
    // before their folder is deleted.
    QTemporaryDir root;
    SambaServer server{root.path()};
    GvfsClient client{root.filePath(QStringLiteral("run"))};
};

class SambaAssign : public testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = missingSambaPiece())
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
        // The answer arrives through the callback, which writes to a local variable, so this must
        // not return before it has run. TRUE makes each turn sleep until the context has work.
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
    // The link's name is in lower case though the letter was given as "G:".
    EXPECT_FALSE(QFileInfo(servers.path("dosdevices/g:")).isSymLink());

    ASSERT_EQ(assign(sharePassword, QStringLiteral("F:")), ConnectionCode::connected);
    const QFileInfo link(servers.path("dosdevices/f:"));
    ASSERT_TRUE(link.isSymLink());
    // The link must lead into this client's FUSE folder, not into one of the desktop's own GVfs.
    EXPECT_TRUE(link.symLinkTarget().startsWith(servers.path("run/gvfs")))
        << link.symLinkTarget().toStdString();

    // GVfs may answer the mount a moment before its FUSE folder serves it.
    QFile written(servers.path("dosdevices/f:/tarvio.txt"));
    ASSERT_TRUE(within(5000, [&written] { return written.open(QIODevice::WriteOnly); }))
        << written.errorString().toStdString();
    written.write("22.12.26\t00:10:05\r\n");
    written.close();
    EXPECT_TRUE(within(5000, [this] {
        return QFileInfo::exists(servers.server.shareFolder() + QStringLiteral("/tarvio.txt"));
    })) << "the file did not arrive in the share";

    // "f:" and "F:" mean one drive, and connecting what is already connected counts as success.
    EXPECT_EQ(assign(sharePassword, QStringLiteral("f:")), ConnectionCode::connected)
        << "the same share on the same letter again";
}

} // namespace
