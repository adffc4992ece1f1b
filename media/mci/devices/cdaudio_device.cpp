#include "media/mci/devices/cdaudio_device.h"

#include "media/mci/cd/cd_disc.h"
#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/pipeline_device.h"
#include "media/mci/formats/cda_stub.h"

namespace discavo::mci {

std::unique_ptr<Device> openCdAudioDevice(const MediaFile &file,
                                          const std::shared_ptr<const DeviceEnvironment> &environment)
{
    const CdaStub stub = readCdaStub(file);
    const CdTrackLocation location = locateCdTrack(environment->cdDrive, stub.track);
    PipelineSource source;
    // In its default mode the source streams one track and counts time from the track's start.
    source.makeElement = [location] {
        gst::ElementPtr src = gst::makeElement("cdiocddasrc");
        g_object_set(src.get(), "device", location.drive.c_str(), "track", guint(location.audioIndex), nullptr);
        return src;
    };
    return std::make_unique<GstPipelineDevice>("cdaudio", std::move(source), environment);
}

} // namespace discavo::mci
