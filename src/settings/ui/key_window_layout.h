#pragma once

#include <QDialog>
#include <QFormLayout>
#include <QPushButton>
#include <QString>

// The small windows that edit info.ini keys of their own (the budget, the
// holidays): the fields, a wrapped hint below them, then OK and Cancel.
void layOutKeyWindow(QDialog& window, QFormLayout* fields, const QString& hint, QPushButton* ok,
                     QPushButton* cancel);
