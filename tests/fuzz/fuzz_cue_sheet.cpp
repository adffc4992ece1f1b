/*
 * Decodes arbitrary bytes under a zh_CN.UTF-8 locale name, parses the text and checks the tracks;
 * input that yields no sheet passes.
 */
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
    int number = 0;
    for (const mci::CueTrack &track : sheet->tracks) {
        // Strictly rising from above 0: 1 then 3 passes, 2 then 2 aborts.
        require(track.number > number, "tracks numbered from 1 in order");
        require(track.start.count() >= 0, "no track starts before the image");
        number = track.number;
    }
    return 0;
}

} // namespace discavo::fuzz
