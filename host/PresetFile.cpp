#include "host/PresetFile.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t fourCC(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(text[3]));
}

constexpr uint32_t kFileMagic = fourCC("CcnK");
constexpr uint32_t kProgramValues = fourCC("FxCk");
constexpr uint32_t kProgramChunk = fourCC("FPCh");
constexpr uint32_t kBankValues = fourCC("FxBk");
constexpr uint32_t kBankChunk = fourCC("FBCh");

// The first 8 bytes (magic and size) are not counted in the size field.
constexpr size_t kSizedFrom = 8;
// Offsets shared by both kinds.
constexpr size_t kKindOffset = 8;
constexpr size_t kFormatVersionOffset = 12;
constexpr size_t kPluginIdOffset = 16;
constexpr size_t kPluginVersionOffset = 20;
constexpr size_t kCountOffset = 24;
constexpr size_t kNameOffset = 28;           // programs
constexpr size_t kCurrentProgramOffset = 28; // banks, format version 2 on
static_assert(kNameOffset + kFxNameSize == kFxProgramHeaderSize, "program header layout");
// Format version 2 banks say which program was current.
constexpr int32_t kBankCurrentProgramVersion = 2;

uint32_t getU32(const unsigned char* at) {
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | static_cast<uint32_t>(at[3]);
}

int32_t getI32(const unsigned char* at) {
    const uint32_t bits = getU32(at);
    int32_t value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

float getFloat(const unsigned char* at) {
    const uint32_t bits = getU32(at);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void putU32(std::vector<unsigned char>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

void putI32(std::vector<unsigned char>& out, int32_t value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    putU32(out, bits);
}

void putFloat(std::vector<unsigned char>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    putU32(out, bits);
}

// The size field at offset 4, once the whole file is built.
void patchSize(std::vector<unsigned char>& out, size_t start) {
    const auto size = static_cast<uint32_t>(out.size() - start - kSizedFrom);
    for (int i = 0; i < 4; ++i) {
        out[start + 4 + i] = static_cast<unsigned char>(size >> (24 - 8 * i));
    }
}

std::string fourCCText(uint32_t code) {
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<unsigned char>(code >> shift);
        text += std::isprint(c) != 0 ? static_cast<char>(c) : '?';
    }
    return text + "'";
}

std::string bytesText(uint64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// The checks every file starts with: the magic, the size field against the
// bytes there are, and a known kind. `kinds` are the two this reader takes,
// `others` the two of the other reader (for a message that says which
// option loads the file).
bool checkFrame(const unsigned char* data, size_t size, const uint32_t (&kinds)[2],
                const uint32_t (&others)[2], const char* otherName, size_t headerSize,
                std::string& error) {
    if (size < 4) {
        error = "truncated: " + bytesText(size) + ", not even the 'CcnK' a preset file starts with";
        return false;
    }
    if (getU32(data) != kFileMagic) {
        error =
            "not a VST preset file (it starts with " + fourCCText(getU32(data)) + ", not 'CcnK')";
        return false;
    }
    if (size < kSizedFrom) {
        error = "truncated: " + bytesText(size) + ", the header alone is " + bytesText(headerSize);
        return false;
    }
    const uint64_t declared = getU32(data + 4);
    const uint64_t present = size - kSizedFrom;
    if (declared > present) {
        error = "truncated: the header gives " + bytesText(declared) +
                " after its first 8, the file holds " + bytesText(present);
        return false;
    }
    if (declared < present) {
        error = "sizes do not add up: the header gives " + bytesText(declared) +
                " after its first 8, the file holds " + bytesText(present);
        return false;
    }
    if (size < kKindOffset + 4) {
        error = "truncated: " + bytesText(size) + ", the header alone is " + bytesText(headerSize);
        return false;
    }
    const uint32_t kind = getU32(data + kKindOffset);
    if (kind == others[0] || kind == others[1]) {
        error = std::string("it is ") + otherName + " (" + fourCCText(kind) + ")";
        return false;
    }
    if (kind != kinds[0] && kind != kinds[1]) {
        error = "unknown kind " + fourCCText(kind) + " (expected " + fourCCText(kinds[0]) + " or " +
                fourCCText(kinds[1]) + ")";
        return false;
    }
    if (size < headerSize) {
        error = "truncated: " + bytesText(size) + ", the header alone is " + bytesText(headerSize);
        return false;
    }
    return true;
}

// Whether `needed` bytes from `at` are exactly what is left of `size`.
// `claim` says who asks for them: "8 values take", "the chunk size gives".
bool checkPayload(uint64_t needed, size_t at, size_t size, const std::string& claim,
                  std::string& error) {
    const uint64_t left = size - at;
    if (needed == left) {
        return true;
    }
    error = std::string(needed > left ? "truncated: " : "sizes do not add up: ") + claim + " " +
            bytesText(needed) + ", " + bytesText(left) + " follow";
    return false;
}

bool readCount(const unsigned char* data, size_t offset, const char* what, int32_t& count,
               std::string& error) {
    count = getI32(data + offset);
    if (count < 0) {
        error = std::string("the ") + what + " " + std::to_string(count) + " is negative";
        return false;
    }
    return true;
}

// The chunk size at `at` and the chunk after it, which must end the file.
bool readChunk(const unsigned char* data, size_t at, size_t size, std::vector<unsigned char>& chunk,
               std::string& error) {
    if (size - at < 4) {
        error = "truncated: the chunk's size field is missing";
        return false;
    }
    int32_t chunkSize = 0;
    if (!readCount(data, at, "chunk size", chunkSize, error)) {
        return false;
    }
    at += 4;
    if (!checkPayload(static_cast<uint64_t>(chunkSize), at, size, "the chunk size gives", error)) {
        return false;
    }
    chunk.assign(data + at, data + at + chunkSize);
    return true;
}

std::string nameFrom(const unsigned char* field) {
    const char* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, kFxNameSize));
}

void putName(std::vector<unsigned char>& out, const std::string& name) {
    const size_t length = std::min(name.size(), kFxNameSize - 1);
    out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length));
    out.insert(out.end(), kFxNameSize - length, 0);
}

void putHeader(std::vector<unsigned char>& out, uint32_t kind, int32_t formatVersion,
               int32_t pluginId, int32_t pluginVersion, int32_t count) {
    putU32(out, kFileMagic);
    putU32(out, 0); // patched once the size is known
    putU32(out, kind);
    putI32(out, formatVersion);
    putI32(out, pluginId);
    putI32(out, pluginVersion);
    putI32(out, count);
}

void appendProgram(std::vector<unsigned char>& out, const FxProgram& program, int32_t pluginId,
                   int32_t pluginVersion, int32_t formatVersion) {
    const size_t start = out.size();
    const auto count =
        static_cast<int32_t>(program.isChunk ? program.parameterCount : program.values.size());
    putHeader(out, program.isChunk ? kProgramChunk : kProgramValues, formatVersion, pluginId,
              pluginVersion, count);
    putName(out, program.name);
    if (program.isChunk) {
        putI32(out, static_cast<int32_t>(program.chunk.size()));
        out.insert(out.end(), program.chunk.begin(), program.chunk.end());
    } else {
        for (float value : program.values) {
            putFloat(out, value);
        }
    }
    patchSize(out, start);
}

} // namespace

bool readProgramFile(const unsigned char* data, size_t size, FxProgramFile& file,
                     std::string& error) {
    if (size > kFxMaxFileSize) {
        error = "larger than 16 MiB, far beyond any plug-in's program";
        return false;
    }
    if (!checkFrame(data, size, {kProgramValues, kProgramChunk}, {kBankValues, kBankChunk},
                    "a bank file", kFxProgramHeaderSize, error)) {
        return false;
    }
    FxProgramFile read;
    read.formatVersion = getI32(data + kFormatVersionOffset);
    read.pluginId = getI32(data + kPluginIdOffset);
    read.pluginVersion = getI32(data + kPluginVersionOffset);
    int32_t count = 0;
    if (!readCount(data, kCountOffset, "parameter count", count, error)) {
        return false;
    }
    read.program.name = nameFrom(data + kNameOffset);
    read.program.parameterCount = count;
    read.program.isChunk = getU32(data + kKindOffset) == kProgramChunk;
    if (read.program.isChunk) {
        if (!readChunk(data, kFxProgramHeaderSize, size, read.program.chunk, error)) {
            return false;
        }
    } else {
        if (!checkPayload(static_cast<uint64_t>(count) * 4, kFxProgramHeaderSize, size,
                          std::to_string(count) + " values take", error)) {
            return false;
        }
        read.program.values.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const float value = getFloat(data + kFxProgramHeaderSize + 4 * static_cast<size_t>(i));
            if (!std::isfinite(value)) {
                error = "value " + std::to_string(i) + " is not a finite number";
                return false;
            }
            read.program.values[static_cast<size_t>(i)] = value;
        }
    }
    file = std::move(read);
    return true;
}

bool readBankFile(const unsigned char* data, size_t size, FxBankFile& file, std::string& error) {
    if (size > kFxMaxFileSize) {
        error = "larger than 16 MiB, far beyond any plug-in's bank";
        return false;
    }
    if (!checkFrame(data, size, {kBankValues, kBankChunk}, {kProgramValues, kProgramChunk},
                    "a program file", kFxBankHeaderSize, error)) {
        return false;
    }
    FxBankFile read;
    read.formatVersion = getI32(data + kFormatVersionOffset);
    read.pluginId = getI32(data + kPluginIdOffset);
    read.pluginVersion = getI32(data + kPluginVersionOffset);
    if (!readCount(data, kCountOffset, "program count", read.programCount, error)) {
        return false;
    }
    read.currentProgram =
        read.formatVersion >= kBankCurrentProgramVersion ? getI32(data + kCurrentProgramOffset) : 0;
    read.isChunk = getU32(data + kKindOffset) == kBankChunk;
    if (read.isChunk) {
        if (!readChunk(data, kFxBankHeaderSize, size, read.chunk, error)) {
            return false;
        }
        file = std::move(read);
        return true;
    }
    // Each program is a whole program file of its own, at least its header.
    const uint64_t least = static_cast<uint64_t>(read.programCount) * kFxProgramHeaderSize;
    if (least > size - kFxBankHeaderSize) {
        error = "truncated: " + std::to_string(read.programCount) + " programs need at least " +
                bytesText(least) + ", " + bytesText(size - kFxBankHeaderSize) + " follow";
        return false;
    }
    size_t at = kFxBankHeaderSize;
    for (int32_t i = 0; i < read.programCount; ++i) {
        const std::string which = "program " + std::to_string(i) + ": ";
        if (size - at < kSizedFrom) {
            error = which + "truncated: " + bytesText(size - at) + " left";
            return false;
        }
        // The program's own size field says where it ends; the program reader
        // then checks it against exactly those bytes.
        const uint64_t length = kSizedFrom + static_cast<uint64_t>(getU32(data + at + 4));
        if (getU32(data + at) == kFileMagic && length > size - at) {
            error = which + "truncated: its header gives " + bytesText(length - kSizedFrom) +
                    " after its first 8, " + bytesText(size - at - kSizedFrom) + " follow";
            return false;
        }
        FxProgramFile program;
        std::string programError;
        const size_t span =
            getU32(data + at) == kFileMagic ? static_cast<size_t>(length) : size - at;
        if (!readProgramFile(data + at, span, program, programError)) {
            error = which + programError;
            return false;
        }
        if (program.program.isChunk) {
            error = which + "a bank of plain values holds 'FxCk' programs, not 'FPCh'";
            return false;
        }
        if (program.pluginId != read.pluginId) {
            error = which + "its plug-in id " + fxIdText(program.pluginId) +
                    " differs from the bank's " + fxIdText(read.pluginId);
            return false;
        }
        read.programs.push_back(std::move(program.program));
        at += span;
    }
    if (at != size) {
        error = "sizes do not add up: " + bytesText(size - at) + " after the last program";
        return false;
    }
    file = std::move(read);
    return true;
}

std::vector<unsigned char> writeProgramFile(const FxProgramFile& file) {
    std::vector<unsigned char> out;
    appendProgram(out, file.program, file.pluginId, file.pluginVersion, file.formatVersion);
    return out;
}

std::vector<unsigned char> writeBankFile(const FxBankFile& file) {
    std::vector<unsigned char> out;
    const auto count =
        file.isChunk ? file.programCount : static_cast<int32_t>(file.programs.size());
    putHeader(out, file.isChunk ? kBankChunk : kBankValues, file.formatVersion, file.pluginId,
              file.pluginVersion, count);
    size_t reserved = kFxBankReservedSize;
    if (file.formatVersion >= kBankCurrentProgramVersion) {
        putI32(out, file.currentProgram);
        reserved -= 4;
    }
    out.insert(out.end(), reserved, 0);
    if (file.isChunk) {
        putI32(out, static_cast<int32_t>(file.chunk.size()));
        out.insert(out.end(), file.chunk.begin(), file.chunk.end());
    } else {
        for (const FxProgram& program : file.programs) {
            // Programs inside a bank carry format version 1, as program files do.
            appendProgram(out, program, file.pluginId, file.pluginVersion, 1);
        }
    }
    patchSize(out, 0);
    return out;
}

std::string fxIdText(int32_t id) {
    const auto code = static_cast<uint32_t>(id);
    bool printable = true;
    for (int shift = 24; shift >= 0; shift -= 8) {
        printable = printable && std::isprint(static_cast<unsigned char>(code >> shift)) != 0;
    }
    char number[16];
    std::snprintf(number, sizeof(number), "0x%08x", code);
    return printable ? fourCCText(code) + " (" + number + ")" : std::string(number);
}

bool checkPluginId(int32_t fileId, int32_t pluginId, std::string& error) {
    if (fileId == pluginId) {
        return true;
    }
    error = "it is for plug-in " + fxIdText(fileId) + ", not " + fxIdText(pluginId);
    return false;
}
