#include "render/AudioFile.h"

#include <cerrno>
#include <cstring>
#include <sndfile.h>
#include <sys/stat.h>

#include "render/Failure.h"

namespace {

class SoundFileSource : public AudioSource {
public:
    SoundFileSource(SNDFILE* file, const SF_INFO& info, std::string path)
        : file(file), info(info), path(std::move(path)) {}
    ~SoundFileSource() override { sf_close(file); }
    int channels() const override { return info.channels; }
    int sampleRate() const override { return info.samplerate; }
    int64_t frameCount() const override { return info.frames; }
    int64_t read(float* interleaved, int64_t frames) override {
        const sf_count_t count = sf_readf_float(file, interleaved, frames);
        if (count < frames && sf_error(file) != SF_ERR_NO_ERROR) {
            throw runtimeError("cannot read " + path + ": " + sf_strerror(file));
        }
        return count;
    }

private:
    SNDFILE* file;
    SF_INFO info;
    std::string path;
};

} // namespace

std::unique_ptr<AudioSource> openAudioFile(const std::string& path) {
    // libsndfile's own message for a missing file is a generic system error.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        throw runtimeError("cannot open input " + path + ": " + std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        throw runtimeError("cannot open input " + path + ": it is a folder");
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        throw runtimeError("cannot read " + path + ": " + sf_strerror(nullptr));
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        sf_close(file);
        throw runtimeError(path + " has " + std::to_string(info.channels) +
                           " channels; quarn-render reads mono or stereo files");
    }
    // Integer files read as floats from -1 to 1.
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    return std::make_unique<SoundFileSource>(file, info, path);
}

AudioFileWriter::AudioFileWriter(const std::string& path, const std::string& shownName,
                                 const OutputFormat& format, int channels, int sampleRate)
    : name(shownName), channelCount(channels) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format.sndfileFormat;
    if (!sf_format_check(&info)) {
        throw runtimeError("cannot write " + name + " as " + format.name + " with " +
                           std::to_string(channels) + " channels at " + std::to_string(sampleRate) +
                           " Hz");
    }
    file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        throw runtimeError("cannot write " + name + ": " + sf_strerror(nullptr));
    }
    // Integer formats: a sample beyond full scale is clipped, not wrapped
    // around to the opposite sign.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
}

AudioFileWriter::~AudioFileWriter() {
    if (file != nullptr) {
        sf_close(file);
    }
}

void AudioFileWriter::write(const float* interleaved, int64_t frames) {
    if (sf_writef_float(file, interleaved, frames) != frames) {
        throw runtimeError("cannot write " + name + ": " + sf_strerror(file));
    }
}

void AudioFileWriter::close() {
    SNDFILE* closing = file;
    file = nullptr;
    if (closing != nullptr && sf_close(closing) != 0) {
        throw runtimeError("cannot finish writing " + name);
    }
}
