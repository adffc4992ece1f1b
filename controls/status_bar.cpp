/*
 * Draws a fixed-height status line of two bevelled panels and keeps the texts they show. Setting a
 * text stores it, repaints that panel's rectangle and passes the change to announcePanelText; the
 * paint event draws both panels from the stored texts. Repainting and drawing take their geometry
 * from panelRect, so the two cannot disagree.
 */
#include "controls/status_bar.h"

#include "controls/accessibility.h"

#include <QApplication>
#include <QPainter>
#include <QSizeGrip>
#include <qdrawutil.h>
#include <stdexcept>
#include <string>

namespace discavo::controls {

namespace {

constexpr int kHeight = 20;
constexpr int kFirstPanelWidth = 250;
// The bevel starts this far below the bar's top edge.
constexpr int kPanelTopMargin = 2;
// Between the bevel and the text.
constexpr int kTextIndent = 2;

void checkPanel(int panel)
{
    if (panel < 0 || panel >= StatusBar::kPanelCount)
        throw std::out_of_range("status bar has no panel " + std::to_string(panel));
}

} // namespace

StatusBar::StatusBar(QWidget *parent) : QWidget(parent), m_sizeGrip(new QSizeGrip(this))
{
    // This widget is no QStatusBar, so it asks for that class's font by name.
    setFont(QApplication::font("QStatusBar"));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFixedHeight(kHeight);
}

void StatusBar::setPanelText(int panel, const QString &text)
{
    checkPanel(panel);
    // The 300 ms monitor sets the clock at every tick; only a change is worth a repaint.
    if (m_texts[panel] == text)
        return;
    m_texts[panel] = text;
    update(panelRect(panel));
    announcePanelText(this, panel);
}

QString StatusBar::panelText(int panel) const
{
    checkPanel(panel);
    return m_texts[panel];
}

QRect StatusBar::panelRect(int panel) const
{
    checkPanel(panel);
    if (panel == 0)
        return {0, 0, kFirstPanelWidth, height()};
    // Panel 1 takes what is left: in a bar 400 wide it starts at x = 250 and is 150 wide.
    return {kFirstPanelWidth, 0, width() - kFirstPanelWidth, height()};
}

QSize StatusBar::sizeHint() const { return {kFirstPanelWidth + m_sizeGrip->sizeHint().width(), kHeight}; }

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int panel = 0; panel < kPanelCount; ++panel)
        paintPanel(painter, panel);
}

void StatusBar::paintPanel(QPainter &painter, int panel) const
{
    const QRect bevel = panelRect(panel).adjusted(0, kPanelTopMargin, 0, 0);
    qDrawShadePanel(&painter, bevel, palette(), true, 1);

    // At height 20 the bevel covers y 2 to 19 and the text y 3 to 18, inside the one-pixel frame.
    const QRect textArea = bevel.adjusted(kTextIndent, 1, -kTextIndent, -1);
    const Qt::Alignment alignment = panel == kPanelCount - 1 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
    // The same painter draws the next panel, whose bevel a leftover clip would hide.
    painter.save();
    painter.setClipRect(textArea);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textArea, int(alignment) | Qt::TextSingleLine, m_texts[panel]);
    painter.restore();
}

void StatusBar::resizeEvent(QResizeEvent *)
{
    // No layout holds the grip, so it is moved to the corner at each resize.
    const QSize grip = m_sizeGrip->sizeHint();
    m_sizeGrip->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(), grip.height());
}

} // namespace discavo::controls
