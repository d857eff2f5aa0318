// VST 2 preset files: the .fxp program file and the .fxb bank file that hosts
// read and write. Pure bytes, no plug-in involved, so quarn-render, the tests
// and the preset generator share it without depending on the effect.
//
// Every number is big-endian. A program file:
//   offset  size
//        0     4  'CcnK'
//        4     4  byte size of everything after these 8 bytes
//        8     4  'FxCk' (plain values) or 'FPCh' (the plug-in's chunk)
//       12     4  format version (1)
//       16     4  plug-in id (the record's uniqueID)
//       20     4  plug-in version (the record's version)
//       24     4  parameter count
//       28    28  program name, zero-terminated unless it fills the field
//       56        'FxCk': count x 4-byte float; 'FPCh': 4-byte chunk size, chunk
// A bank file has the same first 28 bytes with 'FxBk' (values) or 'FBCh'
// (chunk) and a program count at 24, then 128 bytes (format version 2: the
// current program as 4 bytes and 124 reserved), then 'FxBk': one whole 'FxCk'
// program file per program; 'FBCh': 4-byte chunk size, chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Field sizes and offsets of the layout above.
constexpr size_t kFxNameSize = 28;
constexpr size_t kFxProgramHeaderSize = 56; // up to the values or the chunk size
constexpr size_t kFxBankReservedSize = 128;
constexpr size_t kFxBankHeaderSize = 28 + kFxBankReservedSize; // up to the programs or chunk size
static_assert(kFxProgramHeaderSize == 28 + kFxNameSize, "the name ends the program header");
static_assert(kFxBankHeaderSize == 156, "the reserved bytes end the bank header");

// Files larger than this are refused before any parsing: far beyond any
// plug-in's state (LSP's largest chunks are a few tens of kilobytes).
constexpr size_t kFxMaxFileSize = 16u << 20;

// One program: its name and either its plain values or its chunk.
struct FxProgram {
    std::string name;                 // at most 27 characters are written
    bool isChunk = false;             // 'FPCh' rather than 'FxCk'
    std::vector<float> values;        // plain form
    std::vector<unsigned char> chunk; // chunk form
    int32_t parameterCount = 0;       // chunk form: what the header's count says
};

struct FxProgramFile {
    int32_t pluginId = 0;
    int32_t pluginVersion = 0;
    int32_t formatVersion = 1;
    FxProgram program;
};

struct FxBankFile {
    int32_t pluginId = 0;
    int32_t pluginVersion = 0;
    int32_t formatVersion = 2;
    int32_t currentProgram = 0;       // from format version 2 on; 0 before
    int32_t programCount = 0;         // the header's count (also in the chunk form)
    bool isChunk = false;             // 'FBCh' rather than 'FxBk'
    std::vector<FxProgram> programs;  // plain form: programCount of them
    std::vector<unsigned char> chunk; // chunk form
};

// Parse a whole file's bytes. On failure: false, `error` one line saying
// what is wrong ("truncated: ...", "not a VST preset file ...", "the
// header's size ... does not add up ..."), and `file` untouched. Nothing
// beyond data[size - 1] is read.
bool readProgramFile(const unsigned char* data, size_t size, FxProgramFile& file,
                     std::string& error);
bool readBankFile(const unsigned char* data, size_t size, FxBankFile& file, std::string& error);

// The bytes of a file; names are cut to 27 characters.
std::vector<unsigned char> writeProgramFile(const FxProgramFile& file);
std::vector<unsigned char> writeBankFile(const FxBankFile& file);

// False and "it is for plug-in 'ZMDL' (0x5a4d444c), not 'De11' (0x44653131)"
// when the ids differ.
bool checkPluginId(int32_t fileId, int32_t pluginId, std::string& error);

// "'De11' (0x44653131)", or just the number when its bytes are not all
// printable.
std::string fxIdText(int32_t id);
