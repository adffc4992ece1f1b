#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace discavo::mainwindow {

// The status line's clock: "yyyy-mm-dd at hh:mm AM" on the 12-hour clock, with the
// locale's time separator and AM/PM in upper case whatever the locale calls them.
QString clockText(const QDateTime &now, const QLocale &locale = QLocale());

// The start-up text of the status line: the locale's short date, a blank and its long time
// without the time zone; the date alone at exactly midnight.
QString defaultDateTimeText(const QDateTime &now, const QLocale &locale = QLocale());

// The locale's long time format with its time-zone field (and the brackets or blank around
// it) taken out. Several locales put the zone there; the date-time text carries none.
QString longTimeFormatWithoutZone(const QLocale &locale);

// The separator the locale puts between hours and minutes.
QString timeSeparator(const QLocale &locale);

} // namespace discavo::mainwindow
