// --plot draws a PNG a person can read: the demo's input and output
// spectrograms, one above the other.
#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderTestSupport.h"

namespace {

uint32_t bigEndian32(const std::vector<unsigned char>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

TEST(RenderPlot, DemoPlotIsALargePng) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "sox is not installed";
    }
    ScratchFolder scratch;
    const RunResult run = runRender(
        {"--demo", "--plot", scratch / "x.png", "--param", "Feedback=0.8", "--param", "Depth=0.4"},
        scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<unsigned char> png = fileBytes(scratch / "x.png");
    ASSERT_GT(png.size(), 50000u); // a real picture, not an empty frame
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
    // The header chunk: 1000 columns of time plus the axes; two panels of
    // 513 rows each.
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_GT(bigEndian32(png, 16), 1000u);
    EXPECT_GT(bigEndian32(png, 20), 2 * 513u);
    // Only the picture: no wav was asked for, no temporary stays.
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"x.png"});
}

} // namespace
