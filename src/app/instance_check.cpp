/*
 * Tries for the one-instance lock and turns the outcome into a yes, or a no with an exit code.
 */
#include "app/instance_check.h"

#include "layouts/forms/message_boxes.h"
#include "platform/posix/single_instance.h"
#include "platform/x11/x11_display_check.h"

#include <QApplication>
#include <cstdio>

namespace {

int reportNoLock(int& argc, char** argv, const QString& failure) {
    std::fprintf(stderr, "%s\n", qPrintable(failure));
    // Without a display a QApplication could not start, so standard error has to do.
    if (!x11UnavailableMessage().isEmpty())
        return 1;
    // Must come before the QApplication, which picks its platform when constructed. This one can
    // be local because main returns without making another.
    useX11ForOwnWindows();
    QApplication app(argc, argv);
    MessageBoxes().inform(failure + QStringLiteral("\rIt cannot tell whether it runs already, "
                                                   "so it ends."),
                          QString(), UserDialogs::Icon::Stop);
    return 1;
}

} // namespace

bool mayRun(int& argc, char** argv, int& exitCode) {
    // Held until the process ends: the lock goes with it.
    static SingleInstanceLock instance;
    // exitCode is set only on a refusal; on success it keeps the caller's value.
    switch (instance.tryAcquire()) {
    case SingleInstanceLock::Result::Acquired:
        return true;
    case SingleInstanceLock::Result::HeldByAnother:
        exitCode = 0;
        return false;
    case SingleInstanceLock::Result::Unavailable:
        exitCode = reportNoLock(argc, argv, instance.failure());
        return false;
    }
    return false;
}
