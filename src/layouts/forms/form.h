#pragma once

#include "layouts/layout_types.h"
#include "platform/window_frames.h"

#include <QTimer>
#include <QWidget>

// The base of every window: it is built from its layout table, so each
// control is there under its own name when the derived constructor runs.
// A derived window connects one handler per control event in its
// constructor and puts its load step into load():
//
//     class NetworkWindow : public Form {
//     public:
//         NetworkWindow(...)
//             : Form(networkLayout()),
//               closeButton(control<QPushButton>(QStringLiteral("Command2"))) {
//             connect(closeButton, &QPushButton::clicked, this, &NetworkWindow::closeClicked);
//         }
//     private:
//         void closeClicked();
//         QPushButton* const closeButton;
//     };
//
// A window with a load step overrides load().
//
// FormSlot (form_slot.h) creates a window on demand, runs its load step and
// shows, hides and unloads it.
class Form : public QWidget {
    Q_OBJECT
public:
    // frames: who tells the window manager how to frame a window of the
    // special frame; none where Qt's flags alone count, as in tests of
    // single windows.
    explicit Form(const WindowLayout& layout, QWidget* parent = nullptr,
                  WindowFrames* frames = nullptr);

    const WindowLayout& layout() const { return table_; }
    const TwipsScale& twips() const { return scale_; }

    // The control of that name, or nullptr when there is none of that type.
    template <class T> T* control(const QString& name) const { return findChild<T*>(name); }
    QTimer* timer(const QString& name) const { return control<QTimer>(name); }

    // Runs the load step. FormSlot calls it once for each creation; a window
    // that lives outside a slot calls it itself.
    void runLoad() { load(); }

signals:
    // The window was closed (not merely hidden). Its slot unloads it.
    void closed();
    // The window manager's close command on a window of the special frame,
    // which some window managers offer whatever the frame asks for. The
    // window is not closed; it may go its own way.
    void closeAsked();

protected:
    virtual void load() {}

    // The user cannot close a window of the special frame; the program does.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    const WindowLayout& table_;
    TwipsScale scale_;
    WindowFrames* const windowFrames_;
};
