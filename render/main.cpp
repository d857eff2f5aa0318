// quarn-render: a command-line VST 2 host that renders a sound file (or a
// built-in demo) through Quarn or any other VST 2 plug-in. See --help.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "render/Command.h"
#include "render/Failure.h"
#include "render/Options.h"

namespace {

int fail(int status, std::string message) {
    // One line, whatever a library's message held.
    for (char& c : message) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    std::cerr << "quarn-render: " << message << std::endl;
    return status;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return runCommand(parseOptions(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const Failure& failure) {
        return fail(failure.status(), failure.what());
    } catch (const std::bad_alloc&) {
        return fail(kExitRuntime, "out of memory");
    } catch (const std::exception& error) {
        return fail(kExitRuntime, error.what());
    }
}
