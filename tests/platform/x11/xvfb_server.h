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
#include <xcb/xcb_icccm.h>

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
        connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 65536),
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

inline bool listHolds(xcb_connection_t* connection, xcb_window_t root, const char* list,
                      xcb_window_t window) {
    const std::vector<xcb_window_t> windows = rootWindowList(connection, root, list);
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

inline bool reparented(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
    xcb_query_tree_reply_t* reply =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    const bool framed = reply && reply->parent != root;
    free(reply);
    return framed;
}

inline size_t rootChildCount(xcb_connection_t* connection, xcb_window_t root) {
    xcb_query_tree_reply_t* reply =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    const size_t count = reply ? size_t(xcb_query_tree_children_length(reply)) : 0;
    free(reply);
    return count;
}

} // namespace xvfb_detail

// openbox keeps the stacking list of EWMH; dwm announces itself but keeps only the
// client list; twm knows nothing of EWMH and puts every window into a frame.
enum class WindowManager { None, Openbox, Dwm, Twm };

inline const char* windowManagerName(WindowManager windowManager) {
    switch (windowManager) {
    case WindowManager::None:
        return "none";
    case WindowManager::Openbox:
        return "openbox";
    case WindowManager::Dwm:
        return "dwm";
    case WindowManager::Twm:
        return "twm";
    }
    return "";
}

inline void PrintTo(WindowManager windowManager, std::ostream* out) {
    *out << windowManagerName(windowManager);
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

    // Ends the window manager as a user would, leaving its windows' property
    // values on the root behind.
    void stopWindowManager() { xvfb_detail::stop(windowManager_); }

    // Readies the server for a test run with or without a window manager; the
    // text says what failed, and is empty when all went well.
    std::string prepare(WindowManager windowManager) {
        if (display_.isEmpty())
            return "Xvfb did not start";
        if (windowManager != WindowManager::None && !startWindowManager(windowManager))
            return std::string(windowManagerName(windowManager)) + " did not start";
        return {};
    }

    // Starts the window manager and waits until it manages windows: openbox
    // and dwm announce themselves on the root window a little before they take
    // over the mapping of new windows, so a probe window has to show up as
    // managed (listed, or framed by twm, which announces nothing).
    bool startWindowManager(WindowManager windowManager) {
        const std::string display = "DISPLAY=" + display_.toStdString();
        switch (windowManager) {
        case WindowManager::Openbox:
            windowManager_ = xvfb_detail::spawn({"openbox", "--sm-disable"}, {display});
            break;
        case WindowManager::Dwm:
            windowManager_ = xvfb_detail::spawn({"dwm"}, {display});
            break;
        case WindowManager::Twm:
            // The system's own start-up file, never one in the user's home.
            windowManager_ =
                xvfb_detail::spawn({"twm", "-f", "/etc/X11/twm/system.twmrc"}, {display});
            break;
        case WindowManager::None:
            return true;
        }
        if (windowManager_ <= 0)
            return false;
        xcb_connection_t* connection = xcb_connect(display_.constData(), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const auto managed = [&](xcb_window_t window) {
            switch (windowManager) {
            case WindowManager::Openbox:
                return xvfb_detail::listHolds(connection, root, "_NET_CLIENT_LIST_STACKING",
                                              window);
            case WindowManager::Dwm:
                return xvfb_detail::listHolds(connection, root, "_NET_CLIENT_LIST", window);
            default:
                return xvfb_detail::reparented(connection, root, window);
            }
        };
        bool running = windowManager == WindowManager::Twm;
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
            // twm lets the user place a window without a position of its own,
            // holding the whole server meanwhile.
            xcb_size_hints_t position{};
            xcb_icccm_size_hints_set_position(&position, 1, 0, 0);
            xcb_icccm_set_wm_normal_hints(connection, probe, &position);
            for (int i = 0; i < 20 && !managing && !xcb_connection_has_error(connection); ++i) {
                // A window mapped before the take-over stays unmanaged: map it
                // anew, and give the window manager time to take it, since a
                // window unmapped while being taken is let go again.
                xcb_unmap_window(connection, probe);
                xcb_map_window(connection, probe);
                xcb_flush(connection);
                for (int j = 0; j < 50 && !managing; ++j) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    managing = managed(probe);
                }
            }
            // The next client may be given the probe's window id: until the
            // window manager has let go of the probe, it would take that
            // client's first window for the probe and give it the probe's place.
            // twm lists nothing: its frame of the probe goes with the probe.
            const size_t framed = xvfb_detail::rootChildCount(connection, root);
            xcb_destroy_window(connection, probe);
            xcb_flush(connection);
            for (int i = 0; i < 500 && managing && !xcb_connection_has_error(connection); ++i) {
                if (windowManager == WindowManager::Twm
                        ? xvfb_detail::rootChildCount(connection, root) < framed
                        : !managed(probe))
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
