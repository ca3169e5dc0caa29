#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>

// A real Samba server on 127.0.0.1 and GVfs clients of it, each on a session
// bus of its own with its own FUSE folder, as two desktops on two machines
// would reach one share.

inline const QString sharePassword = QStringLiteral("geheim");

// What keeps these tests from running here, or nothing.
std::optional<std::string> missingSambaPiece();

// Waits up to the given time for the condition, looking every 50 ms.
bool within(int milliseconds, const std::function<bool()>& condition);

// smbd with one password-protected share "costs" of the user running it.
class SambaServer {
public:
    explicit SambaServer(const QString& root);
    ~SambaServer();
    // Empty, or what went wrong.
    std::string start();
    // Ends smbd and its children; start() brings the share back.
    void stop();
    QString shareFolder() const;

private:
    bool writeConfig();
    QString root_;
    QProcess smbd_;
};

// gvfsd and gvfsd-fuse on a private session bus.
class GvfsClient {
public:
    explicit GvfsClient(const QString& runtimeFolder);
    ~GvfsClient();
    std::string start();
    // This process's GIO talks to this client from now on: only before GIO
    // is first used, so once per process.
    void becomeThisProcessesClient() const;
    // Mounts the share with `gio mount`, answering its questions.
    std::string mountShare() const;
    // The share's folder under the client's FUSE folder.
    QString shareFolder() const;
    QString fuseFolder() const { return runtime_ + QStringLiteral("/gvfs"); }

private:
    bool fuseMounted() const;
    QProcessEnvironment environment() const;
    QString runtime_;
    QByteArray busAddress_;
    QProcess bus_, daemon_, fuse_;
};
