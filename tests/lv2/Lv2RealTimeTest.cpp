// The audio path of the LV2 plug-in allocates nothing, also while every port
// moves and events arrive in every block; and it processes in place.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "../render/RenderTestSupport.h"
#include "Lv2TestHost.h"
#include "Lv2TestSupport.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<int> gAllocations{0};

} // namespace

// This program's operator new and delete, which the loaded plug-in binds to
// as well: count the allocations made while gCounting is set. Every ordinary
// form is replaced, so that each allocation and its release meet in malloc and
// free (the sanitizers check that they pair).
namespace {

void* counted(std::size_t size) noexcept {
    if (gCounting.load(std::memory_order_relaxed)) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    return std::malloc(size != 0 ? size : 1);
}

void* countedOrThrow(std::size_t size) {
    if (void* memory = counted(size)) {
        return memory;
    }
    throw std::bad_alloc();
}

} // namespace

#define QUARN_REPLACED __attribute__((visibility("default")))
QUARN_REPLACED void* operator new(std::size_t size) {
    return countedOrThrow(size);
}
QUARN_REPLACED void* operator new[](std::size_t size) {
    return countedOrThrow(size);
}
QUARN_REPLACED void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
QUARN_REPLACED void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
QUARN_REPLACED void operator delete(void* memory) noexcept {
    std::free(memory);
}
QUARN_REPLACED void operator delete[](void* memory) noexcept {
    std::free(memory);
}
QUARN_REPLACED void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
QUARN_REPLACED void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
QUARN_REPLACED void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
QUARN_REPLACED void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
#undef QUARN_REPLACED

namespace {

TEST(RealTime, RunAllocatesNothing) {
    Lv2TestInstance lv2(44100.0);
    ASSERT_TRUE(lv2.ok());
    std::vector<float> left(512, 0.25f), right(512, -0.25f), outL(512), outR(512);
    gAllocations.store(0);
    for (int block = 0; block < 60; ++block) {
        for (int i = 0; i < kParameterCount; ++i) {
            lv2.setPort(i, static_cast<float>((block * 7 + i * 13) % 100));
        }
        lv2.setPort(7, static_cast<float>(block % kModeCount));
        lv2.queueNoteOn(40 + block % 40, block % 512);
        lv2.queueTempo(60.0 + block, 100);
        // Only the plug-in's run is counted, not this host's queueing.
        gCounting.store(true);
        lv2.run(left.data(), right.data(), outL.data(), outR.data(), 512);
        gCounting.store(false);
    }
    EXPECT_EQ(gAllocations.load(), 0);
}

// Hosts may hand the same buffer as input and output.
TEST(RealTime, ProcessesInPlace) {
    const Audio input = testSignal(2, 44100, 0.5);
    const auto configure = [](Lv2TestInstance& lv2) {
        lv2.setPort(0, 12.0f);
        lv2.setPort(2, 5.0f);
        lv2.setPort(4, 80.0f);
        lv2.setPort(6, 60.0f);
    };
    Lv2TestInstance separate(44100.0), inPlace(44100.0);
    ASSERT_TRUE(separate.ok() && inPlace.ok());
    configure(separate);
    configure(inPlace);
    const std::vector<float> expected = separate.render(input.frames, 256);
    const size_t frames = input.frames.size() / 2;
    std::vector<float> left(frames), right(frames);
    for (size_t i = 0; i < frames; ++i) {
        left[i] = input.frames[i * 2];
        right[i] = input.frames[i * 2 + 1];
    }
    for (size_t done = 0; done < frames; done += 256) {
        const auto count = static_cast<uint32_t>(std::min<size_t>(256, frames - done));
        inPlace.run(left.data() + done, right.data() + done, left.data() + done,
                    right.data() + done, count);
    }
    std::vector<float> actual(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        actual[i * 2] = left[i];
        actual[i * 2 + 1] = right[i];
    }
    EXPECT_EQ(firstDifference(expected, actual), "");
}

} // namespace
