// Sound files through libsndfile: reading any format it knows (mono or
// stereo), writing the output formats of AudioFormat.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/AudioFormat.h"
#include "render/AudioSource.h"

struct sf_private_tag; // libsndfile's SNDFILE

// Throws a runtime Failure when the file is missing, unreadable, not a sound
// file, or has more than two channels. "-" reads standard input (whole, then
// as a file: any format libsndfile reads).
std::unique_ptr<AudioSource> openAudioFile(const std::string& path);

class AudioFileWriter {
public:
    // Writes to `path`; messages name `shownName` (the target the user gave,
    // when `path` is a temporary beside it). Throws a runtime Failure when the
    // file cannot be created in that format.
    AudioFileWriter(const std::string& path, const std::string& shownName,
                    const OutputFormat& format, int channels, int sampleRate);
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    int channels() const { return channelCount; }
    void write(const float* interleaved, int64_t frames);
    // Flushes and closes; throws when the last bytes could not be written.
    void close();
    // Samples beyond full scale written to an integer format (clipped there),
    // and the largest magnitude among them; 0 for float formats.
    int64_t clippedSamples() const { return clipped; }
    float clippedPeak() const { return peakLevel; }

private:
    sf_private_tag* file = nullptr;
    std::string name;
    int channelCount;
    bool countClipping;
    int64_t clipped = 0;
    float peakLevel = 0.0f;
};
