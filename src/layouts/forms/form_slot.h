#pragma once

#include "layouts/forms/form.h"

#include <QPointer>
#include <concepts>
#include <functional>
#include <memory>

// Owns at most one instance of a window. A window is either not loaded,
// loaded and shown, or loaded and hidden (it keeps its state). Unloading
// destroys it, so that its next showing creates it afresh and runs its load
// step again. Hiding or unloading a window that is not there does nothing;
// showing a window that is already visible restores it if it is minimized
// and raises it.
class FormSlotBase {
public:
    FormSlotBase() = default;
    FormSlotBase(const FormSlotBase&) = delete;
    FormSlotBase& operator=(const FormSlotBase&) = delete;
    ~FormSlotBase();

    bool isLoaded() const { return !form_.isNull(); }
    bool isVisible() const { return form_ && form_->isVisible(); }
    void hide();
    void unload();

protected:
    static void bringBack(Form* window);
    Form* current() const { return form_.data(); }
    void adopt(Form* created);

private:
    QPointer<Form> form_;
};

template <class T> class FormSlot : public FormSlotBase {
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    explicit FormSlot(Factory create) : factory_(std::move(create)) {}
    // A template, so that a slot of a window class only declared here can be a
    // member: clang checks the constraint of a plain constructor at once.
    template <class Window = T>
    requires std::default_initializable<Window> FormSlot()
        : factory_([] { return std::make_unique<Window>(); }) {}

    // The window, or nullptr while it is not loaded.
    T* get() const { return static_cast<T*>(current()); }

    // Creates the window and runs its load step unless it is loaded; does
    // not show it. Returns nullptr only if the load step unloaded it.
    T* load() {
        if (!current()) {
            std::unique_ptr<T> created = factory_();
            T* window = created.release();
            adopt(window);
            window->runLoad();
        }
        return get();
    }

    // Shows the window without waiting for it, loading it first if needed.
    // One that is shown already comes back from minimized and to the front.
    T* show() {
        T* window = load();
        if (window && !window->isVisible())
            window->show();
        else if (window)
            bringBack(window);
        return window;
    }

private:
    Factory factory_;
};
