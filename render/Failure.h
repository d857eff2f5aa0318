// The one way quarn-render reports a failure: a one-line message for stderr
// and the exit status that goes with it. Everything below main() throws it;
// main() prints "quarn-render: " and the message, and exits with the status.
#pragma once

#include <stdexcept>
#include <string>

// Exit statuses, as --help documents them.
constexpr int kExitSuccess = 0;
// Something outside the command line failed: a file that cannot be read or
// written, a module that is not a VST 2 plug-in, a chunk of the wrong size, a
// missing tool.
constexpr int kExitRuntime = 1;
// The command line cannot be carried out as written: an unknown option, a
// missing or malformed value, a parameter or program the plug-in does not have.
constexpr int kExitUsage = 2;

class Failure : public std::runtime_error {
public:
    Failure(int exitStatus, const std::string& message)
        : std::runtime_error(message), exitStatus(exitStatus) {}
    int status() const { return exitStatus; }

private:
    int exitStatus;
};

inline Failure usageError(const std::string& message) {
    return Failure(kExitUsage, message);
}

inline Failure runtimeError(const std::string& message) {
    return Failure(kExitRuntime, message);
}
