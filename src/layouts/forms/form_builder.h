#pragma once

#include "layouts/layout_types.h"

#include <Qt>

class QLineEdit;
class QScreen;
class QString;
class QWidget;

// Makes Qt widgets from a window table. Every control's objectName is its
// name in the table; timers become QTimer children of the window. The
// serial-port control has no visible part and gets no object.
//
// Kinds and their widgets: label QLabel, button QPushButton, check box
// QCheckBox, text box QLineEdit, frame QGroupBox, option button QRadioButton
// (a child of its frame), simple combo SimpleComboBox, drive list QComboBox,
// directory and file lists QListWidget (a file list carries its pattern in
// the property "pattern"), timer QTimer.

// The twips scale of a screen's logical DPI (the primary screen if null).
TwipsScale screenTwipsScale(const QScreen* screen = nullptr);

Qt::WindowFlags windowFlagsFor(FrameKind frame);

// Caption, client-area geometry, default font, background, text colour,
// frame and icon.
void applyWindowLayout(QWidget& window, const WindowLayout& layout, const TwipsScale& scale);

// Creates the controls, stacks them in the table's order (a later one lies
// above an earlier one it overlaps) and chains the focus in keyboard order.
void buildControls(QWidget& window, const WindowLayout& layout, const TwipsScale& scale);

// Shows a text in a text box whole, even where it is longer than the box's
// length limit: the limit holds back typing, never a value the program shows.
// Typing may then fill the box up to the longer of the two again.
void showWholeText(QLineEdit& edit, const QString& text);
