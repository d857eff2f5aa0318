// What only the effect's own editor can reach: the edit gesture and the
// automated writes, on the effect object itself, with a recording host.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/PluginHost.h"
#include "plugin/siEffect.h"

namespace {

std::vector<HostRequest>* gRequests = nullptr;

intptr_t VSTCALL recordingHost(AEffect* /*effect*/, int32_t opcode, int32_t index, intptr_t value,
                               void* /*ptr*/, float opt) {
    if (gRequests != nullptr) {
        gRequests->push_back({opcode, index, value, opt});
    }
    return opcode == audioMasterVersion ? 2400 : 1;
}

class EffectObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        gRequests = &requests;
        effect = std::make_unique<siEffect>(recordingHost);
        requests.clear();
    }
    void TearDown() override { gRequests = nullptr; }
    std::string display(int32_t index) {
        char text[32] = {};
        effect->getParameterDisplay(index, text);
        return text;
    }
    std::vector<HostRequest> requests;
    std::unique_ptr<siEffect> effect;
};

TEST_F(EffectObjectTest, HostWritesToTheDraggedParameterAreDropped) {
    EXPECT_TRUE(effect->beginEdit(2));
    effect->setParameter(2, 0.5f);
    effect->setParameter(3, 1.0f);
    EXPECT_EQ(effect->getParameter(2), 0.0f);
    EXPECT_EQ(display(2), "0.0000 ms");
    EXPECT_EQ(effect->getParameter(3), 1.0f);
    EXPECT_EQ(display(3), "120\xB0");
    // The editor's own writes go through while the gesture is open.
    effect->setParameterAutomated(2, 0.5f);
    EXPECT_EQ(effect->getParameter(2), 0.5f);
    EXPECT_EQ(display(2), "10.000 ms");
    EXPECT_TRUE(effect->endEdit(2));
    effect->setParameter(2, 1.0f);
    EXPECT_EQ(effect->getParameter(2), 1.0f);

    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(requests[0].index, 2);
    EXPECT_EQ(requests[1].opcode, audioMasterAutomate);
    EXPECT_EQ(requests[1].index, 2);
    EXPECT_EQ(requests[1].value, 0);
    EXPECT_EQ(requests[1].opt, 0.5f);
    EXPECT_EQ(requests[2].opcode, audioMasterEndEdit);
}

TEST_F(EffectObjectTest, ASecondBeginMovesTheGestureAndOneEndEndsIt) {
    effect->beginEdit(1);
    effect->beginEdit(4);
    effect->setParameter(1, 0.5f);
    effect->setParameter(4, 1.0f);
    EXPECT_EQ(effect->getParameter(1), 0.5f);
    EXPECT_EQ(effect->getParameter(4), 0.6f);
    effect->endEdit(7); // any index ends it
    effect->setParameter(4, 1.0f);
    EXPECT_EQ(effect->getParameter(4), 1.0f);
}

TEST_F(EffectObjectTest, ProgramSelectionSkipsOnlyTheDraggedParameter) {
    effect->setProgram(3);
    effect->setParameter(4, 1.0f); // program 3 holds Feedback 1
    effect->setProgram(0);
    effect->beginEdit(4);
    effect->setParameterAutomated(4, 0.25f);
    effect->setProgram(3);
    EXPECT_EQ(display(4), "-50%");            // the engine keeps the dragged value
    EXPECT_EQ(effect->getParameter(4), 1.0f); // the new record keeps its own
    effect->setParameterAutomated(4, 0.75f);  // the next move stores into it
    EXPECT_EQ(effect->getParameter(4), 0.75f);
    effect->endEdit(4);
}

TEST_F(EffectObjectTest, AutomatedWritesOutsideTheTableStillNotifyTheHost) {
    effect->setParameterAutomated(9, 0.5f);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].opcode, audioMasterAutomate);
    EXPECT_EQ(requests[0].index, 9);
}

} // namespace
