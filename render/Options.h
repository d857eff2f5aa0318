// The command line of quarn-render, parsed into one record. Parsing checks
// everything that can be checked without the plug-in (option names, numbers,
// ranges, combinations); what needs the plug-in (parameter names, program
// numbers, the chunk's size) is checked once it is loaded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One --param NAME=VALUE, in the order given.
struct ParameterSetting {
    std::string name;    // a name, an unambiguous prefix of one, or an index
    float value;         // normalised, 0 to 1
    std::string spelled; // the argument as given, for messages
};

struct Options {
    bool help = false;
    bool list = false;
    bool demo = false;
    std::string input;      // the file to render, unless demo
    std::string output;     // -o/--output; empty when only a plot or a chunk is wanted
    std::string formatName; // --format; empty: from the output's extension
    std::string plugin;     // --plugin; empty: quarn.so beside the program
    std::optional<int32_t> program;
    std::string chunkFile;
    std::string saveChunkFile;
    std::vector<ParameterSetting> parameters;
    std::optional<int> note;
    double tempo = 120.0;
    int32_t blockSize = 512;
    double tailSeconds = 2.0;
    std::string plotFile;
};

// Throws a usage Failure (exit status 2) for anything malformed.
Options parseOptions(const std::vector<std::string>& arguments);

// The --help text.
std::string usageText();
