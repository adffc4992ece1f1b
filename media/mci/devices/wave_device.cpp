#include "media/mci/devices/wave_device.h"

#include "media/mci/devices/general_device.h"
#include "media/mci/devices/sndfile_library.h"
#include "media/mci/engine/pipeline_device.h"
#include "media/mci/error_table.h"

namespace discavo::mci {

namespace {

class SndfileSource final : public PcmSource {
public:
    SndfileSource(const SndfileLibrary &sf, SNDFILE *file, const SF_INFO &info) : sf_(sf), file_(file), info_(info) {}
    ~SndfileSource() override { sf_.close(file_); }

    int sampleRate() const override { return info_.samplerate; }
    int channels() const override { return info_.channels; }
    int64_t lengthFrames() const override { return info_.frames; }
    bool seekFrame(int64_t frame) override { return sf_.seek(file_, frame, SEEK_SET) >= 0; }
    int64_t read(float *out, int64_t frames) override { return sf_.readf_float(file_, out, frames); }

private:
    const SndfileLibrary &sf_;
    SNDFILE *file_;
    SF_INFO info_;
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
    SNDFILE *file = sf.open_fd(wave.duplicate(), SFM_READ, &info, SF_TRUE);
    const int major = info.format & SF_FORMAT_TYPEMASK;
    if (file && (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64) && info.frames > 0
        && info.channels > 0 && info.samplerate > 0) {
        sf.command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
        PipelineSource source;
        source.pcm = std::make_unique<SndfileSource>(sf, file, info);
        return std::make_unique<GstPipelineDevice>("waveaudio", std::move(source), environment);
    }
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
