/*
 * Starts the program with its settings, data, state and runtime folders all inside a temporary
 * home, and gives tests the paths at which to look for what it leaves. SetUp has to come first, as
 * it starts the X server whose display startProgram uses by default and makes the folders. The
 * polling helpers at the end wait for effects of the running process, which come at no fixed time.
 */
#pragma once

#include "settings/settings_file.h"
#include "x_test_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

// The real program on a throw-away X server, with its folders in a temporary
// home: config, data, state and runtime, and "wincim.exe" on the PATH.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ensureCoreApplication();
        // The skip leaves only this function, so a derived SetUp has to check IsSkipped() before
        // it goes on.
        if (!server.start())
            GTEST_SKIP() << "Xvfb is not available";
        // "state/tarvio" is not made here; a test that places a file there makes it itself.
        for (const char* folder : {"config/tarvio", "data", "state", "runtime", "runtime2", "bin"})
            ASSERT_TRUE(QDir(home.path()).mkpath(QString::fromLatin1(folder)));
        // A runtime folder is expected to be open to its owner alone, and Qt complains about wider
        // permissions.
        for (const char* runtime : {"runtime", "runtime2"})
            QFile::setPermissions(home.filePath(QString::fromLatin1(runtime)),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeClientStandIn();
    }

    static void ensureCoreApplication() {
        if (QCoreApplication::instance())
            return;
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // both are static; the object itself is never deleted and serves all tests of the process.
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }

    // "wincim.exe" on the PATH: it only notes that it was started.
    void writeClientStandIn() {
        QFile client(home.filePath("bin/wincim.exe"));
        ASSERT_TRUE(client.open(QIODevice::WriteOnly));
        // Each start appends a line, so the mark exists after the first and further starts do no
        // harm.
        client.write("#!/bin/sh\necho started >> \"$TARVIO_TEST_CLIENT_MARK\"\n");
        client.close();
        client.setPermissions(client.permissions() | QFile::ExeOwner);
    }

    // Each start may come from a session of its own, with its own runtime folder.
    QProcessEnvironment environment(const QString& display,
                                    const QString& runtimeFolder = "runtime") const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        // Makes Qt use the X server even when the tests run in a Wayland session.
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("LC_ALL", "en_US.UTF-8");
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_STATE_HOME", home.filePath("state"));
        env.insert("XDG_RUNTIME_DIR", home.filePath(runtimeFolder));
        // No Wine prefix: the machine's own ~/.wine is left alone.
        env.insert("WINEPREFIX", home.filePath("no-wine-prefix"));
        // The folder goes in front, so this "wincim.exe" is found before any other, while the
        // system's commands stay within reach.
        env.insert("PATH", home.filePath("bin") + ':' + env.value("PATH"));
        env.insert("TARVIO_TEST_CLIENT_MARK", clientMark());
        return env;
    }
    void startProgram(QProcess& program, const QString& display = QString(),
                      const QString& runtimeFolder = "runtime") const {
        program.setProgram(QStringLiteral(TARVIO_PROGRAM));
        program.setProcessEnvironment(
            environment(display.isEmpty() ? server.display() : display, runtimeFolder));
        // Error output goes straight to that of the test, so it cannot be read from the QProcess;
        // a test that checks it has to start the program itself.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
    }

    QString iniPath() const { return home.filePath("config/tarvio/info.ini"); }
    QString clientMark() const { return home.filePath("client-started"); }
    QString checkpointPath() const { return home.filePath("state/tarvio/period.checkpoint"); }
    QString iniValue(const QString& key) const {
        // "-" stands for a missing key, which tells it from a key with an empty value.
        return SettingsFile(iniPath()).read(settingsSection, key, "-");
    }

    XvfbServer server;
    QTemporaryDir home;
};

// Polls until the condition holds or the time is up.
inline bool eventually(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < timeoutMs) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    // One last look, for a condition that came true during the final pause; it also means the
    // condition is tried at least once with a timeout of 0.
    return condition();
}

inline bool waitForFile(const QString& path, int timeoutMs) {
    // Existence is enough; the file may still be empty or half written.
    return eventually([&] { return QFile::exists(path); }, timeoutMs);
}
