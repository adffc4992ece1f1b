#include "controls/message_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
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
    message->setMaximumWidth(screenArea().width() / 2);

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
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(screenArea().center());
    dialog.move(frame.topLeft());
    ok->setFocus();
    dialog.exec();
}

} // namespace discavo::controls
