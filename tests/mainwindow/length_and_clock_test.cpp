/*
 * Checks the texts built from a length in milliseconds and from a date and time. The functions are
 * called directly with fixed values, so no window or running clock is involved and a result
 * depends on the arguments and Qt's locale data alone. Lengths are split into three separate
 * texts, while the clock text keeps one fixed pattern in which the locale decides just the time
 * separator. The default date-time text goes the other way and follows the locale's own formats,
 * less the zone. The last test therefore runs its format through unquotedFields for the locales Qt
 * knows.
 */
#include "mainwindow/clock_text.h"
#include "mainwindow/length_display.h"

#include <gtest/gtest.h>

namespace discavo::mainwindow {
namespace {

struct LengthCase {
    int32_t ms;
    const char *hours;
    const char *minutes;
    const char *seconds;
};

// Hours and minutes are cut off, and the seconds are rounded from what is left. 3725600 ms is 1 h
// and 2 min with 5600 ms over, which rounds to 6. The largest value leaves 23647 ms after 596 h
// and 31 min, hence 24.
TEST(LengthTexts, SecondsRoundOnTheirOwnWithoutCarrying)
{
    const LengthCase cases[] = {
        {0, "0", "0", "0"},
        {499, "0", "0", "0"},
        {500, "0", "0", "1"},
        {3725400, "1", "2", "5"},
        {3725600, "1", "2", "6"},
        {59600, "0", "0", "60"}, // 59.6 s shows as 60, no carry into the minutes
        {3599999, "0", "59", "60"},
        {3600000, "1", "0", "0"},
        {2147483647, "596", "31", "24"}, // the largest length a 32-bit value holds
    };
    for (const LengthCase &c : cases) {
        const LengthTexts texts = lengthTexts(c.ms);
        EXPECT_EQ(texts.hours, QString::fromLatin1(c.hours)) << c.ms;
        EXPECT_EQ(texts.minutes, QString::fromLatin1(c.minutes)) << c.ms;
        EXPECT_EQ(texts.seconds, QString::fromLatin1(c.seconds)) << c.ms;
    }
}

struct ClockCase {
    int hour;
    int minute;
    const char *expected;
};

TEST(ClockText, TwelveHourClockWithUpperCaseAmPm)
{
    // Hours 0 and 12 both show as 12, and 13 becomes 01, padded to two digits.
    const ClockCase cases[] = {
        {0, 0, "2024-03-03 at 12:00 AM"},   {0, 59, "2024-03-03 at 12:59 AM"}, {11, 5, "2024-03-03 at 11:05 AM"},
        {12, 0, "2024-03-03 at 12:00 PM"},  {13, 7, "2024-03-03 at 01:07 PM"}, {14, 5, "2024-03-03 at 02:05 PM"},
        {23, 59, "2024-03-03 at 11:59 PM"},
    };
    const QLocale c(QLocale::C);
    for (const ClockCase &k : cases) {
        // The 42 seconds appear in no expected text, so a format that let seconds through would
        // fail here.
        const QDateTime when(QDate(2024, 3, 3), QTime(k.hour, k.minute, 42));
        EXPECT_EQ(clockText(when, c), QString::fromLatin1(k.expected)) << k.hour;
    }
}

TEST(ClockText, IgnoresTheLocalesOwnAmPmTexts)
{
    // Chinese and German name the halves of the day otherwise (上午/下午, vormittags...).
    for (const QLocale::Language language : {QLocale::Chinese, QLocale::German, QLocale::Korean}) {
        const QLocale locale(language);
        const QString text = clockText(QDateTime(QDate(2024, 12, 1), QTime(9, 30)), locale);
        EXPECT_TRUE(text.endsWith(QStringLiteral(" AM"))) << text.toStdString();
        // The prefix stops after the hour because the separator that follows belongs to the
        // locale.
        EXPECT_TRUE(text.startsWith(QStringLiteral("2024-12-01 at 09"))) << text.toStdString();
    }
}

TEST(ClockText, UsesTheLocalesTimeSeparator)
{
    EXPECT_EQ(timeSeparator(QLocale(QLocale::C)), QStringLiteral(":"));
    // Finnish writes 9.30.
    const QLocale finnish(QLocale::Finnish);
    // The expected text is built with the reported separator, so the pattern is checked apart from
    // the Finnish locale data, which the last line pins down.
    const QString separator = timeSeparator(finnish);
    EXPECT_EQ(clockText(QDateTime(QDate(2024, 1, 2), QTime(21, 30)), finnish),
              QStringLiteral("2024-01-02 at 09") + separator + QStringLiteral("30 PM"));
    EXPECT_EQ(separator, QStringLiteral("."));
}

struct StartTextCase {
    const char *locale;
    QTime time;
    const char *expected;
};

TEST(DefaultDateTimeText, ShortDateAndLongTimeWithoutTheZone)
{
    // A time of exactly 0:00:00 drops the time part, and one second later it is back.
    const StartTextCase cases[] = {
        {"C", QTime(15, 4, 5), "7 Mar 2024 15:04:05"},
        {"en_US", QTime(15, 4, 5), "3/7/24 3:04:05 PM"},
        {"zh_CN", QTime(15, 4, 5), "2024/3/7 15:04:05"}, // the zone came first there
        {"de_DE", QTime(15, 4, 5), "07.03.24 15:04:05"},
        {"es_ES", QTime(15, 4, 5), "7/3/24 15:04:05"},        // the zone was in brackets
        {"bg_BG", QTime(15, 4, 5), "7.03.24 г. 15:04:05 ч."}, // quoted text stays
        {"ko_KR", QTime(9, 4, 5), "24. 3. 7. 오전 9시 4분 5초"},
        {"C", QTime(0, 0), "7 Mar 2024"}, // exactly midnight: the date alone
        {"C", QTime(0, 0, 1), "7 Mar 2024 00:00:01"},
        {"zh_CN", QTime(0, 0), "2024/3/7"},
    };
    for (const StartTextCase &c : cases) {
        const QLocale locale{QString::fromLatin1(c.locale)};
        // The expected texts hold Cyrillic and Hangul, so they are read as UTF-8 and not as
        // Latin-1.
        EXPECT_EQ(defaultDateTimeText(QDateTime(QDate(2024, 3, 7), c.time), locale), QString::fromUtf8(c.expected))
            << c.locale << " " << c.time.toString().toStdString();
    }
}

// Fields of a date-time format outside its quoted texts.
QString unquotedFields(const QString &format)
{
    // A quote flips the state and is itself dropped: "H:mm 't'." gives "H:mm .". A doubled quote
    // flips twice and leaves the state as it was.
    QString fields;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted)
            fields += c;
    }
    return fields;
}

TEST(DefaultDateTimeText, NoLocaleKeepsAZoneAndEveryOneKeepsHoursMinutesSeconds)
{
    const QList<QLocale> locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                            QLocale::AnyTerritory);
    // Without this an empty list would let the loop below pass without checking anything.
    ASSERT_GT(locales.size(), 100);
    for (const QLocale &locale : locales) {
        const QString format = longTimeFormatWithoutZone(locale);
        const QString fields = unquotedFields(format);
        // In Qt's time formats an unquoted t stands for the zone, while a quoted one is plain text
        // and may stay.
        EXPECT_FALSE(fields.contains(QLatin1Char('t'))) << locale.name().toStdString();
        // Either case will do, as h and H are both hour fields.
        EXPECT_TRUE(fields.contains(QLatin1Char('h'), Qt::CaseInsensitive)) << locale.name().toStdString();
        EXPECT_TRUE(fields.contains(QLatin1Char('m'))) << locale.name().toStdString();
        EXPECT_TRUE(fields.contains(QLatin1Char('s'))) << locale.name().toStdString();
        // Taking the zone from either end must not leave its blank behind.
        EXPECT_EQ(format, format.trimmed()) << locale.name().toStdString();
    }
}

} // namespace
} // namespace discavo::mainwindow
