#include "fakes/fake_platform.h"
#include "platform/dos_paths.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_program_launcher.h"
#include "platform/x11/x11_desktop_windows.h"
#include "platform/x11/x11_keystroke_sender.h"
#include "platform/x11/x11_test_client.h"
#include "platform/x11/xvfb_server.h"
#include "reporting/spreadsheet_driver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

// The report action on a real X server: our stand-in for the spreadsheet
// program is launched from its drive path, found by the walk, activated, and
// records every key the action types into it.

namespace {

struct ReportCase {
    const char* name;
    WindowManager windowManager;
    const char* language;
};

void PrintTo(const ReportCase& row, std::ostream* out) {
    *out << row.name;
}

const QString standInTitle = QStringLiteral("Microsoft Excel - test");
const QString macroPath = QStringLiteral("c:\\macros\\costsr.xlm");
const QString journalPath = QStringLiteral("c:\\data\\cost.tvc");
const QString reportDirectory = QStringLiteral("c:\\reports");
const QString workingCopy = QStringLiteral("c:\\reports\\tarvio.txt");
const QByteArray journalBytes = "22.12.26;00:10:05;00:00:00;0,66 \xe2\x82\xac\r\n"
                                "23.12.26;01:00:00;00:30:00;3,98 \xe2\x82\xac\r\n";

// The keys the stand-in records for a text typed as itself.
QStringList typed(const QString& text) {
    QStringList keys;
    for (const QChar c : text)
        keys << (c == u' ' ? QStringLiteral("space") : QString(c));
    return keys;
}

// The keys of each of the 17 sends, as the stand-in names them.
QList<QStringList> expectedSteps(bool english) {
    const QStringList fileMenu = {english ? QStringLiteral("Alt+F") : QStringLiteral("Alt+D")};
    const QStringList open = {QStringLiteral("O")};
    const QStringList enter = {QStringLiteral("Return")};
    return {
        fileMenu,
        open,
        typed(macroPath),
        enter,
        fileMenu,
        open,
        typed(workingCopy),
        enter,
        {QStringLiteral("Alt+M")},
        {english ? QStringLiteral("r") : QStringLiteral("A")},
        {QStringLiteral("Tab")},
        {QStringLiteral("space")},
        enter,
        {english ? QStringLiteral("Alt+Y") : QStringLiteral("Alt+J")},
        enter,
        {QStringLiteral("Alt+N")},
        enter,
    };
}

// The launched program opens its window on its own time. The action goes on
// without one, so the test waits for it right after the launch, until the walk
// lists it and it has the focus; the keys then have a fixed target.
class WindowAwaitingLauncher : public ProgramLauncher {
public:
    WindowAwaitingLauncher(ProgramLauncher& launcher, const QByteArray& display)
        : launcher_(launcher), display_(display) {}

    LaunchResult launchProgram(const QString& program, int windowStyle) override {
        const LaunchResult result = launcher_.launchProgram(program, windowStyle);
        if (result.started)
            windowShown = eventually([&] { return standInFocused(); });
        return result;
    }

    bool windowShown = false;

private:
    bool standInFocused() {
        X11DesktopWindows desktop(display_);
        X11TestClient client(display_);
        const QList<TopLevelWindow> windows = desktop.topLevelWindows();
        return std::any_of(windows.begin(), windows.end(), [&](const TopLevelWindow& window) {
            return window.title == standInTitle && client.inputFocus() == window.id;
        });
    }

    ProgramLauncher& launcher_;
    QByteArray display_;
};

class ReportActionEndToEnd : public testing::TestWithParam<ReportCase> {
protected:
    void SetUp() override {
        const std::string problem = server.prepare(GetParam().windowManager);
        ASSERT_TRUE(problem.empty()) << problem;
        ASSERT_TRUE(root.isValid());
        ASSERT_NO_FATAL_FAILURE(makeDriveC());
        // The launched program inherits our environment.
        setenv("DISPLAY", server.display().constData(), 1);
        setenv("TARVIO_TEST_KEY_LOG", QFile::encodeName(keyLog()).constData(), 1);

        settings.excelPath = QStringLiteral("c:\\excel\\excel.exe");
        settings.reportMacroPath = macroPath;
        settings.chartMacroPath = QStringLiteral("c:\\macros\\costs.xlm");
        settings.spreadsheetLanguage = QString::fromLatin1(GetParam().language);
    }

    // Drive c: with the journal, a stale working copy, and the stand-in
    // installed where the settings name the spreadsheet program.
    void makeDriveC() {
        const QDir dir(root.path());
        for (const char* folder : {"dosdevices", "c/data", "c/reports", "c/excel", "c/macros"})
            ASSERT_TRUE(dir.mkpath(QString::fromLatin1(folder)));
        ASSERT_TRUE(QFile::link(dir.filePath("c"), dir.filePath("dosdevices/c:")));
        ASSERT_TRUE(QFile::link(QStringLiteral(TARVIO_SPREADSHEET_STAND_IN),
                                dir.filePath("c/excel/excel.exe")));
        writeFile(dir.filePath("c/data/cost.tvc"), journalBytes);
        writeFile(dir.filePath("c/reports/tarvio.txt"), "an earlier working copy\r\n");
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QString native(const QString& programPath) const { return paths.toNative(programPath); }
    QString keyLog() const { return root.filePath(QStringLiteral("keys.log")); }

    // The keys recorded so far, once at least count of them arrived or the time ran out.
    QStringList recordedKeys(qsizetype count) {
        QStringList keys;
        eventually(
            [&] {
                keys = QString::fromUtf8(readFile(keyLog())).split(u'\n', Qt::SkipEmptyParts);
                return keys.size() >= count;
            },
            std::chrono::seconds(10));
        return keys;
    }

    XvfbServer server;
    QTemporaryDir root;
    DosPaths paths{root.filePath(QStringLiteral("dosdevices"))};
    ProgramSettings settings;
    X11DesktopWindows desktop{server.display()};
    FakeUiEvents events;
    PosixProgramLauncher posixLauncher{paths};
    WindowAwaitingLauncher launcher{posixLauncher, server.display()};
    PosixFileSystem files{paths};
    X11KeystrokeSender keystrokes{server.display()};
    FakeDialogs dialogs;
    int meteringStops = 0;
    SpreadsheetDriver driver{
        settings, SpreadsheetPlatform{desktop, events, launcher, files, keystrokes, dialogs},
        [this] { ++meteringStops; }};
};

TEST_P(ReportActionEndToEnd, LaunchesTheSpreadsheetCopiesTheJournalAndTypesTheScript) {
    const SpreadsheetActionResult result =
        driver.runReportAction(ChosenJournal{journalPath, reportDirectory});

    EXPECT_EQ(result, SpreadsheetActionResult::Completed);
    EXPECT_TRUE(launcher.windowShown) << "the stand-in's window did not come up";
    EXPECT_EQ(driver.spreadsheetTitle(), standInTitle);
    EXPECT_EQ(driver.reportLaunchedFlag(), QStringLiteral("yes"));
    EXPECT_EQ(meteringStops, 1);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    EXPECT_EQ(readFile(native(workingCopy)), journalBytes);
    EXPECT_EQ(readFile(native(journalPath)), journalBytes) << "the journal itself is untouched";

    const QList<QStringList> steps = expectedSteps(GetParam().language == QStringLiteral("E"));
    qsizetype total = 0;
    for (const QStringList& step : steps)
        total += step.size();
    const QStringList keys = recordedKeys(total);
    EXPECT_EQ(keys.size(), total) << keys.join(u' ').toStdString();
    qsizetype at = 0;
    for (qsizetype step = 0; step < steps.size(); ++step) {
        EXPECT_EQ(keys.mid(at, steps[step].size()), steps[step]) << "send " << step + 1;
        at += steps[step].size();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Report, ReportActionEndToEnd,
    testing::Values(ReportCase{"EnglishOpenbox", WindowManager::Openbox, "E"},
                    ReportCase{"GermanOpenbox", WindowManager::Openbox, "G"},
                    ReportCase{"EnglishNoWindowManager", WindowManager::None, "E"}),
    [](const testing::TestParamInfo<ReportCase>& row) { return std::string(row.param.name); });

} // namespace
