// The plug-in's editor in a real host window: opened, idled and closed
// twice, as hosts do when the user shows and hides it, and once more while
// another thread processes audio and automates parameters.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "validate/AudioChecks.h"
#include "validate/EditorWindow.h"
#include "validate/TestList.h"

namespace {

// Idle calls per opening: hosts call effEditIdle every 15 to 50 ms, so 20
// calls 20 ms apart are about as long as a user glancing at the editor.
constexpr int kIdleCalls = 20;
constexpr auto kIdleSpacing = std::chrono::milliseconds(20);

void checkRect(PluginInstance& plugin, bool required, const char* when) {
    ERect* rect = nullptr;
    plugin.dispatch(effEditGetRect, 0, 0, &rect);
    if (rect == nullptr) {
        if (required) {
            fail(std::string("effEditGetRect gives no rectangle ") + when);
        }
        return;
    }
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        fail(std::string("effEditGetRect gives ") + std::to_string(width) + " x " +
             std::to_string(height) + " " + when);
    }
}

void openIdleClose(PluginInstance& plugin, EditorWindow& window, const std::string& round) {
    // JUCE-based hosts ask for the size before and after opening.
    checkRect(plugin, false, ("before opening, " + round).c_str());
    plugin.dispatch(effEditOpen, 0, 0, window.handle());
    checkRect(plugin, true, ("once open, " + round).c_str());
    ERect* rect = nullptr;
    plugin.dispatch(effEditGetRect, 0, 0, &rect);
    window.resize(rect->right - rect->left, rect->bottom - rect->top);
    for (int call = 0; call < kIdleCalls; ++call) {
        window.pump();
        plugin.dispatch(effEditIdle);
        std::this_thread::sleep_for(kIdleSpacing);
    }
    plugin.dispatch(effEditClose);
    window.pump();
    const std::string errors = window.errors();
    if (!errors.empty()) {
        fail(errors + " (" + round + ")");
    }
}

void editor(Session& session) {
    auto plugin = session.instance();
    const AEffect& record = *plugin->effect();
    if ((record.flags & effFlagsHasEditor) == 0) {
        skip("the plug-in has no editor");
    }
    std::string why;
    auto window = EditorWindow::create(why);
    if (!window) {
        // A run inside a virtual display must not pass by skipping.
        const char* required = std::getenv("QUARN_VALIDATE_REQUIRE_DISPLAY");
        if (required != nullptr && required[0] == '1') {
            fail(why);
        }
        skip(why);
    }
    openIdleClose(*plugin, *window, "first opening");
    openIdleClose(*plugin, *window, "second opening");

    plugin->resume();
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> blocks{0};
    std::string problem;
    const uint64_t seed = session.random()();
    std::thread audio([&] {
        std::mt19937_64 random(seed);
        ChannelBuffers in(record.numInputs, 128);
        ChannelBuffers out(record.numOutputs, 128);
        while (!stop && problem.empty()) {
            if (record.numParams > 0) {
                plugin->setParameter(static_cast<int32_t>(random() % record.numParams),
                                     static_cast<float>(random() % 1001) / 1000.0f);
            }
            fillSignal(in, 128, random);
            plugin->processReplacing(in.data(), out.data(), 128);
            problem = outputProblem(out, 128);
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    try {
        openIdleClose(*plugin, *window, "opening while audio runs");
    } catch (...) {
        stop = true;
        audio.join();
        throw;
    }
    stop = true;
    audio.join();
    session.addBlocks(blocks);
    session.addParameterWrites(record.numParams > 0 ? blocks.load() : 0);
    plugin->suspend();
    if (!problem.empty()) {
        fail(problem + " (audio while the editor was open)");
    }
}

} // namespace

void addEditorTests(std::vector<TestCase>& tests) {
    tests.push_back({"editor", 6, editor});
}
