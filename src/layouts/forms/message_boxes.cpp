/*
 * Builds the program's modal message boxes and turns the button pressed into an answer. Both
 * public makers go through makeBox for what the boxes share, then set their own default button.
 * inform and askYesNo run the finished box with exec, which blocks until it is answered; the
 * unique_ptr destroys the box on return, parent or not.
 */
#include "layouts/forms/message_boxes.h"

namespace {

QMessageBox::Icon toBoxIcon(UserDialogs::Icon icon) {
    switch (icon) {
    case UserDialogs::Icon::Question:
        return QMessageBox::Question;
    case UserDialogs::Icon::Stop:
        return QMessageBox::Critical;
    case UserDialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

std::unique_ptr<QMessageBox> makeBox(QWidget* parent, const QString& text, const QString& title,
                                     QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
    auto box = std::make_unique<QMessageBox>(parent);
    // Plain format keeps a text that holds markup characters such as < from being read as rich
    // text.
    box->setTextFormat(Qt::PlainText);
    box->setText(messageBoxText(text));
    box->setWindowTitle(title.isEmpty() ? programTitle : title);
    box->setIcon(icon);
    // Only the main window carries the program's icon; a box would take it
    // from its parent otherwise. Its question mark or stop symbol stays.
    box->setWindowIcon(QIcon());
    box->setStandardButtons(buttons);
    // The main window usually stays above all others; a box beneath it would
    // hide the question the program waits for.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

} // namespace

QString messageBoxText(const QString& text) {
    QString lines = text;
    // Pairs must go first: replacing single returns first would turn each pair into two line
    // breaks. So "a\r\nb\rc" becomes "a\nb\nc".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

std::unique_ptr<QMessageBox> MessageBoxes::makeInformBox(const QString& text, const QString& title,
                                                         Icon icon) const {
    auto box = makeBox(parentWidget_, text, title, toBoxIcon(icon), QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    return box;
}

std::unique_ptr<QMessageBox> MessageBoxes::makeQuestionBox(const QString& text,
                                                           const QString& title,
                                                           DefaultAnswer defaultAnswer) const {
    auto box = makeBox(parentWidget_, text, title, QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(defaultAnswer == DefaultAnswer::No ? QMessageBox::No : QMessageBox::Yes);
    // Escape or closing the box counts as No even where Yes is the default button, so dismissing
    // the question never makes askYesNo return true.
    box->setEscapeButton(QMessageBox::No);
    return box;
}

void MessageBoxes::inform(const QString& text, const QString& title, Icon icon) {
    makeInformBox(text, title, icon)->exec();
}

bool MessageBoxes::askYesNo(const QString& text, const QString& title,
                            DefaultAnswer defaultAnswer) {
    return makeQuestionBox(text, title, defaultAnswer)->exec() == QMessageBox::Yes;
}
