#pragma once

// Small fakes of the platform seams. Each records what it was asked as text.

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/keystroke_sender.h"
#include "platform/network_drives.h"
#include "platform/program_launcher.h"
#include "platform/serial_port_probe.h"
#include "platform/ui_events.h"
#include "platform/user_dialogs.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>

class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 22), QTime(12, 0)))
        : current(std::move(start)) {}
    QDateTime now() const override { return current; }
    void advanceSeconds(qint64 seconds) { current = current.addSecs(seconds); }
    void set(const QDate& date, const QTime& time) { current = QDateTime(date, time); }
    QDateTime current;
};

class FakeSerialPortProbe : public SerialPortProbe {
public:
    bool canOpen(const QString& devicePath) override {
        asked << devicePath;
        return portFree;
    }
    bool exists(const QString& devicePath) const override {
        return !missingDevices.contains(devicePath);
    }
    bool portFree = false; // false: another program holds the line
    QStringList missingDevices;
    QStringList asked;
};

class FakeUiEvents : public UiEvents {
public:
    void processPending() override {
        ++count;
        if (onPending)
            onPending();
    }
    int count = 0;
    std::function<void()> onPending; // runs "pending" handlers in the middle of a walk
};

class FakeLauncher : public ProgramLauncher {
public:
    LaunchResult launchProgram(const QString& program, int windowStyle) override {
        launched << QStringLiteral("%1 %2").arg(program).arg(windowStyle);
        if (onLaunch)
            onLaunch(program);
        return LaunchResult{succeed, succeed ? QString() : QStringLiteral("not found")};
    }
    bool succeed = true;
    QStringList launched;
    std::function<void(const QString&)> onLaunch; // a started program may open its window
};

class FakeKeystrokes : public KeystrokeSender {
public:
    bool sendKeystrokes(const QString& keys, bool wait) override {
        sent << (wait ? QStringLiteral("wait ") : QString()) + keys;
        return true;
    }
    QStringList sent;
};

// Answers at once, or, with answerLater, when the test calls answer().
class FakeNetworkDrives : public NetworkDrives {
public:
    void addConnection(const QString& remotePath, QString& password, const QString& localName,
                       Done done) override {
        calls << QStringLiteral("%1 %2").arg(remotePath, localName);
        if (keepPasswords)
            passwords << password;
        password.fill(u'\0');
        password.clear();
        if (answerLater)
            pending << std::move(done);
        else
            done(returnCode);
    }
    // Answers the oldest connection still waiting.
    void answer() {
        if (!pending.isEmpty())
            pending.takeFirst()(returnCode);
    }
    int returnCode = 0;
    bool answerLater = false;
    QList<Done> pending;
    QStringList calls;
    bool keepPasswords = true; // false where a test looks for copies left in memory
    QStringList passwords;
};

class FakeDialogs : public UserDialogs {
public:
    void inform(const QString& text, const QString& title, Icon icon) override {
        shown << describe(QStringLiteral("inform"), text, title, icon);
        if (whileShown)
            whileShown();
    }
    bool askYesNo(const QString& text, const QString& title, DefaultAnswer defaultAnswer) override {
        shown << describe(QStringLiteral("ask"), text, title, Icon::Question);
        defaults << defaultAnswer;
        if (whileAsking)
            whileAsking();
        return answers.isEmpty() ? answerYes : answers.takeFirst();
    }
    static QString describe(const QString& kind, const QString& text, const QString& title,
                            Icon icon) {
        const QString iconName = icon == Icon::Stop       ? QStringLiteral(" [stop]")
                                 : icon == Icon::Question ? QStringLiteral(" [question]")
                                                          : QString();
        return QStringLiteral("%1%2 <%3> %4")
            .arg(kind, iconName, title.isEmpty() ? programTitle : title, text);
    }
    bool answerYes = true;
    QList<bool> answers; // taken first, before answerYes
    QStringList shown;
    QList<DefaultAnswer> defaults;     // of each question asked
    std::function<void()> whileShown;  // runs while a message waits for the user
    std::function<void()> whileAsking; // runs while a question waits for the user
};

// Files held in memory, keyed by the program's path as given.
class FakeFileSystem : public FileSystem {
public:
    bool appendLine(const QString& path, const QByteArray& line) override {
        calls << QStringLiteral("append %1").arg(path);
        if (failingPaths.contains(path))
            return false;
        files[path] += line;
        if (afterStep)
            afterStep();
        return true;
    }
    // Reading and locking are no calls of their own: they belong to an append.
    JournalLock lockJournal(const QString&) override {
        if (lockBusy)
            return {nullptr, true};
        return {std::make_unique<HeldJournalLock>(), false};
    }
    std::optional<qint64> fileSize(const QString& path) override {
        return files.value(path).size();
    }
    std::optional<QByteArray> readAt(const QString& path, qint64 offset, qint64 length) override {
        return files.value(path).mid(offset, length);
    }
    bool renameFile(const QString& from, const QString& to) override {
        calls << QStringLiteral("rename %1 %2").arg(from, to);
        if (!files.contains(from) || files.contains(to) || failingPaths.contains(to))
            return false;
        files[to] = files.take(from);
        if (afterStep)
            afterStep();
        return true;
    }
    bool copyFile(const QString& from, const QString& to) override {
        calls << QStringLiteral("copy %1 %2").arg(from, to);
        if (!files.contains(from) || failingPaths.contains(to))
            return false;
        files[to] = files[from];
        return true;
    }
    QStringList matchingEntries(const QString& pattern, EntryKinds) override {
        calls << QStringLiteral("list %1").arg(pattern);
        return entries.value(pattern);
    }
    bool directoryExists(const QString& path) override {
        calls << QStringLiteral("directory %1").arg(path);
        return existingDirectories.contains(path);
    }
    QMap<QString, QByteArray> files;
    QStringList existingDirectories;
    QMap<QString, QStringList> entries; // pattern -> names
    QStringList failingPaths;
    QStringList calls;
    bool lockBusy = false; // another writer holds every journal's lock
    // After every append and rename made: where a test ends the process.
    std::function<void()> afterStep;
};
