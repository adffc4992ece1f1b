#include "media/mci/formats/cue_sheet.h"

#include "media/file_names/readable_names.h"
#include "media/mci/formats/legacy_text.h"
#include "media/mci/formats/text_encoding.h"

#include <QRegularExpression>
#include <QStringList>

#include <libcue.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include <dirent.h>
#include <sys/stat.h>

namespace discavo::mci {

namespace {

// libcue's parser keeps its state in globals: one sheet at a time in the whole process (the
// device opens on the GUI thread while the tags are read on a worker).
std::mutex cueParserLock;

constexpr int kFramesPerSecond = 75; // a CD's sectors

QString cdText(Cdtext *text, Pti field)
{
    const char *value = text ? cdtext_get(field, text) : nullptr;
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

bool startsWithMark(const QByteArray &bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// The last component of a name a sheet gives, which may be a Windows path.
QString lastComponent(const QString &name)
{
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(slash + 1).trimmed();
}

// The commands libcue knows. A line that starts with none (a note a ripper left, or what is no
// sheet at all) is left out before libcue sees it: libcue would stop there and print a line
// on standard error for each character it does not expect.
bool isCueCommand(const QString &word)
{
    static const QStringList commands{
        QStringLiteral("ARRANGER"),  QStringLiteral("CATALOG"),    QStringLiteral("CDTEXTFILE"),
        QStringLiteral("COMPOSER"),  QStringLiteral("DISC_ID"),    QStringLiteral("FILE"),
        QStringLiteral("FLAGS"),     QStringLiteral("GENRE"),      QStringLiteral("INDEX"),
        QStringLiteral("ISRC"),      QStringLiteral("MESSAGE"),    QStringLiteral("PERFORMER"),
        QStringLiteral("POSTGAP"),   QStringLiteral("PREGAP"),     QStringLiteral("REM"),
        QStringLiteral("SIZE_INFO"), QStringLiteral("SONGWRITER"), QStringLiteral("TITLE"),
        QStringLiteral("TOC_INFO1"), QStringLiteral("TOC_INFO2"),  QStringLiteral("TRACK"),
        QStringLiteral("UPC_EAN")};
    return commands.contains(word.toUpper());
}

// The sheet's lines that start with a command, each ended, the last one too.
QByteArray commandLines(const QString &text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    static const QRegularExpression blank(QStringLiteral("\\s"));
    QByteArray kept;
    for (const QString &line : text.split(lineBreaks, Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (isCueCommand(trimmed.section(blank, 0, 0)))
            kept += trimmed.toUtf8() + '\n';
    }
    return kept;
}

struct DirClose {
    void operator()(DIR *dir) const { closedir(dir); }
};

struct Entry {
    QByteArray bytes;
    QString shown;
};

// A regular file, or a link to one; the listing's type spares a stat for most names.
bool isRegularFile(const QByteArray &path, unsigned char type = DT_UNKNOWN)
{
    if (type == DT_REG)
        return true;
    if (type != DT_UNKNOWN && type != DT_LNK)
        return false;
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The regular files of a folder, sorted by their bytes so that a choice among equals is the
// same on every run.
QList<Entry> regularFiles(const QByteArray &folder)
{
    QList<Entry> files;
    const std::unique_ptr<DIR, DirClose> dir(opendir(folder.constData()));
    if (!dir)
        return files;
    while (const dirent *entry = readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == ".." || !isRegularFile(folder + '/' + name, entry->d_type))
            continue;
        files.append({name, media::readableName(name)});
    }
    std::sort(files.begin(), files.end(), [](const Entry &a, const Entry &b) { return a.bytes < b.bytes; });
    return files;
}

QString stem(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString suffix(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1).toLower() : QString();
}

} // namespace

QString decodeCueSheet(const QByteArray &bytes, const QByteArray &localeName)
{
    if (startsWithMark(bytes))
        return decodeText(bytes).text;
    return decodeLegacy(bytes, decideLegacyEncoding({bytes}, localeName));
}

std::optional<CueSheet> parseCueSheet(const QString &text)
{
    const QByteArray utf8 = commandLines(text);
    if (utf8.isEmpty())
        return std::nullopt;
    const std::scoped_lock lock(cueParserLock);
    const std::unique_ptr<Cd, decltype(&cd_delete)> cd(cue_parse_string(utf8.constData()), cd_delete);
    if (!cd || cd_get_ntrack(cd.get()) < 1)
        return std::nullopt;
    CueSheet sheet;
    sheet.title = cdText(cd_get_cdtext(cd.get()), PTI_TITLE);
    sheet.performer = cdText(cd_get_cdtext(cd.get()), PTI_PERFORMER);
    const char *first = track_get_filename(cd_get_track(cd.get(), 1));
    sheet.file = first ? QString::fromUtf8(first) : QString();
    for (int i = 1; i <= cd_get_ntrack(cd.get()); ++i) {
        Track *track = cd_get_track(cd.get(), i);
        const char *file = track_get_filename(track);
        if (!track || !file || sheet.file != QString::fromUtf8(file))
            break; // the tracks of a second image are not in the first
        if (track_get_start(track) < 0)
            continue; // no INDEX 01: where it starts is not known
        CueTrack t;
        t.number = i;
        t.title = cdText(track_get_cdtext(track), PTI_TITLE);
        t.performer = cdText(track_get_cdtext(track), PTI_PERFORMER);
        t.start = std::chrono::milliseconds(int64_t(track_get_start(track)) * 1000 / kFramesPerSecond);
        sheet.tracks.append(t);
    }
    return sheet;
}

std::optional<QByteArray> findCueImage(const QByteArray &sheetPath, const QString &fileName,
                                       const std::function<bool(const QString &suffix)> &decodable)
{
    const QString wanted = lastComponent(fileName);
    if (wanted.isEmpty() || wanted == u"." || wanted == u"..")
        return std::nullopt;
    const qsizetype slash = sheetPath.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : sheetPath.left(slash);
    // The name as written, nearly always right: found without listing the folder.
    if (const QByteArray exact = folder + '/' + wanted.toUtf8(); suffix(wanted) != u"cue" && isRegularFile(exact))
        return exact;
    const QList<Entry> files = regularFiles(folder);
    const auto path = [&folder](const Entry &entry) { return folder + '/' + entry.bytes; };
    const auto cueSheet = [](const Entry &entry) { return suffix(entry.shown) == u"cue"; };
    for (const Entry &entry : files) {
        if ((entry.bytes == wanted.toUtf8() || entry.shown == wanted) && !cueSheet(entry))
            return path(entry);
    }
    for (const Entry &entry : files) {
        if (entry.shown.compare(wanted, Qt::CaseInsensitive) == 0 && !cueSheet(entry))
            return path(entry);
    }
    for (const Entry &entry : files) {
        if (stem(entry.shown).compare(stem(wanted), Qt::CaseInsensitive) == 0 && !cueSheet(entry)
            && decodable(suffix(entry.shown)))
            return path(entry);
    }
    return std::nullopt;
}

} // namespace discavo::mci
