#include "media/tags/riff_info.h"

#include <taglib/infotag.h>
#include <taglib/rifffile.h>

#include <mutex>
#include <vector>

namespace discavo::media::tags {

namespace {

// TagLib reads INFO text as UTF-8 unless told otherwise, which loses GBK and Windows-1252
// bytes; read as Latin-1, one character per byte, they come back whole. TagLib's handler
// base has no virtual destructor; the one handler is static, never deleted through it.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor)
class KeepBytes final : public TagLib::RIFF::Info::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector &data) const override
    {
        return TagLib::String(data, TagLib::String::Latin1);
    }
};

void keepInfoBytes()
{
    static const KeepBytes handler;
    static std::once_flag once;
    std::call_once(once, [] { TagLib::RIFF::Info::Tag::setStringHandler(&handler); });
}

// TagLib's RIFF reader walks the top-level chunks of any RIFF form (WAVE, AVI, RMID).
class RiffChunks : public TagLib::RIFF::File {
public:
    explicit RiffChunks(const char *name) : TagLib::RIFF::File(name, LittleEndian) {}
    TagLib::Tag *tag() const override { return nullptr; }
    TagLib::AudioProperties *audioProperties() const override { return nullptr; }
    bool save() override { return false; }

    // The data of each LIST chunk of type INFO (type included, as Info::Tag takes it).
    std::vector<TagLib::ByteVector> infos()
    {
        std::vector<TagLib::ByteVector> found;
        for (unsigned int i = 0; i < chunkCount(); ++i) {
            if (chunkName(i) != "LIST" || chunkDataSize(i) < 4)
                continue;
            const TagLib::ByteVector data = chunkData(i);
            if (data.startsWith("INFO"))
                found.push_back(data);
        }
        return found;
    }
};

QByteArray field(const TagLib::RIFF::Info::Tag &tag, const char *id)
{
    const std::string bytes = tag.fieldText(id).to8Bit(false);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

RawTags fromInfo(const TagLib::RIFF::Info::Tag &tag)
{
    RawTags raw;
    raw.title = RawField::undeclared(field(tag, "INAM"));
    const QByteArray artist = field(tag, "IART");
    if (!artist.isEmpty())
        raw.artists = {RawField::undeclared(artist)};
    raw.album = RawField::undeclared(field(tag, "IPRD"));
    const QByteArray track = field(tag, "ITRK").isEmpty() ? field(tag, "IPRT") : field(tag, "ITRK");
    raw.trackNumber = QString::fromLatin1(track).section(QLatin1Char('/'), 0, 0).trimmed().toInt();
    return raw;
}

} // namespace

// A file may hold several INFO lists (a tool adds its own after another's): each fills what
// the ones before left empty.
RawTags riffInfoTags(const QByteArray &name)
{
    keepInfoBytes();
    RiffChunks file(name.constData());
    RawTags raw;
    if (!file.isValid())
        return raw;
    for (const TagLib::ByteVector &info : file.infos())
        raw.fillFrom(fromInfo(TagLib::RIFF::Info::Tag(info)));
    return raw;
}

} // namespace discavo::media::tags
