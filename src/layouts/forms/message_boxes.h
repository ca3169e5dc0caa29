#pragma once

#include "platform/user_dialogs.h"

#include <QMessageBox>
#include <memory>

class QWidget;

// The message boxes of the program. Texts break their lines with a carriage
// return (character 13); a box without a title of its own shows "Tarvio".
class MessageBoxes : public UserDialogs {
public:
    explicit MessageBoxes(QWidget* parent = nullptr) : parentWidget_(parent) {}

    void inform(const QString& text, const QString& title = QString(),
                Icon icon = Icon::None) override;
    bool askYesNo(const QString& text, const QString& title = QString(),
                  DefaultAnswer defaultAnswer = DefaultAnswer::Yes) override;

    // The boxes as shown, for a look without running them.
    std::unique_ptr<QMessageBox> makeInformBox(const QString& text, const QString& title,
                                               Icon icon) const;
    std::unique_ptr<QMessageBox>
    makeQuestionBox(const QString& text, const QString& title,
                    DefaultAnswer defaultAnswer = DefaultAnswer::Yes) const;

private:
    QWidget* parentWidget_;
};

// Carriage returns, alone or followed by a line feed, become line breaks.
QString messageBoxText(const QString& text);
