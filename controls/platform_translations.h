#pragma once

#include <QLocale>

namespace discavo::controls {

// Loads Qt's own translations (dialog texts, standard buttons, shortcut names) for the
// locale and installs them in the application, so the platform's parts of the window speak
// the user's language. The program's own texts are not translated. Returns false when the
// locale has no translation installed (the texts then stay English).
bool installPlatformTranslations(const QLocale &locale = QLocale());

} // namespace discavo::controls
