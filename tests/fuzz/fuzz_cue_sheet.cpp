#include "fuzz_targets.h"

#include "media/mci/formats/cue_sheet.h"

#include <QByteArray>

namespace discavo::fuzz {

int cueSheet(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto sheet = mci::parseCueSheet(mci::decodeCueSheet(bytes, "zh_CN.UTF-8"));
    if (!sheet)
        return 0;
    for (qsizetype i = 0; i < sheet->tracks.size(); ++i) {
        require(sheet->tracks[i].number == i + 1, "tracks numbered from 1 in order");
        require(sheet->tracks[i].start.count() >= 0, "no track starts before the image");
    }
    return 0;
}

} // namespace discavo::fuzz
