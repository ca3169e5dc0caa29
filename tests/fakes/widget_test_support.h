#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

// One QApplication for the whole test program, made on first use.
inline void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "tarvio_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Runs the deletions that unloading a window leaves behind.
inline void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
