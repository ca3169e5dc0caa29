#pragma once

#include <QString>

// Message boxes. A box without a title of its own shows the program's title.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    enum class Icon { None, Question, Stop };

    // A message with an OK button.
    virtual void inform(const QString& text, const QString& title = QString(),
                        Icon icon = Icon::None) = 0;
    // The button that Enter presses. A question whose Yes throws something
    // away makes No the default.
    enum class DefaultAnswer { Yes, No };

    // A question with Yes and No and the question-mark icon; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& title = QString(),
                          DefaultAnswer defaultAnswer = DefaultAnswer::Yes) = 0;
};

inline const QString programTitle = QStringLiteral("Tarvio");
