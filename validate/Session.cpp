#include "validate/Session.h"

#include <algorithm>
#include <cstring>

void fail(const std::string& reason) {
    throw TestFailure(reason);
}

void skip(const std::string& reason) {
    throw TestSkipped(reason);
}

Session::Session(const Options& options, uint64_t seed) : opts(options), rng(seed) {}

int Session::scaled(int low, int high) const {
    const int level = std::clamp(opts.strictness, 1, 10);
    return low + (high - low) * (level - 1) / 9;
}

PluginModule& Session::module() {
    if (!loaded) {
        std::string error;
        loaded = PluginModule::load(opts.modulePath, error);
        if (!loaded) {
            fail(error);
        }
    }
    return *loaded;
}

std::unique_ptr<PluginInstance> Session::instance(bool setUp, float rate, int32_t block) {
    std::string error;
    auto created = PluginInstance::create(module(), error);
    if (!created) {
        fail(error);
    }
    ++counters.instances;
    // A validator run asks for the time often; the host need not keep a list.
    created->host().setRecording(false);
    if (setUp) {
        created->open();
        created->setSampleRate(rate);
        created->setBlockSize(block);
    }
    return created;
}

void Session::process(PluginInstance& plugin, ChannelBuffers& in, ChannelBuffers& out,
                      int32_t frames) {
    plugin.processReplacing(in.data(), out.data(), frames);
    plugin.host().advance(frames);
    ++counters.blocks;
}

void Session::processAccumulating(PluginInstance& plugin, ChannelBuffers& in, ChannelBuffers& out,
                                  int32_t frames) {
    plugin.process(in.data(), out.data(), frames);
    plugin.host().advance(frames);
    ++counters.blocks;
}

void Session::setParameter(PluginInstance& plugin, int32_t index, float value) {
    plugin.setParameter(index, value);
    ++counters.parameterWrites;
}

float Session::uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(rng);
}

int Session::uniformInt(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

std::string askText(PluginInstance& plugin, int32_t opcode, int32_t index, size_t limit,
                    const std::string& what) {
    // The marker shows how far the plug-in wrote; the room behind the limit
    // keeps a plug-in that writes too much inside our own memory.
    constexpr size_t kRoom = 512;
    constexpr char kMarker = '\x7f';
    char buffer[kRoom];
    std::memset(buffer, kMarker, sizeof(buffer));
    buffer[0] = '\0';
    plugin.dispatch(opcode, index, 0, buffer);
    const void* end = std::memchr(buffer, '\0', kRoom);
    const size_t length =
        end == nullptr ? kRoom : static_cast<size_t>(static_cast<const char*>(end) - buffer);
    if (length >= limit) {
        fail(what + " is " +
             (end == nullptr ? std::string("not terminated")
                             : std::to_string(length) + " characters") +
             " (the host's buffer holds " + std::to_string(limit - 1) + ")");
    }
    return std::string(buffer, length);
}
