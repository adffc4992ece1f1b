#include "media/mci/devices/device_warm_up.h"

#include "media/mci/device.h"
#include "media/mci/devices/sndfile_library.h"
#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/output_stage.h"

namespace discavo::mci {

namespace {

// The plugins behind WAV, MP3, MIDI and the common films' demuxers and conversions. libav is
// left out: it is large, and only some films need it.
constexpr const char *kCommonPlugins[] = {
    "coreelements",  "app",         "playback",          "typefindfunctions", "audioconvert",
    "audioresample", "autodetect",  "id3demux",          "audioparsers",      "mpg123",
    "avi",           "mpegpsdemux", "videoconvertscale", "videofilter",       "jpeg",
};

void loadCommonPlugins()
{
    for (const char *name : kCommonPlugins)
        if (GstPlugin *plugin = gst_plugin_load_by_name(name)) // a missing one is loaded by nobody
            gst_object_unref(plugin);
}

} // namespace

void warmUpCommonDevices()
{
    gst::ensureInitialised();
    loadCommonPlugins();
    try {
        SndfileLibrary::get();
    } catch (const MciError &) {
        // The WAV open that needs it reports the same failure to the user.
    }
    chooseAudioOutputAhead(); // last: a sound server may be slow to answer
}

} // namespace discavo::mci
