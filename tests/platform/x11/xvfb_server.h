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
#include <filesystem>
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

// The window's parent; none once the window is gone.
inline xcb_window_t parentOf(xcb_connection_t* connection, xcb_window_t window) {
    xcb_query_tree_reply_t* reply =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    const xcb_window_t parent = reply ? reply->parent : xcb_window_t{XCB_WINDOW_NONE};
    free(reply);
    return parent;
}

inline bool reparented(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
    const xcb_window_t parent = parentOf(connection, window);
    return parent != XCB_WINDOW_NONE && parent != root;
}

} // namespace xvfb_detail

// openbox keeps the stacking list of EWMH; dwm announces itself but keeps only the
// client list; twm knows nothing of EWMH and puts every window into a frame.
// The desktops' own: GNOME's mutter, KDE's kwin_x11 and Xfce's xfwm4, each on
// a session bus of its own; sway, a Wayland compositor whose X11 windows are
// XWayland's, run headless by an unprivileged user (it refuses root).
enum class WindowManager { None, Openbox, Dwm, Twm, Mutter, Kwin, Xfwm4, Sway };

// The window managers that a machine may lack: a test skips, with the reason,
// where one of them cannot start.
inline bool desktopWindowManager(WindowManager windowManager) {
    return windowManager >= WindowManager::Mutter;
}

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
    case WindowManager::Mutter:
        return "mutter";
    case WindowManager::Kwin:
        return "kwin";
    case WindowManager::Xfwm4:
        return "xfwm4";
    case WindowManager::Sway:
        return "sway";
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
        for (pid_t& helper : helpers_)
            xvfb_detail::stop(helper);
        xvfb_detail::stop(windowManager_);
        xvfb_detail::stop(sessionBus_);
        xvfb_detail::stop(server_);
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Under sway, XWayland's display.
    const QByteArray& display() const { return display_; }
    // Where the window manager runs with a session bus of its own, its address.
    const std::string& sessionBus() const { return sessionBusAddress_; }
    // Lines added to sway's configuration; set before prepare.
    void addSwayConfiguration(const std::string& line) { swayLines_ += line + "\n"; }
    // The desktop's own settings folder (XDG_CONFIG_HOME), where it has one.
    std::string configFolder() const {
        return folder_.empty() ? std::string() : folder_ + "/config";
    }
    // sway's IPC socket, for swaymsg.
    std::string swaySocket() const {
        if (folder_.empty())
            return {};
        for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/runtime"))
            if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0)
                return entry.path().string();
        return {};
    }

    // sway's Wayland socket, by its full path.
    std::string waylandSocket() const {
        if (folder_.empty())
            return {};
        for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/runtime")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos)
                return entry.path().string();
        }
        return {};
    }

    // Starts a program beside the window manager, on its display and session
    // bus (a panel, say); it ends with the server, or when stopped.
    pid_t startBeside(const std::vector<std::string>& arguments) {
        helpers_.push_back(xvfb_detail::spawn(arguments, sessionEnvironment()));
        return helpers_.back();
    }
    void stopBeside(pid_t pid) {
        for (pid_t& helper : helpers_)
            if (helper == pid)
                xvfb_detail::stop(helper);
    }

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
        if (windowManager == WindowManager::Sway && !startSway())
            return false;
        if (windowManager >= WindowManager::Mutter && windowManager <= WindowManager::Xfwm4 &&
            !startSessionBus())
            return false;
        const std::string display = "DISPLAY=" + display_.toStdString();
        switch (windowManager) {
        case WindowManager::Mutter:
            windowManager_ = xvfb_detail::spawn({"mutter", "--x11", "--replace", "--sm-disable"},
                                                sessionEnvironment());
            break;
        case WindowManager::Kwin:
            windowManager_ = xvfb_detail::spawn({"kwin_x11", "--replace"}, sessionEnvironment());
            break;
        case WindowManager::Xfwm4:
            windowManager_ = xvfb_detail::spawn({"xfwm4", "--replace", "--compositor=off"},
                                                sessionEnvironment());
            break;
        case WindowManager::Sway:
            break;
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
            case WindowManager::Sway:
                return xvfb_detail::listHolds(connection, root, "_NET_CLIENT_LIST_STACKING",
                                              window);
            // xfwm4 writes its stacking list only once it restacks.
            case WindowManager::Mutter:
            case WindowManager::Kwin:
            case WindowManager::Xfwm4:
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
            // (Counting the root's children does not tell: twm may still be
            // making windows of its own when it frames the probe.)
            const xcb_window_t frame = xvfb_detail::parentOf(connection, probe);
            xcb_destroy_window(connection, probe);
            xcb_flush(connection);
            for (int i = 0; i < 500 && managing && !xcb_connection_has_error(connection); ++i) {
                if (windowManager == WindowManager::Twm
                        ? xvfb_detail::parentOf(connection, frame) == XCB_WINDOW_NONE
                        : !managed(probe))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        xcb_disconnect(connection);
        return managing;
    }

private:
    std::vector<std::string> sessionEnvironment() const {
        std::vector<std::string> environment{"DISPLAY=" + display_.toStdString(),
                                             "QT_QPA_PLATFORM=xcb"};
        if (!sessionBusAddress_.empty())
            environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + sessionBusAddress_);
        if (const std::string wayland = waylandSocket(); !wayland.empty())
            environment.push_back("WAYLAND_DISPLAY=" + wayland);
        if (!folder_.empty()) {
            environment.push_back("XDG_RUNTIME_DIR=" + folder_ + "/runtime");
            environment.push_back("XDG_CONFIG_HOME=" + folder_ + "/config");
            environment.push_back("XDG_CACHE_HOME=" + folder_ + "/cache");
            environment.push_back("HOME=" + folder_);
        }
        return environment;
    }

    // A folder of the desktop's own: its runtime folder, its settings, its bus.
    bool makeFolder() {
        if (!folder_.empty())
            return true;
        char name[] = "/tmp/tarvio-desktop-XXXXXX";
        if (!mkdtemp(name))
            return false;
        folder_ = name;
        for (const char* sub : {"/runtime", "/config", "/cache"})
            std::filesystem::create_directory(folder_ + sub);
        std::filesystem::permissions(folder_ + "/runtime", std::filesystem::perms::owner_all);
        return true;
    }

    bool startSessionBus() {
        if (!makeFolder())
            return false;
        sessionBusAddress_ = "unix:path=" + folder_ + "/bus";
        sessionBus_ = xvfb_detail::spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                          "--address=" + sessionBusAddress_},
                                         {});
        for (int i = 0; i < 250 && sessionBus_ > 0; ++i) {
            if (std::filesystem::exists(folder_ + "/bus"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // sway, headless, as an unprivileged user where we are root: XWayland then
    // lets root in by name, and says which display it is.
    bool startSway() {
        if (!makeFolder())
            return false;
        const bool root = geteuid() == 0;
        const std::string displayFile = folder_ + "/display";
        const std::string config = folder_ + "/config/sway";
        {
            FILE* file = fopen(config.c_str(), "w");
            if (!file)
                return false;
            fprintf(file, "xwayland enable\n%sexec sh -c '%s echo \"$DISPLAY\" > %s'\n",
                    swayLines_.c_str(), root ? "xhost +si:localuser:root >/dev/null 2>&1;" : "",
                    displayFile.c_str());
            fclose(file);
        }
        std::vector<std::string> command{"sway", "-c", config};
        if (root) {
            constexpr uid_t nobody = 65534;
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_all |
                                                      std::filesystem::perms::others_exec |
                                                      std::filesystem::perms::others_read);
            std::filesystem::permissions(config, std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::others_read);
            if (chown(displayFile.substr(0, displayFile.rfind('/')).c_str(), nobody, nobody) ||
                chown((folder_ + "/runtime").c_str(), nobody, nobody))
                return false;
            command.insert(command.begin(),
                           {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        }
        windowManager_ = xvfb_detail::spawn(
            command, {"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman",
                      "XDG_RUNTIME_DIR=" + folder_ + "/runtime", "HOME=" + folder_,
                      "PATH=/usr/local/bin:/usr/bin:/bin", "WAYLAND_DISPLAY=", "DISPLAY="});
        for (int i = 0; i < 500 && windowManager_ > 0; ++i) {
            std::string shown;
            if (FILE* file = fopen(displayFile.c_str(), "r")) {
                char line[64] = {};
                if (fgets(line, sizeof line, file))
                    shown = line;
                fclose(file);
            }
            if (!shown.empty() && shown.back() == '\n') {
                shown.pop_back();
                display_ = QByteArray::fromStdString(shown);
                return !display_.isEmpty();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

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
    pid_t sessionBus_ = 0;
    std::vector<pid_t> helpers_;
    std::string folder_;
    std::string sessionBusAddress_;
    std::string swayLines_;
    QByteArray display_;
};
