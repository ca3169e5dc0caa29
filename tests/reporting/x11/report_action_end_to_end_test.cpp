#include "fakes/fake_platform.h"
#include "fakes/row_names.h"
#include "platform/dos_paths.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_program_launcher.h"
#include "platform/x11/x11_desktop_windows.h"
#include "platform/x11/x11_keystroke_sender.h"
#include "platform/x11/x11_test_client.h"
#include "platform/x11/xvfb_server.h"
#include "reporting/spreadsheet_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

// The report action on a real X server: our stand-in for the spreadsheet
// program is launched from its drive path, found by the walk, activated, and
// records every key the action types into it.

namespace {

// One row of the table: the window manager decides how windows get the focus, the language which
// menu keys are expected. The name ends up in the test's name, so it has to be unique and made of
// letters, digits and underscores.
struct ReportCase {
    const char* name;
    WindowManager windowManager;
    const char* language;
};

ROW_PRINTS_ITS_NAME(ReportCase)

const QString standInTitle = QStringLiteral("Microsoft Excel - Mappe1");
// Long enough that keys sent at once after the launch would find no window.
constexpr int standInDelayMs = 1500;
// Paths in the program's own drive form; native() turns them into files below the temporary
// directory. The macro path and the working copy are also typed key by key, so their lengths, 20
// and 21 characters, count towards the expected keys.
const QString macroPath = QStringLiteral("c:\\macros\\costsr.xlm");
const QString journalPath = QStringLiteral("c:\\data\\cost.tvc");
const QString reportDirectory = QStringLiteral("c:\\reports");
const QString workingCopy = QStringLiteral("c:\\reports\\tarvio.txt");
// Compared byte for byte after the copy, so a change of line ends or encoding on the way would
// show.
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
    // One inner list per send, in the order they are typed. Two paths of 20 and 21 keys and 15
    // single keys make 56 keys in all, in either language.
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

// The step timer needs an event loop, as in the program.
void ensureCoreApplication() {
    // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
    // static. The application is shared by the tests of this process and is not deleted.
    static int argc = 1;
    static char name[] = "test_reporting_x11";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

class ReportActionEndToEnd : public testing::TestWithParam<ReportCase> {
protected:
    void SetUp() override {
        const std::string problem = server.prepare(GetParam().windowManager);
        ASSERT_TRUE(problem.empty()) << problem;
        ASSERT_TRUE(root.isValid());
        // A failed ASSERT only leaves the function it stands in. The wrapper also notices failures
        // in writeFile, one level further down, and stops SetUp here.
        ASSERT_NO_FATAL_FAILURE(makeDriveC());
        ensureCoreApplication();
        // The launched program inherits our environment.
        setenv("DISPLAY", server.display().constData(), 1);
        setenv("TARVIO_TEST_KEY_LOG", QFile::encodeName(keyLog()).constData(), 1);
        setenv("TARVIO_TEST_WINDOW_DELAY_MS", std::to_string(standInDelayMs).c_str(), 1);

        // The driver was already built with the other members and given settings then; these
        // values are filled in before the action runs.
        settings.excelPath = QStringLiteral("c:\\excel\\excel.exe");
        settings.reportMacroPath = macroPath;
        settings.chartMacroPath = QStringLiteral("c:\\macros\\costs.xlm");
        settings.spreadsheetLanguage = QString::fromLatin1(GetParam().language);
    }

    // Drive c: with the journal, a stale working copy, and the stand-in
    // installed where the settings name the spreadsheet program.
    void makeDriveC() {
        const QDir dir(root.path());
        // mkpath creates missing parents too, so "c" itself comes into being with "c/data".
        for (const char* folder : {"dosdevices", "c/data", "c/reports", "c/excel", "c/macros"})
            ASSERT_TRUE(dir.mkpath(QString::fromLatin1(folder)));
        // The link is what makes "c:" a drive: DosPaths is given the dosdevices directory, and its
        // entry "c:" leads to the folder "c" beside it.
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
    QStringList keysSoFar() const {
        return QString::fromUtf8(readFile(keyLog())).split(u'\n', Qt::SkipEmptyParts);
    }

    // Runs the report action on the event loop until it ends; whileWaiting
    // is called every few milliseconds meanwhile.
    std::optional<SpreadsheetActionResult>
    runReport(const std::function<void()>& whileWaiting = {}) {
        // Declared before the loop so that it outlives it: the loop is the context of the
        // connection below, and once it is destroyed the lambda can no longer write here.
        std::optional<SpreadsheetActionResult> finished;
        QEventLoop loop;
        QObject::connect(&driver, &SpreadsheetDriver::actionFinished, &loop,
                         [&](SpreadsheetActionResult result) {
                             finished = result;
                             loop.quit();
                         });
        QTimer watch;
        if (whileWaiting)
            QObject::connect(&watch, &QTimer::timeout, &loop, whileWaiting);
        watch.start(5);
        // A driver that never reports an end leaves the result empty, which equals neither
        // Completed nor Failed, so the test fails instead of hanging.
        QTimer::singleShot(std::chrono::seconds(90), &loop, &QEventLoop::quit);
        driver.runReportAction(ChosenJournal{journalPath, reportDirectory});
        // The action may end inside runReportAction. A quit() before exec() has no effect, and the
        // loop would then run on until the time limit.
        if (!finished)
            loop.exec();
        return finished;
    }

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

    // Order matters from here on: members are built from top to bottom, and later ones take the
    // display, the paths and the platform objects from earlier ones. The driver comes last and so
    // is destroyed first.
    XvfbServer server;
    QTemporaryDir root;
    DosPaths paths{root.filePath(QStringLiteral("dosdevices"))};
    ProgramSettings settings;
    X11DesktopWindows desktop{server.display()};
    FakeUiEvents events;
    PosixProgramLauncher launcher{paths};
    PosixFileSystem files{paths};
    X11KeystrokeSender keystrokes{server.display()};
    FakeDialogs dialogs;
    int meteringStops = 0;
    SpreadsheetDriver driver{
        settings, SpreadsheetPlatform{desktop, events, launcher, files, keystrokes, dialogs},
        [this] { ++meteringStops; }};
};

TEST_P(ReportActionEndToEnd, LaunchesTheSpreadsheetCopiesTheJournalAndTypesTheScript) {
    const auto result = runReport();

    EXPECT_EQ(result, SpreadsheetActionResult::Completed);
    EXPECT_EQ(driver.spreadsheetTitle(), standInTitle);
    EXPECT_EQ(driver.reportLaunchedFlag(), QStringLiteral("yes"));
    EXPECT_EQ(meteringStops, 1);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    EXPECT_EQ(readFile(native(workingCopy)), journalBytes);
    EXPECT_EQ(readFile(native(journalPath)), journalBytes) << "the journal itself is untouched";

    const QList<QStringList> steps = expectedSteps(GetParam().language == QStringLiteral("E"));
    // The total is needed first, to know how many keys to wait for; an extra key fails the size
    // check even if the steps match.
    qsizetype total = 0;
    for (const QStringList& step : steps)
        total += step.size();
    const QStringList keys = recordedKeys(total);
    EXPECT_EQ(keys.size(), total) << keys.join(u' ').toStdString();
    // Cuts the flat log into sends again, so that a failure names the send. The first covers key
    // 0, the second key 1, the third, the macro path, keys 2 to 21.
    qsizetype at = 0;
    for (qsizetype step = 0; step < steps.size(); ++step) {
        EXPECT_EQ(keys.mid(at, steps[step].size()), steps[step]) << "send " << step + 1;
        at += steps[step].size();
    }
}

// Another window takes the focus half way through the script, as when the
// user clicks elsewhere: the typing stops, and not one key reaches that window.
TEST_P(ReportActionEndToEnd, StopsTypingWhenAnotherWindowTakesTheFocus) {
    X11TestClient thief(server.display());
    ASSERT_TRUE(thief.isOpen());
    // Created now but mapped only in the middle of the script, so it cannot disturb the launch or
    // the first keys.
    const xcb_window_t other =
        thief.createWindow(20, 20, 200, 100, false, XCB_EVENT_MASK_KEY_PRESS);
    thief.setLatin1Name(other, QStringLiteral("Editor"));
    bool stolen = false;
    const auto result = runReport([&] {
        // Called every 5 ms, but acts once. Ten keys are the file menu, "O" and the first eight
        // characters of the macro path, so the focus moves while a path is being typed.
        if (stolen || keysSoFar().size() < 10)
            return;
        stolen = true;
        thief.map(other);
        if (GetParam().windowManager == WindowManager::Openbox) {
            // With a window manager running, the focus is requested from it: the message goes to
            // the root window with the two substructure masks, which is how window managers
            // receive such requests.
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = other;
            event.type = thief.atom("_NET_ACTIVE_WINDOW");
            event.data.data32[0] = 2; // as a pager asks
            xcb_send_event(thief.xcb(), 0, thief.root(),
                           XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char*>(&event));
        } else {
            // Without a manager the client sets the focus itself. The request has no reply, so it
            // is repeated until the server names this window as the focus.
            eventually([&] {
                xcb_set_input_focus(thief.xcb(), XCB_INPUT_FOCUS_PARENT, other, XCB_CURRENT_TIME);
                thief.sync();
                return thief.inputFocus() == other;
            });
        }
        thief.sync();
    });

    ASSERT_TRUE(stolen) << "the script ended before ten keys arrived";
    EXPECT_EQ(result, SpreadsheetActionResult::Failed);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("inform [stop] <Tarvio> ") +
                                         spreadsheetNotInFrontMessage});
    const QStringList keys = keysSoFar();
    EXPECT_GE(keys.size(), 10);
    // The whole script has 56 keys and its second path ends with key 46, so fewer than 40 means
    // the typing broke off in that path at the latest.
    EXPECT_LT(keys.size(), 40) << "the rest of the script was not typed";
    int keysAtTheThief = 0;
    // Empties the queue without waiting. The mask removes the bit that marks events sent by
    // another client, so simulated key presses would be counted as well. Each event belongs to the
    // caller and has to be freed.
    while (xcb_generic_event_t* event = xcb_poll_for_event(thief.xcb())) {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
            ++keysAtTheThief;
        free(event);
    }
    EXPECT_EQ(keysAtTheThief, 0);
}

INSTANTIATE_TEST_SUITE_P(Report, ReportActionEndToEnd,
                         testing::Values(ReportCase{"EnglishOpenbox", WindowManager::Openbox, "E"},
                                         ReportCase{"GermanOpenbox", WindowManager::Openbox, "G"},
                                         ReportCase{"EnglishNoWindowManager", WindowManager::None,
                                                    "E"}),
                         testing::PrintToStringParamName());

} // namespace
