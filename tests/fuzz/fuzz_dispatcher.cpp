// The dispatcher: requests with any opcode, index, value and float, with a
// null pointer or a buffer as large as hosts promise for that request (texts
// of the sizes hosts hand, chunk and rectangle address slots, pin and
// parameter property records, event lists, chunk bytes of the given size),
// then a block of audio. One instance serves every input (a new one per
// input would spend most of the time clearing its delay lines); after each
// input its eight programs, rate and size are put back, and its lines are
// cleared when the input took it outside what must sound finite.
//
// Left out: effClose (it destroys the instance, after which any call is the
// host's fault) and the editor's window requests (open, close, idle need a
// real window; the validator's editor test gives them one).
#include "tests/fuzz/FuzzPlugin.h"

namespace {

// What the host's buffer is for a request.
enum class Pointer { none, text, slot, bytes, events, record };

struct Request {
    int32_t opcode;
    Pointer pointer;
    size_t size; // buffer size for text and record, 0 otherwise
};

// Buffer sizes: names of programs 24 bytes, effect names 32, vendor and
// product 64, error text 256; parameter texts 64, as hosts in the field hand
// them (the interface's nominal 8 is less than the names need); a pin
// record 128 bytes, a parameter property record 152. Requests without a
// documented buffer get 1024 zero bytes.
const Request kRequests[] = {
    {effOpen, Pointer::none, 0},
    {effSetProgram, Pointer::none, 0},
    {effGetProgram, Pointer::none, 0},
    {effSetProgramName, Pointer::text, 0},
    {effGetProgramName, Pointer::record, 24},
    {effGetParamLabel, Pointer::record, 64},
    {effGetParamDisplay, Pointer::record, 64},
    {effGetParamName, Pointer::record, 64},
    {effGetVu, Pointer::none, 0},
    {effSetSampleRate, Pointer::none, 0},
    {effSetBlockSize, Pointer::none, 0},
    {effMainsChanged, Pointer::none, 0},
    {effEditGetRect, Pointer::slot, 0},
    {effEditDraw, Pointer::record, 1024},
    {effEditMouse, Pointer::none, 0},
    {effEditKey, Pointer::none, 0},
    {effEditTop, Pointer::none, 0},
    {effEditSleep, Pointer::none, 0},
    {effIdentify, Pointer::none, 0},
    {effGetChunk, Pointer::slot, 0},
    {effSetChunk, Pointer::bytes, 0},
    {effProcessEvents, Pointer::events, 0},
    {effCanBeAutomated, Pointer::none, 0},
    {effString2Parameter, Pointer::text, 0},
    {effGetNumProgramCategories, Pointer::none, 0},
    {effGetProgramNameIndexed, Pointer::record, 24},
    {effCopyProgram, Pointer::none, 0},
    {effConnectInput, Pointer::none, 0},
    {effConnectOutput, Pointer::none, 0},
    {effGetInputProperties, Pointer::record, 128},
    {effGetOutputProperties, Pointer::record, 128},
    {effGetPlugCategory, Pointer::none, 0},
    {effGetCurrentPosition, Pointer::none, 0},
    {effGetDestinationBuffer, Pointer::none, 0},
    {effOfflineNotify, Pointer::record, 1024},
    {effOfflinePrepare, Pointer::record, 1024},
    {effOfflineRun, Pointer::record, 1024},
    {effProcessVarIo, Pointer::record, 1024},
    {effSetSpeakerArrangement, Pointer::record, 1024},
    {effSetBlockSizeAndSampleRate, Pointer::none, 0},
    {effSetBypass, Pointer::none, 0},
    {effGetEffectName, Pointer::record, 32},
    {effGetErrorText, Pointer::record, 256},
    {effGetVendorString, Pointer::record, 64},
    {effGetProductString, Pointer::record, 64},
    {effGetVendorVersion, Pointer::none, 0},
    {effVendorSpecific, Pointer::record, 1024},
    {effCanDo, Pointer::text, 0},
    {effGetTailSize, Pointer::none, 0},
    {effIdle, Pointer::none, 0},
    {effGetIcon, Pointer::none, 0},
    {effSetViewPosition, Pointer::none, 0},
    {effGetParameterProperties, Pointer::record, 152},
    {effKeysRequired, Pointer::none, 0},
    {effGetVstVersion, Pointer::none, 0},
    {effEditKeyDown, Pointer::none, 0},
    {effEditKeyUp, Pointer::none, 0},
    {effSetEditKnobMode, Pointer::none, 0},
    {62, Pointer::record, 1024}, // MIDI program names and the like
    {63, Pointer::record, 1024},
    {64, Pointer::record, 1024},
    {65, Pointer::record, 1024},
    {66, Pointer::record, 1024},
    {effBeginSetProgram, Pointer::none, 0},
    {effEndSetProgram, Pointer::none, 0},
    {69, Pointer::record, 1024},
    {70, Pointer::record, 1024},
    {71, Pointer::record, 1024},
    {72, Pointer::record, 1024},
};
constexpr size_t kRequestCount = sizeof(kRequests) / sizeof(kRequests[0]);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto plugin = fuzzInstance();
    static const std::vector<unsigned char> defaults = plugin->chunk();
    FuzzReader input(data, size);
    bool rateHeard = true;
    for (int step = 0; step < 16 && !input.empty(); ++step) {
        const uint8_t choice = input.byte();
        const uint8_t form = input.byte();
        // Mostly a listed request; now and then any opcode at all.
        Request request = kRequests[choice % kRequestCount];
        if (choice >= 250) {
            request = {input.take<int32_t>(), Pointer::record, 1024};
            if (request.opcode == effClose || request.opcode == effEditOpen ||
                request.opcode == effEditClose || request.opcode == effEditIdle) {
                continue;
            }
        }
        const int32_t index = form & 1 ? input.take<int32_t>() : static_cast<int8_t>(input.byte());
        const intptr_t value =
            form & 2 ? input.take<intptr_t>() : static_cast<intptr_t>(input.take<int16_t>());
        const float opt = form & 4 ? input.take<float>() : static_cast<float>(input.byte()) / 64.0f;
        const bool null = (form & 8) != 0;

        std::vector<char> buffer;
        void* slot = nullptr;
        std::vector<unsigned char> list;
        void* pointer = nullptr;
        intptr_t sentValue = value;
        switch (request.pointer) {
        case Pointer::none:
            break;
        case Pointer::text: {
            const std::vector<uint8_t> text = input.bytes(input.byte() % 80);
            buffer.assign(text.begin(), text.end());
            buffer.push_back('\0');
            pointer = buffer.data();
            break;
        }
        case Pointer::slot:
            pointer = &slot;
            break;
        case Pointer::bytes: {
            // The chunk's length is what the host says it is, here the
            // buffer's true size.
            const std::vector<uint8_t> bytes = input.bytes(input.byte());
            buffer.assign(bytes.begin(), bytes.end());
            pointer = buffer.empty() ? nullptr : buffer.data();
            sentValue = static_cast<intptr_t>(buffer.size());
            break;
        }
        case Pointer::events:
            list.resize(sizeof(VstEvents));
            reinterpret_cast<VstEvents*>(list.data())->numEvents = 0;
            pointer = list.data();
            break;
        case Pointer::record:
            buffer.assign(request.size, '\0');
            pointer = buffer.data();
            break;
        }
        if (null) {
            pointer = nullptr;
        }
        if (request.opcode == effSetSpeakerArrangement) {
            sentValue = reinterpret_cast<intptr_t>(pointer); // both are records
        }
        if (request.opcode == effSetSampleRate && std::isfinite(opt) && opt > 0.0f) {
            rateHeard = plausibleRate(opt);
        }
        plugin->dispatch(request.opcode, index, sentValue, pointer, opt);
        if (request.opcode == effEditGetRect && slot != nullptr) {
            // The rectangle the effect handed over must be readable.
            volatile int16_t edge = static_cast<ERect*>(slot)->right;
            (void)edge;
        }
        if (request.opcode == effGetChunk && slot != nullptr) {
            const intptr_t length = plugin->dispatch(effGetChunk, index, 0, &slot);
            const auto* bytes = static_cast<const volatile unsigned char*>(slot);
            for (intptr_t n = 0; n < length; ++n) {
                (void)bytes[n];
            }
        }
    }
    plugin->resume();
    const bool heard = rateHeard && parametersWithinBand(*plugin);
    processAndCheck(*plugin, 256, heard);
    for (int32_t program = 7; program >= 0; --program) {
        plugin->setProgram(program);
        plugin->setChunk(defaults);
    }
    plugin->setProgram(0);
    plugin->setSampleRate(44100.0f);
    plugin->setBlockSize(512);
    if (!heard) {
        plugin->suspend();
        plugin->resume();
    }
    return 0;
}
