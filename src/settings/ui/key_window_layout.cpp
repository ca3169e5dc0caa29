/*
 * Stacks a caller's form fields, a word-wrapped hint and an OK/Cancel button box into one dialog,
 * and gives the two buttons object names by which they can be found.
 */
#include "settings/ui/key_window_layout.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

void layOutKeyWindow(QDialog& window, QFormLayout* fields, const QString& hint, QPushButton* ok,
                     QPushButton* cancel) {
    ok->setObjectName(QStringLiteral("okButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    ok->setDefault(true);
    auto* hintLabel = new QLabel(hint, &window);
    hintLabel->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(&window);
    // The roles decide where the platform's style places each button. They also make the box emit
    // accepted or rejected, which nothing here connects to the dialog.
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(fields);
    layout->addWidget(hintLabel);
    layout->addWidget(buttons);
}
