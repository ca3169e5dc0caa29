/*
 * Loads the network drives module through ProgramModules from lists of folders and checks both the
 * returned pointer and the error text. The same module is then reached through
 * NetworkDrivesOnDemand, which has to answer a connection exactly once whether or not the module
 * can be loaded. Those later tests share connectBadLetter, which makes one call and hands back the
 * code, the number of callbacks and what became of the password.
 */
#include "fakes/qt_printers.h"
#include "platform/connection_codes.h"
#include "platform/network_drives_module.h"
#include "platform/network_drives_on_demand.h"
#include "platform/program_modules.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

const QString builtModules = QStringLiteral(TARVIO_MODULES_DIR);

// A folder with a file of the module's name that is no library at all.
struct BrokenModuleFolder {
    // The QFile is closed when the constructor ends, so the text is on disk before a test looks
    // into the folder.
    BrokenModuleFolder() {
        QFile file(folder.filePath(networkDrivesModuleFile));
        if (file.open(QIODevice::WriteOnly))
            file.write("not a library\n");
    }
    QTemporaryDir folder;
};

TEST(ProgramModules, TheModuleIsTakenFromTheFirstFolderThatHasIt) {
    const QTemporaryDir empty;
    // The empty folder comes first: a pass shows that a folder without the file is skipped and the
    // search goes on to builtModules.
    const ProgramModules modules({empty.path(), builtModules});
    QString error;
    auto* module = modules.load<NetworkDrivesModule>(networkDrivesModuleFile, error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    // Loaded again, it is the same module.
    EXPECT_EQ(modules.load<NetworkDrivesModule>(networkDrivesModuleFile, error), module);
}

TEST(ProgramModules, AMissingBrokenOrForeignModuleIsRefusedWithItsReason) {
    const QTemporaryDir empty;
    const BrokenModuleFolder broken;
    // The second row lists builtModules after the broken folder: a file that is there but cannot
    // be loaded ends the search, although a good one follows. Only the start of a reason is
    // compared, as the loader's own words come after it there.
    struct Case {
        const char* name;
        QStringList folders;
        QString file;
        QString reasonStart;
    } cases[] = {
        {"missing",
         {empty.path()},
         networkDrivesModuleFile,
         QStringLiteral("The module tarvio_network_drives.so is in none of the folders ") +
             empty.path()},
        {"not a library",
         {broken.folder.path(), builtModules},
         networkDrivesModuleFile,
         QStringLiteral("The module %1 cannot be loaded: ")
             .arg(broken.folder.filePath(networkDrivesModuleFile))},
        {"another module",
         {builtModules},
         QStringLiteral("tarvio_history.so"),
         QStringLiteral("The module tarvio_history.so is not the one this version of Tarvio "
                        "needs.")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QString error;
        EXPECT_EQ(ProgramModules(row.folders).load<NetworkDrivesModule>(row.file, error), nullptr);
        EXPECT_TRUE(error.startsWith(row.reasonStart)) << error.toStdString();
    }
}

// The answer of one connection, and the password as the call left it.
struct Answer {
    // Empty until the callback runs, so a call without an answer cannot equal a code by chance.
    std::optional<int> code;
    int calls = 0;
    QString passwordAfter;
};

// Needs drives that answer before addConnection returns, as the callback refers to the local
// answer. The password is a named variable so that its content can be read after the call.
Answer connectBadLetter(NetworkDrives& drives) {
    Answer answer;
    QString password = QStringLiteral("secret");
    drives.addConnection(QStringLiteral("\\\\srv\\share"), password, QStringLiteral("9:"),
                         [&answer](int code) {
                             answer.code = code;
                             ++answer.calls;
                         });
    answer.passwordAfter = password;
    return answer;
}

TEST(NetworkDrivesOnDemand, TheModulesDrivesAnswerTheConnection) {
    const QTemporaryDir driveFolder;
    NetworkDrivesOnDemand drives(ProgramModules({builtModules}), driveFolder.path());
    const Answer answer = connectBadLetter(drives);
    // This code can only come from the loaded module: without one, the same call gives
    // moduleMissing, as the next test shows.
    EXPECT_EQ(answer.code, ConnectionCode::badLocalName);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.passwordAfter.isEmpty());
}

TEST(NetworkDrivesOnDemand, WithoutTheModuleEveryConnectionAnswersModuleMissing) {
    const QTemporaryDir empty;
    const BrokenModuleFolder broken;
    for (const QString& folder : {empty.path(), broken.folder.path()}) {
        SCOPED_TRACE(folder.toStdString());
        NetworkDrivesOnDemand drives(ProgramModules({folder}), empty.path());
        // The second attempt uses the same object: a load that failed once must still lead to an
        // answer and a cleared password.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Answer answer = connectBadLetter(drives);
            EXPECT_EQ(answer.code, ConnectionCode::moduleMissing);
            EXPECT_EQ(answer.calls, 1);
            EXPECT_TRUE(answer.passwordAfter.isEmpty());
        }
    }
}

} // namespace
