// The loader against VST 2 plug-ins that others built (Debian's zam-plugins,
// lsp-plugins-vst and dpf-plugins-vst): they were compiled against the
// interface as the field knows it, so reading their records, names and texts
// and processing audio with them checks our definitions from the other side.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "host/ChannelBuffers.h"
#include "host/PluginHost.h"

namespace {

struct Peer {
    const char* path;
    const char* name; // effGetEffectName, or empty when not checked
    int32_t uniqueId; // 0 when not checked
    int32_t parameters;
};

const Peer kPeers[] = {
    {"/usr/lib/vst/ZamDelay-vst.so", "ZamDelay", 0x5a4d444c, 8},
    {"/usr/lib/vst/lsp-plugins/slap-delay-stereo.so", "", 0, 0},
    {"/usr/lib/vst/PingPongPan-vst.so", "", 0, 0},
};

bool exists(const char* path) {
    return std::ifstream(path).good();
}

class PeerTest : public ::testing::TestWithParam<Peer> {};

TEST_P(PeerTest, LoadsAnswersAndProcesses) {
    const Peer& peer = GetParam();
    if (!exists(peer.path)) {
        GTEST_SKIP() << peer.path << " is not installed";
    }
    std::string error;
    auto module = PluginModule::load(peer.path, error);
    ASSERT_NE(module, nullptr) << error;
    {
        auto instance = PluginInstance::create(*module, error);
        ASSERT_NE(instance, nullptr) << error;
        const AEffect& record = *instance->effect();
        EXPECT_EQ(record.magic, kEffectMagic);
        if (peer.uniqueId != 0) {
            EXPECT_EQ(record.uniqueID, peer.uniqueId);
        }
        if (peer.parameters != 0) {
            EXPECT_EQ(record.numParams, peer.parameters);
        }
        EXPECT_NE(record.flags & effFlagsCanReplacing, 0);
        EXPECT_GT(record.numOutputs, 0);
        instance->open();
        instance->setSampleRate(44100.0f);
        instance->setBlockSize(256);
        if (peer.name[0] != '\0') {
            EXPECT_EQ(instance->effectName(), peer.name);
        }
        EXPECT_FALSE(instance->effectName().empty());
        for (int32_t i = 0; i < std::min(record.numParams, 16); ++i) {
            EXPECT_FALSE(instance->parameterName(i).empty()) << "parameter " << i;
            const float value = instance->getParameter(i);
            EXPECT_GE(value, 0.0f);
            EXPECT_LE(value, 1.0f);
            instance->parameterDisplay(i);
        }
        // Peers answer 0 or -1 where ours answers 1.
        EXPECT_NE(instance->canDo("plugAsSend"), 1);

        instance->resume();
        const int32_t frames = 256;
        ChannelBuffers in(record.numInputs, frames);
        ChannelBuffers out(record.numOutputs, frames, 9.0f);
        for (auto& channel : in.storage) {
            for (int32_t n = 0; n < frames; ++n) {
                channel[n] = 0.5f * std::sin(0.07f * n);
            }
        }
        for (int block = 0; block < 8; ++block) {
            instance->processReplacing(in.data(), out.data(), frames);
        }
        for (auto& channel : out.storage) {
            for (float sample : channel) {
                ASSERT_TRUE(std::isfinite(sample));
                ASSERT_LT(std::fabs(sample), 8.0f);
            }
        }
        instance->suspend();
    }
}

INSTANTIATE_TEST_SUITE_P(DebianPeers, PeerTest, ::testing::ValuesIn(kPeers));

} // namespace
