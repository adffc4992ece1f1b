#include "controls/cool_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <numeric>
#include <qdrawutil.h>

namespace discavo::controls {

namespace {

constexpr int kGripperWidth = 9;
// Room right of a band's control, before the next band or the bar's right end.
constexpr int kBandRightMargin = 8;
// No band shrinks below its gripper, its margin and a sliver of its control.
constexpr int kMinBandWidth = kGripperWidth + kBandRightMargin + 8;
// An etched line between rows.
constexpr int kRowGap = 2;
// Space below the last row, ending in an etched line.
constexpr int kBottomMargin = 4;

// Splits the bar's width among a row's bands: each gets its preferred width while they
// fit, a proportional share when they do not, and the last band takes what remains.
std::vector<int> bandWidths(const std::vector<int> &preferred, int available)
{
    const std::int64_t total = std::accumulate(preferred.begin(), preferred.end(), std::int64_t{0});
    std::vector<int> widths(preferred.size());
    int used = 0;
    for (std::size_t i = 0; i + 1 < preferred.size(); ++i) {
        const int share = total <= available ? preferred[i] : int(preferred[i] * std::int64_t{available} / total);
        widths[i] = std::max(kMinBandWidth, share);
        used += widths[i];
    }
    if (!widths.empty())
        widths.back() = std::max(kMinBandWidth, available - used);
    return widths;
}

} // namespace

CoolBar::CoolBar(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(width(), rowsHeight());
}

void CoolBar::addBand(QWidget *control, int minHeight, int width, bool startsNewRow)
{
    control->setParent(this);
    if (startsNewRow || m_rows.empty())
        m_rows.emplace_back();
    m_rows.back().push_back({control, minHeight, width});
    control->show();
    rowsChanged();
}

void CoolBar::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

QSize CoolBar::sizeHint() const
{
    int widest = 0;
    for (const Row &row : m_rows)
        widest = std::max(widest, std::accumulate(row.begin(), row.end(), 0,
                                                  [](int sum, const Band &band) { return sum + band.width; }));
    return {widest, rowsHeight()};
}

QSize CoolBar::minimumSizeHint() const { return {kMinBandWidth, rowsHeight()}; }

std::vector<std::vector<QRect>> CoolBar::bandRects() const { return bandRects(width()); }

std::vector<std::vector<QRect>> CoolBar::bandRects(int barWidth) const
{
    std::vector<std::vector<QRect>> rects;
    int top = 0;
    for (const Row &row : m_rows) {
        std::vector<int> preferred;
        for (const Band &band : row)
            preferred.push_back(band.width);
        const std::vector<int> widths = bandWidths(preferred, barWidth);
        // A row is as high as its tallest band: its minimum, or what its control needs at
        // the band's width (a tool bar that wraps its buttons).
        int rowHeight = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            int height = row[i].minHeight;
            if (row[i].control->hasHeightForWidth())
                height = std::max(height, row[i].control->heightForWidth(widths[i] - kGripperWidth - kBandRightMargin));
            rowHeight = std::max(rowHeight, height);
        }
        std::vector<QRect> &rowRects = rects.emplace_back();
        int left = 0;
        for (int bandWidth : widths) {
            rowRects.emplace_back(left, top, bandWidth, rowHeight);
            left += bandWidth;
        }
        top += rowHeight + kRowGap;
    }
    return rects;
}

int CoolBar::rowsHeight() const { return heightForWidth(width()); }

int CoolBar::heightForWidth(int barWidth) const
{
    const auto rects = bandRects(barWidth);
    if (rects.empty())
        return kBottomMargin;
    return rects.back().front().bottom() + 1 + kBottomMargin;
}

void CoolBar::placeControls()
{
    const auto rects = bandRects();
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        for (std::size_t i = 0; i < m_rows[r].size(); ++i)
            m_rows[r][i].control->setGeometry(rects[r][i].adjusted(kGripperWidth, 0, -kBandRightMargin, 0));
}

void CoolBar::rowsChanged()
{
    placeControls();
    resize(width(), rowsHeight());
    updateGeometry();
    update();
}

void CoolBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(rect(), palette().button());
    else
        painter.drawTiledPixmap(rect(), m_picture, QPoint(0, 0));

    const auto rects = bandRects();
    for (std::size_t r = 0; r < rects.size(); ++r) {
        for (const QRect &band : rects[r]) {
            // The gripper: two raised ridges.
            const QRect ridge(band.left() + 2, band.top() + 2, 3, band.height() - 4);
            qDrawShadePanel(&painter, ridge, palette(), false, 1);
            qDrawShadePanel(&painter, ridge.translated(3, 0), palette(), false, 1);
        }
        const int below = rects[r].front().bottom() + 1;
        if (r + 1 < rects.size())
            qDrawShadeLine(&painter, 0, below, width(), below, palette());
    }
    qDrawShadeLine(&painter, 0, height() - 2, width(), height() - 2, palette());
}

void CoolBar::resizeEvent(QResizeEvent *) { fitRows(); }

bool CoolBar::event(QEvent *event)
{
    // A band's control needs another height (a tool bar wrapped or unwrapped its buttons).
    if (event->type() == QEvent::LayoutRequest)
        fitRows();
    return QWidget::event(event);
}

void CoolBar::fitRows()
{
    placeControls();
    // A narrower bar may wrap a band's buttons onto more rows, a wider one fewer.
    if (rowsHeight() != height()) {
        resize(width(), rowsHeight());
        updateGeometry();
    }
}

void CoolBar::mousePressEvent(QMouseEvent *event)
{
    const auto gripper = gripperAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !gripper) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragged = m_rows[gripper->row][gripper->index].control;
    setCursor(Qt::SizeAllCursor);
}

void CoolBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragged)
        moveDraggedBandTo(event->position().toPoint());
}

void CoolBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragged) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragged = nullptr;
    unsetCursor();
}

std::optional<CoolBar::BandPosition> CoolBar::gripperAt(QPoint point) const
{
    const auto rects = bandRects();
    for (std::size_t r = 0; r < rects.size(); ++r)
        for (std::size_t i = 0; i < rects[r].size(); ++i) {
            const QRect &band = rects[r][i];
            if (QRect(band.left(), band.top(), kGripperWidth, band.height()).contains(point))
                return BandPosition{r, i};
        }
    return std::nullopt;
}

std::optional<CoolBar::BandPosition> CoolBar::positionOf(const QWidget *control) const
{
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        for (std::size_t i = 0; i < m_rows[r].size(); ++i)
            if (m_rows[r][i].control == control)
                return BandPosition{r, i};
    return std::nullopt;
}

// The row whose span (its gap included) holds y; one past the last row below them all.
std::size_t CoolBar::rowAt(int y) const
{
    const auto rects = bandRects();
    for (std::size_t r = 0; r < rects.size(); ++r)
        if (y < rects[r].front().bottom() + 1 + kRowGap)
            return r;
    return rects.size();
}

// Where a band dropped at x goes among the row's other bands: after each whose middle is
// left of x.
std::size_t CoolBar::insertionIndex(std::size_t row, int x) const
{
    const auto rects = bandRects();
    std::size_t index = 0;
    for (std::size_t i = 0; i < m_rows[row].size(); ++i)
        if (m_rows[row][i].control != m_dragged && rects[row][i].center().x() < x)
            ++index;
    return index;
}

void CoolBar::moveDraggedBandTo(QPoint point)
{
    const BandPosition from = *positionOf(m_dragged);
    std::size_t toRow = rowAt(point.y());
    const bool newRow = toRow == m_rows.size();
    const bool alone = m_rows[from.row].size() == 1;
    if (newRow && alone && from.row + 1 == m_rows.size())
        return;
    const std::size_t toIndex = newRow ? 0 : insertionIndex(toRow, point.x());
    if (toRow == from.row && toIndex == from.index)
        return;

    const Band band = m_rows[from.row][from.index];
    m_rows[from.row].erase(m_rows[from.row].begin() + std::ptrdiff_t(from.index));
    if (alone) {
        m_rows.erase(m_rows.begin() + std::ptrdiff_t(from.row));
        if (toRow > from.row)
            --toRow;
    }
    if (toRow == m_rows.size())
        m_rows.push_back({band});
    else
        m_rows[toRow].insert(m_rows[toRow].begin() + std::ptrdiff_t(toIndex), band);
    rowsChanged();
}

} // namespace discavo::controls
