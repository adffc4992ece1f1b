#pragma once

#include <QString>

namespace discavo::mainwindow {

inline const QString kApplicationTitle = QStringLiteral("Velumo");
inline const QString kVersionStatusText = QStringLiteral("Velumo Beta Version 1.0.0");

} // namespace discavo::mainwindow
