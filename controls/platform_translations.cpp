#include "controls/platform_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace discavo::controls {

bool installPlatformTranslations(const QLocale &locale)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    // Replaces what an earlier call installed, so a change of locale does not stack catalogues.
    const QString name = QStringLiteral("discavoPlatformTranslations");
    delete app->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly);
    auto *translator = new QTranslator(app);
    translator->setObjectName(name);
    // "qt_<locale>" is the catalogue that gathers every installed Qt module's texts.
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace discavo::controls
