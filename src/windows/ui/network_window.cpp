#include "windows/ui/network_window.h"

#include "layouts/ui/simple_combo_box.h"
#include "layouts/window_layouts.h"
#include "meter/ui/program_windows.h"
#include "reporting/ui/reporting_window.h"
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

NetworkWindow::NetworkWindow(ProgramWindows& program)
    : Form(networkLayout()), switchReportingDrive([this](const QString& localName) {
          return switchDriveOfReportingWindow(localName);
      }),
      windows(program) {
    connect(control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, this,
            &NetworkWindow::command1Click);
    connect(control<QPushButton>(QStringLiteral("Command2")), &QPushButton::clicked, this,
            &NetworkWindow::command2Click);
}

bool NetworkWindow::switchDriveOfReportingWindow(const QString& localName) {
    // The reporting actions unload that window; it is loaded for this and
    // stays unshown.
    ReportingWindow* reporting = windows.dialog.load();
    return reporting && reporting->setDrive(localName);
}

void NetworkWindow::command1Click() {
    auto* passwordField = control<QLineEdit>(QStringLiteral("Text2"));
    const NetworkEntries entries{
        .server = control<SimpleComboBox>(QStringLiteral("Combo1"))->currentText(),
        .resource = control<SimpleComboBox>(QStringLiteral("Combo2"))->currentText(),
        .driveLetter = control<QLineEdit>(QStringLiteral("Text1"))->text(),
    };
    QString password = separateCopy(passwordField->text());
    // While a slow server answers, the other windows and the tick go on;
    // this window takes no second press meanwhile.
    setAssigning(true);
    const QPointer<NetworkWindow> self(this);
    assignNetworkDrive(windows.services.networkDrives, windows.services.dialogs, entries, password,
                       [self](const QString& localName) {
                           if (!self)
                               return; // the program has been left meanwhile
                           self->setAssigning(false);
                           // A name that names no drive leaves the list on its
                           // drive; the message with the return code has told
                           // the user what happened.
                           self->switchReportingDrive(localName);
                       });
    wipePasswordField(*passwordField);
}

void NetworkWindow::setAssigning(bool assigning) {
    for (const char* name : {"Command1", "Command2"})
        control<QPushButton>(QString::fromLatin1(name))->setEnabled(!assigning);
}

void NetworkWindow::command2Click() {
    windows.network.hide();
}
