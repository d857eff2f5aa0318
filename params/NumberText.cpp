#include "params/NumberText.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kBudget = 6; // sign, integer digits, point and fraction digits together
constexpr const char* kHuge = " Huge!  ";

// floor(fmod(x, 10)) as a character; x is finite and not negative here.
char digitOf(double x) {
    return static_cast<char>('0' + static_cast<int>(std::floor(std::fmod(x, 10.0))));
}

} // namespace

void formatNumber(float value, char* text) {
    double v = value;
    int spent = 0;
    bool negative = false;
    if (v < 0.0) {
        negative = true;
        spent = 1;
        v = -v;
    }
    // An integer part wider than the budget would lose its leading digit
    // (five digits fit, four beside a sign), so it is shown as too big; NaN
    // and infinity likewise have no digits to show.
    if (!(v < (negative ? 10000.0 : 100000.0))) {
        std::memcpy(text, kHuge, std::strlen(kHuge) + 1);
        return;
    }

    // Integer digits, collected right to left. q is multiplied by 0.1 rather
    // than divided by 10, which is what the digits below were checked against.
    char integerDigits[kBudget];
    int integerCount = 0;
    double q = std::floor(v);
    integerDigits[integerCount++] = digitOf(q);
    spent += 2; // the units digit and the point
    q = q * 0.1;
    while (q >= 1.0 && spent < kBudget) {
        integerDigits[integerCount++] = digitOf(q);
        spent += 1;
        q = q * 0.1;
    }

    char* out = text;
    if (negative) {
        *out++ = '-';
    }
    while (integerCount > 0) {
        *out++ = integerDigits[--integerCount];
    }
    *out++ = '.';

    // Fraction digits, produced last first: f holds them as an integer part.
    const int fractionCount = kBudget - spent;
    if (fractionCount > 0) {
        double f = std::fmod(v, 1.0) * std::pow(10.0, fractionCount);
        for (int i = fractionCount - 1; i >= 0; --i) {
            out[i] = f <= 0.0 ? '0' : digitOf(f);
            f = f * 0.1;
        }
        out += fractionCount;
    }
    *out = '\0';
}
