#pragma once

#include <ostream>

// A throw-away X server for one test fixture or benchmark, optionally with a
// window manager. Header only, so that the benchmarks can share it.

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace xvfb_detail {

inline pid_t spawn(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& extraEnvironment) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environmentText(extraEnvironment);
    for (char** entry = environ; *entry; ++entry)
        environmentText.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environmentText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

inline void stop(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

// The windows listed in a window-typed property of the root window.
inline std::vector<xcb_window_t> rootWindowList(xcb_connection_t* connection, xcb_window_t root,
                                                const char* name) {
    std::vector<xcb_window_t> windows;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    if (!atom)
        return windows;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 4096),
        nullptr);
    if (property) {
        const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(property));
        windows.assign(first, first + xcb_get_property_value_length(property) / 4);
    }
    free(property);
    free(atom);
    return windows;
}

inline bool windowManagerCheckSet(xcb_connection_t* connection, xcb_window_t root) {
    return rootWindowList(connection, root, "_NET_SUPPORTING_WM_CHECK").size() == 1;
}

inline bool clientListHolds(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
    const std::vector<xcb_window_t> windows =
        rootWindowList(connection, root, "_NET_CLIENT_LIST_STACKING");
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

} // namespace xvfb_detail

enum class WindowManager { None, Openbox };

inline void PrintTo(WindowManager windowManager, std::ostream* out) {
    *out << (windowManager == WindowManager::None ? "no window manager" : "openbox");
}

class XvfbServer {
public:
    // Starts Xvfb on a free display; display() is empty when that failed.
    XvfbServer() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
        server_ = xvfb_detail::spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-nolisten",
                                      "tcp", "-screen", "0", "1280x1024x24"},
                                     {});
        close(pipeFds[1]);
        display_ = readDisplay(pipeFds[0]);
        close(pipeFds[0]);
    }
    ~XvfbServer() {
        xvfb_detail::stop(windowManager_);
        xvfb_detail::stop(server_);
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const QByteArray& display() const { return display_; }

    // Readies the server for a test run with or without a window manager; the
    // text says what failed, and is empty when all went well.
    std::string prepare(WindowManager windowManager) {
        if (display_.isEmpty())
            return "Xvfb did not start";
        if (windowManager == WindowManager::Openbox && !startWindowManager())
            return "openbox did not start";
        return {};
    }

    // Starts openbox and waits until it manages windows: it announces itself on
    // the root window a little before it takes over the mapping of new windows,
    // so a probe window has to show up in its client list.
    bool startWindowManager() {
        windowManager_ =
            xvfb_detail::spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_.toStdString()});
        if (windowManager_ <= 0)
            return false;
        xcb_connection_t* connection = xcb_connect(display_.constData(), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        bool running = false;
        for (int i = 0; i < 500 && !running && !xcb_connection_has_error(connection); ++i) {
            running = xvfb_detail::windowManagerCheckSet(connection, root);
            if (!running)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        bool managing = false;
        if (running) {
            const xcb_window_t probe = xcb_generate_id(connection);
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 10, 10, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
            for (int i = 0; i < 500 && !managing && !xcb_connection_has_error(connection); ++i) {
                // A window mapped before the take-over stays unmanaged: map it anew.
                xcb_unmap_window(connection, probe);
                xcb_map_window(connection, probe);
                xcb_flush(connection);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                managing = xvfb_detail::clientListHolds(connection, root, probe);
                if (!managing)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // The next client may be given the probe's window id: until openbox
            // has let go of the probe, it would take that client's first window
            // for the probe and give it the probe's place and size.
            xcb_destroy_window(connection, probe);
            xcb_flush(connection);
            for (int i = 0; i < 500 && managing && !xcb_connection_has_error(connection); ++i) {
                if (!xvfb_detail::clientListHolds(connection, root, probe))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        xcb_disconnect(connection);
        return managing;
    }

private:
    // Xvfb writes the display number it chose to the descriptor, then a newline.
    static QByteArray readDisplay(int fd) {
        QByteArray number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!number.endsWith('\n') && std::chrono::steady_clock::now() < deadline) {
            pollfd wanted{fd, POLLIN, 0};
            if (poll(&wanted, 1, 100) <= 0)
                continue;
            char buffer[16];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            number.append(buffer, got);
        }
        if (!number.endsWith('\n'))
            return QByteArray();
        return ':' + number.trimmed();
    }

    pid_t server_ = 0;
    pid_t windowManager_ = 0;
    QByteArray display_;
};
