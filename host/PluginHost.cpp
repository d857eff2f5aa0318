#include "host/PluginHost.h"

#include "host/MidiEvent.h"

#include <algorithm>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace {

// The instance whose entry point is running on this thread: the effect's
// first requests (the version query among them) arrive before the host has
// had a chance to put its pointer into the record.
thread_local HostState* tCreating = nullptr;

intptr_t VSTCALL hostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                              void* ptr, float opt) {
    HostState* state = nullptr;
    if (effect != nullptr && effect->resvd1 != 0) {
        state = reinterpret_cast<HostState*>(effect->resvd1);
    } else {
        state = tCreating;
    }
    return state != nullptr ? state->answer(effect, opcode, index, value, ptr, opt) : 0;
}

// Texts longer than any plug-in writes, so a module that ignores the
// interface's short limits still stays inside our buffer.
constexpr size_t kTextBuffer = 256;

} // namespace

// ---- PluginModule ---------------------------------------------------------

std::unique_ptr<PluginModule> PluginModule::load(const std::string& path, std::string& error) {
    std::unique_ptr<PluginModule> module(new PluginModule);
    module->modulePath = path;
#if defined(_WIN32)
    HMODULE handle = LoadLibraryA(path.c_str());
    if (handle == nullptr) {
        error = "cannot load " + path + " (Windows error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    module->handle = handle;
    auto find = [handle](const char* name) {
        return reinterpret_cast<VstPluginMainProc>(
            reinterpret_cast<void*>(GetProcAddress(handle, name)));
    };
#else
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = std::string("cannot load ") + path + ": " + (reason != nullptr ? reason : "?");
        return nullptr;
    }
    module->handle = handle;
    auto find = [handle](const char* name) {
        return reinterpret_cast<VstPluginMainProc>(dlsym(handle, name));
    };
#endif
    // Hosts look for the newer name first.
    module->entryPoint = find("VSTPluginMain");
    if (module->entryPoint == nullptr) {
        module->entryPoint = find("main");
    }
    if (module->entryPoint == nullptr) {
        error = path + " is not a VST 2 plug-in (it exports neither VSTPluginMain nor main)";
        return nullptr;
    }
    return module;
}

PluginModule::~PluginModule() {
    if (handle == nullptr) {
        return;
    }
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

// ---- HostState ------------------------------------------------------------

void HostState::setVersion(intptr_t newVersion) {
    std::lock_guard<std::mutex> guard(mutex);
    version = newVersion;
}

void HostState::setTempo(std::optional<double> beatsPerMinute) {
    std::lock_guard<std::mutex> guard(mutex);
    tempo = beatsPerMinute;
}

void HostState::setSampleRate(double rate) {
    std::lock_guard<std::mutex> guard(mutex);
    sampleRate = rate;
}

void HostState::setBlockSize(int32_t size) {
    std::lock_guard<std::mutex> guard(mutex);
    blockSize = size;
}

void HostState::setRecording(bool on) {
    std::lock_guard<std::mutex> guard(mutex);
    recording = on;
}

void HostState::advance(int32_t frames) {
    std::lock_guard<std::mutex> guard(mutex);
    samplePosition += frames;
    playing = true;
}

std::vector<HostRequest> HostState::requests() const {
    std::lock_guard<std::mutex> guard(mutex);
    return received;
}

size_t HostState::count(int32_t opcode) const {
    std::lock_guard<std::mutex> guard(mutex);
    return static_cast<size_t>(
        std::count_if(received.begin(), received.end(),
                      [opcode](const HostRequest& request) { return request.opcode == opcode; }));
}

void HostState::clearRequests() {
    std::lock_guard<std::mutex> guard(mutex);
    received.clear();
}

intptr_t HostState::answer(AEffect* /*effect*/, int32_t opcode, int32_t index, intptr_t value,
                           void* ptr, float opt) {
    std::lock_guard<std::mutex> guard(mutex);
    if (recording) {
        received.push_back({opcode, index, value, opt});
    }
    switch (opcode) {
    case audioMasterVersion:
        return version;
    case audioMasterGetTime:
        if (!tempo) {
            return 0;
        }
        // The record stays ours; the effect reads it before its next request.
        timeInfo = VstTimeInfo{};
        timeInfo.sampleRate = sampleRate;
        timeInfo.tempo = *tempo;
        timeInfo.samplePos = samplePosition;
        timeInfo.ppqPos = samplePosition / sampleRate * *tempo / 60.0;
        timeInfo.timeSigNumerator = 4;
        timeInfo.timeSigDenominator = 4;
        timeInfo.flags = kVstTempoValid | kVstPpqPosValid | (playing ? kVstTransportPlaying : 0);
        return reinterpret_cast<intptr_t>(&timeInfo);
    case audioMasterGetSampleRate:
        return static_cast<intptr_t>(sampleRate);
    case audioMasterGetBlockSize:
        return blockSize;
    case audioMasterWantMidi:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        return 1;
    case audioMasterGetVendorString:
        if (ptr != nullptr) {
            std::strcpy(static_cast<char*>(ptr), "Vunosk");
            return 1;
        }
        return 0;
    case audioMasterGetProductString:
        if (ptr != nullptr) {
            std::strcpy(static_cast<char*>(ptr), "quarn-render");
            return 1;
        }
        return 0;
    case audioMasterGetVendorVersion:
        return 1;
    case audioMasterCanDo: {
        const char* text = static_cast<const char*>(ptr);
        static const char* const kYes[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
                                           "supplyIdle"};
        if (text != nullptr) {
            for (const char* yes : kYes) {
                if (std::strcmp(text, yes) == 0) {
                    return 1;
                }
            }
        }
        return 0;
    }
    default:
        (void)index;
        (void)value;
        (void)opt;
        return 0;
    }
}

// ---- PluginInstance -------------------------------------------------------

std::unique_ptr<PluginInstance> PluginInstance::create(PluginModule& module, std::string& error,
                                                       void (*prepare)(HostState&)) {
    std::unique_ptr<PluginInstance> instance(new PluginInstance);
    instance->state = std::make_unique<HostState>();
    if (prepare != nullptr) {
        prepare(*instance->state);
    }
    tCreating = instance->state.get();
    AEffect* record = module.entry()(hostCallback);
    tCreating = nullptr;
    if (record == nullptr) {
        error = module.path() + ": the plug-in's entry point refused to create an instance";
        return nullptr;
    }
    if (record->magic != kEffectMagic || record->dispatcher == nullptr) {
        error = module.path() + " did not return a VST 2 effect record";
        return nullptr;
    }
    record->resvd1 = reinterpret_cast<intptr_t>(instance->state.get());
    instance->record = record;
    return instance;
}

PluginInstance::~PluginInstance() {
    close();
}

intptr_t PluginInstance::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt) {
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

void PluginInstance::open() {
    dispatch(effOpen);
}

void PluginInstance::close() {
    if (closed || record == nullptr) {
        return;
    }
    closed = true;
    dispatch(effClose);
}

void PluginInstance::setSampleRate(float rate) {
    state->setSampleRate(rate);
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void PluginInstance::setBlockSize(int32_t size) {
    state->setBlockSize(size);
    dispatch(effSetBlockSize, 0, size);
}

void PluginInstance::resume() {
    dispatch(effMainsChanged, 0, 1);
}

void PluginInstance::suspend() {
    dispatch(effMainsChanged, 0, 0);
}

void PluginInstance::setParameter(int32_t index, float value) {
    record->setParameter(record, index, value);
}

float PluginInstance::getParameter(int32_t index) {
    return record->getParameter(record, index);
}

std::string PluginInstance::text(int32_t opcode, int32_t index) {
    char buffer[kTextBuffer] = {};
    dispatch(opcode, index, 0, buffer);
    buffer[kTextBuffer - 1] = '\0';
    return buffer;
}

std::string PluginInstance::parameterName(int32_t index) {
    return text(effGetParamName, index);
}

std::string PluginInstance::parameterLabel(int32_t index) {
    return text(effGetParamLabel, index);
}

std::string PluginInstance::parameterDisplay(int32_t index) {
    return text(effGetParamDisplay, index);
}

int32_t PluginInstance::program() {
    return static_cast<int32_t>(dispatch(effGetProgram));
}

void PluginInstance::setProgram(int32_t program) {
    dispatch(effSetProgram, 0, program);
}

std::string PluginInstance::programName() {
    return text(effGetProgramName);
}

void PluginInstance::setProgramName(const std::string& name) {
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    dispatch(effSetProgramName, 0, 0, buffer.data());
}

std::optional<std::string> PluginInstance::programNameIndexed(int32_t index, int32_t category) {
    char buffer[kTextBuffer] = {};
    if (dispatch(effGetProgramNameIndexed, index, category, buffer) == 0) {
        return std::nullopt;
    }
    buffer[kTextBuffer - 1] = '\0';
    return std::string(buffer);
}

std::vector<unsigned char> PluginInstance::chunk(bool preset) {
    void* data = nullptr;
    const intptr_t size = dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
    if (data == nullptr || size <= 0) {
        return {};
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

intptr_t PluginInstance::setChunk(const std::vector<unsigned char>& bytes, bool preset) {
    std::vector<unsigned char> copy = bytes;
    return dispatch(effSetChunk, preset ? 1 : 0, static_cast<intptr_t>(copy.size()),
                    copy.empty() ? nullptr : copy.data());
}

std::string PluginInstance::effectName() {
    return text(effGetEffectName);
}

std::string PluginInstance::vendorString() {
    return text(effGetVendorString);
}

std::string PluginInstance::productString() {
    return text(effGetProductString);
}

intptr_t PluginInstance::canDo(const char* capability) {
    return dispatch(effCanDo, 0, 0, const_cast<char*>(capability));
}

intptr_t PluginInstance::sendMidi(const std::vector<Midi>& messages) {
    std::vector<VstMidiEvent> events(messages.size());
    // The list's pointer array: the two declared slots and room for the rest.
    std::vector<unsigned char> listBytes(sizeof(VstEvents) +
                                         sizeof(VstEvent*) * std::max<size_t>(messages.size(), 2));
    auto* list = reinterpret_cast<VstEvents*>(listBytes.data());
    list->numEvents = static_cast<int32_t>(messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        const Midi& m = messages[i];
        events[i] = makeMidiEvent(m.deltaFrames, m.status, m.data1, m.data2);
        list->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    }
    return processEvents(list);
}

intptr_t PluginInstance::processEvents(VstEvents* events) {
    return dispatch(effProcessEvents, 0, 0, events);
}

void PluginInstance::processReplacing(float** inputs, float** outputs, int32_t frames) {
    record->processReplacing(record, inputs, outputs, frames);
}

void PluginInstance::process(float** inputs, float** outputs, int32_t frames) {
    record->process(record, inputs, outputs, frames);
}

std::string executableDirectory() {
#if defined(_WIN32)
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string full(path, length);
    const size_t slash = full.find_last_of("\\/");
#else
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string full(path, length > 0 ? static_cast<size_t>(length) : 0);
    const size_t slash = full.find_last_of('/');
#endif
    return slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
}
