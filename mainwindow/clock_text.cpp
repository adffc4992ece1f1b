#include "mainwindow/clock_text.h"

namespace discavo::mainwindow {

QString timeSeparator(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype hour = format.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    const qsizetype minute = format.indexOf(QLatin1Char('m'), hour < 0 ? 0 : hour);
    if (hour < 0 || minute < 0)
        return QStringLiteral(":");
    qsizetype from = hour;
    while (from < minute && format.at(from).toLower() == QLatin1Char('h'))
        ++from;
    const QString separator = format.mid(from, minute - from);
    return separator.isEmpty() ? QStringLiteral(":") : separator;
}

QString clockText(const QDateTime &now, const QLocale &locale)
{
    const QDate date = now.date();
    const QTime time = now.time();
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QChar zero = QLatin1Char('0');
    return QStringLiteral("%1-%2-%3 at %4%5%6 %7")
        .arg(date.year(), 4, 10, zero)
        .arg(date.month(), 2, 10, zero)
        .arg(date.day(), 2, 10, zero)
        .arg(hour12, 2, 10, zero)
        .arg(timeSeparator(locale))
        .arg(time.minute(), 2, 10, zero)
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

} // namespace discavo::mainwindow
