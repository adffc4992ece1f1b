#include "media/mci/devices/general_device.h"

#include "media/mci/devices/film_subtitles.h"
#include "media/mci/devices/mpeg_extensions.h"
#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/pipeline_device.h"
#include "media/mci/formats/mpeg_length.h"

#include <algorithm>
#include <memory>

namespace discavo::mci {

std::unique_ptr<Device> openGeneralDevice(const MediaFile &file, const std::string &deviceType,
                                          const std::shared_ptr<const DeviceEnvironment> &environment)
{
    PipelineSource source;
    // The file as it was opened and checked, even if it is renamed or replaced meanwhile:
    // filesrc opens it through the descriptor's own name.
    source.makeElement = [openedPath = file.openedPath()] {
        gst::ElementPtr src = gst::makeElement("filesrc");
        g_object_set(src.get(), "location", openedPath.constData(), nullptr);
        return src;
    };
    source.subtitles = [path = file.path(), library = environment->styledSubtitleLibrary] {
        return subtitlesForFilm(path, library);
    };
    // MPEG audio that libmpg123 did not take: sound by its kind all the same.
    source.soundOnly = deviceType == "mpegvideo" && isMpegAudioPath(file.path());
    if (deviceType == "mpegvideo" && !source.soundOnly)
        source.knownLength = programStreamLength(
            file.read(0, kProgramStreamWindow),
            file.read(std::max<int64_t>(0, file.size() - kProgramStreamWindow), kProgramStreamWindow));
    return std::make_unique<GstPipelineDevice>(deviceType, std::move(source), environment);
}

} // namespace discavo::mci
