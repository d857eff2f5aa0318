// Programs, names and the 56-byte state chunk, through the record.
#include <cmath>
#include <cstring>
#include <limits>

#include "tests/plugin/EchoProbe.h"

namespace {

using ProgramTest = ModuleTest;

std::vector<unsigned char> newEffectChunk() {
    std::vector<unsigned char> bytes = {
        0x0A, 0xD7, 0x23, 0x3E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xCD, 0xCC,
        0x4C, 0x3E, 0x9A, 0x99, 0x19, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F,
        0x00, 0x00, 0x00, 0x00, 0x55, 0x6E, 0x74, 0x69, 0x74, 0x6C, 0x65, 0x64, 0x00};
    bytes.resize(56, 0x00); // after the terminator: zeros, so equal states give equal chunks
    return bytes;
}

void putFloat(std::vector<unsigned char>& chunk, size_t offset, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) {
        chunk[offset + i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

void putName(std::vector<unsigned char>& chunk, const char* name) {
    std::fill(chunk.begin() + 32, chunk.begin() + 56, 0);
    std::memcpy(chunk.data() + 32, name, std::strlen(name));
}

TEST_F(ProgramTest, ChunkOfANewEffectByteForByte) {
    auto instance = makeInstance();
    EXPECT_EQ(instance->chunk(false), newEffectChunk());
    EXPECT_EQ(instance->chunk(true), newEffectChunk());
    void* data = nullptr;
    EXPECT_EQ(instance->dispatch(effGetChunk, 0, 0, &data), 56);
    EXPECT_EQ(instance->dispatch(effGetChunk, 1, 0, &data), 56);
}

TEST_F(ProgramTest, SetChunkLoadsTheRecordButNotTheEngine) {
    auto instance = makeInstance();
    auto chunk = newEffectChunk();
    putFloat(chunk, 16, 1.0f);
    putName(chunk, "Wide Chorus");
    EXPECT_EQ(instance->setChunk(chunk), 0);
    EXPECT_EQ(instance->getParameter(4), 1.0f);
    EXPECT_EQ(instance->programName(), "Wide Chorus");
    EXPECT_EQ(instance->parameterDisplay(4), "20%"); // the engine still has the old value
    instance->setProgram(instance->program());
    EXPECT_EQ(instance->parameterDisplay(4), "100%");
    EXPECT_EQ(instance->chunk(), chunk);
}

TEST_F(ProgramTest, SelectingTheCurrentProgramAppliesALoadedMode) {
    auto instance = makeInstance();
    auto chunk = newEffectChunk();
    putFloat(chunk, 28, 1.0f); // "midi note"
    instance->setChunk(chunk);
    EXPECT_EQ(instance->parameterDisplay(0), "22.624 ms");
    instance->setProgram(0);
    EXPECT_EQ(instance->parameterDisplay(7), "midi note");
    EXPECT_EQ(instance->parameterDisplay(0), "-34 cents");
}

struct BadChunk {
    const char* what;
    size_t size;
    int32_t field; // float field to spoil, -1 none
    float value;
};

TEST_F(ProgramTest, BrokenChunksAreRefusedWhole) {
    const BadChunk cases[] = {
        {"empty", 0, -1, 0.0f},
        {"55 bytes", 55, -1, 0.0f},
        {"NaN Delay", 56, 0, std::numeric_limits<float>::quiet_NaN()},
        {"infinite Mix", 56, 6, std::numeric_limits<float>::infinity()},
    };
    for (const BadChunk& c : cases) {
        auto instance = makeInstance();
        auto chunk = newEffectChunk();
        putFloat(chunk, 16, 0.9f);
        putName(chunk, "Changed");
        if (c.field >= 0) {
            putFloat(chunk, 4 * c.field, c.value);
        }
        chunk.resize(c.size);
        instance->setChunk(chunk);
        EXPECT_EQ(instance->chunk(), newEffectChunk()) << c.what;
    }
    auto instance = makeInstance();
    EXPECT_EQ(instance->dispatch(effSetChunk, 0, 56, nullptr), 0);
    EXPECT_EQ(instance->chunk(), newEffectChunk());
}

TEST_F(ProgramTest, LongerChunksAndUnterminatedNames) {
    auto instance = makeInstance();
    auto chunk = newEffectChunk();
    putFloat(chunk, 4, 0.25f);
    std::memset(chunk.data() + 32, 'x', 24); // no terminator in the field
    chunk.resize(57, 0x7F);                  // one byte beyond the chunk
    instance->setChunk(chunk);
    EXPECT_EQ(instance->getParameter(1), 0.25f);
    EXPECT_EQ(instance->programName(), std::string(23, 'x'));
    const auto saved = instance->chunk();
    ASSERT_EQ(saved.size(), 56u);
    EXPECT_EQ(saved[55], 0);
}

TEST_F(ProgramTest, ProgramNamesAreCutTo23Characters) {
    auto instance = makeInstance();
    instance->setProgramName("A name that is much longer than the field");
    EXPECT_EQ(instance->programName(), "A name that is much lon");
    EXPECT_EQ(instance->programNameIndexed(0), std::string("A name that is much lon"));
}

TEST_F(ProgramTest, IndexedNamesCopiesAndRangeChecks) {
    auto instance = makeInstance();
    for (int32_t i = 0; i < 8; ++i) {
        for (int32_t category : {0, 5, -1}) {
            EXPECT_EQ(instance->programNameIndexed(i, category), std::string("Untitled"));
        }
    }
    EXPECT_FALSE(instance->programNameIndexed(8).has_value());
    EXPECT_FALSE(instance->programNameIndexed(-1).has_value());

    instance->setProgram(2);
    instance->setParameter(3, 0.9f);
    instance->setProgramName("Two");
    EXPECT_EQ(instance->dispatch(effCopyProgram, 5), 1);
    EXPECT_EQ(instance->program(), 2);
    EXPECT_EQ(instance->programNameIndexed(5), std::string("Two"));
    EXPECT_EQ(instance->dispatch(effCopyProgram, 8), 0);
    instance->setProgram(5);
    EXPECT_EQ(instance->getParameter(3), 0.9f);
    EXPECT_EQ(instance->programName(), "Two");
}

TEST_F(ProgramTest, SelectionRangeAndMidiProgramChanges) {
    auto instance = makeRunning();
    instance->setProgram(1);
    instance->setParameter(4, 1.0f);
    instance->setProgram(8);
    instance->setProgram(127);
    EXPECT_EQ(instance->program(), 1);
    EXPECT_EQ(instance->sendMidi({{0, 0xC0, 8, 0}}), 1);
    EXPECT_EQ(instance->program(), 1);
    // A program change on channel 6 selects program 3, inside the event walk
    // that already holds the effect's lock.
    EXPECT_EQ(instance->sendMidi({{0, 0xC5, 3, 0}}), 1);
    EXPECT_EQ(instance->program(), 3);
    EXPECT_EQ(instance->parameterDisplay(4), "20%");
    EXPECT_EQ(instance->sendMidi({{0, 0xC5, 9, 0}}), 1);
    EXPECT_EQ(instance->program(), 3);
    instance->setProgram(1);
    EXPECT_EQ(instance->parameterDisplay(4), "100%");
}

TEST_F(ProgramTest, SelectionAppliesDelayBeforeMode) {
    // Program 1 holds Delay 0.5 in "smoothed" mode; program 0 is switched to
    // "tempo 1/1". Selecting program 1 from there applies Delay first, in the
    // tempo mode (the read point jumps to a half-beat, 10500 samples at the
    // default 126 BPM), and only then Mode, which starts a glide from that
    // point toward 9726 samples. Had Mode come first, the read point would
    // have stayed at program 0's tempo delay of 5250 samples.
    auto instance = makeRunning();
    instance->setProgram(1);
    setEchoSettings(*instance, 0.5f, 0.0f);
    instance->setProgram(0);
    setEchoSettings(*instance, 0.16f, 0.5f);
    settleAndReset(*instance);
    instance->setProgram(1);
    const double centre = echoCentre(impulseResponse(*instance, 12000));
    EXPECT_GT(centre, 9000.0);
    EXPECT_LT(centre, 10500.0);
}

TEST_F(ProgramTest, BeginAndEndSetProgramAnswerNo) {
    auto instance = makeInstance();
    EXPECT_EQ(instance->dispatch(effBeginSetProgram), 0);
    EXPECT_EQ(instance->dispatch(effEndSetProgram), 0);
}

} // namespace
