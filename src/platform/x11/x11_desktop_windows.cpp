#include "platform/x11/x11_desktop_windows.h"

#include "platform/x11/compound_text.h"
#include "platform/x11/wm_name_encoding.h"
#include "platform/x11/x11_topmost_keeper.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <malloc.h>
#include <optional>
#include <unordered_set>

namespace {

// How deep below a root child the walk looks for the client window that a
// window manager's frame holds.
constexpr int maxFrameDepth = 3;

// A walk much smaller than the largest one since the heap was last trimmed
// hands the memory of that one back to the system.
constexpr size_t largeWalk = 1000;
constexpr size_t shrinkFactor = 4;

// What the walks learnt is kept while they come at least this often, as
// while metering; then nothing more is watched until the next walk.
constexpr std::chrono::seconds idleBeforeForgetting{20};

struct RootChild {
    xcb_window_t id = XCB_WINDOW_NONE;
    bool mapped = false;
    bool overrideRedirect = false; // menus and tooltips: no client windows
};

std::vector<uint32_t> readChildren(X11Connection& connection, xcb_query_tree_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(connection.xcb(), cookie, &error));
    free(error);
    if (!reply)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    return std::vector<uint32_t>(children, children + xcb_query_tree_children_length(reply.get()));
}

// The root's children topmost first; a child that has gone is left out.
std::vector<RootChild> rootChildrenOf(X11WindowWatch& watch,
                                      const std::vector<uint32_t>& bottomFirst) {
    const std::vector<std::optional<X11WindowWatch::RootChildState>> states =
        watch.rootChildStates(bottomFirst);
    std::vector<RootChild> children;
    children.reserve(bottomFirst.size());
    for (size_t i = bottomFirst.size(); i-- > 0;)
        if (states[i])
            children.push_back(
                RootChild{bottomFirst[i], states[i]->mapped, states[i]->overrideRedirect});
    return children;
}

bool anyMappedClientWindow(const std::vector<RootChild>& children) {
    return std::any_of(children.begin(), children.end(), [](const RootChild& child) {
        return child.mapped && !child.overrideRedirect;
    });
}

// Looks inside the given frames, one level at a time for all of them together,
// for the first window that carries WM_STATE: the client window that a
// reparenting window manager put there (ICCCM). Gives XCB_WINDOW_NONE for a
// frame without one.
std::vector<xcb_window_t> searchFrames(X11Connection& connection, X11WindowWatch& watch,
                                       const std::vector<xcb_window_t>& frames) {
    std::vector<xcb_window_t> clients(frames.size(), XCB_WINDOW_NONE);
    std::vector<std::vector<xcb_window_t>> levels(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        levels[i] = {frames[i]};
    for (int depth = 0;; ++depth) {
        std::vector<std::vector<xcb_get_property_cookie_t>> states(frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            for (const xcb_window_t window : levels[i]) {
                // A client taken into it or marked later is told then.
                watch.watchInFrame(window);
                states[i].push_back(
                    requestPropertyType(connection, window, connection.atom(X11Atom::WmState)));
            }
        }
        bool searching = false;
        for (size_t i = 0; i < frames.size(); ++i) {
            for (size_t j = 0; j < states[i].size(); ++j) {
                const bool isClient = readPropertyType(connection, states[i][j]) != XCB_ATOM_NONE;
                if (isClient && clients[i] == XCB_WINDOW_NONE)
                    clients[i] = levels[i][j];
            }
            if (clients[i] != XCB_WINDOW_NONE)
                levels[i].clear();
            searching = searching || !levels[i].empty();
        }
        if (!searching || depth == maxFrameDepth)
            break;
        std::vector<std::vector<xcb_query_tree_cookie_t>> trees(frames.size());
        for (size_t i = 0; i < frames.size(); ++i)
            for (const xcb_window_t window : levels[i])
                trees[i].push_back(xcb_query_tree(connection.xcb(), window));
        for (size_t i = 0; i < frames.size(); ++i) {
            std::vector<xcb_window_t> next;
            for (const xcb_query_tree_cookie_t tree : trees[i]) {
                const std::vector<uint32_t> children = readChildren(connection, tree);
                next.insert(next.end(), children.rbegin(), children.rend());
            }
            levels[i] = std::move(next);
        }
    }
    return clients;
}

// The client window in each frame: known from earlier walks, or searched.
std::vector<xcb_window_t> clientsInFrames(X11Connection& connection, X11WindowWatch& watch,
                                          const std::vector<xcb_window_t>& frames) {
    std::vector<xcb_window_t> clients(frames.size(), XCB_WINDOW_NONE);
    std::vector<xcb_window_t> unknown;
    std::vector<size_t> unknownAt;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (const std::optional<xcb_window_t> client = watch.clientInFrame(frames[i])) {
            clients[i] = *client;
        } else {
            unknown.push_back(frames[i]);
            unknownAt.push_back(i);
        }
    }
    const std::vector<xcb_window_t> found = searchFrames(connection, watch, unknown);
    for (size_t j = 0; j < found.size(); ++j) {
        clients[unknownAt[j]] = found[j];
        if (found[j] != XCB_WINDOW_NONE)
            watch.rememberClientInFrame(unknown[j], found[j]);
    }
    return clients;
}

// The root's children in stacking order where no window manager lists its
// windows: a child that carries WM_STATE or a title is a top-level window
// itself; in any other child a reparenting window manager (twm) may keep the
// client window in a frame, which then stands in the frame's place.
std::vector<WindowRead> readTree(X11Connection& connection, X11WindowWatch& watch,
                                 const std::vector<RootChild>& children) {
    X11WindowWatch::Batch batch(watch);
    batch.reserve(children.size());
    for (const RootChild& child : children)
        batch.add(child.id);
    const std::vector<WindowRead> reads = batch.read();
    std::vector<size_t> framed;
    std::vector<xcb_window_t> frames;
    for (size_t i = 0; i < children.size(); ++i) {
        if (reads[i].title.hasNoTitle()) {
            framed.push_back(i);
            frames.push_back(children[i].id);
        }
    }
    const std::vector<xcb_window_t> clients = clientsInFrames(connection, watch, frames);
    X11WindowWatch::Batch inFrames(watch);
    for (const xcb_window_t client : clients)
        if (client != XCB_WINDOW_NONE)
            inFrames.add(client);
    const std::vector<WindowRead> clientReads = inFrames.read();

    std::vector<WindowRead> windows;
    windows.reserve(children.size());
    size_t frame = 0;
    size_t client = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const bool isFrame = frame < framed.size() && framed[frame] == i;
        if (isFrame && clients[frame++] != XCB_WINDOW_NONE)
            windows.push_back(clientReads[client++]);
        else if (!children[i].overrideRedirect)
            windows.push_back(reads[i]);
    }
    return windows;
}

void trimHeap() {
    malloc_trim(0);
}

} // namespace

X11DesktopWindows::X11DesktopWindows(const QByteArray& displayName)
    : displayName_(displayName), connection_(displayName), watch_(connection_) {
    idleTimer_.setSingleShot(true);
    idleTimer_.setInterval(idleBeforeForgetting);
    idleTimer_.callOnTimeout([this] { stopWatching(); });
}

X11DesktopWindows::~X11DesktopWindows() = default;

// Nothing asked where nothing changed since the last walk; otherwise a few
// round trips however many windows there are: the root's lists and
// children, then the titles and owner of every listed window and the map
// state of every child that the walks do not know yet or that changed since,
// together, then the text of WM_NAME where _NET_WM_NAME gives none. A window
// manager that left its check window behind when it ended no longer runs; its
// lists are stale then.
QList<TopLevelWindow> X11DesktopWindows::topLevelWindows() {
    if (!connection_.isOpen())
        return {};
    if (std::chrono::steady_clock::now() - lastWalk_ > idleBeforeForgetting)
        stopWatching();
    // Every change made before the last walk's replies was told before them,
    // and every change since by now, or it is as if it came right after this.
    watch_.takeEvents();
    if (previousWalk_ && previousWalk_->changes && *previousWalk_->changes == watch_.changes()) {
        noteWalk();
        return previousWalk_->windows;
    }
    watch_.watchRoot();
    const xcb_window_t root = connection_.root();
    const auto checkCookie = requestProperty(
        connection_, root, connection_.atom(X11Atom::NetSupportingWmCheck), XCB_ATOM_WINDOW);
    const auto stackingCookie = requestProperty(
        connection_, root, connection_.atom(X11Atom::NetClientListStacking), XCB_ATOM_WINDOW);
    const auto clientListCookie = requestProperty(
        connection_, root, connection_.atom(X11Atom::NetClientList), XCB_ATOM_WINDOW);
    const auto treeCookie = xcb_query_tree(connection_.xcb(), root);
    const std::vector<uint32_t> check = readCardinals(connection_, checkCookie);
    const std::optional<std::vector<uint32_t>> stacking =
        readWindowList(connection_, stackingCookie);
    const std::optional<std::vector<uint32_t>> clientList =
        readWindowList(connection_, clientListCookie);
    const std::vector<uint32_t> bottomFirst = readChildren(connection_, treeCookie);
    // What changed before those replies has been told by now; what changed
    // after the first of them may have been told too, and then this walk
    // cannot stand for the next.
    const std::optional<unsigned int> newestChange = watch_.takeEvents();
    const bool changedSince = newestChange && *newestChange >= checkCookie.sequence;

    const bool announced = !check.empty() && check[0] != XCB_WINDOW_NONE;
    // The stacking list is bottom first. A window manager without one (dwm)
    // may keep the plain client list, which is in the order of mapping: its
    // stacking order is unknown, so the walk takes it as it stands.
    std::vector<uint32_t> managed;
    if (stacking && !stacking->empty())
        managed.assign(stacking->rbegin(), stacking->rend());
    else if (clientList)
        managed = *clientList;
    const std::unordered_set<uint32_t> known(managed.begin(), managed.end());
    // Only a root child that is neither listed nor one of the window manager's
    // own windows (its frames, made on its connection like its check window)
    // may be a hidden client window: only those are asked about.
    std::vector<uint32_t> unlisted;
    unlisted.reserve(bottomFirst.size());
    for (const uint32_t child : bottomFirst)
        if (!announced || (!known.contains(child) && !sameClient(child, check[0])))
            unlisted.push_back(child);
    watch_.askRootChildStates(unlisted);

    X11WindowWatch::Batch batch(watch_);
    batch.reserve(managed.size() + unlisted.size());
    if (announced)
        for (const uint32_t window : managed)
            batch.add(window);

    const bool running = announced && watch_.managerCheckHolds(check[0]);
    std::vector<RootChild> children = rootChildrenOf(watch_, unlisted);
    // An empty list is believed only while no client window is mapped.
    const bool listed = running && (!managed.empty() ||
                                    ((stacking || clientList) && !anyMappedClientWindow(children)));

    std::vector<WindowRead> reads;
    if (listed) {
        // A window manager lists only what it manages; the root's unmapped
        // children that have a title are hidden (withdrawn) client windows.
        for (const RootChild& child : children)
            if (!child.mapped && !child.overrideRedirect)
                batch.add(child.id);
        reads = batch.read();
        const auto untitledHidden = [&](const WindowRead& read) {
            return !known.contains(read.id) && read.title.hasNoTitle();
        };
        reads.erase(std::remove_if(reads.begin(), reads.end(), untitledHidden), reads.end());
    } else {
        batch.discard();
        if (unlisted.size() != bottomFirst.size())
            children = rootChildrenOf(watch_, bottomFirst);
        reads = readTree(connection_, watch_, children);
    }
    watch_.endWalk();
    noteWalk();
    QList<TopLevelWindow> windows = remember(reads);
    previousWalk_ =
        PreviousWalk{changedSince ? std::nullopt : std::optional(watch_.changes()), windows, {}};
    return windows;
}

void X11DesktopWindows::noteWalk() {
    lastWalk_ = std::chrono::steady_clock::now();
    if (QCoreApplication::instance() && idleTimer_.thread() == QThread::currentThread())
        idleTimer_.start();
}

// Our own title write, in the walk that is kept: the next walk over an
// unchanged desktop gives it as a fresh read would.
void X11DesktopWindows::keepTitleInPreviousWalk(WindowId window, const QString& title) {
    if (!previousWalk_)
        return;
    QHash<WindowId, qsizetype>& at = previousWalk_->at;
    if (at.isEmpty())
        for (qsizetype i = 0; i < previousWalk_->windows.size(); ++i)
            at.insert(previousWalk_->windows[i].id, i);
    const auto found = at.constFind(window);
    if (found != at.constEnd())
        previousWalk_->windows[*found].title = title;
}

void X11DesktopWindows::stopWatching() {
    idleTimer_.stop();
    watch_.stop();
    markedInUtf8_.clear();
    previousWalk_.reset();
}

// Every client makes its windows in a range of ids of its own.
bool X11DesktopWindows::sameClient(xcb_window_t a, xcb_window_t b) const {
    const uint32_t mask = xcb_get_setup(connection_.xcb())->resource_id_mask;
    return (a & ~mask) == (b & ~mask);
}

QList<TopLevelWindow> X11DesktopWindows::remember(const std::vector<WindowRead>& reads) {
    QList<TopLevelWindow> windows;
    windows.reserve(static_cast<qsizetype>(reads.size()));
    for (const WindowRead& read : reads)
        windows << TopLevelWindow{read.id, read.owner, read.title.text};
    const size_t count = reads.size();
    largestWalkSinceTrim_ = std::max(largestWalkSinceTrim_, count);
    if (largestWalkSinceTrim_ >= largeWalk && count * shrinkFactor < largestWalkSinceTrim_) {
        trimHeap();
        largestWalkSinceTrim_ = count;
    }
    return windows;
}

QString X11DesktopWindows::windowTitle(WindowId window) {
    if (!connection_.isOpen() || window == noWindow)
        return QString();
    watch_.takeEvents();
    const std::optional<TitleRead> read = readTitle(window);
    return read ? read->text : QString();
}

// UTF-8 in WM_NAME that we wrote ourselves says nothing of the client's own
// use: its next Latin-1 title goes back to STRING.
bool X11DesktopWindows::clientWritesUtf8(WindowId window, const TitleRead& use) const {
    if (use.wmNameType != connection_.atom(X11Atom::Utf8String))
        return false;
    const auto ours = markedInUtf8_.find(window);
    return ours == markedInUtf8_.end() || ours->second != use.text;
}

// WM_NAME as wmNameEncodingFor says; nothing where the title has control
// characters that the legacy encodings cannot carry.
std::optional<X11DesktopWindows::TitleWrite>
X11DesktopWindows::wmNameWrite(WindowId window, const TitleRead& use, const QString& title) const {
    switch (wmNameEncodingFor(title, clientWritesUtf8(window, use))) {
    case WmNameEncoding::Utf8:
        return TitleWrite{XCB_ATOM_WM_NAME, connection_.atom(X11Atom::Utf8String), title.toUtf8()};
    case WmNameEncoding::Latin1:
        return TitleWrite{XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title.toLatin1()};
    case WmNameEncoding::Keep:
        break;
    }
    return std::nullopt;
}

// Remembers which windows got UTF-8 from us alone, for the next choice.
void X11DesktopWindows::rememberOwnUtf8(WindowId window, const TitleRead& use,
                                        const std::vector<TitleWrite>& writes) {
    for (const TitleWrite& write : writes) {
        if (write.property != XCB_ATOM_WM_NAME)
            continue;
        if (write.type == connection_.atom(X11Atom::Utf8String) && !clientWritesUtf8(window, use))
            markedInUtf8_[window] = QString::fromUtf8(write.bytes);
        else
            markedInUtf8_.erase(window);
    }
}

// The client's own title properties only: a program that sets WM_NAME alone
// would never see its later titles shown if ours stood in _NET_WM_NAME. A
// title that was not read whole is the program's, not ours to cut.
std::vector<X11DesktopWindows::TitleWrite>
X11DesktopWindows::titleWrites(WindowId window, const TitleRead& use, const QString& title) const {
    if (!use.whole || !use.wmNameType)
        return {};
    const bool wmName = *use.wmNameType != XCB_ATOM_NONE;
    // A window without a title of its own gets both.
    const bool neither = !use.hasNetWmName && !wmName;
    std::vector<TitleWrite> writes;
    if (use.hasNetWmName || neither)
        writes.push_back(TitleWrite{connection_.atom(X11Atom::NetWmName),
                                    connection_.atom(X11Atom::Utf8String), title.toUtf8()});
    if (wmName || neither)
        if (std::optional<TitleWrite> legacy = wmNameWrite(window, use, title))
            writes.push_back(std::move(*legacy));
    return writes;
}

// What a read of the window finds once the writes are done.
TitleRead X11DesktopWindows::titleAfter(TitleRead use,
                                        const std::vector<TitleWrite>& writes) const {
    for (const TitleWrite& write : writes) {
        // A read would be cut there.
        if (write.bytes.size() > qsizetype(maxTitleBytes))
            use.whole = false;
        if (write.property == XCB_ATOM_WM_NAME) {
            use.wmNameType = write.type;
            // Read from WM_NAME only where _NET_WM_NAME gives none.
            if (writes.size() == 1)
                use.text = decodedTitle(write);
        } else {
            use.hasNetWmName = true;
            use.text = QString::fromUtf8(write.bytes);
        }
    }
    return use;
}

QString X11DesktopWindows::decodedTitle(const TitleWrite& write) const {
    if (write.type == connection_.atom(X11Atom::Utf8String))
        return QString::fromUtf8(write.bytes);
    if (write.type == connection_.atom(X11Atom::CompoundText))
        return decodeCompoundText(write.bytes);
    return QString::fromLatin1(write.bytes);
}

// A window read anew; nothing where it has gone.
std::optional<TitleRead> X11DesktopWindows::readTitle(WindowId window) {
    WindowBatch batch(connection_);
    batch.add(window);
    const WindowRead read = batch.read().front();
    if (read.gone)
        return std::nullopt;
    return read.title;
}

bool X11DesktopWindows::setWindowTitle(WindowId window, const QString& title) {
    if (!connection_.isOpen() || window == noWindow)
        return false;
    watch_.takeEvents();
    const std::optional<TitleRead> use = titleReadsFor({TitleChange{window, title}}).front();
    if (!use)
        return false;
    const std::vector<TitleWrite> writes = titleWrites(window, *use, title);
    rememberOwnUtf8(window, *use, writes);
    std::vector<xcb_void_cookie_t> cookies;
    for (const TitleWrite& write : writes)
        cookies.push_back(xcb_change_property_checked(
            connection_.xcb(), XCB_PROP_MODE_REPLACE, window, write.property, write.type, 8,
            static_cast<uint32_t>(write.bytes.size()), write.bytes.constData()));
    bool succeeded = !cookies.empty();
    for (const xcb_void_cookie_t cookie : cookies)
        succeeded = connection_.succeeded(cookie) && succeeded;
    return succeeded;
}

// Two round trips at most for all windows together, and none at all where the
// walks know them: a window's read, and the type of its WM_NAME, are asked
// only where they are not known. The writes are not checked; an error (the
// window has gone) comes as an event, which the watch takes.
void X11DesktopWindows::setWindowTitles(const QList<TitleChange>& changes) {
    if (!connection_.isOpen() || changes.isEmpty())
        return;
    watch_.takeEvents();
    std::vector<std::optional<TitleRead>> uses = titleReadsFor(changes);
    for (size_t i = 0; i < uses.size(); ++i) {
        const xcb_window_t window = changes[qsizetype(i)].window;
        if (!uses[i])
            continue;
        const std::vector<TitleWrite> writes =
            titleWrites(window, *uses[i], changes[qsizetype(i)].title);
        if (writes.empty())
            continue;
        rememberOwnUtf8(window, *uses[i], writes);
        std::vector<X11WindowWatch::OwnWrite> sent;
        for (const TitleWrite& write : writes)
            sent.push_back(X11WindowWatch::OwnWrite{
                write.property, xcb_change_property(connection_.xcb(), XCB_PROP_MODE_REPLACE,
                                                    window, write.property, write.type, 8,
                                                    static_cast<uint32_t>(write.bytes.size()),
                                                    write.bytes.constData())
                                    .sequence});
        const TitleRead after = titleAfter(*uses[i], writes);
        if (watch_.wroteTitle(window, after, sent))
            keepTitleInPreviousWalk(window, after.text);
    }
    xcb_flush(connection_.xcb());
}

std::vector<std::optional<TitleRead>>
X11DesktopWindows::titleReadsFor(const QList<TitleChange>& changes) {
    std::vector<std::optional<TitleRead>> uses(size_t(changes.size()));
    WindowBatch unknown(connection_);
    std::vector<size_t> unknownAt;
    for (size_t i = 0; i < uses.size(); ++i) {
        const WindowId window = changes[qsizetype(i)].window;
        if (window == noWindow)
            continue;
        if (const WindowRead* known = watch_.knownRead(window)) {
            uses[i] = known->title;
        } else {
            unknown.add(window);
            unknownAt.push_back(i);
        }
    }
    const std::vector<WindowRead> reads = unknown.read();
    for (size_t j = 0; j < reads.size(); ++j)
        if (!reads[j].gone)
            uses[unknownAt[j]] = reads[j].title;

    std::vector<std::pair<size_t, xcb_get_property_cookie_t>> types;
    for (size_t i = 0; i < uses.size(); ++i)
        if (uses[i] && !uses[i]->wmNameType)
            types.emplace_back(i, requestPropertyType(connection_, changes[qsizetype(i)].window,
                                                      XCB_ATOM_WM_NAME));
    for (const auto& [i, cookie] : types) {
        uses[i]->wmNameType = readPropertyType(connection_, cookie);
        watch_.learnWmNameType(changes[qsizetype(i)].window, *uses[i]->wmNameType);
    }
    return uses;
}

std::optional<WindowRect> X11DesktopWindows::windowRect(WindowId window) {
    if (!connection_.isOpen() || window == noWindow)
        return std::nullopt;
    watch_.takeEvents();
    xcb_connection_t* c = connection_.xcb();
    const auto geometryCookie = xcb_get_geometry(c, window);
    const auto originCookie = xcb_translate_coordinates(c, window, connection_.root(), 0, 0);
    xcb_generic_error_t* geometryError = nullptr;
    xcb_generic_error_t* originError = nullptr;
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, geometryCookie, &geometryError));
    const XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, originCookie, &originError));
    free(geometryError);
    free(originError);
    if (!geometry || !origin)
        return std::nullopt;
    return WindowRect{origin->dst_x, origin->dst_y, origin->dst_x + geometry->width,
                      origin->dst_y + geometry->height};
}

bool X11DesktopWindows::moveWindow(WindowId window, const WindowRect& rect, bool /*repaint*/) {
    const std::optional<WindowRect> current = windowRect(window);
    if (!current)
        return false;
    if (*current == rect)
        return true;
    const uint32_t values[] = {static_cast<uint32_t>(rect.left), static_cast<uint32_t>(rect.top),
                               static_cast<uint32_t>(std::max(1, rect.width())),
                               static_cast<uint32_t>(std::max(1, rect.height()))};
    return connection_.succeeded(
        xcb_configure_window_checked(connection_.xcb(), window,
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                     values));
}

bool X11DesktopWindows::setTopmost(WindowId window, bool topmost) {
    if (!connection_.isOpen() || window == noWindow)
        return false;
    watch_.takeEvents();
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    free(error);
    if (!attributes)
        return false;
    if (runningWindowManagerCheck() != XCB_WINDOW_NONE &&
        windowManagerSupports(X11Atom::NetWmStateAbove)) {
        topmostKeeper_.reset();
        constexpr uint32_t remove = 0;
        constexpr uint32_t add = 1;
        constexpr uint32_t fromApplication = 1;
        const bool sent =
            sendToRoot(window, X11Atom::NetWmState,
                       {topmost ? add : remove, connection_.atom(X11Atom::NetWmStateAbove),
                        XCB_ATOM_NONE, fromApplication, 0});
        // A window manager reads the state of a window that is not mapped when it maps it.
        if (attributes->map_state == XCB_MAP_STATE_UNMAPPED)
            return editStateProperty(window, topmost) && sent;
        return sent;
    }
    if (!topmost) {
        topmostKeeper_.reset();
        return true;
    }
    if (!topmostKeeper_ || topmostKeeper_->window() != window)
        topmostKeeper_ = std::make_unique<X11TopmostKeeper>(displayName_, window);
    return topmostKeeper_->isWatching() && topmostKeeper_->raise();
}

bool X11DesktopWindows::canKeepOnTop() {
    if (!connection_.isOpen() || !onXWayland())
        return true;
    return runningWindowManagerCheck() != XCB_WINDOW_NONE &&
           windowManagerSupports(X11Atom::NetWmStateAbove);
}

// XWayland gives no sign of its own that an old server lacks; the window
// manager of the wlroots compositors (sway, labwc) names itself, and a
// Wayland session sets WAYLAND_DISPLAY for its programs.
bool X11DesktopWindows::onXWayland() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    const xcb_window_t check = runningWindowManagerCheck();
    if (check == XCB_WINDOW_NONE)
        return false;
    const xcb_atom_t utf8 = connection_.atom(X11Atom::Utf8String);
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_property_reply_t> name(
        xcb_get_property_reply(connection_.xcb(),
                               xcb_get_property(connection_.xcb(), 0, check,
                                                connection_.atom(X11Atom::NetWmName), utf8, 0, 64),
                               &error));
    free(error);
    if (!name || name->type != utf8)
        return false;
    const QByteArray text(static_cast<const char*>(xcb_get_property_value(name.get())),
                          xcb_get_property_value_length(name.get()));
    return text == "wlroots wm";
}

bool X11DesktopWindows::activateWindowByTitle(const QString& title) {
    if (title.isEmpty())
        return false;
    WindowId target = noWindow;
    for (const TopLevelWindow& window : topLevelWindows()) {
        if (window.title == title) {
            target = window.id;
            break;
        }
    }
    if (target == noWindow)
        return false;
    if (runningWindowManagerCheck() != XCB_WINDOW_NONE &&
        windowManagerSupports(X11Atom::NetActiveWindow)) {
        // Window managers that prevent focus stealing honour a pager's request.
        constexpr uint32_t fromPager = 2;
        return sendToRoot(target, X11Atom::NetActiveWindow,
                          {fromPager, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0});
    }
    xcb_connection_t* c = connection_.xcb();
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    const auto raise =
        xcb_configure_window_checked(c, target, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    const auto focus =
        xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, target, XCB_CURRENT_TIME);
    const bool raised = connection_.succeeded(raise);
    const bool focused = connection_.succeeded(focus);
    return raised && focused;
}

xcb_window_t X11DesktopWindows::runningWindowManagerCheck() {
    const xcb_atom_t checkAtom = connection_.atom(X11Atom::NetSupportingWmCheck);
    const std::vector<uint32_t> check = readCardinals(
        connection_, requestProperty(connection_, connection_.root(), checkAtom, XCB_ATOM_WINDOW));
    if (check.empty() || check[0] == XCB_WINDOW_NONE)
        return XCB_WINDOW_NONE;
    const std::vector<uint32_t> verify = readCardinals(
        connection_, requestProperty(connection_, check[0], checkAtom, XCB_ATOM_WINDOW));
    return verify.size() == 1 && verify[0] == check[0] ? check[0] : xcb_window_t{XCB_WINDOW_NONE};
}

bool X11DesktopWindows::windowManagerSupports(X11Atom hint) {
    const std::vector<uint32_t> supported = readCardinals(
        connection_, requestProperty(connection_, connection_.root(),
                                     connection_.atom(X11Atom::NetSupported), XCB_ATOM_ATOM));
    return std::find(supported.begin(), supported.end(), connection_.atom(hint)) != supported.end();
}

bool X11DesktopWindows::sendToRoot(xcb_window_t window, X11Atom type,
                                   const std::array<uint32_t, 5>& data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = connection_.atom(type);
    std::copy(data.begin(), data.end(), event.data.data32);
    return connection_.succeeded(xcb_send_event_checked(connection_.xcb(), 0, connection_.root(),
                                                        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                                            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                                        reinterpret_cast<const char*>(&event)));
}

bool X11DesktopWindows::editStateProperty(xcb_window_t window, bool add) {
    const xcb_atom_t stateAtom = connection_.atom(X11Atom::NetWmState);
    const xcb_atom_t above = connection_.atom(X11Atom::NetWmStateAbove);
    std::vector<uint32_t> states =
        readCardinals(connection_, requestProperty(connection_, window, stateAtom, XCB_ATOM_ATOM));
    states.erase(std::remove(states.begin(), states.end(), above), states.end());
    if (add)
        states.push_back(above);
    return connection_.succeeded(xcb_change_property_checked(
        connection_.xcb(), XCB_PROP_MODE_REPLACE, window, stateAtom, XCB_ATOM_ATOM, 32,
        static_cast<uint32_t>(states.size()), states.data()));
}
