/*
 * Drives a SettingsForm without its window: a test hands over eight field texts or a language
 * choice and then compares the outcome, the dialogs shown, the settings in memory and the bytes of
 * the ini file. The drive and the dialogs are fakes, while the ini file is a real one in a
 * temporary folder. A save goes through the path checks, the rates and the write, and a refusal at
 * any of them leaves file and settings as they were. A language choice changes the settings at
 * once and reaches the file with a save.
 */
#include "fakes/fake_platform.h"
#include "fakes/qt_printers.h"
#include "fakes/settings_printers.h"
#include "settings/load_settings.h"
#include "settings/settings_form.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Language = SettingsForm::Language;
using Outcome = SettingsForm::Outcome;

// Tells files from directories, as the drive folder does: a listing of files
// only never names a directory.
class KindAwareFileSystem : public FakeFileSystem {
public:
    // The pattern is looked up as an exact key and wildcards are not expanded, so a test registers
    // the very text the form will ask for. An unknown pattern gives an empty list, which means
    // nothing was found.
    QStringList matchingEntries(const QString& pattern, EntryKinds kinds) override {
        const bool withDirectories = kinds == EntryKinds::FilesAndDirectories;
        calls << QStringLiteral("list %1 %2").arg(pattern, withDirectories ? "all" : "files");
        QStringList found = entries.value(pattern);
        if (withDirectories)
            found += directories.value(pattern);
        return found;
    }
    QMap<QString, QStringList> directories; // pattern -> names of directories
};

// The dialog texts break their lines with a lone carriage return, character 13, and not with a
// newline.
const QString cr = QString(QChar(13));

class SettingsFormTest : public testing::Test {
protected:
    // The form already exists when this body runs and sees the entries because it works on this
    // same fake. The listed names are in upper case and the typed paths in lower case, which a
    // save accepts.
    SettingsFormTest() {
        files.entries[QStringLiteral("c:\\excel\\excel.exe")] = {QStringLiteral("EXCEL.EXE")};
        files.entries[QStringLiteral("c:\\excel\\costs.xlm")] = {QStringLiteral("COSTS.XLM")};
        files.entries[QStringLiteral("c:\\excel\\costsr.xlm")] = {QStringLiteral("COSTSR.XLM")};
        files.directories[QStringLiteral("c:\\excel")] = {QStringLiteral("EXCEL")};
        files.directories[QStringLiteral("c:\\tarvio")] = {QStringLiteral("TARVIO")};
        // An empty directory: listing what is in it finds nothing.
        files.entries[QStringLiteral("c:\\tarvio\\")] = {};
    }

    // Fields that pass every check, so a test can spoil one and know what refused the save. The
    // decimal comma counts like a point: 16,5 is read as 16.5.
    static SettingsFieldTexts goodFields() {
        SettingsFieldTexts fields;
        fields.hourlyRate = QStringLiteral("16,5");
        fields.daytimeExtraRate = QStringLiteral("0.29");
        fields.excelPath = QStringLiteral("c:\\excel\\excel.exe");
        fields.chartMacroPath = QStringLiteral("c:\\excel\\costs.xlm");
        fields.reportMacroPath = QStringLiteral("c:\\excel\\costsr.xlm");
        fields.comPort = QStringLiteral("3");
        fields.exchangeRate = QStringLiteral("1.68");
        fields.dataDirectory = QStringLiteral("c:\\tarvio\\");
        return fields;
    }

    // QFile does not create directories, so the folder of the ini file is made first. A failed
    // assertion leaves store but not the test that called it.
    void store(const QByteArray& text) const {
        QDir().mkpath(folder.path() + QStringLiteral("/tarvio"));
        QFile out(file.path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    QByteArray stored() const {
        QFile in(file.path());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    // Everything a refused save must leave as it was.
    void expectNothingChanged(const QByteArray& fileBefore) const {
        EXPECT_EQ(stored(), fileBefore);
        // The comparison is with fresh defaults, so it fits tests that change no setting but the
        // language before they save.
        ProgramSettings untouched;
        untouched.spreadsheetLanguage = settings.spreadsheetLanguage; // a language acts at once
        EXPECT_EQ(settings, untouched);
    }

    // Members are built from top to bottom: the file takes its path from the folder and the form
    // takes the members above it, so this order has to stay. The folder is destroyed last and
    // removes the ini file with it.
    QTemporaryDir folder;
    SettingsFile file{folder.path() + QStringLiteral("/tarvio/info.ini")};
    ProgramSettings settings;
    KindAwareFileSystem files;
    FakeDialogs dialogs;
    QList<bool> costsEnabled;
    SettingsForm form{settings, file, files, dialogs,
                      [this](bool enabled) { costsEnabled << enabled; }};
};

TEST_F(SettingsFormTest, LoadShowsTheSettingsWithPlainNumbers) {
    // With three decimals, 0.077 would turn into 0.08 in a format fixed at two. The fields not set
    // here show the defaults of ProgramSettings.
    settings.daytimeExtraRate = 0.077;
    settings.comPort = QStringLiteral("/dev/ttyUSB0");
    const SettingsForm::Loaded loaded = form.load();
    EXPECT_EQ(loaded.fields, (SettingsFieldTexts{
                                 .hourlyRate = QStringLiteral("16"),
                                 .daytimeExtraRate = QStringLiteral("0.077"),
                                 .excelPath = QStringLiteral("c:\\excel\\excel.exe"),
                                 .chartMacroPath = QStringLiteral("c:\\costs.xlm"),
                                 .reportMacroPath = QStringLiteral("c:\\costsr.xlm"),
                                 .comPort = QStringLiteral("/dev/ttyUSB0"),
                                 .exchangeRate = QStringLiteral("1.68"),
                                 .dataDirectory = QStringLiteral("c:\\data\\"),
                             }));
    EXPECT_TRUE(costsEnabled.isEmpty()) << "loading leaves the main window alone";
}

TEST_F(SettingsFormTest, LoadSelectsTheLanguageButton) {
    // The code has to match exactly: a small g selects no button, just like an empty code. That
    // differs from N, since the spreadsheet fields stay enabled.
    const struct {
        const char* code;
        std::optional<Language> selected;
        bool enabled;
    } cases[] = {{"G", Language::German, true},
                 {"E", Language::English, true},
                 {"N", Language::NotInstalled, false},
                 {"g", std::nullopt, true},
                 {"", std::nullopt, true}};
    for (const auto& c : cases) {
        settings.spreadsheetLanguage = QString::fromLatin1(c.code);
        const SettingsForm::Loaded loaded = form.load();
        EXPECT_EQ(loaded.selectedLanguage, c.selected) << c.code;
        EXPECT_EQ(loaded.spreadsheetFieldsEnabled, c.enabled) << c.code;
    }
}

TEST_F(SettingsFormTest, FullSaveWritesTheKeysInOrderAndReplacesKursInPlace) {
    // The file spells the key Kurs and the form writes kurs, so the match ignores case. The line
    // keeps its place while its value goes from 150 to 168, Top and LastRun stay as they are, and
    // the missing keys are added at the end with the CR LF line ends of the file.
    store("[Tarvio]\r\nTop=120\r\nKurs=150\r\nLastRun=45000\r\n");
    settings.spreadsheetLanguage = QStringLiteral("E");

    EXPECT_EQ(form.save(goodFields()), Outcome::CloseInfoThenSettings);

    // The key keeps the spelling it has in the file, as the profile writer does.
    EXPECT_EQ(QString::fromUtf8(stored()),
              QStringLiteral("[Tarvio]\r\nTop=120\r\nKurs=168\r\nLastRun=45000\r\n"
                             "RateH=29\r\nRateL=1650\r\nExcel=c:\\excel\\excel.exe\r\n"
                             "Macro=c:\\excel\\costs.xlm\r\nMacro1=c:\\excel\\costsr.xlm\r\n"
                             "File=c:\\tarvio\\\r\nLanguage=E\r\nComPort=3\r\n"));
    EXPECT_EQ(readSetting(settingsSection, QStringLiteral("kurs"), QString(), file),
              QStringLiteral("168"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // Rates are saved as whole hundredths and held as amounts: 16,5 is 1650 in the file and 16.5
    // here. The journal path is derived from the data directory by appending cost.tvc.
    EXPECT_EQ(settings, (ProgramSettings{
                            .daytimeExtraRate = 0.29,
                            .hourlyRate = 16.5,
                            .exchangeRate = 1.68,
                            .dataDirectory = QStringLiteral("c:\\tarvio\\"),
                            .journalPath = QStringLiteral("c:\\tarvio\\cost.tvc"),
                            .excelPath = QStringLiteral("c:\\excel\\excel.exe"),
                            .chartMacroPath = QStringLiteral("c:\\excel\\costs.xlm"),
                            .reportMacroPath = QStringLiteral("c:\\excel\\costsr.xlm"),
                            .spreadsheetLanguage = QStringLiteral("E"),
                            .comPort = QStringLiteral("3"),
                        }));

    // The doubles are compared exactly, so 168 has to turn back into the very value of the literal
    // 1.68, down to the last bit.
    const ProgramSettings next = loadSettings(file, QDateTime::currentDateTime()).settings;
    EXPECT_EQ(next.exchangeRate, 1.68) << "read back at the next start as saved";
    EXPECT_EQ(next.hourlyRate, 16.5);
    EXPECT_EQ(next.daytimeExtraRate, 0.29);
}

// Neither the ini file nor its tarvio folder exists yet, so both come into being during the save.
// A new file gets LF line ends and has kurs in third place.
TEST_F(SettingsFormTest, SaveWithoutAFileWritesTheNineKeysInOrder) {
    SettingsFieldTexts fields = goodFields();
    // A third decimal does not fit into hundredths: 7.705 is saved as 771, so the running settings
    // must hold 7.71 and not the typed value.
    fields.hourlyRate = QStringLiteral("7.705");
    ASSERT_EQ(form.save(fields), Outcome::CloseInfoThenSettings);
    EXPECT_EQ(QString::fromUtf8(stored()),
              QStringLiteral("[Tarvio]\nRateH=29\nRateL=771\nkurs=168\nExcel=c:\\excel\\excel.exe\n"
                             "Macro=c:\\excel\\costs.xlm\nMacro1=c:\\excel\\costsr.xlm\n"
                             "File=c:\\tarvio\\\nLanguage=G\nComPort=3\n"));
    EXPECT_EQ(settings.hourlyRate, 7.71) << "the running meter uses what the next start reads";
}

TEST_F(SettingsFormTest, EachPathCheckFailsInTurnAndNothingIsWritten) {
    const QByteArray before = "[Tarvio]\nRateH=770\nLanguage=G\n";
    store(before);
    // The listings column tells how far a save got: a wrong Excel path stops it after one, a wrong
    // chart macro after two and an unknown directory after four. The empty report macro also gives
    // two, for the paths before it.
    const struct {
        QString SettingsFieldTexts::*field;
        QString text;
        QString message;
        int listings; // the checks that ran, the failing one included
    } cases[] = {
        {&SettingsFieldTexts::excelPath, QStringLiteral("c:\\excel\\excl.exe"),
         "Excel not present at c:\\excel\\excl.exe" + cr +
             "Specify full File like c:\\excel\\excel.exe",
         1},
        {&SettingsFieldTexts::chartMacroPath, QStringLiteral("c:\\costs.xlm"),
         "Macro not present at c:\\costs.xlm" + cr + "Specify full File like c:\\excel\\costs.xlm",
         2},
        {&SettingsFieldTexts::reportMacroPath, QString(),
         "Macro not present at " + cr + "Specify full File like c:\\excel\\costsr.xlm", 2},
        {&SettingsFieldTexts::dataDirectory, QStringLiteral("c:\\nodata\\"),
         "Directory does not exist c:\\nodata\\" + cr + "Specify directory like c:\\excel\\", 4},
        {&SettingsFieldTexts::dataDirectory, QString(),
         "Directory does not exist " + cr + "Specify directory like c:\\excel\\", 3},
    };
    for (const auto& c : cases) {
        SettingsFieldTexts fields = goodFields();
        fields.*(c.field) = c.text;
        fields.hourlyRate = QStringLiteral("not even a number"); // the paths come first
        files.calls.clear();
        dialogs.shown.clear();

        EXPECT_EQ(form.save(fields), Outcome::Stay) << c.text.toStdString();
        EXPECT_EQ(dialogs.shown, QStringList{"inform <Tarvio> " + c.message});
        EXPECT_EQ(files.calls.size(), c.listings) << "an empty field is not listed";
        expectNothingChanged(before);
    }
}

TEST_F(SettingsFormTest, DisabledFieldsAreCheckedAsWell) {
    // NotInstalled disables the macro fields but does not exempt them, so the missing report macro
    // still refuses the save.
    form.chooseLanguage(Language::NotInstalled);
    SettingsFieldTexts fields = goodFields();
    fields.reportMacroPath = QStringLiteral("c:\\excel\\gone.xlm");
    EXPECT_EQ(form.save(fields), Outcome::Stay);
    EXPECT_EQ(dialogs.shown.size(), 1);
    expectNothingChanged("<missing>");
}

TEST_F(SettingsFormTest, PathChecksAskForTheirKindAndKeepWildcards) {
    SettingsFieldTexts fields = goodFields();
    fields.excelPath = QStringLiteral("c:\\excel\\ex*.exe");
    files.entries[fields.excelPath] = {QStringLiteral("EXCEL.EXE")};
    ASSERT_EQ(form.save(fields), Outcome::CloseInfoThenSettings);
    EXPECT_EQ(files.calls,
              (QStringList{"list c:\\excel\\ex*.exe files", "list c:\\excel\\costs.xlm files",
                           "list c:\\excel\\costsr.xlm files", "list c:\\tarvio all"}));
}

TEST_F(SettingsFormTest, DirectoryPassesWithAndWithoutItsBackslash) {
    files.existingDirectories << QStringLiteral("c:\\");
    // Gives the Excel path a second name. Used as the data directory below, it passes, since that
    // check accepts files as well as directories and more than one hit.
    files.entries[QStringLiteral("c:\\excel\\excel.exe")] += QStringLiteral("COSTS.XLM");
    for (const char* directory : {"c:\\tarvio\\", "c:\\tarvio", "c:\\", "c:\\excel\\excel.exe"}) {
        SettingsFieldTexts fields = goodFields();
        fields.dataDirectory = QString::fromLatin1(directory);
        EXPECT_EQ(form.save(fields), Outcome::CloseInfoThenSettings) << directory;
        EXPECT_EQ(settings.journalPath, fields.dataDirectory + QStringLiteral("cost.tvc"));
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

TEST_F(SettingsFormTest, ADriveRootPassesWhenItsDriveLeadsToAFolderEvenAnEmptyOne) {
    files.existingDirectories << QStringLiteral("g:\\");
    for (const char* root : {"g:\\", "G:\\", "g:"}) {
        SettingsFieldTexts fields = goodFields();
        fields.dataDirectory = QString::fromLatin1(root);
        EXPECT_EQ(form.save(fields), Outcome::CloseInfoThenSettings) << root;
    }
    SettingsFieldTexts fields = goodFields();
    fields.dataDirectory = QStringLiteral("h:\\");
    EXPECT_EQ(form.save(fields), Outcome::Stay) << "a drive that leads nowhere";
}

TEST_F(SettingsFormTest, FilePathNamingADirectoryFailsTheFileCheck) {
    // What a listing of "c:\excel\" gives: the files in the directory.
    files.entries[QStringLiteral("c:\\excel\\")] = {QStringLiteral("EXCEL.EXE")};
    // The first spelling fails because a listing of files does not name the directory. The second
    // gets a hit, EXCEL.EXE, and must fail all the same, so a listing that is not empty does not
    // prove that the path names a file.
    for (const char* directory : {"c:\\excel", "c:\\excel\\"}) {
        SettingsFieldTexts fields = goodFields();
        fields.excelPath = QString::fromLatin1(directory);
        dialogs.shown.clear();
        EXPECT_EQ(form.save(fields), Outcome::Stay) << directory;
        EXPECT_EQ(dialogs.shown,
                  QStringList{QStringLiteral("inform <Tarvio> Excel not present at ") + directory +
                              cr + "Specify full File like c:\\excel\\excel.exe"});
    }
    expectNothingChanged("<missing>");
}

TEST_F(SettingsFormTest, RateThatIsNoNumberIsRefusedByName) {
    const QByteArray before = "[Tarvio]\nRateH=770\n";
    store(before);
    // The paths are good in these rows, so the save gets as far as the rates. The two rates that
    // are valid must not reach the settings either when the third is refused.
    const struct {
        QString SettingsFieldTexts::*field;
        const char* text;
        QString message;
    } cases[] = {
        {&SettingsFieldTexts::daytimeExtraRate, "",
         "Daytime extra $: is not a number" + cr + "Enter a number like 7.70"},
        {&SettingsFieldTexts::hourlyRate, "16 $",
         "Rate in $: is not a number" + cr + "Enter a number like 16.00"},
        {&SettingsFieldTexts::exchangeRate, "1.6.8",
         "Exchange Rate: is not a number" + cr + "Enter a number like 1.68"},
    };
    for (const auto& c : cases) {
        SettingsFieldTexts fields = goodFields();
        fields.*(c.field) = QString::fromUtf8(c.text);
        dialogs.shown.clear();
        EXPECT_EQ(form.save(fields), Outcome::Stay) << c.text;
        EXPECT_EQ(dialogs.shown, QStringList{"inform <Tarvio> " + c.message});
        expectNothingChanged(before);
    }
}

TEST_F(SettingsFormTest, FileThatCannotBeWrittenIsToldAndTheRunKeepsItsSettings) {
    // The length is given because the text holds a zero byte: 9 bytes for the section line, 10 for
    // RateH and the two control bytes make 21. Without it the array would end after 19, and it is
    // the control bytes that make the write fail.
    const QByteArray binary("[Tarvio]\nRateH=770\n\0\x01", 21);
    store(binary);
    EXPECT_EQ(form.save(goodFields()), Outcome::Stay);
    EXPECT_EQ(dialogs.shown,
              QStringList{"inform <Tarvio> Settings could not be written to " + file.path() + cr +
                          "The settings of this run stay as they were"});
    expectNothingChanged(binary);
}

TEST_F(SettingsFormTest, LanguageButtonsActAtOnce) {
    EXPECT_FALSE(form.chooseLanguage(Language::NotInstalled));
    EXPECT_EQ(settings.spreadsheetLanguage, QStringLiteral("N"));
    EXPECT_TRUE(form.chooseLanguage(Language::English));
    EXPECT_EQ(settings.spreadsheetLanguage, QStringLiteral("E"));
    EXPECT_TRUE(form.chooseLanguage(Language::German));
    EXPECT_EQ(settings.spreadsheetLanguage, QStringLiteral("G"));
    // The callback runs on each choice, so going from English to German reports true a second
    // time.
    EXPECT_EQ(costsEnabled, (QList<bool>{false, true, true}));
    EXPECT_EQ(stored(), QByteArray("<missing>")) << "only saving writes the language";
}

TEST_F(SettingsFormTest, NotInstalledThenCancelKeepsTheChoiceButNotInTheFile) {
    const QByteArray before = "[Tarvio]\nLanguage=G\n";
    store(before);
    // The choice is already in the settings when cancel is called, so agreeing to lose the changes
    // does not undo it.
    form.chooseLanguage(Language::NotInstalled);

    // Cancel closes the two windows in the opposite order to a successful save, and the caller
    // learns the order from the outcome.
    EXPECT_EQ(form.cancel(), Outcome::CloseSettingsThenInfo);

    EXPECT_EQ(dialogs.shown,
              QStringList{"ask [question] <Say what?> Possible changes will not be saved," + cr +
                          "          Do you agree"});
    EXPECT_EQ(settings.spreadsheetLanguage, QStringLiteral("N"));
    EXPECT_EQ(costsEnabled, QList<bool>{false});
    EXPECT_EQ(stored(), before);
}

TEST_F(SettingsFormTest, CancelAnsweredNoStays) {
    dialogs.answerYes = false;
    EXPECT_EQ(form.cancel(), Outcome::Stay);
    EXPECT_EQ(stored(), QByteArray("<missing>"));
}

} // namespace
