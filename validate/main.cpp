// quarn-validate: puts any VST 2 module through what hosts in the field do
// with it, at a chosen strictness, and reports each test.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "validate/Runner.h"
#include "validate/TestList.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr char kUsage[] =
    "usage: quarn-validate [--strictness 1..10] [--seed N] [--repeat N] [--only TEXT]\n"
    "                      [--no-isolate] [--list] MODULE\n"
    "Loads the VST 2 plug-in MODULE (.so or .dll) and runs the tests up to the given\n"
    "strictness (default 5; 10 runs everything, with the most rounds). Each test is\n"
    "reported as passed, failed (with the reason) or skipped, with its time. Exit\n"
    "status: 0 when none failed, 1 when one did or MODULE is no VST 2 plug-in, 2 for\n"
    "a wrong command line.\n"
    "  --seed N      seed of the random settings and signals (default: from the clock)\n"
    "  --repeat N    run the tests N times, with seeds N, N+1, ...\n"
    "  --only TEXT   run only the tests whose name contains TEXT\n"
    "  --no-isolate  run every test in this process (Linux runs each in a child\n"
    "                process, so a crashing plug-in fails one test, not the run)\n"
    "  --list        list the tests with the strictness that starts each\n";

int usage(const std::string& problem) {
    std::fprintf(stderr, "quarn-validate: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

bool number(const char* text, long long low, long long high, long long& value) {
    char* end = nullptr;
    const long long read = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || read < low || read > high) {
        return false;
    }
    value = read;
    return true;
}

} // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    // Lines end in "\n" also under Wine and on Windows consoles.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    Options options;
    options.seed = static_cast<uint64_t>(std::time(nullptr)) % 1000000;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long long value = 0;
        auto next = [&](const char* what, long long low, long long high) {
            if (i + 1 >= argc || !number(argv[i + 1], low, high, value)) {
                return false;
            }
            (void)what;
            ++i;
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            return 0;
        } else if (arg == "--strictness") {
            if (!next("strictness", 1, 10)) {
                return usage("--strictness needs a number from 1 to 10");
            }
            options.strictness = static_cast<int>(value);
        } else if (arg == "--seed") {
            if (!next("seed", 0, 1000000000000LL)) {
                return usage("--seed needs a number from 0 to 10^12");
            }
            options.seed = static_cast<uint64_t>(value);
        } else if (arg == "--repeat") {
            if (!next("repeat", 1, 100000)) {
                return usage("--repeat needs a number from 1 to 100000");
            }
            options.repeat = static_cast<int>(value);
        } else if (arg == "--only") {
            if (i + 1 >= argc) {
                return usage("--only needs a text");
            }
            options.only = argv[++i];
        } else if (arg == "--no-isolate") {
            options.isolate = false;
        } else if (arg == "--allocate-in-audio-path") {
            options.allocateInAudioPath = true; // test-only: shows the trap firing
        } else if (arg == "--list") {
            list = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage("unknown option " + arg);
        } else if (options.modulePath.empty()) {
            options.modulePath = arg;
        } else {
            return usage("one module at a time");
        }
    }
    if (list) {
        for (const TestCase& test : allTests()) {
            std::printf("%2d  %s\n", test.strictness, test.name);
        }
        return 0;
    }
    if (options.modulePath.empty()) {
        return usage("which module? (a .so or .dll file)");
    }
#if !defined(_WIN32)
    // A bare file name means the file here, not one on the library path.
    if (options.modulePath.find('/') == std::string::npos) {
        options.modulePath = "./" + options.modulePath;
    }
#endif
    if (std::FILE* file = std::fopen(options.modulePath.c_str(), "rb")) {
        std::fclose(file);
    } else {
        std::fprintf(stderr, "quarn-validate: cannot read %s\n", options.modulePath.c_str());
        return 1;
    }
    return runValidation(options);
}
