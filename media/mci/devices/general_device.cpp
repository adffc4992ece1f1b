#include "media/mci/devices/general_device.h"

#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/pipeline_device.h"
#include "media/mci/formats/mpeg_length.h"

#include <algorithm>

namespace discavo::mci {

std::unique_ptr<Device> openGeneralDevice(const MediaFile &file, const std::string &deviceType,
                                          const std::shared_ptr<const DeviceEnvironment> &environment)
{
    PipelineSource source;
    source.makeElement = [encodedPath = file.path()] {
        gst::ElementPtr src = gst::makeElement("filesrc");
        g_object_set(src.get(), "location", encodedPath.constData(), nullptr);
        return src;
    };
    if (deviceType == "mpegvideo")
        source.knownLength = programStreamLength(file.read(0, kProgramStreamWindow),
                                                 file.read(std::max<int64_t>(0, file.size() - kProgramStreamWindow), kProgramStreamWindow));
    return std::make_unique<GstPipelineDevice>(deviceType, std::move(source), environment);
}

} // namespace discavo::mci
