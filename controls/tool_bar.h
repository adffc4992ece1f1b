#pragma once

#include <QWidget>

class QAbstractButton;

namespace discavo::controls {

// A transparent, flat strip of buttons laid out left to right at fixed places.
// Separators are empty gaps.
class ToolBar : public QWidget {
    Q_OBJECT
public:
    explicit ToolBar(QWidget *parent = nullptr);

    // Adds a button of the given width (or its own text's width when 0) and height.
    void addButton(QAbstractButton *button, int width, int height);
    // Adds a named gap; returns the placeholder so it can be found by its name.
    QWidget *addSeparator(const QString &name, int width, int height);

    QList<QAbstractButton *> buttons() const { return m_buttons; }

private:
    void place(QWidget *widget, int width, int height);

    int m_nextLeft = 0;
    QList<QAbstractButton *> m_buttons;
};

} // namespace discavo::controls
