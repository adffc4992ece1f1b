#include "media/mci/devices/general_device.h"

#include "media/mci/devices/film_subtitles.h"
#include "media/mci/devices/mpeg_extensions.h"
#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/pipeline_device.h"
#include "media/mci/formats/mpeg_audio_frames.h"
#include "media/mci/formats/mpeg_length.h"

#include <algorithm>

namespace discavo::mci {

namespace {

// MPEG audio by its name: its frames are counted for an exact length.
bool isMpegAudioName(const QByteArray &path)
{
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0 || path.indexOf('/', dot) >= 0)
        return false;
    return isMpegAudioExtension(path.mid(dot + 1).toLower());
}

} // namespace

std::unique_ptr<Device> openGeneralDevice(const MediaFile &file, const std::string &deviceType,
                                          const std::shared_ptr<const DeviceEnvironment> &environment)
{
    PipelineSource source;
    source.makeElement = [encodedPath = file.path()] {
        gst::ElementPtr src = gst::makeElement("filesrc");
        g_object_set(src.get(), "location", encodedPath.constData(), nullptr);
        return src;
    };
    source.subtitles = subtitlesForFilm(file.path());
    if (deviceType == "mpegvideo" && isMpegAudioName(file.path())) {
        source.knownLength = mpegAudioLength([&file](int64_t offset, int64_t count) { return file.read(offset, count); },
                                             file.size());
        source.lengthIsExact = source.knownLength.has_value();
    }
    if (deviceType == "mpegvideo" && !source.knownLength)
        source.knownLength = programStreamLength(file.read(0, kProgramStreamWindow),
                                                 file.read(std::max<int64_t>(0, file.size() - kProgramStreamWindow), kProgramStreamWindow));
    return std::make_unique<GstPipelineDevice>(deviceType, std::move(source), environment);
}

} // namespace discavo::mci
