/*
 * Keeps an integer within two bounds and paints it as a bar with a percentage. Setters change the
 * state and request a repaint through update(); paintEvent() then composes the frame, background,
 * bar and text off screen, in that order, and draws the finished image once. percentDone() feeds
 * both bar and text, so the two agree.
 */
#include "controls/gauge.h"

#include "controls/accessibility.h"
#include "controls/range_error.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace discavo::controls {

namespace {

constexpr int kBorderWidth = 1;

// The part of the inner rectangle, counted from the gauge's own left edge, that the bar
// covers: the inner width plus one, scaled by the percentage.
int barRight(int innerWidth, int percent)
{
    // The extra pixel stands for the left border column, as the bar is measured from x = 0. With
    // an inner width of 222, 50 percent gives 111.5, cut to 111, which paints columns 1 to 110;
    // 100 percent gives 223 and reaches the last inner column, 222.
    const int full = innerWidth + 1;
    return std::min(full, static_cast<int>(std::trunc(full * percent * 0.01)));
}

} // namespace

Gauge::Gauge(QWidget *parent) : QWidget(parent)
{
    // Every pixel comes from the composed picture, so nothing beneath needs erasing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Gauge::setMinValue(int value)
{
    // Checked before any field changes, so a throw leaves the gauge as it was. Widened to 64 bits
    // because the lowest int minus 1 would overflow.
    if (value > m_maxValue)
        throw ERangeError(-std::int64_t{std::numeric_limits<std::int32_t>::max()}, std::int64_t{m_maxValue} - 1);
    const int percentBefore = percentDone();
    m_minValue = value;
    m_progress = std::max(m_progress, value);
    update();
    announceGaugeChange(this, percentBefore);
}

void Gauge::setMaxValue(int value)
{
    if (value < m_minValue)
        throw ERangeError(std::int64_t{m_minValue} + 1, std::numeric_limits<std::int32_t>::max());
    const int percentBefore = percentDone();
    m_maxValue = value;
    m_progress = std::min(m_progress, value);
    update();
    announceGaugeChange(this, percentBefore);
}

void Gauge::setProgress(int value)
{
    const int percentBefore = percentDone();
    const int progressBefore = m_progress;
    m_progress = std::clamp(value, m_minValue, m_maxValue);
    // In a range of 0 to 1000, going from 501 to 509 stays at 50 percent: no repaint, but the
    // change is still announced.
    if (percentDone() != percentBefore)
        update();
    if (m_progress != progressBefore)
        announceGaugeChange(this, percentBefore);
}

int Gauge::percentDone() const
{
    // Equal bounds would make the division below 0 / 0, a NaN that has no int value.
    if (m_maxValue == m_minValue)
        return 0;
    // In floating point: the differences of two ints and the product by 100 overflow int.
    const double covered = double(m_progress) - double(m_minValue);
    const double range = double(m_maxValue) - double(m_minValue);
    return static_cast<int>(std::trunc(covered * 100.0 / range));
}

void Gauge::setForeColor(const QColor &color)
{
    m_foreColor = color;
    update();
}

void Gauge::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

void Gauge::setShowText(bool show)
{
    m_showText = show;
    update();
}

QSize Gauge::sizeHint() const { return {224, 24}; }

void Gauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, composeImage());
}

QImage Gauge::composeImage() const
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    const QRect inner = rect().adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth);
    if (inner.isEmpty())
        return image;

    QPainter painter(&image);
    painter.fillRect(inner, m_backColor);
    const int fill = barRight(inner.width(), percentDone());
    if (fill >= 1)
        painter.fillRect(inner.intersected(QRect(0, 0, fill, height())), m_foreColor);
    // Ended here because paintPercentText() opens its own painter on this image, and an image
    // takes one active painter at a time.
    painter.end();

    if (m_showText)
        paintPercentText(image, inner);
    return image;
}

void Gauge::paintPercentText(QImage &image, const QRect &inner) const
{
    const QString text = QStringLiteral("%1%").arg(percentDone());
    // Whole pixels only: a blended edge would not be the inverse of anything.
    QFont textFont = font();
    textFont.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(textFont);
    const int left = (inner.width() - metrics.horizontalAdvance(text) + 1) / 2;
    const int top = (inner.height() - metrics.height() + 1) / 2;

    QPainter painter(&image);
    painter.setClipRect(inner);
    painter.setFont(textFont);
    painter.setPen(Qt::white);
    // XOR with white flips every colour bit: black turns white, blue 0000FF turns yellow FFFF00.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawText(QPoint(left, top + metrics.ascent()), text);
}

} // namespace discavo::controls
