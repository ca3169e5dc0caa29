#include "layouts/forms/form_slot.h"

FormSlotBase::~FormSlotBase() {
    delete form_.data();
}

void FormSlotBase::adopt(Form* created) {
    form_ = created;
    // A window closed by the user is unloaded, as if the program had done it.
    QObject::connect(created, &Form::closed, created, [this] { unload(); });
}

void FormSlotBase::hide() {
    if (form_)
        form_->hide();
}

void FormSlotBase::unload() {
    if (!form_)
        return;
    Form* leaving = form_.data();
    form_ = nullptr;
    QObject::disconnect(leaving, &Form::closed, nullptr, nullptr);
    leaving->hide();
    // A window is often unloaded from one of its own handlers, while the
    // control that sent the event is still on the stack.
    leaving->deleteLater();
}

void FormSlotBase::bringBack(Form* window) {
    if (window->isMinimized())
        window->showNormal();
    window->raise();
}
