#pragma once

#include <QPixmap>
#include <QWidget>
#include <optional>
#include <vector>

namespace discavo::controls {

// A bar of bands laid out in rows, each band a gripper and one control. The bar's height
// follows its rows, and a row's height the tallest of its controls at their widths. A
// picture, anchored at the bar's top-left and repeated, lies behind every band;
// transparent controls let it show. Dragging a gripper up or down moves its
// band to another row (below the last row: a row of its own); left or right reorders the
// band within its row.
class CoolBar : public QWidget {
    Q_OBJECT
public:
    explicit CoolBar(QWidget *parent = nullptr);

    // Appends a band holding the control, which becomes a child of the bar and stays in its
    // band for the bar's life. The band's row is at least minHeight high; width is the
    // band's preferred width, gripper included.
    void addBand(QWidget *control, int minHeight, int width, bool startsNewRow);
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Band {
        QWidget *control = nullptr;
        int minHeight = 0;
        int width = 0;
    };
    using Row = std::vector<Band>;
    struct BandPosition {
        std::size_t row = 0;
        std::size_t index = 0;
    };

    std::vector<std::vector<QRect>> bandRects() const;
    std::vector<std::vector<QRect>> bandRects(int barWidth) const;
    int rowsHeight() const;
    void placeControls();
    void fitRows();
    void rowsChanged();
    std::optional<BandPosition> gripperAt(QPoint point) const;
    std::optional<BandPosition> positionOf(const QWidget *control) const;
    void moveDraggedBandTo(QPoint point);
    std::size_t rowAt(int y) const;
    std::size_t insertionIndex(std::size_t row, int x) const;

    std::vector<Row> m_rows;
    QPixmap m_picture;
    // The control whose band follows the mouse while a gripper is held.
    QWidget *m_dragged = nullptr;
};

} // namespace discavo::controls
