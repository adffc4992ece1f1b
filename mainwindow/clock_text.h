#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace discavo::mainwindow {

// The status line's clock: "yyyy-mm-dd at hh:mm AM" on the 12-hour clock, with the
// locale's time separator and AM/PM in upper case whatever the locale calls them.
QString clockText(const QDateTime &now, const QLocale &locale = QLocale());

// The separator the locale puts between hours and minutes.
QString timeSeparator(const QLocale &locale);

} // namespace discavo::mainwindow
