#include "editor/BitmapFont.h"

#include "editor/BitmapSlots.h"
#include "editor/BitmapSource.h"

void drawText(std::int16_t x, std::int16_t y, const char* text, int font, HDC dc) {
    if (text == nullptr || *text == '\0' || font < 0 || font >= kStripBitmapCount) {
        return;
    }
    const BitmapSource strip(dc, gStripBitmaps[font].handle);
    int left = x;
    for (const char* p = text; *p != '\0'; ++p) {
        const int cell = glyphIndex(*p);
        const int advance = kGlyphWidths[cell] + 1;
        strip.copyTo(dc, left, y, advance, kGlyphHeight, cell * kGlyphCellWidth, 0);
        left += advance;
    }
}

void drawTextCentred(int x, int y, int width, int height, const char* text, int font, HDC dc) {
    // C++ division truncates toward zero: a 53-pixel text in a 50-pixel box
    // starts at (50 - 53) / 2 = -1.
    drawText(static_cast<std::int16_t>(x + (width - textWidth(text)) / 2),
             static_cast<std::int16_t>(y + (height - kGlyphHeight) / 2), text, font, dc);
}
