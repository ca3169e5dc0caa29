#pragma once

#include "platform/desktop_windows.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_window_reads.h"
#include "platform/x11/x11_window_watch.h"

#include <QHash>
#include <QTimer>
#include <chrono>
#include <memory>
#include <unordered_map>

class X11TopmostKeeper;

// The X11 desktop's top-level client windows, on a connection of our own.
// Where a window manager runs and lists its windows, the walk follows its
// stacking list, or its plain client list where it keeps no stacking list
// (dwm), and adds the hidden (unmapped) windows that have a title. Where none
// lists them, the walk takes the root's children in stacking order except
// override-redirect ones, each frame of a reparenting window manager (twm)
// replaced by the client window inside it. What a walk learns of each window
// is kept and watched for changes (X11WindowWatch) while walks follow each
// other, so a tick asks again only about what changed, and nothing at all
// where nothing did.
class X11DesktopWindows : public DesktopWindows {
public:
    // An empty name means $DISPLAY.
    explicit X11DesktopWindows(const QByteArray& displayName = QByteArray());
    ~X11DesktopWindows() override;

    QList<TopLevelWindow> topLevelWindows() override;
    QString windowTitle(WindowId window) override;
    // Sets the title properties that the window's program uses, as the latest
    // read of the window found them: _NET_WM_NAME in UTF-8, WM_NAME as
    // wmNameEncodingFor says. A window whose title could not be read whole
    // (too long, not valid in its encoding) keeps it: false then.
    bool setWindowTitle(WindowId window, const QString& title) override;
    // The same choice of properties, for all windows at once and unchecked.
    void setWindowTitles(const QList<TitleChange>& changes) override;
    // The client area in root coordinates, without the window manager's frame.
    std::optional<WindowRect> windowRect(WindowId window) override;
    // The window manager redraws a frame on a title change by itself, and a
    // reparenting one would shift a window placed at its own rectangle; so the
    // same rectangle leaves the window alone. Another rectangle reconfigures it.
    bool moveWindow(WindowId window, const WindowRect& rect, bool repaint) override;
    // _NET_WM_STATE_ABOVE where the window manager supports it; a window that
    // is not mapped yet gets the state for its next mapping. Elsewhere (twm,
    // no window manager) the window is raised, and raised again whenever
    // another window comes to cover it, while the program's events run.
    bool setTopmost(WindowId window, bool topmost) override;
    // An X server of its own keeps a window on top either way. A Wayland
    // compositor's XWayland stacks X11 windows as the compositor likes: there
    // only a window manager that offers _NET_WM_STATE_ABOVE keeps one on top
    // (sway offers none and restacks as it pleases).
    bool canKeepOnTop() override;
    // _NET_ACTIVE_WINDOW where the window manager supports it; raise and focus otherwise.
    bool activateWindowByTitle(const QString& title) override;
    // _NET_ACTIVE_WINDOW where a window manager keeps it; the top-level window
    // holding the input focus where none runs.
    WindowId activeWindow() override;
    // Walks keep what they learnt of each window and watch it for changes
    // while they come every few seconds; this forgets it all and ends the
    // watching at once, as a pause of the walks does after a while.
    void stopWatching();
    // What our connection exchanged with the server so far.
    X11Connection::Traffic traffic() { return connection_.traffic(); }

private:
    QList<TopLevelWindow> remember(const std::vector<WindowRead>& reads);
    bool sameClient(xcb_window_t a, xcb_window_t b) const;
    struct TitleWrite {
        xcb_atom_t property = XCB_ATOM_NONE;
        xcb_atom_t type = XCB_ATOM_NONE;
        QByteArray bytes;
    };
    std::optional<TitleRead> readTitle(WindowId window);
    std::vector<std::optional<TitleRead>> titleReadsFor(const QList<TitleChange>& changes);
    bool clientWritesUtf8(WindowId window, const TitleRead& use) const;
    std::optional<TitleWrite> wmNameWrite(WindowId window, const TitleRead& use,
                                          const QString& title) const;
    void rememberOwnUtf8(WindowId window, const TitleRead& use,
                         const std::vector<TitleWrite>& writes);
    std::vector<TitleWrite> titleWrites(WindowId window, const TitleRead& use,
                                        const QString& title) const;
    TitleRead titleAfter(TitleRead use, const std::vector<TitleWrite>& writes) const;
    QString decodedTitle(const TitleWrite& write) const;
    xcb_window_t runningWindowManagerCheck();
    xcb_window_t topLevelHoldingFocus();
    // The root's child that is or holds the window; none where it has gone.
    xcb_window_t rootChildHolding(xcb_window_t window);
    bool windowManagerSupports(X11Atom hint);
    bool onXWayland();
    bool sendToRoot(xcb_window_t window, X11Atom type, const std::array<uint32_t, 5>& data);
    bool editStateProperty(xcb_window_t window, bool add);

    void noteWalk();
    void keepTitleInPreviousWalk(WindowId window, const QString& title);

    // What the last walk found, with the watch's count of changes after it:
    // a walk that finds the count as it was gives it again without asking.
    // No count where the walk heard of a change that its replies did not see.
    struct PreviousWalk {
        std::optional<uint64_t> changes;
        QList<TopLevelWindow> windows;
        QHash<WindowId, qsizetype> at; // made at the first title written into it
    };

    QByteArray displayName_;
    X11Connection connection_;
    X11WindowWatch watch_;
    std::optional<PreviousWalk> previousWalk_;
    std::chrono::steady_clock::time_point lastWalk_;
    QTimer idleTimer_;
    size_t largestWalkSinceTrim_ = 0;
    std::unique_ptr<X11TopmostKeeper> topmostKeeper_;
    // The titles we gave in UTF8_STRING to clients that write WM_NAME in
    // another type, so that the next title is written in the client's own.
    std::unordered_map<xcb_window_t, QString> markedInUtf8_;
};
