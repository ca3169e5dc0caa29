#pragma once

#include "app/program_windows.h"
#include "fakes/fake_services.h"
#include "fakes/qt_printers.h"
#include "fakes/widget_test_support.h"

// The program's windows on fakes, with the named formats of one locale and the
// build tree's modules. The main window is made with them, so the application
// must be there first.
struct ProgramWindowsOnFakes : FakeServices {
    explicit ProgramWindowsOnFakes(
        const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates),
        ProgramModules modules = ProgramModules({QStringLiteral(TARVIO_MODULES_DIR)}))
        : FakeServices((ensureApplication(), locale)),
          windows(services(), settingsFile, autostart(), std::move(modules)) {}
    ~ProgramWindowsOnFakes() {
        windows.unloadAll();
        runDeferredDeletes();
    }

    ProgramWindows windows;
};
