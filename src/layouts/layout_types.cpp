/*
 * Holds the font shorthands and the lookups on the layout tables. focusOrder keeps the controls
 * that takesFocus accepts and sorts them by tabIndex. Both it and find return pointers into the
 * controls vector, which hold only while that vector is neither changed nor destroyed.
 */
#include "layouts/layout_types.h"

#include <algorithm>

FontSpec headingFont(const QString& family, double points) {
    return FontSpec{family, points, true, true};
}

FontSpec boldFont(const QString& family, double points) {
    return FontSpec{family, points, true, false};
}

bool ControlLayout::takesFocus() const {
    switch (kind) {
    case ControlKind::Label:
    case ControlKind::Frame:
    case ControlKind::Timer:
    case ControlKind::SerialPort:
        return false;
    default:
        return true;
    }
}

const ControlLayout* WindowLayout::find(const QString& name) const {
    const auto found =
        std::find_if(controls.begin(), controls.end(),
                     [&](const ControlLayout& control) { return control.name == name; });
    return found == controls.end() ? nullptr : &*found;
}

std::vector<const ControlLayout*> WindowLayout::focusOrder() const {
    std::vector<const ControlLayout*> order;
    for (const ControlLayout& control : controls) {
        if (control.takesFocus())
            order.push_back(&control);
    }
    // The sort is stable, so controls with equal tabIndex keep the table's order; one left at -1
    // would come first.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return a->tabIndex < b->tabIndex; });
    return order;
}
