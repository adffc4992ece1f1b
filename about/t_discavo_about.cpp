#include "about/t_discavo_about.h"

#include "controls/font_faces.h"
#include "controls/icon_resources.h"
#include "controls/window_centring.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace discavo::about {

using controls::pixelFont;

TDiscavo_About::TDiscavo_About(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Discavo_About"));
    setWindowTitle(QStringLiteral("关于本软件"));
    setWindowIcon(QIcon(controls::loadPicture(u":/about/icon.png")));
    setFixedSize(221, 129);
    setFont(pixelFont(QStringLiteral("宋体"), 12));
    setSizeGripEnabled(false);
    createComponents();
}

void TDiscavo_About::createComponents()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QPixmap picture = controls::loadPicture(u":/about/keyboard.png");
    Image1->setPixmap(picture);
    Image1->setGeometry(24, 32, picture.isNull() ? 32 : picture.width(), picture.isNull() ? 32 : picture.height());

    Label1 = new QLabel(QStringLiteral("Discavo"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(72, 40, 105, 25);
    Label1->setFont(pixelFont(QStringLiteral("隶书"), 20, true));
    Label1->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Button1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(87, 80, 50, 20);
    Button1->setFont(pixelFont(QStringLiteral("宋体"), 12));
    QPalette palette = Button1->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 255));
    Button1->setPalette(palette);
    Button1->setDefault(true);
    Button1->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TDiscavo_About::Button1Click);

    setFocusProxy(Button1);
}

void TDiscavo_About::Button1Click() { close(); }

void TDiscavo_About::keyPressEvent(QKeyEvent *event)
{
    // Escape is not bound: only the button, Enter, O and the frame close the box.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    // The button's accelerator works with Alt and, as in a dialog without a text box, alone.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_O && (modifiers == Qt::NoModifier || modifiers == Qt::AltModifier)) {
        event->accept();
        Button1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDiscavo_About::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown by the program, before it is mapped: placed once, with the frame the window
    // manager will add. A restore from the task bar leaves it where the user had it.
    if (!event->spontaneous())
        controls::centreOnScreen(*this);
    Button1->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace discavo::about
