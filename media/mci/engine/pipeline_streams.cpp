#include "media/mci/engine/pipeline_streams.h"

namespace discavo::mci {

PipelineStreams::Outcome PipelineStreams::outcome()
{
    Outcome got{links.hasAudio(), links.hasVideo(), links.audioSilent(), {}, links.error()};
    got.naturalSize = frames.naturalSize();
    return got;
}

void PipelineStreams::detach()
{
    // The links let go of the pipeline and end the cues' load before the frames let go of
    // the window.
    links.detach();
    frames.detach();
}

} // namespace discavo::mci
