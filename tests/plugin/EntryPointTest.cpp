// The entry point, the effect record and the instance lifecycle, seen from a host.
#include "tests/plugin/ModuleFixture.h"

namespace {

using EntryPointTest = ModuleTest;

TEST_F(EntryPointTest, HostWithoutVersionGetsNoEffect) {
    std::string error;
    auto instance =
        PluginInstance::create(*module, error, [](HostState& host) { host.setVersion(0); });
    EXPECT_EQ(instance, nullptr);
}

TEST_F(EntryPointTest, VersionQueryIsTheOnlyRequestOfConstruction) {
    auto instance = makeInstance();
    const auto requests = instance->host().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].opcode, audioMasterVersion);
    EXPECT_EQ(requests[0].index, 0);
    EXPECT_EQ(requests[0].value, 0);
    EXPECT_EQ(requests[0].opt, 0.0f);
}

TEST_F(EntryPointTest, RecordCarriesTheInterfaceValues) {
    auto instance = makeInstance();
    const AEffect& record = *instance->effect();
    EXPECT_EQ(record.magic, kEffectMagic);
    EXPECT_EQ(record.numPrograms, 8);
    EXPECT_EQ(record.numParams, 8);
    EXPECT_EQ(record.numInputs, 2);
    EXPECT_EQ(record.numOutputs, 2);
    EXPECT_EQ(record.uniqueID, 0x44653131);
    EXPECT_EQ(record.version, 1);
    EXPECT_EQ(record.ioRatio, 1.0f);
    EXPECT_EQ(record.initialDelay, 0);
    EXPECT_EQ(record.realQualities, 0);
    EXPECT_EQ(record.offQualities, 0);
    const int32_t set = effFlagsCanMono | effFlagsCanReplacing | effFlagsProgramChunks;
    EXPECT_EQ(record.flags & set, set);
    EXPECT_EQ(record.flags & (effFlagsHasClip | effFlagsHasVu | effFlagsIsSynth), 0);
    EXPECT_NE(record.processReplacing, nullptr);
    EXPECT_NE(record.process, nullptr);
}

TEST_F(EntryPointTest, NewInstanceHoldsProgramZero) {
    auto instance = makeInstance();
    EXPECT_EQ(instance->program(), 0);
    const float defaults[] = {0.16f, 0.0f, 0.0f, 0.2f, 0.6f, 0.0f, 0.5f, 0.0f};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(instance->getParameter(i), defaults[i]) << "parameter " << i;
    }
    EXPECT_EQ(instance->parameterDisplay(7), "smoothed");
}

TEST_F(EntryPointTest, TwoInstancesAreIndependent) {
    auto first = makeInstance();
    auto second = makeInstance();
    first->setParameter(4, 0.9f);
    first->setProgramName("First");
    EXPECT_EQ(first->getParameter(4), 0.9f);
    EXPECT_EQ(second->getParameter(4), 0.6f);
    EXPECT_EQ(second->parameterDisplay(4), "20%");
    EXPECT_EQ(second->programName(), "Untitled");
}

TEST_F(EntryPointTest, CloseDestroysAndManyInstancesComeAndGo) {
    for (int i = 0; i < 20; ++i) {
        auto instance = makeRunning();
        Stereo audio(256, 0.25f);
        instance->processReplacing(audio.ptrs(), audio.ptrs(), audio.frames());
        instance->close();
    }
}

} // namespace
