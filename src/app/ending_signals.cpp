/*
 * Carries a signal from its handler into the event loop: the handler writes a byte to one end of a
 * socket pair, and a notifier on the other end leads to readPending, which emits endRequested.
 */
#include "app/ending_signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One pair for the one program; the handler may touch nothing else.
int signalPipe[2] = {-1, -1};
constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT};

void noteSignal(int number) {
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const char byte = char(number);
    // A full pipe already holds a request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

bool install() {
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and the read loop stops
    // once it is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : endingSignals)
        if (::sigaction(number, &action, nullptr) != 0)
            return false;
    return true;
}

} // namespace

EndingSignals::EndingSignals(QObject* parent) : QObject(parent) {
    // The pipe is shared, so a second object installs nothing and does not watch.
    if (signalPipe[0] >= 0 || !install())
        return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndingSignals::readPending);
}

EndingSignals::~EndingSignals() {
    if (!notifier_)
        return;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int number : endingSignals)
        ::sigaction(number, &standard, nullptr);
}

void EndingSignals::readPending() {
    char buffer[16];
    bool any = false;
    // Empties the pipe, so several waiting signals give one request.
    while (::read(signalPipe[0], buffer, sizeof buffer) > 0)
        any = true;
    if (any)
        emit endRequested();
}
