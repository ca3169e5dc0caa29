#pragma once

#include "platform/file_system.h"
#include "platform/user_dialogs.h"
#include "settings/program_settings.h"
#include "settings/settings_file.h"

#include <QString>
#include <functional>
#include <optional>

// The texts of the settings window's fields, declared in the order the load
// fills them; the settings layout table names the control of each.
struct SettingsFieldTexts {
    QString hourlyRate;       // RateL
    QString daytimeExtraRate; // Rateh
    QString excelPath;        // excel
    QString chartMacroPath;   // Macro
    QString reportMacroPath;  // Macro1
    QString comPort;          // Text1
    QString exchangeRate;     // kurs
    QString dataDirectory;    // fname

    friend bool operator==(const SettingsFieldTexts&, const SettingsFieldTexts&) = default;
};

// The logic of the settings window "Defaults". The window holds the widgets and
// forwards its load and each control's event here.
class SettingsForm {
public:
    // Option1, Option2 and Option3 of the frame "Excel is".
    enum class Language { German, English, NotInstalled };

    // What the window does after a button. Saving closes INFO first, leaving
    // by "&Cancel" closes the settings window first.
    enum class Outcome { Stay, CloseInfoThenSettings, CloseSettingsThenInfo };

    struct Loaded {
        SettingsFieldTexts fields;
        // Nothing for a language other than "G", "E" and "N": the window keeps
        // its initial selection.
        std::optional<Language> selectedLanguage;
        bool spreadsheetFieldsEnabled = true; // excel, Macro and Macro1
    };

    // setCostsEnabled enables or disables the main window's "&Costs" button.
    SettingsForm(ProgramSettings& settings, const SettingsFile& file, FileSystem& files,
                 UserDialogs& dialogs, std::function<void(bool)> setCostsEnabled);

    // The load step, afresh from the settings at every opening.
    Loaded load() const;

    // A language button acts at once, and "&Cancel" does not undo it. Returns
    // whether excel, Macro and Macro1 are enabled.
    bool chooseLanguage(Language language);

    // "&Save": checks the paths and then the numbers, telling the user of the
    // first that fails; then writes the keys and takes the fields into the
    // settings. Stay whenever anything failed: the settings are then unchanged.
    Outcome save(const SettingsFieldTexts& fields);

    // "&Cancel": asks whether the changes may be dropped.
    Outcome cancel();

private:
    struct Amounts;

    bool pathsPass(const SettingsFieldTexts& fields);
    std::optional<Amounts> amountsOf(const SettingsFieldTexts& fields);
    bool writeKeys(const SettingsFieldTexts& fields, const Amounts& amounts);
    void apply(const SettingsFieldTexts& fields, const Amounts& amounts);

    ProgramSettings& settings_;
    const SettingsFile& file_;
    FileSystem& files_;
    UserDialogs& dialogs_;
    std::function<void(bool)> setCostsEnabled_;
};
