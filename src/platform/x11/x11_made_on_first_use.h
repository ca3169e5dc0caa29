#pragma once

#include "platform/keystroke_sender.h"
#include "platform/window_frames.h"
#include "platform/x11/x11_keystroke_sender.h"
#include "platform/x11/x11_window_frames.h"

#include <memory>

// The keystrokes and the window frames each need a display connection of
// their own, but only once a report is typed or a window with a special frame
// opens: made then, they add no connection to the time until the main window
// shows.

class X11KeystrokesOnFirstUse : public KeystrokeSender {
public:
    bool sendKeystrokes(const QString& keys, bool wait) override {
        if (!sender_)
            sender_ = std::make_unique<X11KeystrokeSender>();
        return sender_->sendKeystrokes(keys, wait);
    }

private:
    std::unique_ptr<X11KeystrokeSender> sender_;
};

class X11WindowFramesOnFirstUse : public WindowFrames {
public:
    bool titleBarOnly(WindowId window) override {
        if (!frames_)
            frames_ = std::make_unique<X11WindowFrames>();
        return frames_->titleBarOnly(window);
    }

private:
    std::unique_ptr<X11WindowFrames> frames_;
};
