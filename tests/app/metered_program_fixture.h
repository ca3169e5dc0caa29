#pragma once

#include "platform/posix/two_slot_state_file.h"
#include "program_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// The real program with a pseudo-terminal as its port and a journal folder of
// its own. The two runs a test may start are ended with the test.
class MeteredProgramFixture : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        port = QString::fromLocal8Bit(ptsname(master));
        ASSERT_TRUE(QDir(home.path()).mkpath("journal"));
        SettingsFile ini(iniPath());
        ASSERT_TRUE(ini.write(settingsSection, "ComPort", port));
        ASSERT_TRUE(ini.write(settingsSection, "File", journalFolder()));
    }
    void TearDown() override {
        for (QProcess* program : {&first, &second}) {
            if (program->state() != QProcess::NotRunning) {
                program->kill();
                program->waitForFinished(5000);
            }
        }
        if (master >= 0)
            close(master);
    }

    QString journalFolder() const { return home.filePath("journal") + '/'; }

    // The newest checkpoint the program wrote, as its next start reads it.
    QByteArray checkpointBytes() const {
        return TwoSlotStateFile(checkpointPath()).read().value_or(QByteArray());
    }
    static bool endsWithin(QProcess& program, int timeoutMs) {
        return program.waitForFinished(timeoutMs) && program.exitStatus() == QProcess::NormalExit &&
               program.exitCode() == 0;
    }

    QProcess first;
    QProcess second;
    int master = -1;
    QString port;
};
