#include "media/mci/devices/wave_device.h"

#include "media/mci/devices/general_device.h"
#include "media/mci/devices/sndfile_library.h"
#include "media/mci/engine/pipeline_device.h"
#include "media/mci/error_table.h"

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace discavo::mci {

namespace {

// Reads through a descriptor of its own. Some codecs (GSM 6.10) cannot seek in libsndfile:
// a seek there is made by reading, from the start again when it goes back.
class SndfileSource final : public PcmSource {
public:
    SndfileSource(const SndfileLibrary &sf, int descriptor, SNDFILE *file, const SF_INFO &info)
        : sf_(sf), descriptor_(descriptor), file_(file), info_(info)
    {
    }
    ~SndfileSource() override
    {
        sf_.close(file_);
        ::close(descriptor_);
    }

    int sampleRate() const override { return info_.samplerate; }
    int channels() const override { return info_.channels; }
    int64_t lengthFrames() const override { return info_.frames; }
    bool seekFrame(int64_t frame) override
    {
        if (frame == frame_)
            return true;
        if (info_.seekable) {
            if (sf_.seek(file_, frame, SEEK_SET) < 0)
                return false;
            frame_ = frame;
            return true;
        }
        return (frame > frame_ || rewind()) && skipTo(frame);
    }
    int64_t read(float *out, int64_t frames) override
    {
        const int64_t got = sf_.readf_float(file_, out, frames);
        frame_ += std::max<int64_t>(got, 0);
        return got;
    }

private:
    bool rewind()
    {
        const int again = MediaFile::openAgain(descriptor_);
        if (again < 0)
            return false;
        SF_INFO info{};
        SNDFILE *file = sf_.open_fd(again, SFM_READ, &info, SF_TRUE);
        if (!file)
            return false;
        sf_.command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
        sf_.close(file_);
        file_ = file;
        frame_ = 0;
        return true;
    }
    bool skipTo(int64_t frame)
    {
        std::vector<float> scratch(size_t(kSkipFrames * info_.channels));
        while (frame_ < frame) {
            if (read(scratch.data(), std::min(kSkipFrames, frame - frame_)) <= 0)
                return false;
        }
        return true;
    }

    static constexpr int64_t kSkipFrames = 4096;
    const SndfileLibrary &sf_;
    const int descriptor_; // kept to open the file again from its start
    SNDFILE *file_;
    SF_INFO info_;
    int64_t frame_ = 0;
};

// "RIFF....WAVE" or "RF64....WAVE" (also "RIFX"): a WAVE container, whatever its codec.
bool isWaveContainer(const MediaFile &file)
{
    const QByteArray head = file.read(0, 12);
    return head.size() == 12 && (head.startsWith("RIFF") || head.startsWith("RIFX") || head.startsWith("RF64"))
           && head.mid(8, 4) == "WAVE";
}

} // namespace

std::unique_ptr<Device> openWaveDevice(const MediaFile &wave,
                                       const std::shared_ptr<const DeviceEnvironment> &environment)
{
    if (!isWaveContainer(wave))
        throw MciError{kErrInvalidFile, {}};
    const SndfileLibrary &sf = SndfileLibrary::get();
    SF_INFO info{};
    // libsndfile reads through a descriptor of its own on the same open file, and closes it.
    const int descriptor = wave.duplicate();
    SNDFILE *file = sf.open_fd(wave.duplicate(), SFM_READ, &info, SF_TRUE);
    const int major = info.format & SF_FORMAT_TYPEMASK;
    if (file && (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64) && info.frames > 0
        && info.channels > 0 && info.samplerate > 0) {
        sf.command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
        PipelineSource source;
        source.pcm = std::make_unique<SndfileSource>(sf, descriptor, file, info);
        return std::make_unique<GstPipelineDevice>("waveaudio", std::move(source), environment);
    }
    ::close(descriptor);
    if (file) {
        sf.close(file);
        if (info.frames <= 0 && (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX))
            throw MciError{kErrDamagedFile, {}};
    }
    // A WAVE container libsndfile cannot decode (MPEG audio inside WAVE, say): GStreamer's
    // decoders take it, still as the waveaudio device.
    try {
        return openGeneralDevice(wave, "waveaudio", environment);
    } catch (const MciError &error) {
        if (error.code == kErrMissingDecoder || error.code == kErrDeviceNotReady)
            throw;
        throw MciError{kErrInvalidFile, error.detail};
    }
}

} // namespace discavo::mci
