#pragma once

#include "app/program_windows.h"
#include "fakes/fake_services.h"
#include "fakes/qt_printers.h"
#include "fakes/widget_test_support.h"

// The program's windows on fakes, with the named formats of one locale. The
// main window is made with them, so the application must be there first.
struct ProgramWindowsOnFakes : FakeServices {
    explicit ProgramWindowsOnFakes(const QLocale& locale = QLocale(QLocale::English,
                                                                   QLocale::UnitedStates))
        : FakeServices((ensureApplication(), locale)),
          windows(services(), settingsFile, autostart()) {}
    ~ProgramWindowsOnFakes() {
        windows.unloadAll();
        runDeferredDeletes();
    }

    ProgramWindows windows;
};
