// The editor as a host finds it through the record and the dispatcher: the
// flag, the rectangle before any open (JUCE-based hosts ask for it first), the
// knob mode and key requests. On all three targets.
#include "ModuleFixture.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using EditorRequests = ModuleTest;

TEST_F(EditorRequests, TheRecordAnnouncesAnEditorOf207By124) {
    auto first = makeInstance();
    auto second = makeInstance();
    EXPECT_NE(first->effect()->flags & effFlagsHasEditor, 0);
    for (PluginInstance* instance : {first.get(), second.get()}) {
        ERect* rect = nullptr;
        ASSERT_EQ(instance->dispatch(effEditGetRect, 0, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->top, 0);
        EXPECT_EQ(rect->left, 0);
        EXPECT_EQ(rect->bottom, 124);
        EXPECT_EQ(rect->right, 207);
    }
    // A null place for the answer is refused.
    EXPECT_EQ(first->dispatch(effEditGetRect, 0, 0, nullptr), 0);
}

TEST_F(EditorRequests, KnobModesAndKeysAreTaken) {
    auto instance = makeInstance();
    for (intptr_t mode : {0, 1, 2}) {
        EXPECT_EQ(instance->dispatch(effSetEditKnobMode, 0, mode), 1) << mode;
    }
    EXPECT_EQ(instance->dispatch(effEditKeyDown, 'a', 0, nullptr, 0.0f), 1);
    EXPECT_EQ(instance->dispatch(effEditKeyUp, 'a', 0, nullptr, 0.0f), 1);
    // Modifier floats no byte can hold (found by the dispatcher fuzzer).
    for (float modifiers : {-2.9e16f, 1e30f, 256.0f, -1.0f, std::nanf("")}) {
        EXPECT_EQ(instance->dispatch(effEditKeyDown, 'a', 0x41, nullptr, modifiers), 1);
        EXPECT_EQ(instance->dispatch(effEditKeyUp, 'a', 0x41, nullptr, modifiers), 1);
    }
    // Idle and close without an open change nothing.
    EXPECT_EQ(instance->dispatch(effEditIdle), 0);
    EXPECT_EQ(instance->dispatch(effEditClose), 0);
}

#if !defined(_WIN32)
// A Linux host on a machine without a display: the editor cannot open, says
// so, and the instance goes on working.
TEST_F(EditorRequests, WithoutADisplayOpenAnswersNo) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    auto instance = makeRunning();
    EXPECT_EQ(instance->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x1234567)), 0);
    EXPECT_EQ(instance->dispatch(effEditIdle), 0);
    EXPECT_EQ(instance->dispatch(effEditClose), 0);
    std::vector<float> in(64, 0.25f), out(64, 0.0f);
    float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {out.data(), out.data()};
    instance->effect()->processReplacing(instance->effect(), inputs, outputs, 64);
    if (display != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    }
}
#endif

} // namespace
