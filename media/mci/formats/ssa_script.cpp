/*
 * Turns a script into numbered SubRip cues in one pass over its lines, followed by a sort. Section
 * headings switch the reading of events on and off, a format line sets the column layout for the
 * dialogue lines after it, and each usable dialogue line becomes a cue. The cues are then ordered,
 * joined where their times match, and printed. A dialogue line that cannot be read is skipped
 * without failing the script.
 */
#include "media/mci/formats/ssa_script.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace discavo::mci {

namespace {

struct Cue {
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;
};

// "H:MM:SS.cc" (hundredths); -1 when it is not a time.
qint64 parseTime(QStringView value)
{
    static const QRegularExpression time(QStringLiteral(R"(^\s*(\d+):(\d{1,2}):(\d{1,2})(?:[.,](\d{1,3}))?\s*$)"));
    const QRegularExpressionMatch m = time.match(value.toString());
    if (!m.hasMatch())
        return -1;
    // Padding on the right turns any fraction into milliseconds: "5" and "50" both become "500",
    // and a missing one becomes "000". So "0:01:02.50" gives 62500.
    QString fraction = m.captured(4);
    fraction = fraction.leftJustified(3, QLatin1Char('0'));
    return ((m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 60 + m.captured(3).toLongLong()) * 1000
           + fraction.toLongLong();
}

// Override blocks ("{\b1}") and drawing commands go; "\N" and "\n" break the line, "\h" is
// a hard space. Empty lines are dropped: in SubRip an empty line ends the cue.
QString plainText(QString text)
{
    static const QRegularExpression overrides(QStringLiteral(R"(\{[^}]*\})"));
    // Blocks go first, so that a break written inside one is not turned into a line break.
    text.remove(overrides);
    text.replace(QLatin1String("\\N"), QLatin1String("\n")).replace(QLatin1String("\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\h"), QString(QChar(0x00A0)));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Trimming comes before the removal so that lines of blanks alone count as empty too. It also
    // takes hard spaces off both ends of a line, since Qt counts them as white space.
    for (QString &line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

QString subRipTime(qint64 ms)
{
    // The widths are minimums: 62500 gives "00:01:02,500", and 100 hours or more simply print a
    // third digit.
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The columns named by the [Events] section's "Format:" line; SSA's own order when absent.
struct Columns {
    qsizetype count = 10;
    qsizetype start = 1;
    qsizetype end = 2;
    qsizetype text = 9;
};

// A column the line does not name keeps its default index. "Start, End, Text" gives a count of 3
// and the indexes 0, 1 and 2.
Columns columnsOf(QStringView format)
{
    const QList<QStringView> names = format.split(QLatin1Char(','));
    Columns columns;
    columns.count = names.size();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QStringView name = names[i].trimmed();
        if (name.compare(QLatin1String("Start"), Qt::CaseInsensitive) == 0)
            columns.start = i;
        else if (name.compare(QLatin1String("End"), Qt::CaseInsensitive) == 0)
            columns.end = i;
        else if (name.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0)
            columns.text = i;
    }
    return columns;
}

std::optional<Cue> dialogue(QStringView fieldsText, const Columns &columns)
{
    // The text is the last column and may hold commas itself.
    QList<QStringView> fields;
    // Cuts at the first count - 1 commas only. With three columns, "0:00:01.00,0:00:02.00,Yes,
    // sir" leaves "Yes, sir" whole as the text; a line with too few commas is rejected.
    for (qsizetype i = 0; i + 1 < columns.count; ++i) {
        const qsizetype comma = fieldsText.indexOf(QLatin1Char(','));
        if (comma < 0)
            return std::nullopt;
        fields.append(fieldsText.first(comma));
        fieldsText = fieldsText.sliced(comma + 1);
    }
    fields.append(fieldsText);
    if (columns.start >= fields.size() || columns.end >= fields.size() || columns.text >= fields.size())
        return std::nullopt;
    Cue cue{parseTime(fields[columns.start]), parseTime(fields[columns.end]),
            plainText(fields[columns.text].toString())};
    // An unreadable time is -1. For the end this needs no test of its own, because it is never
    // above a start that passed the first test.
    if (cue.startMs < 0 || cue.endMs <= cue.startMs || cue.text.isEmpty())
        return std::nullopt;
    return cue;
}

// Cues in time order; lines with the same times (a two-person exchange, say) joined.
std::vector<Cue> merged(std::vector<Cue> cues)
{
    // The sort must be stable: lines that start together stay in script order, so joined text
    // reads as it was written.
    std::stable_sort(cues.begin(), cues.end(), [](const Cue &a, const Cue &b) { return a.startMs < b.startMs; });
    std::vector<Cue> out;
    for (Cue &cue : cues) {
        if (!out.empty() && out.back().startMs == cue.startMs && out.back().endMs == cue.endMs)
            out.back().text += QLatin1Char('\n') + cue.text;
        else
            out.push_back(std::move(cue));
    }
    return out;
}

} // namespace

std::optional<QString> ssaToSubRip(const QString &script)
{
    bool isScript = false;
    bool inEvents = false;
    Columns columns;
    std::vector<Cue> cues;
    const QList<QStringView> lines = QStringView(script).split(QLatin1Char('\n'));
    for (QStringView line : lines) {
        // Also takes off the carriage return that a CRLF file leaves after the split.
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            isScript = isScript || line.compare(QLatin1String("[Script Info]"), Qt::CaseInsensitive) == 0;
            // Set anew by each heading, so format lines of other sections, such as the styles,
            // never change the columns. The script flag, once set, stays set.
            inEvents = line.compare(QLatin1String("[Events]"), Qt::CaseInsensitive) == 0;
        } else if (inEvents && line.startsWith(QLatin1String("Format:"), Qt::CaseInsensitive)) {
            columns = columnsOf(line.sliced(7));
        } else if (inEvents && line.startsWith(QLatin1String("Dialogue:"), Qt::CaseInsensitive)) {
            if (std::optional<Cue> cue = dialogue(line.sliced(9), columns))
                cues.push_back(std::move(*cue));
        }
    }
    if (!isScript || cues.empty())
        return std::nullopt;
    QString out;
    int index = 0;
    // The times and the text go into one arg call, which fills its places in a single pass; in
    // chained calls, a "%3" within the dialogue would be taken for a place to fill.
    for (const Cue &cue : merged(std::move(cues)))
        out += QStringLiteral("%1\n%2 --> %3\n%4\n\n")
                   .arg(++index)
                   .arg(subRipTime(cue.startMs), subRipTime(cue.endMs), cue.text);
    return out;
}

} // namespace discavo::mci
