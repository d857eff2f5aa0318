#include "validate/Runner.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "validate/TestList.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

enum class Status { passed, failed, skipped };

const char* statusName(Status status) {
    switch (status) {
    case Status::passed:
        return "passed";
    case Status::failed:
        return "failed";
    default:
        return "skipped";
    }
}

struct Outcome {
    Status status = Status::failed;
    std::string reason;
    double seconds = 0.0;
    Counters counters;
};

// Each test's own seed, from the run's seed and the test's name, so that
// `--only NAME --seed S` repeats exactly what the whole run did for NAME.
uint64_t testSeed(uint64_t seed, const char* name) {
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (const char* c = name; *c != '\0'; ++c) {
        hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    }
    return seed * 0x9E3779B97F4A7C15ull ^ hash;
}

Outcome runHere(const TestCase& test, const Options& options, uint64_t seed) {
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    Session session(options, testSeed(seed, test.name));
    try {
        test.run(session);
        outcome.status = Status::passed;
    } catch (const TestSkipped& skipped) {
        outcome.status = Status::skipped;
        outcome.reason = skipped.what();
    } catch (const TestFailure& failure) {
        outcome.reason = failure.what();
    } catch (const std::exception& error) {
        outcome.reason = std::string("the test stopped: ") + error.what();
    }
    outcome.counters = session.totals();
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

#if !defined(_WIN32)

// A test has this long before it counts as hung (the longest, at strictness
// 10 under a sanitizer, takes well under a minute).
constexpr int kTestTimeoutSeconds = 600;

const char* signalName(int number) {
    switch (number) {
    case SIGSEGV:
        return "SIGSEGV, a bad memory access";
    case SIGABRT:
        return "SIGABRT, an abort";
    case SIGBUS:
        return "SIGBUS, a bad memory access";
    case SIGFPE:
        return "SIGFPE, an arithmetic trap";
    case SIGILL:
        return "SIGILL, an illegal instruction";
    case SIGKILL:
        return "SIGKILL";
    default:
        return "a signal";
    }
}

// The child writes its outcome as text: status, counters, time, reason.
void writeOutcome(int fd, const Outcome& outcome) {
    char head[160];
    const int length =
        std::snprintf(head, sizeof(head), "%d %" PRIu64 " %" PRIu64 " %" PRIu64 " %.6f\n",
                      static_cast<int>(outcome.status), outcome.counters.instances,
                      outcome.counters.blocks, outcome.counters.parameterWrites, outcome.seconds);
    std::string text(head, static_cast<size_t>(length));
    text += outcome.reason;
    for (size_t done = 0; done < text.size();) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) {
            break;
        }
        done += static_cast<size_t>(wrote);
    }
}

bool readOutcome(const std::string& text, Outcome& outcome) {
    int status = 0;
    double seconds = 0.0;
    uint64_t instances = 0, blocks = 0, writes = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%d %" SCNu64 " %" SCNu64 " %" SCNu64 " %lf\n%n", &status,
                    &instances, &blocks, &writes, &seconds, &used) < 5) {
        return false;
    }
    outcome.status = static_cast<Status>(status);
    outcome.counters = {instances, blocks, writes};
    outcome.seconds = seconds;
    outcome.reason = text.substr(static_cast<size_t>(used));
    return true;
}

Outcome runIsolated(const TestCase& test, const Options& options, uint64_t seed) {
    int fds[2];
    if (pipe(fds) != 0) {
        return runHere(test, options, seed);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return runHere(test, options, seed);
    }
    if (child == 0) {
        close(fds[0]);
        const Outcome outcome = runHere(test, options, seed);
        writeOutcome(fds[1], outcome);
        close(fds[1]);
        std::fflush(stdout);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    bool hung = false;
    for (;;) {
        pollfd waiting = {fds[0], POLLIN, 0};
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int left = static_cast<int>((kTestTimeoutSeconds - elapsed) * 1000.0);
        if (left <= 0) {
            hung = true;
            break;
        }
        const int ready = poll(&waiting, 1, left);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            continue;
        }
        char buffer[1024];
        const ssize_t got = read(fds[0], buffer, sizeof(buffer));
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    if (hung) {
        kill(child, SIGKILL);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    Outcome outcome;
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (hung) {
        outcome.reason =
            "no result within " + std::to_string(kTestTimeoutSeconds) + " s (the plug-in hangs)";
    } else if (WIFSIGNALED(status)) {
        outcome.reason = "the plug-in crashed (signal " + std::to_string(WTERMSIG(status)) + ", " +
                         signalName(WTERMSIG(status)) + ")";
    } else if (!readOutcome(text, outcome)) {
        outcome.reason = "the test process ended with status " +
                         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                         " before reporting (a sanitizer report or exit in the plug-in)";
    }
    return outcome;
}

#endif

#if defined(_WIN32)

// Windows has no fork: a test runs in this process, and a crash in the
// plug-in ends the run. The last words say which test and what happened,
// with the closing line a caller looks for.
const char* gRunningTest = nullptr;
int gPassedSoFar = 0;
int gFailedSoFar = 0;

LONG WINAPI reportCrash(EXCEPTION_POINTERS* exception) {
    std::printf("  %-7s  %-30s (0.000 s): the plug-in crashed (exception 0x%08lx)\n", "failed",
                gRunningTest != nullptr ? gRunningTest : "?",
                static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode));
    std::printf("quarn-validate: %d passed, %d failed\n", gPassedSoFar, gFailedSoFar + 1);
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 1);
    return EXCEPTION_EXECUTE_HANDLER;
}

#endif

Outcome runTest(const TestCase& test, const Options& options, uint64_t seed) {
#if defined(_WIN32)
    static const bool installed = (SetUnhandledExceptionFilter(reportCrash), true);
    (void)installed;
    gRunningTest = test.name;
#else
    if (options.isolate) {
        return runIsolated(test, options, seed);
    }
#endif
    return runHere(test, options, seed);
}

// Empty when the file loads as a VST 2 module, else why not. On Linux the
// trial runs in a child, so the tests' own loads stay the first (cold) ones.
std::string loadProblem(const Options& options) {
#if !defined(_WIN32)
    int fds[2];
    if (options.isolate && pipe(fds) == 0) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            std::string error;
            const bool loaded = PluginModule::load(options.modulePath, error) != nullptr;
            if (!loaded && write(fds[1], error.data(), error.size()) < 0) {
                error.clear();
            }
            _exit(loaded ? 0 : 1);
        }
        close(fds[1]);
        std::string error;
        char buffer[512];
        for (ssize_t got; (got = read(fds[0], buffer, sizeof(buffer))) > 0;) {
            error.append(buffer, static_cast<size_t>(got));
        }
        close(fds[0]);
        int status = 0;
        while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (child > 0 && WIFSIGNALED(status)) {
            return "the module crashed while loading (signal " + std::to_string(WTERMSIG(status)) +
                   ")";
        }
        return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : error;
    }
#endif
    std::string error;
    return PluginModule::load(options.modulePath, error) ? std::string() : error;
}

} // namespace

int runValidation(const Options& options) {
    const std::vector<TestCase> tests = allTests();
    const std::string problem = loadProblem(options);
    if (!problem.empty()) {
        std::fprintf(stderr, "quarn-validate: %s\n", problem.c_str());
        return 1;
    }
    std::printf("quarn-validate: %s (strictness %d, seed %" PRIu64 ")\n",
                options.modulePath.c_str(), options.strictness, options.seed);
    int passed = 0, failed = 0, skipped = 0;
    Counters total;
    std::vector<std::string> rerun;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < options.repeat; ++round) {
        const uint64_t seed = options.seed + static_cast<uint64_t>(round);
        if (options.repeat > 1) {
            std::printf("round %d of %d, seed %" PRIu64 "\n", round + 1, options.repeat, seed);
        }
        for (const TestCase& test : tests) {
            if (test.strictness > options.strictness ||
                (!options.only.empty() &&
                 std::strstr(test.name, options.only.c_str()) == nullptr)) {
                continue;
            }
            const Outcome outcome = runTest(test, options, seed);
            std::printf("  %-7s  %-30s (%.3f s)%s%s\n", statusName(outcome.status), test.name,
                        outcome.seconds, outcome.reason.empty() ? "" : ": ",
                        outcome.reason.c_str());
            std::fflush(stdout);
            total.instances += outcome.counters.instances;
            total.blocks += outcome.counters.blocks;
            total.parameterWrites += outcome.counters.parameterWrites;
            switch (outcome.status) {
            case Status::passed:
                ++passed;
#if defined(_WIN32)
                gPassedSoFar = passed;
#endif
                break;
            case Status::skipped:
                ++skipped;
                break;
            case Status::failed:
                ++failed;
#if defined(_WIN32)
                gFailedSoFar = failed;
#endif
                rerun.push_back("quarn-validate --strictness " +
                                std::to_string(options.strictness) + " --seed " +
                                std::to_string(seed) + " --only " + test.name + " " +
                                options.modulePath);
                break;
            }
        }
    }
    for (const std::string& command : rerun) {
        std::printf("rerun: %s\n", command.c_str());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("summary: %d tests: %d passed, %d failed, %d skipped; %" PRIu64
                " instances, %" PRIu64 " blocks, %" PRIu64 " parameter writes; %.1f s\n",
                passed + failed + skipped, passed, failed, skipped, total.instances, total.blocks,
                total.parameterWrites, seconds);
    std::printf("quarn-validate: %d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}
