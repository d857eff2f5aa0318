// What the libFuzzer targets share: the module built beside them (the clang
// build of quarn.so, instrumented for coverage), instances of it, a reader
// that takes fields from the fuzzer's bytes, and the output check that turns
// a non-finite sample into a crash libFuzzer records.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/ChannelBuffers.h"
#include "host/PluginHost.h"

inline PluginModule& fuzzModule() {
    static PluginModule* module = [] {
        std::string error;
        auto loaded = PluginModule::load(executableDirectory() + "quarn.so", error);
        if (!loaded) {
            std::fprintf(stderr, "quarn-fuzz: %s\n", error.c_str());
            std::abort();
        }
        return loaded.release();
    }();
    return *module;
}

// A new instance, opened, at 44100 Hz and blocks of 512, and resumed.
inline std::unique_ptr<PluginInstance> fuzzInstance() {
    std::string error;
    auto plugin = PluginInstance::create(fuzzModule(), error);
    if (!plugin) {
        std::fprintf(stderr, "quarn-fuzz: %s\n", error.c_str());
        std::abort();
    }
    plugin->host().setRecording(false);
    plugin->host().setTempo(120.0);
    plugin->open();
    plugin->setSampleRate(44100.0f);
    plugin->setBlockSize(512);
    plugin->resume();
    return plugin;
}

// Takes fixed-size fields from the front of the input; zeros once it runs out.
class FuzzReader {
public:
    FuzzReader(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool empty() const { return used >= size; }
    size_t left() const { return size - used; }
    template <typename T> T take() {
        T value{};
        const size_t n = std::min(sizeof(T), left());
        if (n > 0) {
            std::memcpy(&value, data + used, n);
        }
        used += n;
        return value;
    }
    uint8_t byte() { return take<uint8_t>(); }
    // Up to `most` bytes, as they come.
    std::vector<uint8_t> bytes(size_t most) {
        const size_t n = std::min(most, left());
        std::vector<uint8_t> taken(data + used, data + used + n);
        used += n;
        return taken;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t used = 0;
};

// Values a host may send a little outside 0..1 (automation overshoot): the
// sound must stay finite there. Beyond it (1e30 and such) only survival is
// asked: the values are stored and routed as they come.
inline bool withinBand(float value) {
    return value >= -1.0f && value <= 2.0f;
}

inline bool parametersWithinBand(PluginInstance& plugin) {
    for (int32_t index = 0; index < plugin.parameterCount(); ++index) {
        if (!withinBand(plugin.getParameter(index))) {
            return false;
        }
    }
    return true;
}

// A sample rate a host could run at; others are survived, not listened to.
inline bool plausibleRate(float rate) {
    return rate >= 1000.0f && rate <= 1e6f;
}

// Processes one block of a fixed signal; when `check`, a NaN or infinite
// output sample ends the run as a crash.
inline void processAndCheck(PluginInstance& plugin, int32_t frames, bool check,
                            bool accumulating = false) {
    static ChannelBuffers in(2, 8192);
    static ChannelBuffers out(2, 8192);
    static bool filled = false;
    if (!filled) {
        for (auto& channel : in.storage) {
            for (size_t n = 0; n < channel.size(); ++n) {
                channel[n] = 0.5f * std::sin(0.031f * static_cast<float>(n)) +
                             0.25f * std::sin(0.0071f * static_cast<float>(n * n % 9973));
            }
        }
        filled = true;
    }
    frames = std::max<int32_t>(0, std::min<int32_t>(frames, 8192));
    out.clear(frames);
    if (accumulating) {
        plugin.process(in.data(), out.data(), frames);
    } else {
        plugin.processReplacing(in.data(), out.data(), frames);
    }
    if (!check) {
        return;
    }
    for (size_t channel = 0; channel < out.storage.size(); ++channel) {
        for (int32_t n = 0; n < frames; ++n) {
            if (!std::isfinite(out.storage[channel][n])) {
                std::fprintf(stderr, "quarn-fuzz: non-finite output (channel %zu, frame %d)\n",
                             channel, static_cast<int>(n));
                std::abort();
            }
        }
    }
}
