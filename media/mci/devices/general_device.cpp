#include "media/mci/devices/general_device.h"

#include "media/mci/devices/film_subtitles.h"
#include "media/mci/devices/mpeg_extensions.h"
#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/pipeline_device.h"
#include "media/mci/formats/mpeg_audio_frames.h"
#include "media/mci/formats/mpeg_length.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

#include <unistd.h>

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

// Counts the frames through a descriptor of its own, on the device's measuring thread.
auto framesCountedLater(const MediaFile &file)
{
    struct Descriptor {
        explicit Descriptor(int descriptor) : fd(descriptor) {}
        Descriptor(const Descriptor &) = delete;
        Descriptor &operator=(const Descriptor &) = delete;
        ~Descriptor() { ::close(fd); }
        const int fd;
    };
    auto own = std::make_shared<const Descriptor>(file.duplicate());
    return [own, size = file.size()](const std::atomic<bool> &cancelled) {
        struct Cancelled {};
        return mpegAudioLength(
            [&](int64_t offset, int64_t count) {
                if (cancelled)
                    throw Cancelled{};
                QByteArray bytes(count, Qt::Uninitialized);
                int64_t got = 0;
                while (got < count) {
                    const ssize_t n = ::pread(own->fd, bytes.data() + got, size_t(count - got), off_t(offset + got));
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0)
                        break;
                    got += n;
                }
                bytes.truncate(got);
                return bytes;
            },
            size);
    };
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
    source.subtitles = [path = file.path()] { return subtitlesForFilm(path); };
    if (deviceType == "mpegvideo" && isMpegAudioName(file.path())) {
        // A Xing or VBRI header gives the length; without one an estimate from the first
        // frame (the open does not wait for the parser's) stands until the frames, counted
        // through the whole file, give the exact one.
        const auto read = [&file](int64_t offset, int64_t count) { return file.read(offset, count); };
        source.knownLength = mpegAudioHeaderLength(read, file.size());
        if (!source.knownLength) {
            source.knownLength = mpegAudioEstimate(read, file.size());
            source.measureLength = framesCountedLater(file);
        }
        source.lengthIsExact = source.knownLength.has_value();
        source.soundOnly = true;
    } else if (deviceType == "mpegvideo")
        source.knownLength = programStreamLength(
            file.read(0, kProgramStreamWindow),
            file.read(std::max<int64_t>(0, file.size() - kProgramStreamWindow), kProgramStreamWindow));
    return std::make_unique<GstPipelineDevice>(deviceType, std::move(source), environment);
}

} // namespace discavo::mci
