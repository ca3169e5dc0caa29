#include "windows/ui/info_window.h"

#include "layouts/window_layouts.h"

#include <QLabel>

namespace {

// The lines under the program line, inside the panel's text area.
constexpr int lineLeftTwips = 480;
constexpr int lineWidthTwips = 3375;
constexpr int lineHeightTwips = 255;

} // namespace

InfoWindow::InfoWindow(WindowFrames* frames) : Form(infoLayout(), nullptr, frames) {
    // It comes up beside the window it accompanies, which keeps the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A window manager's close command hides it; its companion brings it back.
    connect(this, &Form::closeAsked, this, &QWidget::hide);
    addLine(QStringLiteral("Label2"), QStringLiteral("Meters the connect time and the costs"),
            1440);
    addLine(QStringLiteral("Label3"), QStringLiteral("of your online service, while you are"),
            1680);
    addLine(QStringLiteral("Label4"), QStringLiteral("connected, in local currency."), 1920);
}

void InfoWindow::addLine(const QString& name, const QString& text, int topTwips) {
    auto* line = new QLabel(text, this);
    line->setObjectName(name);
    line->setTextFormat(Qt::PlainText);
    line->setGeometry(
        twips().toPixels(TwipsRect{lineLeftTwips, topTwips, lineWidthTwips, lineHeightTwips}));
}
