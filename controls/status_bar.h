#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QSizeGrip;

namespace discavo::controls {

// A status line of two sunken panels: panel 0 from the left edge to x = 250, its text
// left-aligned; panel 1 from there to the right end, its text centred. A size grip sits
// at the right end.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelCount = 2;

    explicit StatusBar(QWidget *parent = nullptr);

    // Both throw std::out_of_range for a panel other than 0 or 1.
    void setPanelText(int panel, const QString &text);
    QString panelText(int panel) const;

    QRect panelRect(int panel) const;
    QSizeGrip *sizeGrip() const { return m_sizeGrip; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintPanel(QPainter &painter, int panel) const;

    std::array<QString, kPanelCount> m_texts;
    QSizeGrip *m_sizeGrip = nullptr;
};

} // namespace discavo::controls
