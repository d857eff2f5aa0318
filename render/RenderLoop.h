// The render loop: the source's frames and then the tail of silence, block
// by block through the plug-in, each block handed to the sinks (the output
// file, the plot's working file).
#pragma once

#include <cstdint>
#include <vector>

#include "host/PluginHost.h"
#include "render/AudioFile.h"
#include "render/AudioSource.h"
#include "render/Progress.h"

class RenderSink {
public:
    virtual ~RenderSink() = default;
    // One block: the source's frames (interleaved, silence in the tail) and
    // the plug-in's output channels.
    virtual void consume(const float* source, int sourceChannels, const float* const* outputs,
                         int outputCount, int32_t frames) = 0;
};

// Writes every output channel of the plug-in to a sound file.
class FileSink : public RenderSink {
public:
    explicit FileSink(AudioFileWriter& writer) : writer(writer) {}
    void consume(const float* source, int sourceChannels, const float* const* outputs,
                 int outputCount, int32_t frames) override;

private:
    AudioFileWriter& writer;
    std::vector<float> interleaved;
};

struct RenderPlan {
    int32_t blockSize;
    int64_t tailFrames;
};

// Runs the resumed `plugin` over the whole source and `plan.tailFrames` more
// frames, in blocks of `plan.blockSize` (the last one shorter), through
// processReplacing when the plug-in has it and otherwise through the
// accumulating process() into cleared buffers. Answers the frames rendered.
// The bar stays up (a batch continues it); Progress::finish clears it.
int64_t renderAll(PluginInstance& plugin, AudioSource& source, const RenderPlan& plan,
                  const std::vector<RenderSink*>& sinks, Progress& progress);
