/*
 * Runs a private Xvfb as a child process and drives the windows on it through xcb. The server side
 * forks, then learns the chosen display from a pipe; display() is meaningful only after start()
 * returned true. The driver side connects to that display, finds windows by polling the children
 * of the root window, and sends key events through XTEST. The driver's other methods use the
 * connection unchecked, so connected() has to be asked first.
 */
#include "x_test_display.h"

#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xtest.h>

namespace {

constexpr int startTimeoutMs = 15000;
constexpr int pollIntervalMs = 50;

// Reads the display number that Xvfb writes once it accepts connections.
std::optional<int> readDisplayNumber(int fd) {
    // The number may arrive in pieces, so text is gathered until the newline; "12\n" then gives
    // 12, as atoi stops at the newline.
    std::string text;
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < startTimeoutMs) {
        pollfd waiting{fd, POLLIN, 0};
        // The short wait lets the loop look at the overall time limit again; a timeout and an
        // interrupted poll both just go round once more.
        if (::poll(&waiting, 1, pollIntervalMs) <= 0)
            continue;
        char buffer[32];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0)
            return std::nullopt; // Xvfb ended
        text.append(buffer, size_t(count));
        if (text.find('\n') != std::string::npos)
            return std::atoi(text.c_str());
    }
    return std::nullopt;
}

} // namespace

XvfbServer::~XvfbServer() {
    stop();
}

void XvfbServer::stop() {
    // The guard matters because kill() with -1 would signal every process it may reach. Resetting
    // pid_ makes a second stop(), such as the destructor's, do nothing.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

bool XvfbServer::start() {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return false;
    const std::string writeFd = std::to_string(pipeFds[1]);
    pid_ = ::fork();
    if (pid_ < 0)
        return false;
    if (pid_ == 0) {
        ::close(pipeFds[0]);
        // Only stdout and stderr are silenced. The pipe's write end stays open across exec, and
        // its number is passed as the -displayfd argument.
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        ::execlp("Xvfb", "Xvfb", "-displayfd", writeFd.c_str(), "-screen", "0", "1024x768x24",
                 "-dpi", "96", "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent's write end is closed by now, so the child's exit shows as end of file. If Xvfb
    // is missing, the child leaves with 127 and this returns at once instead of after 15 seconds.
    const std::optional<int> number = readDisplayNumber(pipeFds[0]);
    ::close(pipeFds[0]);
    // pid_ stays set on this path, so stop() or the destructor still ends and reaps a server that
    // was too slow.
    if (!number)
        return false;
    display_ = QStringLiteral(":%1").arg(*number);
    return true;
}

XTestDriver::XTestDriver(const QString& display) {
    int screenNumber = 0;
    connection_ = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    // A failed connection is still an object that must be released; the null left behind is what
    // connected() reports.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // The screens can only be walked one by one. For a display such as ":5" the screen number is 0
    // and the first one is used.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
    symbols_ = xcb_key_symbols_alloc(connection_);
}

XTestDriver::~XTestDriver() {
    if (symbols_)
        xcb_key_symbols_free(symbols_);
    if (connection_)
        xcb_disconnect(connection_);
}

QString XTestDriver::titleOf(xcb_window_t window) {
    // The length is counted in units of four bytes, so 256 reads at most 1024 bytes of title. The
    // value has no terminating zero, hence the explicit length below.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                               nullptr);
    if (!reply)
        return {};
    const QString title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                            xcb_get_property_value_length(reply));
    free(reply);
    return title;
}

bool XTestDriver::isViewable(xcb_window_t window) {
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr);
    // A window can vanish between the tree query and this one; the reply is then null, which
    // counts as not viewable, and free() accepts null.
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return viewable;
}

// Looks only at direct children of the root, once and without waiting; a failed query counts as no
// windows.
int XTestDriver::countWindows(const QString& title) {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
    if (!tree)
        return 0;
    int count = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        if (isViewable(children[i]) && titleOf(children[i]) == title)
            ++count;
    free(tree);
    return count;
}

std::optional<xcb_window_t> XTestDriver::waitForWindow(const QString& title, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Each round asks for a fresh tree, the first without delay. A timeout of zero or less returns
    // nothing without looking.
    while (elapsed.elapsed() < timeoutMs) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        std::optional<xcb_window_t> found;
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
                if (isViewable(children[i]) && titleOf(children[i]) == title)
                    found = children[i];
            free(tree);
        }
        if (found)
            return found;
        QThread::msleep(pollIntervalMs);
    }
    return std::nullopt;
}

void XTestDriver::focus(xcb_window_t window) {
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    // xcb queues requests that have no reply, so without the flush the focus change could stay in
    // the buffer.
    xcb_flush(connection_);
}

void XTestDriver::fakeKey(xcb_keysym_t key, bool down) {
    // Takes the first keycode that carries the symbol and presses no modifier, so a symbol that
    // needs Shift arrives as its key's unshifted one. A symbol on no key is skipped silently.
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, key);
    if (!codes)
        return;
    xcb_test_fake_input(connection_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0],
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    free(codes);
    xcb_flush(connection_);
    QThread::msleep(20); // lets the client see press and release as apart
}

void XTestDriver::press(xcb_keysym_t key) {
    fakeKey(key, true);
    fakeKey(key, false);
}

void XTestDriver::pressAlt(xcb_keysym_t letter) {
    constexpr xcb_keysym_t altLeft = 0xffe9;
    // Alt must stay down around the whole letter: Alt down, letter down, letter up, Alt up. With
    // the pause after each event this takes at least 80 ms.
    fakeKey(altLeft, true);
    press(letter);
    fakeKey(altLeft, false);
}
