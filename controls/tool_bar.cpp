#include "controls/tool_bar.h"

#include <QAbstractButton>

namespace discavo::controls {

ToolBar::ToolBar(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void ToolBar::addButton(QAbstractButton *button, int width, int height)
{
    button->setParent(this);
    if (width <= 0)
        width = button->sizeHint().width();
    place(button, width, height);
    m_buttons.append(button);
}

QWidget *ToolBar::addSeparator(const QString &name, int width, int height)
{
    auto *gap = new QWidget(this);
    gap->setObjectName(name);
    place(gap, width, height);
    return gap;
}

void ToolBar::place(QWidget *widget, int width, int height)
{
    widget->setGeometry(m_nextLeft, 0, width, height);
    m_nextLeft += width;
}

} // namespace discavo::controls
