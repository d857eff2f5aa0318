#include "render/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "render/AudioFormat.h"
#include "render/Failure.h"

namespace {

// Limits that keep a mistyped number from asking for something absurd: a
// block of a million frames is 20 s at 48 kHz, far past what hosts use; an
// hour of tail is 635 million frames at 176.4 kHz, still an int64 and a file
// libsndfile can write.
constexpr long kMaxBlockSize = 1 << 20;
constexpr double kMaxTailSeconds = 3600.0;
constexpr double kMaxTempo = 999.0;

double parseNumber(const std::string& option, const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE) {
        throw usageError(option + ": \"" + text + "\" is not a number");
    }
    if (!std::isfinite(value)) {
        throw usageError(option + ": \"" + text + "\" is not a finite number");
    }
    return value;
}

long parseInteger(const std::string& option, const std::string& text, long low, long high) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE) {
        throw usageError(option + ": \"" + text + "\" is not a whole number");
    }
    if (value < low || value > high) {
        throw usageError(option + ": " + text + " is outside " + std::to_string(low) + " to " +
                         std::to_string(high));
    }
    return value;
}

ParameterSetting parseParameter(const std::string& text) {
    const std::string option = "--param \"" + text + "\"";
    // The last '=' splits: a value never holds one, a plug-in's name might.
    const size_t split = text.rfind('=');
    if (split == std::string::npos || split == 0) {
        throw usageError(option + ": expected NAME=VALUE");
    }
    const std::string valueText = text.substr(split + 1);
    const double value = parseNumber(option, valueText);
    if (value < 0.0 || value > 1.0) {
        throw usageError(option + ": " + valueText + " is outside 0 to 1");
    }
    return {text.substr(0, split), static_cast<float>(value), text};
}

using Apply = void (*)(Options&, const std::string& option, const std::string& value);

struct OptionEntry {
    const char* longName;
    const char* shortName; // or null
    bool takesValue;
    Apply apply;
};

const OptionEntry kOptionTable[] = {
    {"--help", "-h", false,
     [](Options& o, const std::string&, const std::string&) { o.help = true; }},
    {"--list", nullptr, false,
     [](Options& o, const std::string&, const std::string&) { o.list = true; }},
    {"--demo", nullptr, false,
     [](Options& o, const std::string&, const std::string&) { o.demo = true; }},
    {"--output", "-o", true,
     [](Options& o, const std::string&, const std::string& v) { o.output = v; }},
    {"--format", nullptr, true,
     [](Options& o, const std::string& option, const std::string& v) {
         if (findOutputFormat(v) == nullptr) {
             throw usageError(option + ": unknown format \"" + v + "\" (" + outputFormatNames() +
                              ")");
         }
         o.formatName = v;
     }},
    {"--plugin", nullptr, true,
     [](Options& o, const std::string&, const std::string& v) { o.plugin = v; }},
    {"--program", nullptr, true,
     [](Options& o, const std::string& option, const std::string& v) {
         o.program = static_cast<int32_t>(parseInteger(option, v, 0, INT32_MAX));
     }},
    {"--chunk", nullptr, true,
     [](Options& o, const std::string&, const std::string& v) { o.chunkFile = v; }},
    {"--save-chunk", nullptr, true,
     [](Options& o, const std::string&, const std::string& v) { o.saveChunkFile = v; }},
    {"--param", nullptr, true,
     [](Options& o, const std::string&, const std::string& v) {
         o.parameters.push_back(parseParameter(v));
     }},
    {"--note", nullptr, true,
     [](Options& o, const std::string& option, const std::string& v) {
         o.note = static_cast<int>(parseInteger(option, v, 0, 127));
     }},
    {"--tempo", nullptr, true,
     [](Options& o, const std::string& option, const std::string& v) {
         const double bpm = parseNumber(option, v);
         if (!(bpm > 0.0) || bpm > kMaxTempo) {
             throw usageError(option + ": " + v + " must be above 0 and at most 999 BPM");
         }
         o.tempo = bpm;
     }},
    {"--block", nullptr, true,
     [](Options& o, const std::string& option, const std::string& v) {
         o.blockSize = static_cast<int32_t>(parseInteger(option, v, 1, kMaxBlockSize));
     }},
    {"--tail", nullptr, true,
     [](Options& o, const std::string& option, const std::string& v) {
         const double seconds = parseNumber(option, v);
         if (seconds < 0.0 || seconds > kMaxTailSeconds) {
             throw usageError(option + ": " + v + " is outside 0 to 3600 seconds");
         }
         o.tailSeconds = seconds;
     }},
    {"--plot", nullptr, true,
     [](Options& o, const std::string&, const std::string& v) { o.plotFile = v; }},
};
constexpr size_t kOptionCount = 15;
static_assert(sizeof(kOptionTable) / sizeof(kOptionTable[0]) == kOptionCount,
              "one entry per option");

const OptionEntry* findOption(const std::string& name) {
    for (const OptionEntry& entry : kOptionTable) {
        if (name == entry.longName || (entry.shortName != nullptr && name == entry.shortName)) {
            return &entry;
        }
    }
    return nullptr;
}

void checkCombination(const Options& options) {
    if (options.help || options.list) {
        return;
    }
    if (options.demo && !options.input.empty()) {
        throw usageError("give an input file or --demo, not both");
    }
    if (!options.demo && options.input.empty()) {
        throw usageError("no input: give an input file or --demo (see --help)");
    }
    if (options.output.empty() && options.plotFile.empty() && options.saveChunkFile.empty()) {
        throw usageError("nothing to write: give -o FILE, --plot FILE.png or --save-chunk FILE");
    }
    if (!options.formatName.empty() && options.output.empty()) {
        throw usageError("--format needs an output file (-o FILE)");
    }
}

} // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool looksLikeOption = argument.size() > 1 && argument[0] == '-';
        if (optionsEnded || !looksLikeOption) {
            if (!options.input.empty()) {
                throw usageError("more than one input file (\"" + options.input + "\" and \"" +
                                 argument + "\")");
            }
            options.input = argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value" as well as "--name value".
        std::string name = argument;
        std::optional<std::string> inlineValue;
        const size_t equals = argument.find('=');
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        const OptionEntry* entry = findOption(name);
        if (entry == nullptr) {
            throw usageError("unknown option " + name + " (see --help)");
        }
        std::string value;
        if (entry->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                throw usageError(name + " needs a value (see --help)");
            }
        } else if (inlineValue) {
            throw usageError(name + " takes no value");
        }
        entry->apply(options, name, value);
    }
    checkCombination(options);
    return options;
}

std::string usageText() {
    return "usage: quarn-render [options] INPUT -o OUTPUT\n"
           "       quarn-render [options] --demo -o OUTPUT [--plot FILE.png]\n"
           "       quarn-render [--plugin PATH] --list\n"
           "\n"
           "Renders a sound file (WAV, FLAC, AIFF, anything libsndfile reads; mono or\n"
           "stereo) through a VST 2 plug-in, Quarn by default, exactly as a host does.\n"
           "\n"
           "  -o, --output FILE    write the result here, at the input's sample rate\n"
           "  --format NAME        wav16, wav24, wav32f, flac or aiff; without it the\n"
           "                       output's extension decides (.wav: wav32f, .flac: 24-bit\n"
           "                       FLAC, .aif/.aiff: 24-bit AIFF; no extension: wav32f)\n"
           "  --plugin PATH        the VST 2 module to load (default: quarn.so beside\n"
           "                       this program)\n"
           "  --program N          select program N (0 to the plug-in's count - 1)\n"
           "  --chunk FILE         load a state chunk (Quarn's is exactly 56 bytes; other\n"
           "                       plug-ins get the bytes as they are)\n"
           "  --save-chunk FILE    write the plug-in's state chunk after rendering\n"
           "  --param NAME=VALUE   set a parameter to a normalised VALUE from 0 to 1; NAME\n"
           "                       is the plug-in's name for it (any case, or a prefix that\n"
           "                       names one parameter only) or its index; may be repeated\n"
           "  --note N             send MIDI note-on N (0 to 127, velocity 100) before the\n"
           "                       first block\n"
           "  --tempo BPM          the tempo the host reports to the plug-in (default 120)\n"
           "  --block N            frames per processing call (default 512)\n"
           "  --tail SECONDS       silence rendered after the input so echoes ring out\n"
           "                       (default 2)\n"
           "  --demo               render a built-in test signal instead of a file\n"
           "  --plot FILE.png      draw spectrograms (0 to 8 kHz) of the input (top) and\n"
           "                       the output (bottom), each mixed to mono; needs sox\n"
           "  --list               print the plug-in's parameters (index, name, value,\n"
           "                       text at 44100 Hz) and programs, after applying\n"
           "                       --program, --chunk and --param, and exit\n"
           "  -h, --help           print this text\n"
           "\n"
           "Order of application: program first, then chunk, then parameters (in the\n"
           "order given), then the note.\n"
           "\n"
           "Channels: a mono file feeds the plug-in's first two inputs, a stereo file\n"
           "its first two (both averaged for a one-input plug-in); further inputs get\n"
           "silence. Every output of the plug-in becomes a channel of the output file.\n"
           "\n"
           "Outputs are written to a temporary file beside the target and renamed over\n"
           "it only when everything succeeded; on failure nothing is left behind.\n"
           "\n"
           "Exit status: 0 success; 1 a file, the plug-in module, a chunk or a tool\n"
           "failed; 2 the command line is wrong (unknown option, bad value, unknown\n"
           "parameter or program).\n";
}
