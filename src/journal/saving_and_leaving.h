#pragma once

#include "journal/open_period.h"
#include "platform/clock.h"
#include "platform/dos_paths.h"
#include "platform/file_system.h"
#include "platform/formats.h"
#include "platform/user_dialogs.h"
#include "settings/program_settings.h"
#include "settings/settings_file.h"

#include <functional>

// What saving and leaving work with.
struct SavingContext {
    FileSystem& files;
    const Formats& formats;
    const ProgramSettings& settings;
    const SettingsFile& settingsFile;
    UserDialogs& dialogs;
    // Leaving has journalled or discarded everything of the period, before the
    // settings are written: nothing of it is left to recover.
    std::function<void()> periodSettled = {};
    // Names the journal's folder in messages; none: the path alone.
    const DosPaths* dosPaths = nullptr;
    // The time and the texts shown after a question was answered, when the
    // meter may have counted on; none: those given when leaving began.
    const Clock* clock = nullptr;
    std::function<JournalRecordTexts()> shownTexts = {};
};

// The main window's top and left edges in twips, as written on the way out.
struct WindowPosition {
    int topTwips = 0;
    int leftTwips = 0;
};

enum class LeaveWay {
    ExitButton,  // "&Exit": LastRun written as its whole-day part
    CloseWindow, // any other close: LastRun written in full, and only with costs waiting
    // Ended from outside (a signal, the end of the session): as CloseWindow
    // with the costs kept, asking nothing.
    FromOutside,
};

enum class LeaveOutcome {
    Leave,
    Stay,
    // Leave, though lines could not be written: the checkpoint keeps them
    // for the next start.
    LeaveUnwritten,
};

inline const QString exitQuestion = QStringLiteral("Exit without saving costs to file?");
inline const QString exitQuestionTitle = QStringLiteral("Exit Tarvio");

// "Sa&ve": closes the cost period at the current time of day when costs are
// waiting. A line the journal refuses is not lost: the user is told, and the
// counters stay so that a later save can write them.
void saveCosts(OpenPeriod period, const SavingContext& context, const QDateTime& now);

// "&Exit" and closing the main window: the question, the last journal line,
// then Top, Left and LastRun. Stay only when a journal line could not be
// written and the user chose not to leave without it; from outside nobody is
// asked, and such lines are left to the checkpoint. Where info.ini refuses a
// key, the user is told once (never when ended from outside), and the program
// leaves all the same.
LeaveOutcome leaveProgram(LeaveWay way, OpenPeriod period, const SavingContext& context,
                          const QDateTime& now, WindowPosition position);
