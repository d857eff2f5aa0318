// The effect's own number-to-text conversion: six characters of sign,
// integer digits, point and fraction, every digit cut (never rounded).
#pragma once

// The longest text is " Huge!  " (8 characters); text must hold 9 bytes.
constexpr int kNumberTextSize = 9;

void formatNumber(float value, char* text);
