#pragma once

#include "fakes/fake_services.h"
#include "fakes/qt_printers.h"
#include "fakes/widget_test_support.h"
#include "meter/ui/program_windows.h"

// The window hub on fakes, with the named formats of one locale.
struct ProgramWindowsOnFakes : FakeServices {
    explicit ProgramWindowsOnFakes(const QLocale& locale = QLocale(QLocale::English,
                                                                   QLocale::UnitedStates))
        : FakeServices(locale), windows(services()) {
        ensureApplication();
    }
    ~ProgramWindowsOnFakes() {
        windows.unloadAll();
        runDeferredDeletes();
    }

    ProgramWindows windows;
};
