#include "platform/x11/x11_window_watch.h"

#include <algorithm>

namespace {

// What a watched window tells: a change of any property (its titles, its
// owner, WM_STATE) and its end or its move into another parent.
constexpr uint32_t windowEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
// A window looked into for the client window in a frame tells besides of its
// children: one taken in, let go, made, ended, shown, hidden or restacked.
constexpr uint32_t frameEvents = windowEvents | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
// What the root tells of its children (made, shown, hidden, moved away,
// restacked, ended) and of its lists.
constexpr uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;

} // namespace

// An event carries the number of the last of our requests that the server had
// handled when it made the event.
std::optional<unsigned int> X11WindowWatch::takeEvents() {
    std::optional<unsigned int> newestChange;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.xcb())) {
        const uint64_t before = changes_;
        take(*event);
        if (changes_ != before)
            newestChange = event->full_sequence;
        free(event);
    }
    return newestChange;
}

void X11WindowWatch::take(const xcb_generic_event_t& event) {
    // Until the root is watched, what it tells may come from an earlier
    // watch and be older than what a read will find.
    const xcb_window_t root = rootWatched_ ? connection_.root() : xcb_window_t{XCB_WINDOW_NONE};
    switch (event.response_type & 0x7f) {
    case 0:
        ++changes_;
        takeError(reinterpret_cast<const xcb_generic_error_t&>(event));
        break;
    case XCB_PROPERTY_NOTIFY:
        if (!takePropertyChange(reinterpret_cast<const xcb_property_notify_event_t&>(event)))
            ++changes_;
        break;
    case XCB_CIRCULATE_NOTIFY:
        // A child raised to the top or lowered to the bottom.
        ++changes_;
        break;
    case XCB_DESTROY_NOTIFY: {
        ++changes_;
        const auto& notify = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        forgetWindow(notify.window);
        watched_.erase(notify.window);
        rootChildren_.erase(notify.window);
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        ++changes_;
        const auto& notify = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        // Told by the root when a child leaves or joins it, by the window
        // itself when a window manager takes it into a frame or lets it go.
        if (notify.event == root) {
            if (notify.parent == root)
                rootChildren_[notify.window] = RootChildState{false, notify.override_redirect != 0};
            else
                rootChildren_.erase(notify.window);
        }
        forgetFramesHolding(notify.window);
        break;
    }
    case XCB_CREATE_NOTIFY: {
        ++changes_;
        const auto& notify = reinterpret_cast<const xcb_create_notify_event_t&>(event);
        if (root != XCB_WINDOW_NONE && notify.parent == root)
            rootChildren_[notify.window] = RootChildState{false, notify.override_redirect != 0};
        break;
    }
    case XCB_MAP_NOTIFY: {
        ++changes_;
        const auto& notify = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        if (notify.event == root)
            rootChildren_[notify.window] = RootChildState{true, notify.override_redirect != 0};
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        ++changes_;
        const auto& notify = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
        const auto known = rootChildren_.find(notify.window);
        if (notify.event == root && known != rootChildren_.end())
            known->second.mapped = false;
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        ++changes_;
        const auto& notify = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        const auto known = rootChildren_.find(notify.window);
        if (notify.event == root && known != rootChildren_.end())
            known->second.overrideRedirect = notify.override_redirect != 0;
        break;
    }
    default:
        // Keyboard mapping changes and the like: nothing learnt of a window.
        break;
    }
}

// Only the properties that a walk reads change what it finds: window managers
// change others (_NET_WM_STATE, _NET_WM_VISIBLE_NAME) on their own, often in
// answer to a title that we wrote.
bool X11WindowWatch::takePropertyChange(const xcb_property_notify_event_t& notify) {
    if (notify.window == connection_.root())
        return !isWalkedRootProperty(notify.atom);
    if (notify.atom == connection_.atom(X11Atom::NetSupportingWmCheck)) {
        if (notify.window == confirmedCheck_)
            confirmedCheck_ = XCB_WINDOW_NONE;
        return false;
    }
    if (notify.atom == connection_.atom(X11Atom::WmState)) {
        forgetFramesHolding(notify.window);
        return false;
    }
    const bool readFrom = notify.atom == connection_.atom(X11Atom::NetWmName) ||
                          notify.atom == XCB_ATOM_WM_NAME ||
                          notify.atom == XCB_ATOM_WM_TRANSIENT_FOR;
    if (!readFrom || wasOwnWrite(notify.window, notify.atom))
        return true;
    reads_.erase(notify.window);
    return false;
}

// The root's other properties (the active window, the current desktop) change
// as the user works, and no walk reads them.
bool X11WindowWatch::isWalkedRootProperty(xcb_atom_t property) const {
    return property == connection_.atom(X11Atom::NetSupportingWmCheck) ||
           property == connection_.atom(X11Atom::NetClientListStacking) ||
           property == connection_.atom(X11Atom::NetClientList);
}

// The first change of a property after our write of it is ours, or the
// client's just before ours, which ours then replaced: either way the
// property holds what we wrote. Any later change is the client's.
bool X11WindowWatch::wasOwnWrite(xcb_window_t window, xcb_atom_t property) {
    const auto own = ownWrites_.find(window);
    if (own == ownWrites_.end())
        return false;
    std::vector<OwnWrite>& writes = own->second;
    const auto write = std::find_if(writes.begin(), writes.end(), [property](const OwnWrite& w) {
        return w.property == property;
    });
    if (write == writes.end())
        return false;
    writes.erase(write);
    if (writes.empty())
        ownWrites_.erase(own);
    return true;
}

// Errors of requests about windows that have gone come here too; only one of
// our own title writes makes what is kept of its window unsure.
void X11WindowWatch::takeError(const xcb_generic_error_t& error) {
    for (const auto& [window, writes] : ownWrites_) {
        for (const OwnWrite& write : writes) {
            if (write.sequence == error.full_sequence) {
                forgetWindow(window);
                return;
            }
        }
    }
}

bool X11WindowWatch::wroteTitle(xcb_window_t window, const TitleRead& title,
                                const std::vector<OwnWrite>& writes) {
    const auto known = reads_.find(window);
    if (known == reads_.end())
        return false;
    known->second.title = title;
    std::vector<OwnWrite>& own = ownWrites_[window];
    own.insert(own.end(), writes.begin(), writes.end());
    return true;
}

void X11WindowWatch::forgetWindow(xcb_window_t window) {
    ++changes_;
    if (window == confirmedCheck_)
        confirmedCheck_ = XCB_WINDOW_NONE;
    reads_.erase(window);
    ownWrites_.erase(window);
    frameClients_.erase(window);
    forgetFramesHolding(window);
}

void X11WindowWatch::forgetFramesHolding(xcb_window_t client) {
    std::erase_if(frameClients_, [client](const auto& frame) { return frame.second == client; });
}

void X11WindowWatch::selectEvents(xcb_window_t window, uint32_t mask) {
    xcb_change_window_attributes(connection_.xcb(), window, XCB_CW_EVENT_MASK, &mask);
}

void X11WindowWatch::watch(xcb_window_t window, uint32_t events) {
    const auto [watched, isNew] = watched_.try_emplace(window, Watched{walk_, 0});
    watched->second.walk = walk_;
    if ((watched->second.events | events) == watched->second.events)
        return;
    watched->second.events |= events;
    selectEvents(window, watched->second.events);
}

void X11WindowWatch::watchInFrame(xcb_window_t window) {
    watch(window, frameEvents);
}

void X11WindowWatch::watchRoot() {
    if (rootWatched_)
        return;
    selectEvents(connection_.root(), rootEvents);
    rootWatched_ = true;
}

void X11WindowWatch::stop() {
    ++changes_;
    for (const auto& [window, watched] : watched_)
        selectEvents(window, 0);
    if (rootWatched_)
        selectEvents(connection_.root(), 0);
    // Ended by the time this returns, for every other client to see.
    connection_.sync();
    for (const auto& [window, cookie] : pendingStates_)
        xcb_discard_reply(connection_.xcb(), cookie.sequence);
    pendingStates_.clear();
    rootWatched_ = false;
    watched_ = {};
    reads_ = {};
    rootChildren_ = {};
    frameClients_ = {};
    ownWrites_ = {};
    confirmedCheck_ = XCB_WINDOW_NONE;
    // What came before the selections ended is stale with what it was about.
    connection_.discardEvents();
}

void X11WindowWatch::endWalk() {
    std::vector<xcb_window_t> unasked;
    for (const auto& [window, watched] : watched_)
        if (watched.walk != walk_)
            unasked.push_back(window);
    for (const xcb_window_t window : unasked) {
        selectEvents(window, 0);
        watched_.erase(window);
        forgetWindow(window);
    }
    ++walk_;
    if (!unasked.empty()) {
        // A desktop that shrank gives back the room its windows took here.
        std::unordered_map<xcb_window_t, Watched>(watched_).swap(watched_);
        std::unordered_map<xcb_window_t, WindowRead>(reads_).swap(reads_);
    }
}

void X11WindowWatch::askRootChildStates(const std::vector<xcb_window_t>& children) {
    watchRoot();
    for (const xcb_window_t child : children)
        if (!rootChildren_.contains(child))
            pendingStates_.emplace_back(child, xcb_get_window_attributes(connection_.xcb(), child));
}

void X11WindowWatch::readPendingStates() {
    // In the order asked: xcb searches the replies read out of order one by one.
    for (const auto& [child, cookie] : pendingStates_) {
        xcb_generic_error_t* error = nullptr;
        const XcbReply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(connection_.xcb(), cookie, &error));
        free(error);
        ++changes_;
        if (reply)
            rootChildren_[child] = RootChildState{reply->map_state != XCB_MAP_STATE_UNMAPPED,
                                                  reply->override_redirect != 0};
    }
    pendingStates_.clear();
}

std::vector<std::optional<X11WindowWatch::RootChildState>>
X11WindowWatch::rootChildStates(const std::vector<xcb_window_t>& children) {
    // What was asked ahead is read first, so that it is not asked again.
    readPendingStates();
    askRootChildStates(children);
    readPendingStates();
    std::vector<std::optional<RootChildState>> states;
    states.reserve(children.size());
    for (const xcb_window_t child : children) {
        const auto known = rootChildren_.find(child);
        states.push_back(known != rootChildren_.end() ? std::optional(known->second)
                                                      : std::nullopt);
    }
    return states;
}

bool X11WindowWatch::managerCheckHolds(xcb_window_t check) {
    watch(check, windowEvents);
    if (check == confirmedCheck_)
        return true;
    const xcb_atom_t checkAtom = connection_.atom(X11Atom::NetSupportingWmCheck);
    const std::vector<uint32_t> named =
        readCardinals(connection_, requestProperty(connection_, check, checkAtom, XCB_ATOM_WINDOW));
    if (named != std::vector<uint32_t>{check})
        return false;
    confirmedCheck_ = check;
    return true;
}

const WindowRead* X11WindowWatch::knownRead(xcb_window_t window) const {
    const auto known = reads_.find(window);
    return known != reads_.end() ? &known->second : nullptr;
}

void X11WindowWatch::learnWmNameType(xcb_window_t window, xcb_atom_t type) {
    const auto known = reads_.find(window);
    if (known != reads_.end())
        known->second.title.wmNameType = type;
}

std::optional<xcb_window_t> X11WindowWatch::clientInFrame(xcb_window_t frame) {
    const auto known = frameClients_.find(frame);
    if (known == frameClients_.end())
        return std::nullopt;
    return known->second;
}

void X11WindowWatch::rememberClientInFrame(xcb_window_t frame, xcb_window_t client) {
    // Only a client watched before the search began would have told of a
    // move out of its frame since.
    if (watched_.contains(client))
        frameClients_[frame] = client;
    ++changes_;
}

void X11WindowWatch::Batch::add(xcb_window_t window) {
    watch_.watch(window, windowEvents);
    const auto known = watch_.reads_.find(window);
    if (known != watch_.reads_.end()) {
        known_.push_back(known->second);
        return;
    }
    known_.push_back(std::nullopt);
    fresh_.add(window);
}

std::vector<WindowRead> X11WindowWatch::Batch::read() {
    std::vector<WindowRead> fresh = fresh_.read();
    std::vector<WindowRead> reads;
    reads.reserve(known_.size());
    auto next = fresh.begin();
    for (std::optional<WindowRead>& known : known_) {
        if (known) {
            reads.push_back(std::move(*known));
            continue;
        }
        ++watch_.changes_;
        if (!next->gone)
            watch_.reads_[next->id] = *next;
        reads.push_back(std::move(*next++));
    }
    known_.clear();
    return reads;
}
