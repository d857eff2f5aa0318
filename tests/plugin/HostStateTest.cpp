// The loader's host callback: its settable answers and its running transport.
#include <gtest/gtest.h>

#include "host/PluginHost.h"

namespace {

const VstTimeInfo* timeInfo(HostState& host) {
    return reinterpret_cast<const VstTimeInfo*>(
        host.answer(nullptr, audioMasterGetTime, 0, kVstTempoValid, nullptr, 0.0f));
}

TEST(HostState, TimeInformationFollowsTheTransport) {
    HostState host;
    EXPECT_EQ(timeInfo(host), nullptr); // no tempo set: a host without time information
    host.setSampleRate(48000.0);
    host.setTempo(120.0);
    const VstTimeInfo* stopped = timeInfo(host);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->tempo, 120.0);
    EXPECT_EQ(stopped->samplePos, 0.0);
    EXPECT_EQ(stopped->flags & kVstTransportPlaying, 0);
    host.advance(24000); // half a second: one beat at 120 BPM
    const VstTimeInfo* playing = timeInfo(host);
    EXPECT_EQ(playing->samplePos, 24000.0);
    EXPECT_DOUBLE_EQ(playing->ppqPos, 1.0);
    EXPECT_EQ(playing->flags & (kVstTempoValid | kVstPpqPosValid | kVstTransportPlaying),
              kVstTempoValid | kVstPpqPosValid | kVstTransportPlaying);
}

TEST(HostState, RecordsEveryRequestInOrder) {
    HostState host;
    host.answer(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
    host.answer(nullptr, audioMasterAutomate, 3, 0, nullptr, 0.25f);
    host.answer(nullptr, audioMasterBeginEdit, 3, 0, nullptr, 0.0f);
    const auto requests = host.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].opcode, audioMasterAutomate);
    EXPECT_EQ(requests[1].index, 3);
    EXPECT_EQ(requests[1].opt, 0.25f);
    EXPECT_EQ(host.count(audioMasterBeginEdit), 1u);
    host.setRecording(false);
    host.answer(nullptr, audioMasterIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(host.requests().size(), 3u);
    EXPECT_EQ(host.answer(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f), 2400);
}

} // namespace
