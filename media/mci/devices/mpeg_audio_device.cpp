#include "media/mci/devices/mpeg_audio_device.h"

#include "media/mci/devices/mpeg_extensions.h"
#include "media/mci/devices/mpg123_library.h"
#include "media/mci/engine/pipeline_device.h"
#include "media/mci/error_table.h"
#include "media/mci/formats/mpeg_audio_frames.h"

#include <array>
#include <atomic>

#include <sys/stat.h>
#include <unistd.h>

namespace discavo::mci {

namespace {

using namespace std::chrono;

// Frame headers are read at tens of megabytes a second on a cold cache: a song's count ends
// within the open's own wait, a long recording's comes after it.
constexpr int64_t kCountedWithinOpen = 16 << 20;

// A descriptor shared by the decoding and the measuring handle; both read it at offsets of their own.
struct Descriptor {
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { ::close(fd); }
    const int fd;
};

// libmpg123 reads through this: at an offset of its own, giving up once cancelled.
struct Reader {
    std::shared_ptr<const Descriptor> file;
    const std::atomic<bool> *cancelled = nullptr;
    off_t offset = 0;

    static mpg123_ssize_t read(void *handle, void *buffer, size_t count)
    {
        auto *self = static_cast<Reader *>(handle);
        if (self->cancelled && *self->cancelled)
            return -1;
        const ssize_t n = readAt(self->file->fd, buffer, count, self->offset);
        if (n > 0)
            self->offset += n;
        return n;
    }
    static off_t seek(void *handle, off_t offset, int whence)
    {
        auto *self = static_cast<Reader *>(handle);
        struct stat st {};
        if (whence == SEEK_END && ::fstat(self->file->fd, &st) != 0)
            return -1;
        const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? self->offset : st.st_size;
        if (base + offset < 0)
            return -1;
        self->offset = base + offset;
        return self->offset;
    }
};

// One libmpg123 handle over the file, putting out float samples.
class Stream {
public:
    Stream(std::shared_ptr<const Descriptor> file, const std::atomic<bool> *cancelled)
        : mpg_(Mpg123Library::get()), reader_{std::move(file), cancelled}
    {
        int error = MPG123_OK;
        handle_ = mpg_.create(nullptr, &error);
        if (!handle_)
            throw MciError{kErrCannotLoadDriver, "libmpg123 made no decoder"};
        // A growing index: every seek after the frames were read once is one jump.
        mpg_.param(handle_, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
        mpg_.param(handle_, MPG123_INDEX_SIZE, -1024, 0);
        mpg_.format_none(handle_);
        for (const long rate : kRates)
            mpg_.format(handle_, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        int encoding = 0;
        if (mpg_.replace_reader_handle(handle_, &Reader::read, &Reader::seek, nullptr) != MPG123_OK
            || mpg_.open_handle(handle_, &reader_) != MPG123_OK
            || mpg_.getformat(handle_, &rate_, &channels_, &encoding) != MPG123_OK || rate_ <= 0 || channels_ <= 0) {
            mpg_.destroy(handle_);
            throw MciError{kErrInvalidFile, "libmpg123 finds no MPEG audio frames"};
        }
    }
    ~Stream()
    {
        mpg_.close(handle_);
        mpg_.destroy(handle_);
    }
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    int rate() const { return int(rate_); }
    int channels() const { return channels_; }
    // Samples per channel: exact after scan() or from a header, estimated from the bit rate
    // otherwise; -1 when not even that is known.
    int64_t length() const { return mpg_.length(handle_); }
    // Reads every frame's header: the exact length, and an index for the seeks.
    bool scan() { return mpg_.scan(handle_) == MPG123_OK; }
    bool seek(int64_t sample) { return mpg_.seek(handle_, off_t(sample), SEEK_SET) >= 0; }
    int64_t read(float *out, int64_t frames)
    {
        const size_t frameBytes = size_t(channels_) * sizeof(float);
        size_t got = 0;
        while (got < size_t(frames) * frameBytes) {
            size_t done = 0;
            const int result = mpg_.read(handle_, reinterpret_cast<unsigned char *>(out) + got,
                                         size_t(frames) * frameBytes - got, &done);
            got += done;
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
                break; // the end, or a damage it cannot read past
        }
        return int64_t(got / frameBytes);
    }

private:
    static constexpr std::array<long, 9> kRates{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    const Mpg123Library &mpg_;
    Reader reader_;
    mpg123_handle *handle_ = nullptr;
    long rate_ = 0;
    int channels_ = 0;
};

class MpegAudioSource final : public PcmSource {
public:
    MpegAudioSource(std::shared_ptr<const Descriptor> file, std::optional<nanoseconds> estimate)
        : stream_(std::move(file), nullptr), estimate_(estimate)
    {
    }

    int sampleRate() const override { return stream_.rate(); }
    int channels() const override { return stream_.channels(); }
    // Not known before the frames are counted: the stream ends where its frames end.
    int64_t lengthFrames() const override { return -1; }
    milliseconds length() const override
    {
        const int64_t samples = stream_.length();
        if (samples > 0)
            return milliseconds(samples * 1000 / stream_.rate());
        return duration_cast<milliseconds>(estimate_.value_or(0ns));
    }
    bool seekFrame(int64_t frame) override { return stream_.seek(frame); }
    int64_t read(float *out, int64_t frames) override { return stream_.read(out, frames); }

private:
    Stream stream_;
    std::optional<nanoseconds> estimate_;
};

} // namespace

std::unique_ptr<Device> openMpegAudioDevice(const MediaFile &file, const std::string &deviceType,
                                            const std::shared_ptr<const DeviceEnvironment> &environment)
{
    // Two agreeing frame headers at its start, as a parser would want them: random bytes that
    // only look like one frame are left to GStreamer's type finding.
    if (!isMpegAudioPath(file.path()))
        return nullptr; // a program stream holds MPEG audio frames too, beside its pictures
    const auto read = [&file](int64_t offset, int64_t count) { return file.read(offset, count); };
    const std::optional<nanoseconds> estimate = mpegAudioEstimate(read, file.size());
    if (!estimate)
        return nullptr;
    const auto shared = std::make_shared<const Descriptor>(file.duplicate());
    PipelineSource source;
    try {
        source.pcm = std::make_unique<MpegAudioSource>(shared, estimate);
    } catch (const MciError &error) {
        if (error.code == kErrInvalidFile)
            return nullptr;
        throw;
    }
    // Every frame is read once, beside the open, on a handle of its own: a Xing or VBRI
    // header's count is only what its writer said (GStreamer's xingmux counts itself).
    source.openWaitsForMeasure = file.size() <= kCountedWithinOpen;
    source.measureLength = [shared](const std::atomic<bool> &cancelled) -> std::optional<nanoseconds> {
        Stream counting(shared, &cancelled);
        if (!counting.scan() || cancelled)
            return std::nullopt;
        const int64_t samples = counting.length();
        if (samples <= 0)
            return std::nullopt;
        return nanoseconds(int64_t(gst_util_uint64_scale(uint64_t(samples), GST_SECOND, uint64_t(counting.rate()))));
    };
    return std::make_unique<GstPipelineDevice>(deviceType, std::move(source), environment);
}

} // namespace discavo::mci
