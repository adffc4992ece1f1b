#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace discavo::controls {

// A horizontal progress bar with a 1-pixel black frame and a centred percentage whose
// pixels invert what lies beneath them. The font colour is never used.
class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget *parent = nullptr);

    int minValue() const { return m_minValue; }
    int maxValue() const { return m_maxValue; }
    int progress() const { return m_progress; }
    // A new bound pulls the progress inside it and always repaints. Throws ERangeError and
    // changes nothing when the minimum would rise above the maximum or the maximum fall
    // below the minimum.
    void setMinValue(int value);
    void setMaxValue(int value);
    // Clamped to [minimum, maximum]; repaints only when the whole percentage changes.
    void setProgress(int value);

    // Whole percentage of the range covered by the progress; 0 for an empty range.
    int percentDone() const;

    QColor foreColor() const { return m_foreColor; }
    QColor backColor() const { return m_backColor; }
    bool showText() const { return m_showText; }
    void setForeColor(const QColor &color);
    void setBackColor(const QColor &color);
    void setShowText(bool show);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage composeImage() const;
    void paintPercentText(QImage &image, const QRect &inner) const;
    int m_minValue = 0;
    int m_maxValue = 100;
    int m_progress = 0;
    QColor m_foreColor = Qt::black;
    QColor m_backColor = Qt::white;
    bool m_showText = true;
};

} // namespace discavo::controls
