/*
 * Lays out buttons and gaps from their stored sizes. places() computes the rectangles, and adding,
 * resizing, counting rows and height for width all rely on it. Entry i has size i and rectangle i,
 * so the two lists must grow together.
 */
#include "controls/tool_bar.h"

#include <QAbstractButton>
#include <algorithm>

namespace discavo::controls {

ToolBar::ToolBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void ToolBar::addButton(QAbstractButton *button, int width, int height)
{
    button->setParent(this);
    if (width <= 0)
        width = button->sizeHint().width();
    add(button, width, height);
    m_buttons.append(button);
}

QWidget *ToolBar::addSeparator(const QString &name, int width, int height)
{
    auto *gap = new QWidget(this);
    gap->setObjectName(name);
    add(gap, width, height);
    return gap;
}

void ToolBar::add(QWidget *widget, int width, int height)
{
    m_entries.append(widget);
    m_sizes.append(QSize(width, height));
    widget->setGeometry(places(this->width()).constLast());
}

void ToolBar::setWrapable(bool wrapable)
{
    if (wrapable == m_wrapable)
        return;
    m_wrapable = wrapable;
    placeEntries();
    // hasHeightForWidth() follows the flag, so a layout has to ask again.
    updateGeometry();
}

// With wrapping on, three entries 60 wide in a width of 130 get x = 0, 60 and then 0 on a second
// row, since 120 + 60 exceeds 130.
QList<QRect> ToolBar::places(int width) const
{
    int rowHeight = 0;
    for (const QSize &size : m_sizes)
        rowHeight = std::max(rowHeight, size.height());
    QList<QRect> result;
    QPoint next(0, 0);
    for (const QSize &size : m_sizes) {
        // An entry that does not fit goes first on a new row; one alone on its row stays.
        if (m_wrapable && m_sized && next.x() > 0 && next.x() + size.width() > width)
            next = QPoint(0, next.y() + rowHeight);
        result.append(QRect(next, size));
        next.rx() += size.width();
    }
    return result;
}

int ToolBar::rowCount(int width) const
{
    const QList<QRect> all = places(width);
    int rows = 0;
    // Rows start at y = 0, so -1 makes the first entry count as a new row.
    int lastTop = -1;
    for (const QRect &place : all) {
        if (place.top() != lastTop)
            ++rows;
        lastTop = place.top();
    }
    return std::max(rows, 1);
}

int ToolBar::heightForWidth(int width) const
{
    int bottom = 0;
    // QRect::bottom() is top + height - 1, hence the + 1.
    for (const QRect &place : places(width))
        bottom = std::max(bottom, place.bottom() + 1);
    return bottom;
}

void ToolBar::placeEntries()
{
    const QList<QRect> all = places(width());
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_entries[i]->setGeometry(all[i]);
}

void ToolBar::resizeEvent(QResizeEvent *)
{
    // Set before placing, because places() does not wrap until it is true.
    m_sized = true;
    placeEntries();
    // Tell the owner when the rows change, so it can make room for them.
    const int rows = rowCount(width());
    if (rows != m_rows) {
        m_rows = rows;
        updateGeometry();
    }
}

} // namespace discavo::controls
