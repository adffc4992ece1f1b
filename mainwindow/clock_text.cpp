/*
 * Formats dates and times for the status line. clockText lays out its fields itself and takes just
 * the separator from the locale, through timeSeparator; defaultDateTimeText uses the locale's own
 * formats, with the long one passed through longTimeFormatWithoutZone first. Both parsers work on
 * Qt's format strings, not on formatted times.
 */
#include "mainwindow/clock_text.h"

#include <QRegularExpression>

namespace discavo::mainwindow {

QString longTimeFormatWithoutZone(const QLocale &locale)
{
    // The zone field "t", with a bracket on either side and the blanks around it.
    static const QRegularExpression zone(QStringLiteral(R"(\s*[(\[]?t+[)\]]?\s*)"));
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    // Quoted text is literal and kept as it is; only the fields between quotes are edited.
    qsizetype from = 0;
    // Each round edits the stretch up to the next quote, then copies the quoted part with its
    // quotes. A "t" inside a literal word therefore survives, while "h:mm:ss AP t" becomes
    // "h:mm:ss AP" after the final trim.
    while (from < format.size()) {
        const qsizetype quote = format.indexOf(QLatin1Char('\''), from);
        const qsizetype end = quote < 0 ? format.size() : quote;
        result += format.mid(from, end - from).replace(zone, QStringLiteral(" "));
        if (quote < 0)
            break;
        const qsizetype closing = format.indexOf(QLatin1Char('\''), quote + 1);
        // A quote that is never closed makes the rest of the format literal, which also ends the
        // loop.
        const qsizetype after = closing < 0 ? format.size() : closing + 1;
        result += format.mid(quote, after - quote);
        from = after;
    }
    return result.trimmed();
}

QString defaultDateTimeText(const QDateTime &now, const QLocale &locale)
{
    QString date = locale.toString(now.date(), QLocale::ShortFormat); // moved out when returned alone
    // The comparison includes seconds and milliseconds, so one millisecond past midnight already
    // shows the time.
    if (now.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(now.time(), longTimeFormatWithoutZone(locale));
}

QString timeSeparator(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype hour = format.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    // The search starts at the hour so that the text between the two fields can be cut out; a
    // format without both falls back to a colon.
    const qsizetype minute = format.indexOf(QLatin1Char('m'), hour < 0 ? 0 : hour);
    if (hour < 0 || minute < 0)
        return QStringLiteral(":");
    qsizetype from = hour;
    // Skips a doubled hour field: in "HH.mm" the hour is at 0 and the minute at 3, from stops at
    // 2, and "." remains.
    while (from < minute && format.at(from).toLower() == QLatin1Char('h'))
        ++from;
    const QString separator = format.mid(from, minute - from);
    return separator.isEmpty() ? QStringLiteral(":") : separator;
}

QString clockText(const QDateTime &now, const QLocale &locale)
{
    const QDate date = now.date();
    const QTime time = now.time();
    // Hours 0 and 12 both leave remainder 0 and show as 12; 13 shows as 01.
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
