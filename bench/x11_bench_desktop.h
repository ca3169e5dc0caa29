#pragma once

// A throw-away X server per window manager, holding as many mapped top-level
// windows as a benchmark asks for. Shared by the walk and tick benchmarks.

#include "platform/x11/x11_test_client.h"
#include "platform/x11/xvfb_server.h"

#include <map>
#include <memory>

class BenchDesktop {
public:
    static BenchDesktop& of(WindowManager windowManager) {
        static std::map<WindowManager, std::unique_ptr<BenchDesktop>> desktops;
        std::unique_ptr<BenchDesktop>& desktop = desktops[windowManager];
        if (!desktop)
            desktop.reset(new BenchDesktop(windowManager));
        return *desktop;
    }

    // A desktop of its own, for programs measured side by side.
    static std::unique_ptr<BenchDesktop> own(WindowManager windowManager) {
        return std::unique_ptr<BenchDesktop>(new BenchDesktop(windowManager));
    }

    // Empty when the server and its window manager are ready.
    const std::string& problem() const { return problem_; }
    const QByteArray& display() const { return server_.display(); }
    X11TestClient& client() { return *client_; }
    WindowManager windowManager() const { return windowManager_; }

    // Every window has both title properties, as most programs set them, but
    // the client windows, which have WM_NAME only: the 51st and the 151st, or
    // with clientEvery one in every clientEvery windows.
    void holdWindows(size_t count, size_t clientEvery = 0) {
        xcb_connection_t* c = client_->xcb();
        if (clientEvery != clientEvery_) {
            // Made anew, so that each window has the kind its place calls for.
            holdWindows(0, clientEvery_);
            clientEvery_ = clientEvery;
        }
        while (windows_.size() > count) {
            xcb_destroy_window(c, windows_.back());
            windows_.pop_back();
        }
        const xcb_atom_t netWmName = client_->atom("_NET_WM_NAME");
        const xcb_atom_t utf8 = client_->atom("UTF8_STRING");
        while (windows_.size() < count) {
            const size_t n = windows_.size();
            const xcb_window_t window = xcb_generate_id(c);
            const uint32_t values[] = {client_->screenWhitePixel()};
            xcb_create_window(c, XCB_COPY_FROM_PARENT, window, client_->root(),
                              int16_t(10 + n % 500), int16_t(10 + n % 400), 100, 80, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                              XCB_CW_BACK_PIXEL, values);
            const QByteArray name = isClient(n)
                                        ? clientTitle.toByteArray()
                                        : QByteArray("Window ") + QByteArray::number(qulonglong(n));
            if (!isClient(n)) {
                const QByteArray utf8Name = QStringLiteral("%1 – Editor").arg(n).toUtf8();
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmName, utf8, 8,
                                    uint32_t(utf8Name.size()), utf8Name.constData());
            }
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                                8, uint32_t(name.size()), name.constData());
            xcb_map_window(c, window);
            windows_.push_back(window);
            if (n % 256 == 0)
                client_->sync();
        }
        client_->sync();
        if (windowManager_ == WindowManager::Openbox || windowManager_ == WindowManager::Dwm) {
            const char* list = windowManager_ == WindowManager::Openbox
                                   ? "_NET_CLIENT_LIST_STACKING"
                                   : "_NET_CLIENT_LIST";
            eventually(
                [&] {
                    return xvfb_detail::rootWindowList(c, client_->root(), list).size() ==
                           windows_.size();
                },
                std::chrono::seconds(900)); // openbox takes minutes to manage thousands
        }
    }

    // The client windows' titles as they were before anything marked them.
    void unmarkClientWindows() {
        for (size_t n = 0; n < windows_.size(); ++n)
            if (isClient(n))
                xcb_change_property(client_->xcb(), XCB_PROP_MODE_REPLACE, windows_[n],
                                    XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                    uint32_t(clientTitle.size()), clientTitle.constData());
        client_->sync();
    }

private:
    static constexpr QByteArrayView clientTitle = "WinCIM + Terminal";

    bool isClient(size_t n) const {
        return clientEvery_ == 0 ? n == 50 || n == 150 : n % clientEvery_ == 0;
    }

    explicit BenchDesktop(WindowManager windowManager) : windowManager_(windowManager) {
        problem_ = server_.prepare(windowManager);
        if (problem_.empty())
            client_ = std::make_unique<X11TestClient>(server_.display());
        if (problem_.empty() && !client_->isOpen())
            problem_ = "no connection to Xvfb";
    }

    WindowManager windowManager_;
    XvfbServer server_;
    std::string problem_;
    std::unique_ptr<X11TestClient> client_;
    std::vector<xcb_window_t> windows_;
    size_t clientEvery_ = 0;
};
