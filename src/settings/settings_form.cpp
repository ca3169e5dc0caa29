/*
 * Holds what the settings window does on load, language choice, save and cancel, without touching
 * a widget. A save passes through four stages, paths, amounts, profile file and shared settings,
 * and each starts only when the one before it succeeded. The amounts travel between the stages as
 * texts of hundredths, so the file and the running program get the same rounded figures. The
 * language takes another route: chooseLanguage puts it into the shared settings at once, and the
 * next save takes it from there to the file.
 */
#include "settings/settings_form.h"

#include "platform/dos_paths.h"
#include "settings/hundredths_text.h"
#include "settings/load_settings.h"

namespace {

const QChar lineBreak = QChar(13);
const QString germanCode = QStringLiteral("G");
const QString englishCode = QStringLiteral("E");
const QString notInstalledCode = QStringLiteral("N");

QString message(const QString& firstText, const QString& fieldText, const QString& hint) {
    return firstText + fieldText + lineBreak + hint;
}

bool endsWithSeparator(const QString& path) {
    return path.endsWith(u'\\') || path.endsWith(u'/');
}

// True for "c:\" or "c:/", but not for "c:" alone or "c:\data\".
bool isDriveRoot(const QString& path) {
    return path.size() == 3 && beginsWithDriveLetter(path) && endsWithSeparator(path);
}

// A file check: the pattern must match an ordinary file. A text ending in a
// backslash names a directory, yet as a pattern it would match the files in it.
bool fileExists(FileSystem& files, const QString& text) {
    if (text.isEmpty() || endsWithSeparator(text))
        return false;
    return !files.matchingEntries(text, FileSystem::EntryKinds::FilesOnly).isEmpty();
}

// The directory check lists the directory itself, not what is in it, so an
// empty data directory passes with its backslash as well as without. A drive
// root has no name to list it by; it passes when its drive leads to a folder.
bool directoryExists(FileSystem& files, const QString& text) {
    if (text.isEmpty())
        return false;
    // "C:\" keeps its first two characters, is lowered and gets its backslash again, so the check
    // asks for "c:\".
    if (isDriveRoot(text) || isDriveName(text))
        return files.directoryExists(text.left(2).toLower() + u'\\');
    QString pattern = text;
    // "c:\data\" is looked up as "c:\data", an entry of its parent, which is why an empty
    // directory is found too.
    if (endsWithSeparator(pattern) && !isDriveRoot(pattern))
        pattern.chop(1);
    return !files.matchingEntries(pattern, FileSystem::EntryKinds::FilesAndDirectories).isEmpty();
}

} // namespace

// The three amounts after checking and before use. A rate of 7.70 is held as "770", the form
// writeKeys stores and apply divides by 100.
struct SettingsForm::Amounts {
    QString daytimeExtraRate; // hundredths, as written
    QString hourlyRate;
    QString exchangeRate;
};

// The settings, file, file system and dialogs are kept as references and must outlive the form.
// The callback may be empty.
SettingsForm::SettingsForm(ProgramSettings& settings, const SettingsFile& file, FileSystem& files,
                           UserDialogs& dialogs, std::function<void(bool)> setCostsEnabled)
    : settings_(settings), file_(file), files_(files), dialogs_(dialogs),
      setCostsEnabled_(std::move(setCostsEnabled)) {}

SettingsForm::Loaded SettingsForm::load() const {
    Loaded loaded;
    SettingsFieldTexts& fields = loaded.fields;
    fields.hourlyRate = plainDecimalText(settings_.hourlyRate);
    fields.daytimeExtraRate = plainDecimalText(settings_.daytimeExtraRate);
    fields.excelPath = settings_.excelPath;
    fields.chartMacroPath = settings_.chartMacroPath;
    fields.reportMacroPath = settings_.reportMacroPath;
    fields.comPort = settings_.comPort;
    fields.exchangeRate = plainDecimalText(settings_.exchangeRate);
    fields.dataDirectory = settings_.dataDirectory;

    const QString& language = settings_.spreadsheetLanguage;
    // The codes are compared with regard to case, so "g" selects no language.
    if (language == germanCode)
        loaded.selectedLanguage = Language::German;
    else if (language == englishCode)
        loaded.selectedLanguage = Language::English;
    else if (language == notInstalledCode)
        loaded.selectedLanguage = Language::NotInstalled;
    // Only "N" disables the spreadsheet fields. An unknown code such as "X" selects nothing, yet
    // leaves them enabled.
    loaded.spreadsheetFieldsEnabled = language != notInstalledCode;
    return loaded;
}

// Changes the shared settings but not the file; the choice lasts beyond this run only once a save
// has written it.
bool SettingsForm::chooseLanguage(Language language) {
    const bool installed = language != Language::NotInstalled;
    settings_.spreadsheetLanguage = language == Language::German    ? germanCode
                                    : language == Language::English ? englishCode
                                                                    : notInstalledCode;
    // Calling an empty std::function would throw, so a form built without a callback skips this
    // step.
    if (setCostsEnabled_)
        setCostsEnabled_(installed);
    return installed;
}

SettingsForm::Outcome SettingsForm::save(const SettingsFieldTexts& fields) {
    if (!pathsPass(fields))
        return Outcome::Stay;
    const std::optional<Amounts> amounts = amountsOf(fields);
    // The order within the condition matters: amounts is read only where it holds a value, and
    // writing starts only after all three numbers have passed.
    if (!amounts || !writeKeys(fields, *amounts))
        return Outcome::Stay;
    // Reached only when every key is written, so the running program takes over no field that the
    // file did not accept.
    apply(fields, *amounts);
    return Outcome::CloseInfoThenSettings;
}

// Drops nothing itself, since typed texts reach the settings through save alone; the answer just
// decides whether the windows close.
SettingsForm::Outcome SettingsForm::cancel() {
    const QString question = QStringLiteral("Possible changes will not be saved,") + lineBreak +
                             QStringLiteral("          Do you agree");
    return dialogs_.askYesNo(question, QStringLiteral("Say what?")) ? Outcome::CloseSettingsThenInfo
                                                                    : Outcome::Stay;
}

bool SettingsForm::pathsPass(const SettingsFieldTexts& fields) {
    // Hands found back unchanged after telling the user of a failure. That lets the && chain below
    // stop at the first bad path, so one save shows at most one path message.
    const auto passes = [this](bool found, const QString& fieldText, const QString& firstText,
                               const QString& hint) {
        if (!found)
            dialogs_.inform(message(firstText, fieldText, hint));
        return found;
    };
    // Each check lists its entries only once the ones before it have passed.
    return passes(fileExists(files_, fields.excelPath), fields.excelPath,
                  QStringLiteral("Excel not present at "),
                  QStringLiteral("Specify full File like c:\\excel\\excel.exe")) &&
           passes(fileExists(files_, fields.chartMacroPath), fields.chartMacroPath,
                  QStringLiteral("Macro not present at "),
                  QStringLiteral("Specify full File like c:\\excel\\costs.xlm")) &&
           passes(fileExists(files_, fields.reportMacroPath), fields.reportMacroPath,
                  QStringLiteral("Macro not present at "),
                  QStringLiteral("Specify full File like c:\\excel\\costsr.xlm")) &&
           passes(directoryExists(files_, fields.dataDirectory), fields.dataDirectory,
                  QStringLiteral("Directory does not exist "),
                  QStringLiteral("Specify directory like c:\\excel\\"));
}

// Turns the three number fields into hundredths, one after the other. Each has its own early
// return, so a save with several bad numbers names only the first: daytime extra, then hourly
// rate, then exchange rate.
std::optional<SettingsForm::Amounts> SettingsForm::amountsOf(const SettingsFieldTexts& fields) {
    const auto amount = [this](const QString& text, const QString& label, const QString& example) {
        std::optional<QString> hundredths = hundredthsText(text);
        if (!hundredths)
            dialogs_.inform(label + QStringLiteral(" is not a number") + lineBreak +
                            QStringLiteral("Enter a number like ") + example);
        return hundredths;
    };
    const auto daytime =
        amount(fields.daytimeExtraRate, QStringLiteral("Daytime extra $:"), QStringLiteral("7.70"));
    if (!daytime)
        return std::nullopt;
    const auto hourly =
        amount(fields.hourlyRate, QStringLiteral("Rate in $:"), QStringLiteral("16.00"));
    if (!hourly)
        return std::nullopt;
    const auto exchange =
        amount(fields.exchangeRate, QStringLiteral("Exchange Rate:"), QStringLiteral("1.68"));
    if (!exchange)
        return std::nullopt;
    // Filled by position, so the order must follow the declaration of Amounts. All three are
    // QStrings, and a swapped pair would compile without complaint.
    return Amounts{*daytime, *hourly, *exchange};
}

// Stores the keys one at a time. The first failure ends the loop, so the user gets one message and
// not one for each remaining key.
bool SettingsForm::writeKeys(const SettingsFieldTexts& fields, const Amounts& amounts) {
    // "RateH" takes the daytime extra and "RateL" the hourly rate; swapping them would exchange
    // the two prices at the next start. The language comes from the settings and not from the
    // fields, because chooseLanguage has already put it there.
    const std::pair<QString, QString> keys[] = {
        {QStringLiteral("RateH"), amounts.daytimeExtraRate},
        {QStringLiteral("RateL"), amounts.hourlyRate},
        {QStringLiteral("kurs"), amounts.exchangeRate},
        {QStringLiteral("Excel"), fields.excelPath},
        {QStringLiteral("Macro"), fields.chartMacroPath},
        {QStringLiteral("Macro1"), fields.reportMacroPath},
        {QStringLiteral("File"), fields.dataDirectory},
        {QStringLiteral("Language"), settings_.spreadsheetLanguage},
        {QStringLiteral("ComPort"), fields.comPort},
    };
    for (const auto& [key, value] : keys) {
        if (!writeSetting(settingsSection, key, value, file_)) {
            dialogs_.inform(QStringLiteral("Settings could not be written to ") + file_.path() +
                            lineBreak +
                            QStringLiteral("The settings of this run stay as they were"));
            return false;
        }
    }
    return true;
}

void SettingsForm::apply(const SettingsFieldTexts& fields, const Amounts& amounts) {
    // The stored hundredths, so the running meter uses what the next start reads.
    settings_.comPort = fields.comPort;
    // "1600" becomes 16.00 dollars per hour; likewise "168" gives an exchange rate of 1.68.
    settings_.hourlyRate = amounts.hourlyRate.toDouble() / 100;
    settings_.daytimeExtraRate = amounts.daytimeExtraRate.toDouble() / 100;
    settings_.excelPath = fields.excelPath;
    settings_.chartMacroPath = fields.chartMacroPath;
    settings_.reportMacroPath = fields.reportMacroPath;
    settings_.exchangeRate = amounts.exchangeRate.toDouble() / 100;
    settings_.dataDirectory = fields.dataDirectory;
    // The journal path has no field and no key in writeKeys. It is derived from the data
    // directory, so this line must follow the assignment above or it would still point into the
    // old directory.
    settings_.journalPath = journalPathIn(settings_.dataDirectory);
}
