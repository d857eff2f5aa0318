// The effect's number texts: six characters, every digit cut.
#include <gtest/gtest.h>

#include <limits>

#include "params/NumberText.h"

namespace {

std::string text(float value) {
    char buffer[kNumberTextSize + 8];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    formatNumber(value, buffer);
    EXPECT_EQ(buffer[kNumberTextSize], '#') << "wrote past the text for " << value;
    return buffer;
}

TEST(NumberText, CutsToSixCharacters) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {882.0454f, "882.04"}, {0.1f, "0.1000"},     {10.0f, "10.000"},    {127.0f, "127.00"},
        {-3.5f, "-3.500"},     {0.0f, "0.0000"},     {12345.6f, "12345."}, {1000000.0f, " Huge!  "},
        {0.99999f, "0.9999"},  {99999.9f, "99999."}, {-9999.5f, "-9999."}, {0.0453515f, "0.0453"},
        {22.6243f, "22.624"},  {-0.5f, "-0.500"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.value), c.text) << c.value;
    }
}

TEST(NumberText, IntegerPartsWiderThanTheBudgetAreHuge) {
    // Five integer digits fit, four beside a sign; a sixth would lose its
    // leading digit, so it is shown as too big instead.
    for (float value :
         {100000.0f, 654321.0f, 999999.0f, -10000.0f, -54321.0f, -99999.0f, 1e30f, -1e30f,
          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(text(value), " Huge!  ") << value;
    }
}

} // namespace
