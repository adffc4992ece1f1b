/*
 * Finds the subtitle file that belongs to a media file and loads it as UTF-8 text. The search
 * lists the media file's directory and picks the best match by extension. Loading checks the size,
 * decodes the bytes and converts SubStation Alpha scripts to SubRip; failures are reported in the
 * result's problem text.
 */
#include "media/mci/formats/subtitle_file.h"

#include "media/mci/formats/ssa_script.h"
#include "media/mci/device.h"
#include "media/mci/media_file.h"

#include <algorithm>
#include <array>
#include <dirent.h>
#include <memory>
#include <vector>

namespace discavo::mci {

namespace {

// The order is the preference, best first. The script check below relies on "ass" and "ssa"
// standing at indexes 1 and 2, so change both together.
constexpr std::array<QByteArrayView, 4> kExtensions{"srt", "ass", "ssa", "sub"};
// Far more than any film's subtitles; a larger "subtitle" file is something else.
constexpr int64_t kMaxBytes = 8 << 20;

struct DirClose {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

// The rank of `extension` in kExtensions, or -1.
int rankOf(QByteArrayView extension)
{
    for (size_t i = 0; i < kExtensions.size(); ++i)
        if (extension.compare(kExtensions[i], Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool isSsaScript(const QByteArray &path)
{
    // Only what follows the last dot counts: "film.en.ssa" gives "ssa".
    const QByteArrayView extension = QByteArrayView(path).sliced(path.lastIndexOf('.') + 1);
    return rankOf(extension) == 1 || rankOf(extension) == 2;
}

} // namespace

QByteArray subtitlePathBeside(const QByteArray &mediaPath)
{
    const qsizetype slash = mediaPath.lastIndexOf('/');
    // At least one character is kept, so "/film.mkv" is looked up in "/" and not in an empty path.
    const QByteArray dir = slash < 0 ? QByteArray(".") : mediaPath.left(std::max<qsizetype>(slash, 1));
    const QByteArray name = mediaPath.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf('.');
    // "film.mkv" gives "film.", which accepts "film.srt" but not "film.en.srt", whose remainder
    // "en.srt" has no rank. A name whose only dot comes first is kept whole.
    const QByteArray prefix = (dot > 0 ? name.left(dot) : name) + '.';
    std::unique_ptr<DIR, DirClose> listing(::opendir(dir.constData()));
    if (!listing)
        return {};
    std::vector<std::pair<int, QByteArray>> found;
    while (const dirent *entry = ::readdir(listing.get())) {
        const QByteArrayView entryName(entry->d_name);
        // A media file may itself end in one of the extensions, and must not be found as its own
        // subtitles.
        if (!entryName.startsWith(prefix) || entryName == QByteArrayView(name))
            continue;
        const int rank = rankOf(entryName.sliced(prefix.size()));
        if (rank >= 0)
            found.emplace_back(rank, entryName.toByteArray());
    }
    if (found.empty())
        return {};
    // The directory order is arbitrary, so the smallest pair decides: "film.srt" wins over
    // "film.ass".
    const auto best = std::min_element(found.begin(), found.end()); // by rank, then by name
    return (slash < 0 ? QByteArray() : mediaPath.left(slash + 1)) + best->second;
}

SubtitleText readSubtitleFile(const QByteArray &path)
{
    SubtitleText result;
    QByteArray bytes;
    try {
        const MediaFile file(path);
        if (file.size() > kMaxBytes) {
            result.problem = QStringLiteral("larger than %1 bytes").arg(kMaxBytes);
            return result;
        }
        bytes = file.read(0, file.size());
    } catch (const MciError &) {
        result.problem = QStringLiteral("cannot be read");
        return result;
    }
    DecodedText decoded = decodeText(bytes);
    result.encoding = decoded.encoding;
    if (isSsaScript(path)) {
        const std::optional<QString> subRip = ssaToSubRip(decoded.text);
        if (!subRip) {
            result.problem = QStringLiteral("no dialogue lines of a SubStation Alpha script");
            return result;
        }
        // The script's own text is kept beside the SubRip version, and only once the conversion
        // has succeeded.
        result.script = decoded.text.toUtf8();
        decoded.text = *subRip;
    }
    result.utf8 = decoded.text.toUtf8();
    if (result.utf8.trimmed().isEmpty())
        result.problem = QStringLiteral("empty");
    return result;
}

} // namespace discavo::mci
