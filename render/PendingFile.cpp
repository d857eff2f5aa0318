#include "render/PendingFile.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "render/Failure.h"

namespace {

// The temporaries alive right now, for the interrupt handler, which may only
// make async-signal-safe calls: fixed buffers, unlink(), signal(), raise().
// A render has at most four (output, plot, chunk, plot's working file).
constexpr size_t kMaxTemporaries = 8;
constexpr size_t kMaxPath = 4096;
std::array<char[kMaxPath], kMaxTemporaries> gTemporaries{};
volatile std::sig_atomic_t gHandlersInstalled = 0;

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kCleanedSignalCount = 3;
static_assert(sizeof(kCleanedSignals) / sizeof(kCleanedSignals[0]) == kCleanedSignalCount,
              "one entry per signal");

extern "C" void removeTemporariesAndDie(int signalNumber) {
    for (auto& name : gTemporaries) {
        if (name[0] != '\0') {
            unlink(name);
        }
    }
    // Die of the same signal, so the caller's shell sees why.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void remember(const std::string& path) {
    if (!gHandlersInstalled) {
        for (int signalNumber : kCleanedSignals) {
            std::signal(signalNumber, removeTemporariesAndDie);
        }
        gHandlersInstalled = 1;
    }
    if (path.size() >= kMaxPath) {
        return;
    }
    for (auto& name : gTemporaries) {
        if (name[0] == '\0') {
            std::memcpy(name, path.c_str(), path.size() + 1);
            return;
        }
    }
}

void forget(const std::string& path) {
    for (auto& name : gTemporaries) {
        if (path == name) {
            name[0] = '\0';
        }
    }
}

std::string extensionOf(const std::string& base) {
    const size_t dot = base.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : base.substr(dot);
}

// mkstemps() creates the file with mode 0600; an output should get the
// ordinary 0666 less the user's umask, like any file the shell creates.
void giveOrdinaryMode(int descriptor) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

std::string makeTemporary(const std::string& folder, const std::string& extension,
                          const std::string& shownName, bool ordinaryMode) {
    std::string pattern = folder + ".quarn-render-XXXXXX" + extension;
    const int descriptor = mkstemps(pattern.data(), static_cast<int>(extension.size()));
    if (descriptor < 0) {
        throw runtimeError("cannot write " + shownName + ": " + std::strerror(errno));
    }
    if (ordinaryMode) {
        giveOrdinaryMode(descriptor);
    }
    close(descriptor);
    remember(pattern);
    return pattern;
}

} // namespace

namespace {

// An output that is a symbolic link is written through it, as the shell's
// redirection does: the file it points to gets the new contents and the
// link stays.
std::string throughLinks(const std::string& target) {
    struct stat status {};
    if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return target;
    }
    char* resolved = realpath(target.c_str(), nullptr);
    if (resolved == nullptr) {
        return target; // a dangling link: replaced like any other name
    }
    std::string path = resolved;
    std::free(resolved);
    return path;
}

} // namespace

PendingFile::PendingFile(const std::string& named) : destination(throughLinks(named)) {
    const std::string& target = destination;
    const size_t slash = target.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) {
        throw usageError("output " + named + " names a folder, not a file");
    }
    struct stat status {};
    if (stat(target.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        throw runtimeError("cannot write " + named + ": it is a folder");
    }
    temporary = makeTemporary(folder, extensionOf(base), named, true);
}

PendingFile::~PendingFile() {
    if (!committed) {
        unlink(temporary.c_str());
        forget(temporary);
    }
}

void PendingFile::commit() {
    if (std::rename(temporary.c_str(), destination.c_str()) != 0) {
        throw runtimeError("cannot write " + destination + ": " + std::strerror(errno));
    }
    committed = true;
    forget(temporary);
}

ScratchFile::ScratchFile(const std::string& suffix) {
    const char* folder = std::getenv("TMPDIR");
    std::string base = folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
    if (base.back() != '/') {
        base += '/';
    }
    temporary = makeTemporary(base, suffix, "a temporary file in " + base, false);
}

ScratchFile::~ScratchFile() {
    unlink(temporary.c_str());
    forget(temporary);
}
