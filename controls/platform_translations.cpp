#include "controls/platform_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace discavo::controls {

namespace {

const QString kQtCatalogue = QStringLiteral("discavoQtTranslations");
const QString kKeyNames = QStringLiteral("discavoKeyNames");

// Key names in shortcut texts stay as the menus spell them ("Ctrl+P"); some catalogues
// would translate them ("Strg+P"). Installed after Qt's catalogue, so it is asked first.
class KeyNamesAsWritten : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QShortcut") == 0)
            return QString::fromUtf8(sourceText);
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

bool installPlatformTranslations(const QLocale &locale)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    // Replaces what an earlier call installed, so a change of locale does not stack catalogues.
    delete app->findChild<QTranslator *>(kQtCatalogue, Qt::FindDirectChildrenOnly);
    delete app->findChild<QTranslator *>(kKeyNames, Qt::FindDirectChildrenOnly);
    auto *translator = new QTranslator(app);
    translator->setObjectName(kQtCatalogue);
    // "qt_<locale>" is the catalogue that gathers every installed Qt module's texts.
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    auto *keyNames = new KeyNamesAsWritten(app);
    keyNames->setObjectName(kKeyNames);
    QCoreApplication::installTranslator(keyNames);
    return true;
}

} // namespace discavo::controls
