#include "fakes/widget_test_support.h"
#include "layouts/forms/form.h"
#include "layouts/window_layouts.h"

#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <gtest/gtest.h>

namespace {

// What the meter's labels show in a few locales, some with digits of their
// own, and texts that are no figures at all.
QStringList shownTexts() {
    QStringList texts{QString(),
                      QStringLiteral("Basic"),
                      QStringLiteral("Extended"),
                      QStringLiteral("11:11:11"),
                      QStringLiteral("1 1  1 "),
                      QStringLiteral("0.00 DM"),
                      QStringLiteral("(1,234.56) $")};
    for (const char* name : {"de_DE", "en_US", "fr_CH", "ar_EG", "mr_IN", "fa_IR"}) {
        const QLocale locale(QString::fromLatin1(name));
        texts << locale.toString(QTime(0, 0, 15), QStringLiteral("HH:mm:ss"))
              << locale.toString(QTime(10, 47, 59), QStringLiteral("HH:mm:ss"))
              << locale.toCurrencyString(0.11) << locale.toCurrencyString(1234567.89)
              << locale.toString(26.88, 'f', 2);
    }
    return texts;
}

// Qt's own label, made as the form's label is and drawn beside it.
QImage drawnByQt(const QLabel& label, const QString& text) {
    QLabel reference(label.parentWidget());
    reference.setGeometry(label.geometry());
    reference.setFont(label.font());
    reference.setPalette(label.palette());
    reference.setAutoFillBackground(label.autoFillBackground());
    reference.setContentsMargins(label.contentsMargins());
    reference.setTextFormat(Qt::PlainText);
    reference.setAlignment(label.alignment());
    reference.setText(text);
    reference.show();
    return reference.grab(reference.contentsRect()).toImage();
}

// Every label of the main window, in its own font and colours, shown one
// text after another as the ticks show them.
TEST(FormLabel, DrawsEachNewTextAsQtsOwnLabel) {
    ensureApplication();
    Form window(mainWindowLayout());
    window.show();
    const QStringList texts = shownTexts();
    for (QLabel* label : window.findChildren<QLabel*>()) {
        for (const QString& text : texts) {
            SCOPED_TRACE(label->objectName().toStdString() + " showing \"" + text.toStdString() +
                         '"');
            label->setText(text);
            const QImage drawn = label->grab(label->contentsRect()).toImage();
            EXPECT_EQ(drawn, drawnByQt(*label, text));
        }
    }
}

// Glyphs shaped in one font are not drawn in another.
TEST(FormLabel, DrawsInTheFontItWasLastGiven) {
    ensureApplication();
    Form window(mainWindowLayout());
    window.show();
    auto* label = window.control<QLabel>(QStringLiteral("Label4"));
    const QString text = QStringLiteral("01:23:45");
    label->setText(text);
    label->grab();
    QFont larger = label->font();
    larger.setPointSizeF(larger.pointSizeF() + 1);
    label->setFont(larger);
    EXPECT_EQ(label->grab(label->contentsRect()).toImage(), drawnByQt(*label, text));
}

} // namespace
