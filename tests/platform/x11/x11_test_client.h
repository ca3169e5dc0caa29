/*
 * Creates windows and reads them back over the one connection opened in the constructor; isOpen()
 * has to be true before anything that needs screen_, such as root() or createWindow(). The methods
 * that change a window end in sync(), so the server has handled their requests when they return.
 * What a window manager does in answer comes later, and eventually() waits for that. The readers
 * block for a reply and give a null atom, a null window or an empty list when the request fails.
 */
#pragma once

// A small X client of its own for the tests: it makes plain windows with xcb
// and reads back what other clients did to them. Header only, so that the
// benchmarks can share it.

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

class X11TestClient {
public:
    // xcb_connect returns an object even when it fails, so only the error check tells. The first
    // screen is used, whatever screen the display string names.
    explicit X11TestClient(const QByteArray& display)
        : connection_(xcb_connect(display.constData(), nullptr)) {
        if (!xcb_connection_has_error(connection_))
            screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    // A failed connection has to be released this way too.
    ~X11TestClient() { xcb_disconnect(connection_); }
    X11TestClient(const X11TestClient&) = delete;
    X11TestClient& operator=(const X11TestClient&) = delete;

    bool isOpen() const { return screen_ != nullptr; }
    xcb_connection_t* xcb() const { return connection_; }
    xcb_window_t root() const { return screen_->root; }
    uint32_t screenWhitePixel() const { return screen_->white_pixel; }

    // The 0 for only_if_exists makes the server create an unknown name. Nothing is cached, so each
    // call costs a round trip.
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return atom;
    }

    // An unmapped top-level window that takes the keyboard focus when given it.
    xcb_window_t createWindow(int x, int y, int width, int height, bool overrideRedirect = false,
                              uint32_t eventMask = 0) {
        const xcb_window_t window = xcb_generate_id(connection_);
        // The server reads these values in the order of the mask's bits, lowest first: background,
        // override-redirect, events.
        const uint32_t values[] = {screen_->white_pixel, overrideRedirect ? 1u : 0u, eventMask};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root,
                          static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_icccm_wm_hints_t hints{};
        xcb_icccm_wm_hints_set_input(&hints, 1);
        xcb_icccm_wm_hints_set_normal(&hints);
        xcb_icccm_set_wm_hints(connection_, window, &hints);
        // Without a position hint a window manager would place the window itself.
        xcb_size_hints_t size{};
        // The 1 marks the position as the user's choice, not the program's.
        xcb_icccm_size_hints_set_position(&size, 1, x, y);
        xcb_icccm_size_hints_set_size(&size, 1, width, height);
        xcb_icccm_set_wm_normal_hints(connection_, window, &size);
        sync();
        return window;
    }

    void setProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                     const QByteArray& bytes) {
        // Format 8 makes the length a count of bytes. Empty bytes leave the property present with
        // length 0, which is not the same as deleting it.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                            static_cast<uint32_t>(bytes.size()), bytes.constData());
        sync();
    }
    void setUtf8Name(xcb_window_t window, const QString& title) {
        setProperty(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), title.toUtf8());
    }
    void setLatin1Name(xcb_window_t window, const QString& title) {
        setProperty(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title.toLatin1());
    }
    void setTransientFor(xcb_window_t window, xcb_window_t owner) {
        xcb_icccm_set_wm_transient_for(connection_, window, owner);
        sync();
    }
    // Under a window manager the request is redirected to it, so the window may still be unmapped
    // on return.
    void map(xcb_window_t window) {
        xcb_map_window(connection_, window);
        sync();
    }

    // The property's type and bytes; a null type when it is missing.
    std::pair<xcb_atom_t, QByteArray> property(xcb_window_t window, xcb_atom_t property,
                                               uint32_t maxLongs = 4096) {
        // The limit counts units of four bytes: the default 4096 reads up to 16384 bytes, and a
        // longer value is cut there.
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, window, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, maxLongs),
                                   nullptr);
        if (!reply)
            return {XCB_ATOM_NONE, QByteArray()};
        // The value lies inside the reply, so it is copied before the reply is freed.
        const std::pair<xcb_atom_t, QByteArray> result{
            reply->type, QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                    xcb_get_property_value_length(reply))};
        free(reply);
        return result;
    }
    // The property's type is not checked. Bytes beyond a multiple of four are dropped: 10 bytes
    // give 2 values.
    std::vector<uint32_t> cardinals(xcb_window_t window, const char* name) {
        const auto [type, bytes] = property(window, atom(name));
        std::vector<uint32_t> values(static_cast<size_t>(bytes.size()) / 4);
        if (!values.empty()) // an empty vector's data() may be null, even for no bytes
            memcpy(values.data(), bytes.constData(), values.size() * 4);
        return values;
    }

    // The root's children, topmost first.
    std::vector<xcb_window_t> rootChildrenTopmostFirst() {
        xcb_query_tree_reply_t* reply =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root()), nullptr);
        std::vector<xcb_window_t> children;
        if (reply) {
            const xcb_window_t* data = xcb_query_tree_children(reply);
            children.assign(data, data + xcb_query_tree_children_length(reply));
        }
        free(reply);
        // The server lists children bottom to top, so A, B, C comes back as C, B, A.
        return {children.rbegin(), children.rend()};
    }

    // The root has no parent, so it gives the same null window as a failed query.
    xcb_window_t parent(xcb_window_t window) {
        xcb_query_tree_reply_t* reply =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        const xcb_window_t parentWindow = reply ? reply->parent : xcb_window_t{XCB_WINDOW_NONE};
        free(reply);
        return parentWindow;
    }

    // The result may also be XCB_INPUT_FOCUS_POINTER_ROOT, which is no window's id.
    xcb_window_t inputFocus() {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const xcb_window_t focus = reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
        free(reply);
        return focus;
    }

    // The server handles one client's requests in order, so this reply proves that all earlier
    // ones were handled. The focus itself is not used.
    void sync() {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
};

// Polls until the condition holds, for at most the given time: the server and
// the window manager act on their own schedule.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    // The condition is tested at least once, even with a limit of zero, and once more after the
    // last sleep. A slow condition can overrun the limit, as the clock is read only between tests.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
