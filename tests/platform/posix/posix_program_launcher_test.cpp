/*
 * Starts real shell scripts through launchProgram and reads back how they were run. SetUp builds a
 * throwaway home with a bin folder, which becomes the whole PATH, and a dosdevices folder whose c:
 * link leads to drive_c. A test puts a script or a fake Windows program there, launches it by name
 * or DOS path, then waits for the report file the script writes. The report is needed because the
 * started program is detached and the launcher hands back no more than a started flag and an error
 * text.
 */
#include "platform/posix/posix_program_launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A folder on PATH with small scripts that report how they were started.
class ProgramLauncher : public testing::Test {
protected:
    // The launcher member already holds the dosdevices path by now, although the folder is made
    // here; it must exist before the first launch.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        bin = home.path() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        QDir().mkpath(home.path() + QStringLiteral("/dosdevices"));
        QDir().mkpath(home.path() + QStringLiteral("/drive_c/excel"));
        QFile::link(home.path() + QStringLiteral("/drive_c"),
                    home.path() + QStringLiteral("/dosdevices/c:"));
        // Only the test's own folder: whatever the machine has installed (a
        // wine among it) must not change what the launcher finds.
        savedPath = qgetenv("PATH");
        // With this PATH the scripts find no system tools by name, so they keep to shell built-ins
        // and call /bin/mv by its full path.
        qputenv("PATH", QFile::encodeName(bin));
    }
    // The environment belongs to the whole process, so later tests would otherwise search a
    // deleted folder.
    void TearDown() override { qputenv("PATH", savedPath); }

    // A script that writes its arguments, its parent and whether it sees the
    // descriptor the test left open into the report file.
    void writeScript(const QString& path, bool executable = true) {
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The report is written under a .tmp name and then renamed, so a waiting test sees either
        // no report or a complete one. The word "leaked" comes as a third line when descriptor 77
        // is open in the script.
        script.write("#!/bin/sh\n"
                     "{ echo \"args:$*\"; echo \"parent $PPID\";"
                     "  [ -e /proc/$$/fd/77 ] && echo leaked; } > \"" +
                     QFile::encodeName(report()) +
                     ".tmp\"\n"
                     "/bin/mv \"" +
                     QFile::encodeName(report()) + ".tmp\" \"" + QFile::encodeName(report()) +
                     "\"\n");
        script.close();
        if (executable)
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
    }
    void writeWindowsProgram(const QString& path) {
        QFile program(path);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        // The length is passed because the bytes contain zeros; taken as a C string the data would
        // end after three bytes. The file gets no execute bit.
        program.write("MZ\x90\0\3\0\0\0", 8);
    }
    QString report() const { return home.path() + QStringLiteral("/report.txt"); }

    // The script's report, once it has written it.
    QStringList waitForReport() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!QFile::exists(report()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QFile file(report());
        // An empty list makes value(0) an empty string, so a script that did not run fails the
        // comparison after ten seconds instead of crashing the test.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Must stay above launcher, whose initializer asks home for its path.
    QTemporaryDir home;
    QString bin;
    QByteArray savedPath;
    PosixProgramLauncher launcher{DosPaths(home.path() + QStringLiteral("/dosdevices"))};
};

TEST_F(ProgramLauncher, FindsANameOnPathAndStartsItDetachedWithoutOurDescriptors) {
    writeScript(bin + QStringLiteral("/wincim.exe"));
    const int leaked = open("/dev/null", O_RDONLY);
    // A descriptor made by dup2 has no close-on-exec flag, so 77 would reach the script unless the
    // launcher closes it.
    ASSERT_EQ(dup2(leaked, 77), 77);
    close(leaked);

    const LaunchResult result = launcher.launchProgram(QStringLiteral("wincim.exe"), 1);
    close(77);
    EXPECT_TRUE(result.started) << result.error.toStdString();
    const QStringList lines = waitForReport();
    // Exactly the args and parent lines; a third line would mean that descriptor 77 got through.
    ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("args:"));
    EXPECT_NE(lines[1], QStringLiteral("parent %1").arg(getpid())) << "not our child";
    int status = 0;
    // With WNOHANG, waitpid gives 0 while a child still runs and its pid once it has ended; -1
    // means there is no child at all, so the launcher leaves no zombie behind.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "no child of ours is left to reap";
}

TEST_F(ProgramLauncher, FindsAWrapperNamedWithoutExe) {
    // The folder holds wincim alone, so the name asked for matches after .exe is dropped.
    writeScript(bin + QStringLiteral("/wincim"));
    EXPECT_TRUE(launcher.launchProgram(QStringLiteral("wincim.exe"), 1).started);
    EXPECT_EQ(waitForReport().value(0), QStringLiteral("args:"));
}

TEST_F(ProgramLauncher, StartsAProgramNamedByItsDosPath) {
    writeScript(home.path() + QStringLiteral("/drive_c/excel/excel"));
    // The capital C has to find the link named c: in lower case, which leads to
    // drive_c/excel/excel.
    EXPECT_TRUE(launcher.launchProgram(QStringLiteral("C:\\excel\\excel"), 1).started);
    EXPECT_EQ(waitForReport().value(0), QStringLiteral("args:"));
}

TEST_F(ProgramLauncher, StartsAWindowsProgramThroughWine) {
    writeScript(bin + QStringLiteral("/wine"));
    writeWindowsProgram(home.path() + QStringLiteral("/drive_c/excel/excel.exe"));
    const LaunchResult result = launcher.launchProgram(QStringLiteral("c:\\excel\\excel.exe"), 1);
    EXPECT_TRUE(result.started) << result.error.toStdString();
    // The script standing in for wine reports its own argument: the program's Unix path through
    // the c: link, not the drive_c path behind it.
    EXPECT_EQ(waitForReport().value(0), QStringLiteral("args:") + home.path() +
                                            QStringLiteral("/dosdevices/c:/excel/excel.exe"));
}

TEST_F(ProgramLauncher, StartsAWindowsProgramWithoutTheExecuteBitFromPathThroughWine) {
    writeScript(bin + QStringLiteral("/wine"));
    // The search on PATH must accept this file although it is not executable, and give wine its
    // full path.
    writeWindowsProgram(bin + QStringLiteral("/wincim.exe"));
    const LaunchResult result = launcher.launchProgram(QStringLiteral("wincim.exe"), 1);
    EXPECT_TRUE(result.started) << result.error.toStdString();
    EXPECT_EQ(waitForReport().value(0),
              QStringLiteral("args:") + bin + QStringLiteral("/wincim.exe"));
}

TEST_F(ProgramLauncher, ReportsWhyAProgramCannotStart) {
    writeWindowsProgram(home.path() + QStringLiteral("/drive_c/excel/excel.exe"));
    writeScript(home.path() + QStringLiteral("/drive_c/excel/plain"), false);
    QDir().mkpath(home.path() + QStringLiteral("/drive_c/folder"));
    // A DOS path is named with the folder it means here.
    const QString driveC = QFileInfo(home.path()).canonicalFilePath() + QStringLiteral("/drive_c");
    // Each row fails at a different stage: no match on PATH, no link for the drive, no file, a
    // folder, a file without the execute bit, and a Windows program while bin holds no wine. For
    // example c:\excel\missing.exe resolves to drive_c/excel/missing.exe, and the error shows both
    // forms.
    const struct {
        QString program;
        QString error;
    } cases[] = {
        {"wincim.exe", "wincim.exe was not found"},
        {"d:\\excel\\excel.exe",
         "d:\\excel\\excel.exe (drive d: is not linked to a folder) was not found"},
        {"c:\\excel\\missing.exe",
         "c:\\excel\\missing.exe (" + driveC + "/excel/missing.exe) does not exist"},
        {"c:\\folder", "c:\\folder (" + driveC + "/folder) is not a program file"},
        {"c:\\excel\\plain", "c:\\excel\\plain (" + driveC + "/excel/plain) is not executable"},
        {"c:\\excel\\excel.exe", "c:\\excel\\excel.exe (" + driveC +
                                     "/excel/excel.exe) is a Windows program, and wine is not "
                                     "installed"},
        {"", " was not found"},
    };
    for (const auto& c : cases) {
        const LaunchResult result = launcher.launchProgram(c.program, 1);
        EXPECT_FALSE(result.started);
        EXPECT_EQ(result.error, c.error);
    }
}

} // namespace
