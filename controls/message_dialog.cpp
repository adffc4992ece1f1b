#include "controls/message_dialog.h"

#include "controls/window_centring.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace discavo::controls {

namespace {

QRect screenArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// The width of the text's widest line once it is wrapped at `limit` pixels: its natural width
// when no line reaches the limit. A label this wide breaks its lines exactly where one of the
// limit's width would; Qt's own choice for a word-wrapping label is narrower.
int wrappedWidth(const QFontMetrics &metrics, const QString &text, int limit)
{
    return metrics.boundingRect(QRect(0, 0, limit, 1 << 20), Qt::AlignLeft | Qt::TextWordWrap, text).width();
}

} // namespace

void showErrorMessage(QWidget *parent, const QString &caption, const QString &text)
{
    QDialog dialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                               | Qt::WindowCloseButtonHint);
    dialog.setObjectName(QStringLiteral("ErrorMessage"));
    dialog.setWindowTitle(caption);
    dialog.setModal(true);

    auto *icon = new QLabel(&dialog);
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    auto *message = new QLabel(&dialog);
    message->setObjectName(QStringLiteral("MessageText"));
    message->setTextFormat(Qt::PlainText);
    // A CR LF pair starts a new line, as in the system's own message boxes.
    message->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    message->setWordWrap(true);
    message->setFixedWidth(wrappedWidth(message->fontMetrics(), message->text(), screenArea().width() / 2));

    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // Escape lands on the same button: QDialog's Escape rejects, which also just closes.
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->setCenterButtons(true);

    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(message, 1);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(row);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    dialog.adjustSize();
    centreOnScreen(dialog);
    ok->setFocus();
    dialog.exec();
}

} // namespace discavo::controls
