#pragma once

#include <QComboBox>

// A combo box of simple style: its list part is always open below the edit
// field, but at the height the windows give it only the edit field shows.
// So it draws as a plain edit field, with no arrow and no popup list.
class SimpleComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit SimpleComboBox(QWidget* parent = nullptr);

    void showPopup() override {}
};
