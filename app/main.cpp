#include "controls/application_shell.h"
#include "controls/font_faces.h"
#include "controls/icon_resources.h"
#include "mainwindow/t_discavo.h"
#include "mainwindow/version_texts.h"

#include <QGuiApplication>
#include <QScreen>

#include <malloc.h>

using discavo::controls::ApplicationShell;
using discavo::mainwindow::TDiscavo;

namespace {

void centreOnScreen(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Each streaming thread would otherwise get a malloc arena of its own that is never
    // given back, so a long session of opening files keeps growing.
    mallopt(M_ARENA_MAX, 2);
    ApplicationShell application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("discavo"));
    QCoreApplication::setApplicationVersion(discavo::mainwindow::kFileVersion);
    QGuiApplication::setDesktopFileName(QStringLiteral("discavo"));
    discavo::controls::installFontSubstitutions();
    QApplication::setWindowIcon(discavo::controls::loadIconResource(u"MAINICON"));

    application.setTitle(discavo::mainwindow::kApplicationTitle);

    TDiscavo mainForm;
    discavo::mainwindow::Discavo = &mainForm;
    application.setMainForm(&mainForm);
    centreOnScreen(mainForm);
    mainForm.show();

    return ApplicationShell::exec();
}
