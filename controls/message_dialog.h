#pragma once

#include <QString>

class QWidget;

namespace discavo::controls {

// A modal error message: the stop icon, one "确定" button that Enter and Escape press,
// centred on the screen, the text wrapped at half the screen's width. Makes no sound.
void showErrorMessage(QWidget *parent, const QString &caption, const QString &text);

} // namespace discavo::controls
