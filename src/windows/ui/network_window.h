#pragma once

#include "layouts/forms/form.h"
#include "platform/network_drives.h"
#include "platform/user_dialogs.h"

#include <QString>

class QLineEdit;
class QPushButton;
class SimpleComboBox;

// "Network": connects \\server\resource to a drive letter and says which
// local name it assigned, for the reporting window's drive list. All four
// entries, the password with them, stay in their boxes between presses and
// openings; the password field is the one copy of it kept, and is wiped when
// the window goes. Once the window exists the process writes no core dump.
class NetworkWindow : public Form {
    Q_OBJECT
public:
    NetworkWindow(NetworkDrives& networkDrives, UserDialogs& dialogs);
    ~NetworkWindow() override;

signals:
    // After every "Assign": the local name the connection was made for ("f:"),
    // or a text that names no drive when there was none to assign.
    void driveAssigned(const QString& localName);

private:
    void assignClicked();
    void closeClicked();
    void setAssigning(bool assigning);

    NetworkDrives& networkDrives_;
    UserDialogs& dialogs_;
    SimpleComboBox* const serverBox_;
    SimpleComboBox* const resourceBox_;
    QLineEdit* const driveLetterField_;
    QLineEdit* const passwordField_;
    QPushButton* const assignButton_;
    QPushButton* const closeButton_;
};
