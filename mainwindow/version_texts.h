#pragma once

#include <QString>

namespace discavo::mainwindow {

inline const QString kApplicationTitle = QStringLiteral("Velumo");
inline const QString kVersionStatusText = QStringLiteral("Velumo Beta Version 1.0.0");

// The version of the version record; its texts live in the desktop entry and AppStream data.
inline const QString kFileVersion = QStringLiteral("1.0.0.0");

} // namespace discavo::mainwindow
