// .fxp and .fxb files: written and read back in every form, and a table of
// broken files, each refused with its message. Every file is handed to the
// readers in a heap block of exactly its size, so the ASan build catches a
// read past the end.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "host/PresetFile.h"

namespace {

constexpr int32_t kQuarnId = 0x44653131;    // 'De11'
constexpr int32_t kZamDelayId = 0x5a4d444c; // 'ZMDL'

std::vector<unsigned char> sampleChunk(size_t size) {
    std::vector<unsigned char> chunk(size);
    for (size_t i = 0; i < size; ++i) {
        chunk[i] = static_cast<unsigned char>(i * 37 + 11);
    }
    return chunk;
}

FxProgramFile chunkProgram() {
    FxProgramFile file;
    file.pluginId = kQuarnId;
    file.pluginVersion = 1000;
    file.program.name = "Lush Chorus";
    file.program.isChunk = true;
    file.program.parameterCount = 8;
    file.program.chunk = sampleChunk(56);
    return file;
}

FxProgramFile valuesProgram() {
    FxProgramFile file;
    file.pluginId = kZamDelayId;
    file.pluginVersion = 3;
    file.program.name = "Slap";
    file.program.values = {0.0f, 0.25f, 0.5f, 1.0f, 0.125f, 0.75f, 0.3f, 0.9f};
    return file;
}

FxBankFile chunkBank() {
    FxBankFile bank;
    bank.pluginId = kQuarnId;
    bank.pluginVersion = 1000;
    bank.currentProgram = 3;
    bank.programCount = 8;
    bank.isChunk = true;
    bank.chunk = sampleChunk(56);
    return bank;
}

FxBankFile valuesBank() {
    FxBankFile bank;
    bank.pluginId = kZamDelayId;
    bank.pluginVersion = 3;
    bank.currentProgram = 1;
    for (const char* name : {"One", "Two"}) {
        FxProgram program = valuesProgram().program;
        program.name = name;
        bank.programs.push_back(program);
    }
    return bank;
}

// Reads through an exactly sized heap copy.
bool readProgram(const std::vector<unsigned char>& bytes, FxProgramFile& file, std::string& error) {
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    return readProgramFile(exact.get(), bytes.size(), file, error);
}

bool readBank(const std::vector<unsigned char>& bytes, FxBankFile& file, std::string& error) {
    std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    return readBankFile(exact.get(), bytes.size(), file, error);
}

uint32_t getU32(const std::vector<unsigned char>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

void putU32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
    }
}

void putText(std::vector<unsigned char>& bytes, size_t at, const char* text) {
    std::memcpy(bytes.data() + at, text, std::strlen(text));
}

// The size field made to match the bytes again after a change.
void fixSize(std::vector<unsigned char>& bytes, size_t start = 0) {
    putU32(bytes, start + 4, static_cast<uint32_t>(bytes.size() - start - 8));
}

TEST(PresetFile, ProgramFilesRoundTripByteForByte) {
    for (const FxProgramFile& original : {chunkProgram(), valuesProgram()}) {
        const std::vector<unsigned char> bytes = writeProgramFile(original);
        ASSERT_EQ(getU32(bytes, 0), 0x43636e4bu); // 'CcnK'
        EXPECT_EQ(getU32(bytes, 4), bytes.size() - 8);
        FxProgramFile read;
        std::string error;
        ASSERT_TRUE(readProgram(bytes, read, error)) << error;
        EXPECT_EQ(read.pluginId, original.pluginId);
        EXPECT_EQ(read.pluginVersion, original.pluginVersion);
        EXPECT_EQ(read.formatVersion, 1);
        EXPECT_EQ(read.program.name, original.program.name);
        EXPECT_EQ(read.program.isChunk, original.program.isChunk);
        EXPECT_EQ(read.program.values, original.program.values);
        EXPECT_EQ(read.program.chunk, original.program.chunk);
        EXPECT_EQ(writeProgramFile(read), bytes);
    }
    // The layout itself: 'FPCh' at 8, the id at 16, the count at 24, the
    // name at 28, the chunk size at 56 and the chunk from 60.
    const std::vector<unsigned char> bytes = writeProgramFile(chunkProgram());
    ASSERT_EQ(bytes.size(), 116u);
    EXPECT_EQ(getU32(bytes, 8), 0x46504368u);
    EXPECT_EQ(getU32(bytes, 16), static_cast<uint32_t>(kQuarnId));
    EXPECT_EQ(getU32(bytes, 24), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 28)), "Lush Chorus");
    EXPECT_EQ(getU32(bytes, 56), 56u);
    EXPECT_EQ(getU32(writeProgramFile(valuesProgram()), 56 + 4), 0x3e800000u); // 0.25f
}

TEST(PresetFile, BankFilesRoundTripByteForByte) {
    for (const FxBankFile& original : {chunkBank(), valuesBank()}) {
        const std::vector<unsigned char> bytes = writeBankFile(original);
        FxBankFile read;
        std::string error;
        ASSERT_TRUE(readBank(bytes, read, error)) << error;
        EXPECT_EQ(read.pluginId, original.pluginId);
        EXPECT_EQ(read.currentProgram, original.currentProgram);
        EXPECT_EQ(read.isChunk, original.isChunk);
        EXPECT_EQ(read.chunk, original.chunk);
        ASSERT_EQ(read.programs.size(), original.programs.size());
        for (size_t i = 0; i < read.programs.size(); ++i) {
            EXPECT_EQ(read.programs[i].name, original.programs[i].name);
            EXPECT_EQ(read.programs[i].values, original.programs[i].values);
        }
        EXPECT_EQ(writeBankFile(read), bytes);
    }
    EXPECT_EQ(writeBankFile(chunkBank()).size(), 156u + 4 + 56);
    EXPECT_EQ(writeBankFile(valuesBank()).size(), 156u + 2 * 88);
}

TEST(PresetFile, NamesAreCutToTheField) {
    FxProgramFile file = valuesProgram();
    file.program.name = std::string(40, 'n');
    const std::vector<unsigned char> bytes = writeProgramFile(file);
    EXPECT_EQ(bytes.size(), 88u);
    EXPECT_EQ(bytes[28 + 27], 0);
    // A name that fills all 28 bytes without a terminator is read whole.
    std::vector<unsigned char> full = bytes;
    std::fill(full.begin() + 28, full.begin() + 56, 'x');
    FxProgramFile read;
    std::string error;
    ASSERT_TRUE(readProgram(full, read, error)) << error;
    EXPECT_EQ(read.program.name, std::string(28, 'x'));
}

TEST(PresetFile, PluginIdsAreCompared) {
    std::string error;
    EXPECT_TRUE(checkPluginId(kQuarnId, kQuarnId, error));
    EXPECT_FALSE(checkPluginId(kZamDelayId, kQuarnId, error));
    EXPECT_EQ(error, "it is for plug-in 'ZMDL' (0x5a4d444c), not 'De11' (0x44653131)");
    EXPECT_EQ(fxIdText(0x01020304), "0x01020304");
}

struct BrokenFile {
    const char* what;
    bool bank; // read with the bank reader
    std::function<std::vector<unsigned char>()> make;
    const char* message;
};

std::vector<unsigned char> chunkProgramBytes() {
    return writeProgramFile(chunkProgram());
}
std::vector<unsigned char> valuesProgramBytes() {
    return writeProgramFile(valuesProgram());
}
std::vector<unsigned char> chunkBankBytes() {
    return writeBankFile(chunkBank());
}
std::vector<unsigned char> valuesBankBytes() {
    return writeBankFile(valuesBank());
}

template <typename Change>
std::function<std::vector<unsigned char>()> changed(std::vector<unsigned char> (*base)(),
                                                    Change change) {
    return [base, change]() {
        std::vector<unsigned char> bytes = base();
        change(bytes);
        return bytes;
    };
}

const BrokenFile kBrokenFiles[] = {
    {"empty", false, [] { return std::vector<unsigned char>(); },
     "truncated: 0 bytes, not even the 'CcnK' a preset file starts with"},
    {"three bytes", false,
     [] {
         return std::vector<unsigned char>{'C', 'c', 'n'};
     },
     "truncated: 3 bytes, not even the 'CcnK' a preset file starts with"},
    {"a WAV file", false, changed(chunkProgramBytes, [](auto& b) { putText(b, 0, "RIFF"); }),
     "not a VST preset file (it starts with 'RIFF', not 'CcnK')"},
    {"cut inside the header", false, changed(chunkProgramBytes, [](auto& b) { b.resize(10); }),
     "truncated: the header gives 108 bytes after its first 8, the file holds 2 bytes"},
    {"cut inside the chunk", false, changed(chunkProgramBytes, [](auto& b) { b.resize(100); }),
     "truncated: the header gives 108 bytes after its first 8, the file holds 92 bytes"},
    {"bytes after the end", false,
     changed(chunkProgramBytes, [](auto& b) { b.insert(b.end(), 4, 0); }),
     "sizes do not add up: the header gives 108 bytes after its first 8, the file holds 112 "
     "bytes"},
    {"size field of 4 GiB", false,
     changed(chunkProgramBytes, [](auto& b) { putU32(b, 4, 0xFFFFFFFFu); }),
     "truncated: the header gives 4294967295 bytes after its first 8, the file holds 108 bytes"},
    {"consistent but shorter than a header", false,
     changed(chunkProgramBytes,
             [](auto& b) {
                 b.resize(30);
                 fixSize(b);
             }),
     "truncated: 30 bytes, the header alone is 56 bytes"},
    {"a bank given as a program", false, chunkBankBytes, "it is a bank file ('FBCh')"},
    {"a program given as a bank", true, valuesProgramBytes, "it is a program file ('FxCk')"},
    {"unknown kind", false, changed(chunkProgramBytes, [](auto& b) { putText(b, 8, "FxZZ"); }),
     "unknown kind 'FxZZ' (expected 'FxCk' or 'FPCh')"},
    {"chunk size beyond the file", false,
     changed(chunkProgramBytes, [](auto& b) { putU32(b, 56, 60); }),
     "truncated: the chunk size gives 60 bytes, 56 bytes follow"},
    {"chunk size short of the file", false,
     changed(chunkProgramBytes, [](auto& b) { putU32(b, 56, 50); }),
     "sizes do not add up: the chunk size gives 50 bytes, 56 bytes follow"},
    {"chunk size of 2 GiB", false,
     changed(chunkProgramBytes, [](auto& b) { putU32(b, 56, 0x7FFFFFFFu); }),
     "truncated: the chunk size gives 2147483647 bytes, 56 bytes follow"},
    {"negative chunk size", false,
     changed(chunkProgramBytes, [](auto& b) { putU32(b, 56, 0xFFFFFFFFu); }),
     "the chunk size -1 is negative"},
    {"no chunk size", false,
     changed(chunkProgramBytes,
             [](auto& b) {
                 b.resize(58);
                 fixSize(b);
             }),
     "truncated: the chunk's size field is missing"},
    {"more values than bytes", false,
     changed(valuesProgramBytes, [](auto& b) { putU32(b, 24, 9); }),
     "truncated: 9 values take 36 bytes, 32 bytes follow"},
    {"a billion values", false,
     changed(valuesProgramBytes, [](auto& b) { putU32(b, 24, 0x40000000u); }),
     "truncated: 1073741824 values take 4294967296 bytes, 32 bytes follow"},
    {"fewer values than bytes", false,
     changed(valuesProgramBytes, [](auto& b) { putU32(b, 24, 7); }),
     "sizes do not add up: 7 values take 28 bytes, 32 bytes follow"},
    {"negative parameter count", false,
     changed(valuesProgramBytes, [](auto& b) { putU32(b, 24, 0x80000000u); }),
     "the parameter count -2147483648 is negative"},
    {"a NaN value", false,
     changed(valuesProgramBytes, [](auto& b) { putU32(b, 56 + 12, 0x7FC00000u); }),
     "value 3 is not a finite number"},
    {"an infinite value", false,
     changed(valuesProgramBytes, [](auto& b) { putU32(b, 56 + 28, 0xFF800000u); }),
     "value 7 is not a finite number"},
    {"bank cut inside its header", true,
     changed(chunkBankBytes,
             [](auto& b) {
                 b.resize(100);
                 fixSize(b);
             }),
     "truncated: 100 bytes, the header alone is 156 bytes"},
    {"bank chunk size beyond the file", true,
     changed(chunkBankBytes, [](auto& b) { putU32(b, 156, 57); }),
     "truncated: the chunk size gives 57 bytes, 56 bytes follow"},
    {"a thousand programs", true, changed(valuesBankBytes, [](auto& b) { putU32(b, 24, 1000); }),
     "truncated: 1000 programs need at least 56000 bytes, 176 bytes follow"},
    {"negative program count", true,
     changed(valuesBankBytes, [](auto& b) { putU32(b, 24, 0xFFFFFFF0u); }),
     "the program count -16 is negative"},
    {"second program not a program", true,
     changed(valuesBankBytes, [](auto& b) { putText(b, 156 + 88, "JUNK"); }),
     "program 1: not a VST preset file (it starts with 'JUNK', not 'CcnK')"},
    {"second program runs past the end", true,
     changed(valuesBankBytes, [](auto& b) { putU32(b, 156 + 88 + 4, 200); }),
     "program 1: truncated: its header gives 200 bytes after its first 8, 80 bytes follow"},
    {"second program's values do not add up", true,
     changed(valuesBankBytes, [](auto& b) { putU32(b, 156 + 88 + 24, 6); }),
     "program 1: sizes do not add up: 6 values take 24 bytes, 32 bytes follow"},
    {"a chunk program inside a bank of values", true,
     changed(valuesBankBytes, [](auto& b) { putText(b, 156 + 8, "FPCh"); }),
     "program 0: sizes do not add up: the chunk size gives 0 bytes, 28 bytes follow"},
    {"a whole chunk program inside a bank of values", true,
     [] {
         FxBankFile bank = valuesBank();
         bank.programs[1].isChunk = true;
         bank.programs[1].parameterCount = 8;
         bank.programs[1].chunk = sampleChunk(12);
         return writeBankFile(bank);
     },
     "program 1: a bank of plain values holds 'FxCk' programs, not 'FPCh'"},
    {"a program for another plug-in", true,
     changed(valuesBankBytes, [](auto& b) { putU32(b, 156 + 88 + 16, 0x44653131u); }),
     "program 1: its plug-in id 'De11' (0x44653131) differs from the bank's 'ZMDL' "
     "(0x5a4d444c)"},
    {"bytes after the last program", true,
     changed(valuesBankBytes,
             [](auto& b) {
                 b.insert(b.end(), 4, 0);
                 fixSize(b);
             }),
     "sizes do not add up: 4 bytes after the last program"},
};

TEST(PresetFile, BrokenFilesAreRefusedWithTheirMessage) {
    for (const BrokenFile& broken : kBrokenFiles) {
        const std::vector<unsigned char> bytes = broken.make();
        std::string error;
        bool read = false;
        if (broken.bank) {
            FxBankFile file;
            file.programCount = -5; // left untouched on failure
            read = readBank(bytes, file, error);
            EXPECT_EQ(file.programCount, -5) << broken.what;
        } else {
            FxProgramFile file;
            file.pluginId = -5;
            read = readProgram(bytes, file, error);
            EXPECT_EQ(file.pluginId, -5) << broken.what;
        }
        EXPECT_FALSE(read) << broken.what;
        EXPECT_EQ(error, broken.message) << broken.what;
    }
}

// Every prefix of every valid file is refused (never read past its end), and
// every single-byte change is either read or refused, never a crash.
TEST(PresetFile, EveryPrefixAndEveryByteChange) {
    for (auto make : {chunkProgramBytes, valuesProgramBytes, chunkBankBytes, valuesBankBytes}) {
        const std::vector<unsigned char> whole = make();
        for (size_t length = 0; length < whole.size(); ++length) {
            const std::vector<unsigned char> prefix(whole.begin(),
                                                    whole.begin() + static_cast<long>(length));
            FxProgramFile program;
            FxBankFile bank;
            std::string error;
            EXPECT_FALSE(readProgram(prefix, program, error)) << length;
            EXPECT_FALSE(readBank(prefix, bank, error)) << length;
        }
        for (size_t at = 0; at < whole.size(); ++at) {
            for (unsigned char value : {0x00, 0x7F, 0x80, 0xFF}) {
                std::vector<unsigned char> bytes = whole;
                bytes[at] = value;
                FxProgramFile program;
                FxBankFile bank;
                std::string error;
                readProgram(bytes, program, error);
                readBank(bytes, bank, error);
            }
        }
    }
}

} // namespace
