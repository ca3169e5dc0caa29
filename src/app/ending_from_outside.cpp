#include "app/ending_from_outside.h"

#include "meter/ui/main_window.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {

// A box that will not close must not keep the program from ending.
constexpr int mostAttempts = 50;

} // namespace

EndingFromOutside::EndingFromOutside(MainWindow& mainWindow, QObject* parent)
    : QObject(parent), window_(mainWindow) {}

void EndingFromOutside::requestEnd() {
    attempts_ = 0;
    endWhenNoBoxIsOpen();
}

void EndingFromOutside::endWhenNoBoxIsOpen() {
    if (window_.hasLeft())
        return;
    QWidget* box = QApplication::activeModalWidget();
    if (box && attempts_ < mostAttempts) {
        ++attempts_;
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
        else
            box->close();
        // The box's own loop ends first; then try again.
        QTimer::singleShot(0, this, &EndingFromOutside::endWhenNoBoxIsOpen);
        return;
    }
    window_.endKeepingCosts();
}
