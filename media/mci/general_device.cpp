/*
 * Opens a media file as a GstPipelineDevice that reads it through a filesrc element.
 */
#include "media/mci/general_device.h"

#include "media/mci/gst_support.h"
#include "media/mci/mpeg_length.h"
#include "media/mci/pipeline_device.h"

namespace discavo::mci {

std::unique_ptr<Device> openGeneralDevice(const QByteArray &encodedPath, const std::string &deviceType,
                                          const std::shared_ptr<const DeviceEnvironment> &environment)
{
    PipelineSource source;
    // Captures the path by value, as the device calls this later, while building its pipeline.
    source.makeElement = [encodedPath] {
        GstElement *src = gst::makeElement("filesrc");
        g_object_set(src, "location", encodedPath.constData(), nullptr);
        return src;
    };
    // The device uses this length only where it exceeds the pipeline's own.
    if (deviceType == "mpegvideo")
        source.knownLength = programStreamLength(encodedPath);
    return std::make_unique<GstPipelineDevice>(deviceType, std::move(source), environment);
}

} // namespace discavo::mci
