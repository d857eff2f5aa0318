// Metrics of the editor's bitmap font (both faces share them): 96 cells of
// 8 x 8 side by side in a 768 x 8 strip, cell g holding character 32 + g for
// g = 0..94 (space to tilde) and the degree sign (0xB0 in the Windows
// single-byte character set) in cell 95. A glyph is drawn from its cell's left
// edge, kGlyphWidths[g] pixels wide; the column after it is background, so
// copying width + 1 columns per character spaces the text.
#pragma once

#include <cstdint>
#include <iterator>

constexpr int kGlyphCount = 96;
constexpr int kGlyphCellWidth = 8;
constexpr int kGlyphHeight = 8;
constexpr int kFontStripWidth = kGlyphCount * kGlyphCellWidth; // 768
constexpr unsigned char kDegreeSign = 0xB0;
constexpr int kDegreeCell = 95;

inline constexpr std::uint8_t kGlyphWidths[] = {
    4, 2, 3, 5, 5, 5, 5, 1, 2, 2, 5, 5, 2, 4, 2, 3, //  space ! " # $ % & ' ( ) * + , - . /
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 2, 3, 4, 3, 4, //  0..9 : ; < = > ?
    5, 4, 4, 4, 4, 3, 3, 4, 4, 3, 4, 4, 3, 5, 4, 4, //  @ A..O
    4, 4, 4, 4, 4, 4, 4, 5, 4, 4, 4, 2, 3, 2, 4, 4, //  P..Z [ \ ] ^ _
    2, 4, 4, 4, 4, 4, 3, 4, 4, 2, 2, 4, 2, 5, 4, 4, //  ` a..o
    4, 4, 3, 4, 3, 4, 4, 5, 4, 4, 4, 3, 1, 3, 5, 4, //  p..z { | } ~ degree
};
static_assert(std::size(kGlyphWidths) == kGlyphCount, "one width per glyph cell");

// The cell that draws `ch`: printable ASCII and the degree sign; every other
// byte (control characters, 127, the rest of 128..255) is drawn as a space.
constexpr int glyphIndex(char ch) {
    const auto code = static_cast<unsigned char>(ch);
    if (code >= 32 && code <= 126) {
        return code - 32;
    }
    return code == kDegreeSign ? kDegreeCell : 0;
}

// Pixels the text covers: each glyph's width plus its spacing column, less
// the last spacing column. The empty text gives -1.
constexpr int textWidth(const char* text) {
    int width = -1;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        width += kGlyphWidths[glyphIndex(*p)] + 1;
    }
    return width;
}
