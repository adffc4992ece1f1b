#include "mainwindow/program_start.h"

#include "controls/application_shell.h"
#include "controls/font_faces.h"
#include "controls/icon_resources.h"
#include "controls/platform_translations.h"
#include "mainwindow/t_discavo.h"
#include "mainwindow/version_texts.h"

#include <QGuiApplication>
#include <QScreen>

#include <malloc.h>

namespace discavo::mainwindow {

void prepareApplication(controls::ApplicationShell &application)
{
    // Each streaming thread would otherwise get a malloc arena of its own that is never
    // given back, so a long session of opening files keeps growing.
    mallopt(M_ARENA_MAX, 2);
    QCoreApplication::setApplicationName(QStringLiteral("discavo"));
    QCoreApplication::setApplicationVersion(kFileVersion);
    QGuiApplication::setDesktopFileName(QStringLiteral("discavo"));
    controls::installFontSubstitutions();
    controls::installPlatformTranslations();
    QApplication::setWindowIcon(controls::loadIconResource(u"MAINICON"));
    application.setTitle(kApplicationTitle);
}

void installMainForm(controls::ApplicationShell &application, TDiscavo &form)
{
    Discavo = &form;
    application.setMainForm(&form);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = form.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form.move(frame.topLeft());
    }
}

} // namespace discavo::mainwindow
