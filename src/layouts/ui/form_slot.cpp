#include "layouts/ui/form_slot.h"

FormSlotBase::~FormSlotBase() {
    delete form.data();
}

void FormSlotBase::adopt(Form* created) {
    form = created;
    // A window closed by the user is unloaded, as if the program had done it.
    QObject::connect(created, &Form::closed, created, [this] { unload(); });
}

void FormSlotBase::hide() {
    if (form)
        form->hide();
}

void FormSlotBase::unload() {
    if (!form)
        return;
    Form* leaving = form.data();
    form = nullptr;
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
