// Output files that appear whole or not at all. Each is written under a
// temporary name in the target's own folder (so the final rename stays on
// one file system and is atomic) and renamed over the target only when
// everything succeeded; a failure, an exception or an interrupt (Ctrl-C,
// SIGTERM, SIGHUP) removes the temporary instead.
#pragma once

#include <string>

class PendingFile {
public:
    // Creates the temporary, e.g. "out/.quarn-render-a1B2c3.wav" for
    // "out/demo.wav" (the extension kept, for tools that look at it).
    // Throws a runtime Failure when the folder is not writable.
    explicit PendingFile(const std::string& target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& path() const { return temporary; }
    const std::string& target() const { return destination; }
    // Renames the temporary over the target.
    void commit();

private:
    std::string destination;
    std::string temporary;
    bool committed = false;
};

// A temporary working file in the system's temporary folder ($TMPDIR or
// /tmp), removed when it goes out of scope or the program is interrupted.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& suffix);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return temporary; }

private:
    std::string temporary;
};
