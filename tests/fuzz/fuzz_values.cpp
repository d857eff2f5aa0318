// Parameter values (any float: NaN, infinities, huge, subnormal, a little
// outside 0..1) for any index (also outside the table), sample rates (any
// float), block sizes and suspend/resume, in any order; each followed by a
// block through either audio entry. While every value stays within the band
// around 0..1 and the rate is one a host could run at, the output must be
// finite; otherwise only survived. At the end of each input sane settings
// and a reset must bring finite sound back.
#include "tests/fuzz/FuzzPlugin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto plugin = fuzzInstance();
    static const std::vector<unsigned char> defaults = plugin->chunk();
    FuzzReader input(data, size);
    bool rateHeard = true;
    bool alwaysHeard = true;
    int32_t block = 256;
    for (int step = 0; step < 16 && !input.empty(); ++step) {
        const uint8_t kind = input.byte();
        switch (kind % 5) {
        case 0:
        case 1: {
            const int32_t index = static_cast<int32_t>(input.byte() % 12) - 2;
            plugin->setParameter(index, input.take<float>());
            break;
        }
        case 2: {
            const float rate = input.take<float>();
            plugin->setSampleRate(rate);
            if (std::isfinite(rate) && rate > 0.0f) {
                rateHeard = plausibleRate(rate);
            }
            break;
        }
        case 3:
            block = input.take<uint16_t>() % 4200;
            plugin->setBlockSize(block);
            break;
        default:
            plugin->suspend();
            if (kind & 0x10) {
                plugin->resume();
            }
            break;
        }
        const bool heard = rateHeard && parametersWithinBand(*plugin);
        alwaysHeard = alwaysHeard && heard;
        processAndCheck(*plugin, block % 512, heard, (kind & 0x20) != 0);
    }
    // Sane settings (and, after values beyond the band, a reset) bring
    // finite sound back.
    plugin->setChunk(defaults);
    plugin->setProgram(0);
    plugin->setSampleRate(44100.0f);
    plugin->setBlockSize(512);
    if (!alwaysHeard) {
        plugin->suspend();
    }
    plugin->resume();
    processAndCheck(*plugin, 64, true);
    return 0;
}
