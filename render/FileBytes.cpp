#include "render/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "render/Failure.h"

namespace {

constexpr size_t kMaxBytes = 16u << 20;

} // namespace

std::vector<unsigned char> readBytes(const std::string& path, const std::string& what) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw runtimeError("cannot read " + what + " " + path + ": " + std::strerror(errno));
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > kMaxBytes) {
            std::fclose(file);
            throw runtimeError(what + " " + path + " is larger than 16 MiB");
        }
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        throw runtimeError("cannot read " + what + " " + path);
    }
    return bytes;
}

void writeBytes(const std::string& path, const std::string& shownName,
                const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw runtimeError("cannot write " + shownName + ": " + std::strerror(errno));
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        throw runtimeError("cannot write " + shownName);
    }
}
