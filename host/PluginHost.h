// The host side of the VST 2 interface: loads a plug-in module by path, calls
// its entry point with a host callback of ours, and hands the caller a typed
// handle on the effect. Used by quarn-render and by the binary-level tests,
// which speak to a built module only through its export and its record.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plugin/vst_types.h"

// One request the effect sent to the host callback, as received.
struct HostRequest {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};

// A loaded module (shared object or DLL). Unloaded when destroyed; every
// instance made from it must be gone by then.
class PluginModule {
public:
    // Null and a one-line reason in `error` when the file cannot be loaded or
    // exports neither "VSTPluginMain" nor "main".
    static std::unique_ptr<PluginModule> load(const std::string& path, std::string& error);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    VstPluginMainProc entry() const { return entryPoint; }
    const std::string& path() const { return modulePath; }

private:
    PluginModule() = default;
    void* handle = nullptr;
    VstPluginMainProc entryPoint = nullptr;
    std::string modulePath;
};

// The host callback's state: its answers and the record of every request.
class HostState {
public:
    // What audioMasterVersion answers (2400 unless set; 0 is an unusable host).
    void setVersion(intptr_t version);
    // What audioMasterGetTime answers: a record with this tempo, or null.
    void setTempo(std::optional<double> beatsPerMinute);
    void setSampleRate(double rate);
    void setBlockSize(int32_t size);
    // Keep (default) or stop keeping the list of requests; a long render
    // need not remember every time-info request.
    void setRecording(bool on);
    // Moves the transport on by a processed block: the time information then
    // reports a playing transport at that sample and beat position, as a
    // host's playback does for tempo-synced plug-ins.
    void advance(int32_t frames);

    std::vector<HostRequest> requests() const;
    size_t count(int32_t opcode) const;
    void clearRequests();

    // The callback proper, reached through the static trampoline.
    intptr_t answer(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                    float opt);

private:
    mutable std::mutex mutex;
    std::vector<HostRequest> received;
    bool recording = true;
    intptr_t version = 2400;
    std::optional<double> tempo;
    double sampleRate = 44100.0;
    int32_t blockSize = 512;
    double samplePosition = 0.0;
    bool playing = false;
    VstTimeInfo timeInfo{};
};

// One effect instance created through a module's entry point.
class PluginInstance {
public:
    // Calls the entry point with our callback. Null and a reason in `error`
    // when the entry point answers null or the record is not an effect's.
    // `prepare` may set the callback's answers before the entry point runs
    // (for instance a version of 0).
    static std::unique_ptr<PluginInstance> create(PluginModule& module, std::string& error,
                                                  void (*prepare)(HostState&) = nullptr);
    // Sends effClose unless closed already.
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    AEffect* effect() const { return record; }
    HostState& host() { return *state; }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

    // Lifecycle.
    void open();
    void close();
    void setSampleRate(float rate);
    void setBlockSize(int32_t size);
    void resume();
    void suspend();

    // Parameters.
    int32_t parameterCount() const { return record->numParams; }
    void setParameter(int32_t index, float value);
    float getParameter(int32_t index);
    std::string parameterName(int32_t index);
    std::string parameterLabel(int32_t index);
    std::string parameterDisplay(int32_t index);

    // Programs and state.
    int32_t programCount() const { return record->numPrograms; }
    int32_t program();
    void setProgram(int32_t program);
    std::string programName();
    void setProgramName(const std::string& name);
    std::optional<std::string> programNameIndexed(int32_t index, int32_t category = 0);
    std::vector<unsigned char> chunk(bool preset = false);
    intptr_t setChunk(const std::vector<unsigned char>& bytes, bool preset = false);

    // Names and capabilities.
    std::string effectName();
    std::string vendorString();
    std::string productString();
    intptr_t canDo(const char* capability);

    // Events: a list built from short MIDI messages at frame offsets.
    struct Midi {
        int32_t deltaFrames;
        unsigned char status, data1, data2;
    };
    intptr_t sendMidi(const std::vector<Midi>& messages);
    intptr_t processEvents(VstEvents* events);

    // Audio: two (or numInputs/numOutputs) channel pointers each.
    void processReplacing(float** inputs, float** outputs, int32_t frames);
    void process(float** inputs, float** outputs, int32_t frames);

private:
    PluginInstance() = default;
    std::string text(int32_t opcode, int32_t index = 0);
    AEffect* record = nullptr;
    std::unique_ptr<HostState> state;
    bool closed = false;
};

// The folder of the running program, with a trailing separator; tests and
// quarn-render find the module built beside them there.
std::string executableDirectory();
