/*
 * Plays a MIDI file by rendering it to stereo float samples as they are asked for.
 * openSequencerDevice parses the song, claims the shared synthesiser and wraps both in a PCM
 * source for the pipeline device. The source sends events to the synthesiser and renders the
 * stretches between them, relying on the events being in time order. Destroying the source is what
 * frees the synthesiser for the next open.
 */
#include "media/mci/devices/sequencer_device.h"

#include "media/mci/devices/fluid_library.h"
#include "media/mci/engine/pipeline_device.h"
#include "media/mci/error_table.h"
#include "media/mci/formats/midi_file.h"

#include <algorithm>
#include <mutex>
#include <sys/stat.h>

namespace discavo::mci {

namespace {

// Used for the synthesiser's own setting and for turning event times into frames; the two must
// agree, or the tempo and pitch would be off.
constexpr int kRate = 44100;

// The program's one synthesiser. Created at the first MIDI open; its soundfont is loaded
// once and kept until the program ends (a different path replaces it).
class SynthEngine {
public:
    static SynthEngine &instance()
    {
        static SynthEngine engine;
        return engine;
    }

    // Claims the synthesiser for one device; throws MciError.
    fluid_synth_t *claim(const std::string &soundFont)
    {
        std::lock_guard lock(mutex_);
        // Checked before anything else, because the steps below would reset the synthesiser or
        // swap its soundfont under the song that is playing.
        if (inUse_)
            throw MciError{kErrDeviceBusy, {}};
        struct stat st {};
        // Runs at every claim, so an open also fails when the soundfont already in memory has
        // since vanished from disk.
        if (soundFont.empty() || ::stat(soundFont.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            throw MciError{kErrMissingSoundFont, soundFont};
        if (!synth_) {
            fluid_ = &FluidLibrary::get();
            // With a null function FluidSynth drops the messages of that level. This comes first
            // so that creating the settings and the synthesiser is quiet too.
            for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
                fluid_->set_log_function(level, nullptr, nullptr);
            settings_ = fluid_->new_settings();
            fluid_->settings_setnum(settings_, "synth.sample-rate", kRate);
            // FluidSynth then locks its own public calls; `mutex_` covers claim() and release()
            // only, not the rendering.
            fluid_->settings_setint(settings_, "synth.threadsafe-api", 1);
            synth_ = fluid_->new_synth(settings_);
            if (!synth_)
                throw MciError{kErrCannotLoadDriver, "fluidsynth"};
        }
        if (soundFont != loadedPath_) {
            if (fontId_ >= 0)
                fluid_->sfunload(synth_, fontId_, 1);
            fontId_ = fluid_->sfload(synth_, soundFont.c_str(), 1);
            // After a failed load the path is cleared, so the next claim tries again instead of
            // taking the font as loaded.
            loadedPath_ = fontId_ >= 0 ? soundFont : std::string();
            if (fontId_ < 0)
                throw MciError{kErrMissingSoundFont, soundFont};
        }
        fluid_->system_reset(synth_);
        // Set last: each throw above leaves the synthesiser free for another open.
        inUse_ = true;
        return synth_;
    }

    void release()
    {
        // The reset cuts off notes that still sound, so none carry over to the next song.
        std::lock_guard lock(mutex_);
        if (synth_)
            fluid_->system_reset(synth_);
        inUse_ = false;
    }

private:
    SynthEngine() = default;
    // The synthesiser was made from the settings and uses them, so it goes first.
    ~SynthEngine()
    {
        if (synth_)
            fluid_->delete_synth(synth_);
        if (settings_)
            fluid_->delete_settings(settings_);
    }

    std::mutex mutex_;
    const FluidLibrary *fluid_ = nullptr;
    fluid_settings_t *settings_ = nullptr;
    fluid_synth_t *synth_ = nullptr;
    // Negative while no soundfont is loaded, which is also what a failed sfload returns.
    int fontId_ = -1;
    std::string loadedPath_;
    bool inUse_ = false;
};

// The position is the pair `frame_` and `next_`: the next frame to render and the first event not
// yet handled. Both must move together, as seekFrame() and read() do. The synthesiser is borrowed
// and given back, not deleted.
class MidiSource final : public PcmSource {
public:
    MidiSource(midi::Song song, fluid_synth_t *synth)
        : song_(std::move(song)), fluid_(FluidLibrary::get()), synth_(synth)
    {
        frames_ = frameOf(song_.lengthUs);
    }
    ~MidiSource() override { SynthEngine::instance().release(); }

    int sampleRate() const override { return kRate; }
    int channels() const override { return 2; }
    int64_t lengthFrames() const override { return frames_; }
    std::chrono::milliseconds length() const override { return std::chrono::milliseconds(song_.lengthUs / 1000); }

    // Silences the synthesiser, then replays every event before the target except notes, so
    // programs, controllers, pitch bends and SysEx settings are as they would be there.
    bool seekFrame(int64_t frame) override
    {
        fluid_.system_reset(synth_);
        next_ = 0;
        // Events exactly on the target frame are left for read(), so a note that starts there is
        // heard.
        while (next_ < song_.events.size() && frameOf(song_.events[next_].timeUs) < frame) {
            const midi::Event &e = song_.events[next_++];
            const uint8_t kind = e.status & 0xF0;
            // Key pressure (0xA0) is skipped along with note-off and note-on, as it acts on
            // sounding notes. A note begun before the target stays silent after the seek.
            if (kind != 0x80 && kind != 0x90 && kind != 0xA0)
                send(e);
        }
        frame_ = frame;
        return true;
    }

    int64_t read(float *out, int64_t frames) override
    {
        int64_t done = 0;
        // At or past the end this is zero or less, the loop is skipped and 0 is returned.
        frames = std::min(frames, frames_ - frame_);
        while (done < frames) {
            // Due events go out before the samples of their frame are rendered.
            while (next_ < song_.events.size() && frameOf(song_.events[next_].timeUs) <= frame_)
                send(song_.events[next_++]);
            int64_t chunk = frames - done;
            if (next_ < song_.events.size())
                chunk = std::clamp<int64_t>(frameOf(song_.events[next_].timeUs) - frame_, 1, chunk);
            float *at = out + done * 2;
            // Left and right go into one interleaved buffer: offsets 0 and 1, each with a step of
            // 2.
            fluid_.write_float(synth_, int(chunk), at, 0, 2, at, 1, 2);
            done += chunk;
            frame_ += chunk;
        }
        return done;
    }

private:
    // Rounds down: 500000 µs is frame 22050. Length, seeking and reading all use it, so their
    // comparisons agree.
    static int64_t frameOf(int64_t us) { return us * kRate / 1000000; }

    void send(const midi::Event &e)
    {
        const int channel = e.status & 0x0F;
        switch (e.status & 0xF0) {
        case 0x80:
            fluid_.noteoff(synth_, channel, e.data1);
            break;
        case 0x90:
            fluid_.noteon(synth_, channel, e.data1, e.data2);
            break;
        case 0xA0:
            fluid_.key_pressure(synth_, channel, e.data1, e.data2);
            break;
        case 0xB0:
            fluid_.cc(synth_, channel, e.data1, e.data2);
            break;
        case 0xC0:
            fluid_.program_change(synth_, channel, e.data1);
            break;
        case 0xD0:
            fluid_.channel_pressure(synth_, channel, e.data1);
            break;
        case 0xE0:
            // Two 7-bit halves, low one first: 0 and 64 give 8192, the centre, which is no bend.
            fluid_.pitch_bend(synth_, channel, e.data1 | (e.data2 << 7));
            break;
        case 0xF0:
            // No reply buffer is passed, so a SysEx request gets no answer.
            if (!e.sysex.empty())
                fluid_.sysex(synth_, reinterpret_cast<const char *>(e.sysex.data()), int(e.sysex.size()), nullptr,
                             nullptr, nullptr, 0);
            break;
        default:
            break;
        }
    }

    midi::Song song_;
    const FluidLibrary &fluid_;
    fluid_synth_t *synth_;
    int64_t frames_ = 0;
    int64_t frame_ = 0;
    size_t next_ = 0;
};

// Far beyond any MIDI file: a file this large is no song of ours.
constexpr int64_t kMaxMidiBytes = int64_t{64} * 1024 * 1024;

} // namespace

std::unique_ptr<Device> openSequencerDevice(const MediaFile &file,
                                            const std::shared_ptr<const DeviceEnvironment> &environment)
{
    // Comes before the read, which takes the whole file into memory.
    if (file.size() > kMaxMidiBytes)
        throw MciError{kErrInvalidFile, {}};
    const QByteArray bytes = file.read(0, file.size());
    midi::Song song = midi::parse(midi::unwrapRmid(bytes));
    if (song.lengthUs <= 0)
        throw MciError{kErrDamagedFile, {}};
    // Claimed only after the song has parsed, so a damaged file never occupies the synthesiser.
    fluid_synth_t *synth = SynthEngine::instance().claim(environment->soundFontPath);
    PipelineSource source;
    source.pcm = std::make_unique<MidiSource>(std::move(song), synth); // releases the synth when gone
    return std::make_unique<GstPipelineDevice>("sequencer", std::move(source), environment);
}

} // namespace discavo::mci
