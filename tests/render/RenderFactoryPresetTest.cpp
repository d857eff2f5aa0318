// Every factory preset in presets/ loads into Quarn through quarn-render and
// renders the demo: no NaN, not silent, and a tail that dies away, unless
// the preset runs at full feedback, where it may ring on but never grows.
// Saving the loaded preset gives the committed file back byte for byte, so
// the generator writes exactly what the plug-in itself saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dirent.h>

#include "RenderTestSupport.h"
#include "host/PresetFile.h"
#include "params/FactoryPresets.h"

namespace {

const std::string kPresetFolder = QUARN_SOURCE_DIR "/presets";

std::vector<std::string> presetFiles() {
    std::vector<std::string> names;
    if (DIR* dir = opendir(kPresetFolder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".fxp") == 0) {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The chunk's float at `offset` (little-endian).
float chunkValue(const std::vector<unsigned char>& chunk, size_t offset) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= static_cast<uint32_t>(chunk[offset + i]) << (8 * i);
    }
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// RMS of each half second of the mono sum.
std::vector<double> windowLevels(const Audio& audio) {
    const int64_t window = audio.sampleRate / 2;
    std::vector<double> levels;
    for (int64_t start = 0; start + window <= audio.frameCount(); start += window) {
        double sum = 0.0;
        for (int64_t n = start; n < start + window; ++n) {
            double mono = 0.0;
            for (int c = 0; c < audio.channels; ++c) {
                mono += audio.frames[static_cast<size_t>(n * audio.channels + c)];
            }
            sum += mono * mono;
        }
        levels.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    return levels;
}

TEST(FactoryPresets, EveryPresetLoadsAndRendersTheDemo) {
    const std::vector<std::string> files = presetFiles();
    ASSERT_EQ(files.size(), static_cast<size_t>(kFactoryPresetCount));
    ASSERT_GE(kFactoryPresetCount, 16);
    ScratchFolder scratch;
    for (const std::string& name : files) {
        const std::string path = kPresetFolder + "/" + name;
        const std::vector<unsigned char> bytes = fileBytes(path);
        FxProgramFile preset;
        std::string error;
        ASSERT_TRUE(readProgramFile(bytes.data(), bytes.size(), preset, error)) << name << error;
        ASSERT_EQ(preset.program.chunk.size(), 56u) << name;
        const float feedback = chunkValue(preset.program.chunk, 16);
        const float mode = chunkValue(preset.program.chunk, 28);
        const bool fullFeedback = std::fabs(2.0f * feedback - 1.0f) > 0.999f;

        std::vector<std::string> arguments = {
            "--demo",        "--preset",           path, "--tail", "6", "-o", scratch / "out.wav",
            "--save-preset", scratch / "saved.fxp"};
        if (mode > 0.875f) {
            arguments.insert(arguments.end(), {"--note", "57"}); // "midi note": tune it
        }
        const RunResult run = runRender(arguments, scratch);
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_EQ(fileBytes(scratch / "saved.fxp"), bytes) << name;

        const Audio out = readAudio(scratch / "out.wav");
        ASSERT_TRUE(std::all_of(out.frames.begin(), out.frames.end(), [](float x) {
            return std::isfinite(x);
        })) << name;
        const std::vector<double> levels = windowLevels(out);
        const double loudest = *std::max_element(levels.begin(), levels.end());
        EXPECT_GT(loudest, 0.01) << name << " is silent";
        if (fullFeedback) {
            EXPECT_LE(levels.back(), loudest) << name << " grows";
        } else {
            EXPECT_LT(levels.back(), 0.25 * loudest) << name << "'s tail does not die away";
        }
    }
}

} // namespace
