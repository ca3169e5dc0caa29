#include "windows/ui/network_window.h"

#include "layouts/forms/simple_combo_box.h"
#include "layouts/window_layouts.h"
#include "platform/secret_memory.h"
#include "windows/network_assign.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

namespace {

// A copy of the text in a buffer of its own, so that wiping the copy after
// the call cannot reach whatever else shares the field's buffer, and the other
// way round.
QString separateCopy(const QString& text) {
    return QString(text.constData(), text.size());
}

// Overwrites the password field's buffer before letting go of it: memory that
// is freed keeps what it held. Text the user typed lives in a buffer of its
// own; text in read-only memory (a literal) is left to the reset alone.
// Setting a new text also drops the undo history, which holds the characters.
void wipePasswordField(QLineEdit& field) {
    QString held = field.text(); // shares the field's own buffer
    if (held.data_ptr().isMutable())
        std::fill_n(const_cast<QChar*>(held.constData()), held.size(), QChar(0));
    field.setText(QString());
}

} // namespace

NetworkWindow::NetworkWindow(NetworkDrives& drives, UserDialogs& userDialogs)
    : Form(networkLayout()), networkDrives_(drives), dialogs_(userDialogs),
      serverBox_(control<SimpleComboBox>(QStringLiteral("Combo1"))),
      resourceBox_(control<SimpleComboBox>(QStringLiteral("Combo2"))),
      driveLetterField_(control<QLineEdit>(QStringLiteral("Text1"))),
      passwordField_(control<QLineEdit>(QStringLiteral("Text2"))),
      assignButton_(control<QPushButton>(QStringLiteral("Command1"))),
      closeButton_(control<QPushButton>(QStringLiteral("Command2"))) {
    // Before the first character of a password can be typed.
    keepMemoryOutOfCoreDumps();
    connect(assignButton_, &QPushButton::clicked, this, &NetworkWindow::assignClicked);
    connect(closeButton_, &QPushButton::clicked, this, &NetworkWindow::closeClicked);
}

NetworkWindow::~NetworkWindow() {
    // The field is the one copy of the password that lives on between
    // presses; it goes with the window, and not into freed memory.
    wipePasswordField(*passwordField_);
}

void NetworkWindow::assignClicked() {
    const NetworkEntries entries{
        .server = serverBox_->currentText(),
        .resource = resourceBox_->currentText(),
        .driveLetter = driveLetterField_->text(),
    };
    // The entries stay in their boxes for the next press, the password too;
    // the copy for the call is wiped once the call has it, so that none but
    // the field's waits with the message of the return code.
    QString password = separateCopy(passwordField_->text());
    // While a slow server answers, the other windows and the tick go on;
    // this window takes no second press meanwhile.
    setAssigning(true);
    const QPointer<NetworkWindow> self(this);
    assignNetworkDrive(networkDrives_, dialogs_, entries, password,
                       [self](const QString& localName) {
                           if (!self)
                               return; // the program has been left meanwhile
                           self->setAssigning(false);
                           // A name that names no drive leaves the list on its drive; the
                           // message with the return code has told the user what happened.
                           emit self->driveAssigned(localName);
                       });
}

void NetworkWindow::setAssigning(bool assigning) {
    assignButton_->setEnabled(!assigning);
    closeButton_->setEnabled(!assigning);
}

void NetworkWindow::closeClicked() {
    hide();
}
