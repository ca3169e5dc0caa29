#pragma once

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_window_reads.h"

#include <optional>
#include <unordered_map>
#include <vector>

// What walks have learnt of the desktop's windows, kept for the next walks
// for as long as nothing about it changes: each window read is watched for
// changes of its properties and for its end, and the root for its children
// coming, going, showing and hiding, and every such event drops or mends
// exactly what it makes stale. The server sends the events of a change before
// the reply to any later request, so once a walk has read the reply to its
// first request and taken the events that came before it, what is kept is
// what a fresh read would tell. The root is watched for its lists too, and
// every window that a walk looks into for a frame's client for what it holds:
// a walk that finds nothing changed since the last one, once it has taken
// every event that has arrived, would find what that walk found, without
// asking anything.
class X11WindowWatch {
public:
    explicit X11WindowWatch(X11Connection& connection) : connection_(connection) {}
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    // Takes every event that has arrived, so nothing stale is used. Gives the
    // number of the last of our requests that the server had handled when it
    // made the newest event that changed what is kept: a reply to a request
    // of that number or later did not see that change.
    std::optional<unsigned int> takeEvents();
    // Forgets everything and stops watching, so that no events pile up for
    // us while no walk runs.
    void stop();
    // Forgets and stops watching the windows that this walk did not ask about.
    void endWalk();
    // Watches the root before a walk asks it anything, so that whatever
    // changes after its replies is told.
    void watchRoot();
    // A window that a walk looks into for the client window in a frame: its
    // children and its properties are watched before it is asked about.
    void watchInFrame(xcb_window_t window);

    struct RootChildState {
        bool mapped = false;
        bool overrideRedirect = false;
    };
    // Whether each root child is mapped and override-redirect, in the order
    // given; a child that has gone is nullopt. Asks the server only about the
    // children it does not know yet.
    std::vector<std::optional<RootChildState>>
    rootChildStates(const std::vector<xcb_window_t>& children);
    // Where rootChildStates would ask the server, these requests are sent
    // ahead, so that their round trip overlaps another one.
    void askRootChildStates(const std::vector<xcb_window_t>& children);

    // Whether the window manager's check window names itself, as a running
    // window manager's does: asked of the server once, then known until the
    // window ends or any of its properties changes. Keeps it watched.
    bool managerCheckHolds(xcb_window_t check);

    // What the walks read of the window, where it has not changed since;
    // nullptr otherwise.
    const WindowRead* knownRead(xcb_window_t window) const;
    // The type of WM_NAME of a known window, where it was learnt after the
    // walk, which does not ask it where _NET_WM_NAME gives the title.
    void learnWmNameType(xcb_window_t window, xcb_atom_t type);

    // A title that we wrote, unchecked: the window's read becomes what it
    // now holds, and the property changes that the writes cause are not taken
    // for the client's own. An error of one of the writes drops the read.
    // Nothing is kept of a window that the walks do not know: false then.
    struct OwnWrite {
        xcb_atom_t property = XCB_ATOM_NONE;
        unsigned int sequence = 0;
    };
    bool wroteTitle(xcb_window_t window, const TitleRead& title,
                    const std::vector<OwnWrite>& writes);

    // The client window a frame holds, where an earlier walk found one and
    // the client has been watched since.
    std::optional<xcb_window_t> clientInFrame(xcb_window_t frame);
    void rememberClientInFrame(xcb_window_t frame, xcb_window_t client);

    // Counts every change of what is kept: every event but our own writes'
    // echoes and changes of properties that no walk reads, every read
    // asked of the server, everything forgotten. A walk that finds the count
    // as the last walk left them would find everything as it did.
    uint64_t changes() const { return changes_; }

    // Reads of many windows, as WindowBatch gives them: windows known already
    // are not asked again; the others are watched before they are read.
    class Batch {
    public:
        explicit Batch(X11WindowWatch& watch) : watch_(watch), fresh_(watch.connection_) {}
        void add(xcb_window_t window);
        void reserve(size_t windows) { known_.reserve(windows); }
        std::vector<WindowRead> read();
        void discard() {
            fresh_.discard();
            known_.clear();
        }

    private:
        X11WindowWatch& watch_;
        WindowBatch fresh_;
        std::vector<std::optional<WindowRead>> known_; // nullopt: asked of the server
    };

private:
    void watch(xcb_window_t window, uint32_t events);
    void take(const xcb_generic_event_t& event);
    void forgetWindow(xcb_window_t window);
    void forgetFramesHolding(xcb_window_t client);
    // True where the change leaves what a walk would find as it was: one of
    // our own writes, or a property that no walk reads.
    bool takePropertyChange(const xcb_property_notify_event_t& notify);
    bool isWalkedRootProperty(xcb_atom_t property) const;
    bool wasOwnWrite(xcb_window_t window, xcb_atom_t property);
    void takeError(const xcb_generic_error_t& error);
    void selectEvents(xcb_window_t window, uint32_t mask);
    void readPendingStates();

    X11Connection& connection_;
    bool rootWatched_ = false;
    // Each watched window with the number of the latest walk that asked
    // about it, so that a walk finds the ones it left out without a set of
    // its own to fill, and the events selected on it.
    struct Watched {
        uint64_t walk = 0;
        uint32_t events = 0;
    };
    std::unordered_map<xcb_window_t, Watched> watched_;
    uint64_t walk_ = 0;
    uint64_t changes_ = 0;
    std::unordered_map<xcb_window_t, WindowRead> reads_;
    std::unordered_map<xcb_window_t, RootChildState> rootChildren_;
    std::vector<std::pair<xcb_window_t, xcb_get_window_attributes_cookie_t>> pendingStates_;
    std::unordered_map<xcb_window_t, xcb_window_t> frameClients_;
    std::unordered_map<xcb_window_t, std::vector<OwnWrite>> ownWrites_;
    xcb_window_t confirmedCheck_ = XCB_WINDOW_NONE;
};
