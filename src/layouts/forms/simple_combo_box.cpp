/*
 * Makes an editable combo box look and react like a bare line edit. A proxy style, one for each
 * box, empties the arrow and popup rectangles, paints a line edit's panel and reports every hit as
 * the edit field; other kinds of control pass through to the base style. The constructor installs
 * the style before it makes the box editable.
 */
#include "layouts/forms/simple_combo_box.h"

#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComplex>

namespace {

// Gives the whole box to the edit field and draws the frame of a line edit.
class EditFieldOnlyStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget) const override {
        if (control == CC_ComboBox) {
            if (subControl == SC_ComboBoxArrow || subControl == SC_ComboBoxListBoxPopup)
                return QRect();
            if (subControl == SC_ComboBoxEditField) {
                const int frame = pixelMetric(PM_DefaultFrameWidth, option, widget);
                // The field is inset by the frame on each side: with a frame of 2, a box of 100 by
                // 20 leaves 96 by 16.
                return option->rect.adjusted(frame, frame, -frame, -frame);
            }
        }
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        if (control != CC_ComboBox) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionFrame frame;
        // Copies just the part that all style options share, such as rectangle, state and palette;
        // the frame's own fields are set below.
        frame.QStyleOption::operator=(*option);
        frame.lineWidth = pixelMetric(PM_DefaultFrameWidth, option, widget);
        frame.midLineWidth = 0;
        frame.state |= State_Sunken;
        drawPrimitive(PE_PanelLineEdit, &frame, painter, widget);
    }

    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     const QPoint& position, const QWidget* widget) const override {
        if (control == CC_ComboBox)
            return SC_ComboBoxEditField;
        return QProxyStyle::hitTestComplexControl(control, option, position, widget);
    }
};

} // namespace

SimpleComboBox::SimpleComboBox(QWidget* parent) : QComboBox(parent) {
    auto* style = new EditFieldOnlyStyle;
    // setStyle does not take ownership, so the box becomes the style's parent and deletes it.
    style->setParent(this);
    setStyle(style);
    setEditable(true);
    // Otherwise pressing Enter would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
}
