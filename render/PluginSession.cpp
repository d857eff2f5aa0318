#include "render/PluginSession.h"

#include "render/Failure.h"
#include "render/ParameterLookup.h"
#include "render/TextEncoding.h"

namespace {

constexpr unsigned char kNoteOnChannel1 = 0x90;
constexpr unsigned char kNoteVelocity = 100;

} // namespace

PluginSession::PluginSession(const std::string& path) : modulePath(path) {
    std::string error;
    module = PluginModule::load(path, error);
    if (module == nullptr) {
        throw runtimeError(error);
    }
    plugin = PluginInstance::create(*module, error);
    if (plugin == nullptr) {
        throw runtimeError(error);
    }
    const AEffect& record = *plugin->effect();
    if (record.numInputs < 0 || record.numInputs > kMaxPins || record.numOutputs < 1 ||
        record.numOutputs > kMaxPins) {
        throw runtimeError(path + " reports " + std::to_string(record.numInputs) + " inputs and " +
                           std::to_string(record.numOutputs) +
                           " outputs; quarn-render handles 0 to 64 inputs and 1 to 64 outputs");
    }
    if (record.processReplacing == nullptr && record.process == nullptr) {
        throw runtimeError(path + " has no audio processing entry");
    }
    quarn = record.uniqueID == kQuarnUniqueId && plugin->vendorString() == "Vunosk";
}

PluginSession::~PluginSession() {
    // The instance goes first (its destructor sends effClose), then the module.
    plugin.reset();
    module.reset();
}

void PluginSession::open(double sampleRate, int32_t blockSize, double tempo) {
    plugin->host().setTempo(tempo);
    plugin->open();
    plugin->setSampleRate(static_cast<float>(sampleRate));
    plugin->setBlockSize(blockSize);
}

void PluginSession::selectProgram(int32_t program) {
    const int32_t count = plugin->programCount();
    if (program < 0 || program >= count) {
        throw usageError("--program " + std::to_string(program) + ": the plug-in has " +
                         (count > 0 ? "programs 0 to " + std::to_string(count - 1)
                                    : std::string("no programs")));
    }
    plugin->setProgram(program);
}

void PluginSession::loadChunk(const std::vector<unsigned char>& bytes, const std::string& file) {
    if (quarn && bytes.size() != kQuarnChunkSize) {
        throw runtimeError("chunk " + file + " is " + std::to_string(bytes.size()) +
                           " bytes; Quarn's state is 56 bytes");
    }
    requireChunks("--chunk");
    if (bytes.empty()) {
        throw runtimeError("chunk " + file + " is empty");
    }
    // As a host restores a project: the chunk alone, which the plug-in
    // applies itself.
    plugin->setChunk(bytes);
}

const std::vector<std::string>& PluginSession::parameterNames() {
    if (names.empty()) {
        for (int32_t i = 0; i < plugin->parameterCount(); ++i) {
            names.push_back(terminalText(plugin->parameterName(i)));
        }
    }
    return names;
}

void PluginSession::setParameter(const std::string& query, float value) {
    plugin->setParameter(findParameter(parameterNames(), query), value);
}

void PluginSession::resume() {
    // A render asks for the time once per block; the request log would only
    // grow.
    plugin->host().setRecording(false);
    // A suspend first, as hosts send when they (re)start their engine: it
    // settles what the settings set in motion (Quarn's delay would otherwise
    // glide from its default time to the one given, audibly, over the first
    // second), so the render starts in the state the command line describes.
    plugin->suspend();
    plugin->resume();
}

void PluginSession::sendNoteOn(int note) {
    plugin->sendMidi({{0, kNoteOnChannel1, static_cast<unsigned char>(note), kNoteVelocity}});
}

void PluginSession::suspend() {
    plugin->suspend();
}

void PluginSession::requireChunks(const std::string& option) const {
    if ((plugin->effect()->flags & effFlagsProgramChunks) == 0) {
        throw usageError(option + ": " + modulePath + " does not exchange its state as a chunk");
    }
}

std::vector<unsigned char> PluginSession::saveChunk() {
    requireChunks("--save-chunk");
    std::vector<unsigned char> bytes = plugin->chunk();
    if (bytes.empty()) {
        throw runtimeError(modulePath + " gave an empty state chunk");
    }
    return bytes;
}
