#include "app/process_setup.h"

#include "controls/accessibility.h"
#include "controls/application_shell.h"
#include "controls/font_faces.h"
#include "controls/icon_resources.h"
#include "controls/platform_translations.h"
#include "controls/window_centring.h"
#include "mainwindow/t_discavo.h"
#include "mainwindow/version_texts.h"

#include <QGuiApplication>

#include <malloc.h>

namespace discavo::app {

void limitMallocArenas()
{
    // Each streaming thread would otherwise get a malloc arena of its own that is never
    // given back, so a long session of opening files keeps growing.
    mallopt(M_ARENA_MAX, 2);
}

void prepareApplication(controls::ApplicationShell &application)
{
    QCoreApplication::setApplicationName(QStringLiteral("discavo"));
    QCoreApplication::setApplicationVersion(mainwindow::kFileVersion);
    QGuiApplication::setDesktopFileName(QStringLiteral("discavo"));
    controls::installAccessibleFactory();
    controls::installFontSubstitutions();
    controls::installPlatformTranslations();
    QApplication::setWindowIcon(controls::loadIconResource(u"MAINICON"));
    application.setTitle(mainwindow::kApplicationTitle);
}

void installMainForm(controls::ApplicationShell &application, mainwindow::TDiscavo &form)
{
    mainwindow::Discavo = &form;
    application.setMainForm(&form);
    // With the frame the window manager will draw around it, as the boxes are.
    controls::centreOnScreen(form);
}

} // namespace discavo::app
