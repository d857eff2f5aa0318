// The two font strips. Both carry the same glyph designs in the same cells;
// the readout face is drawn pixel for pixel in amber on the display colours,
// the about face slanted and antialiased on the about field.
#include "Artwork.h"
#include "Glyphs.h"
#include "Palette.h"

#include "editor/GlyphMetrics.h"

#include <algorithm>
#include <cmath>

Canvas makeReadoutFont() {
    Canvas strip(kFontStripWidth, kGlyphHeight);
    for (int y = 0; y < kGlyphHeight; ++y) {
        for (int x = 0; x < kFontStripWidth; ++x) {
            strip.set(x, y, palette::displayRow(y));
        }
    }
    for (int cell = 0; cell < kGlyphCount; ++cell) {
        for (int y = 0; y < kGlyphHeight; ++y) {
            for (int x = 0; x < kGlyphWidths[cell]; ++x) {
                if (glyphInk(cell, x, y)) {
                    strip.set(cell * kGlyphCellWidth + x, y, palette::kDisplayText);
                }
            }
        }
    }
    return strip;
}

// The slant: the glyph's pixels are treated as unit squares, sheared so the
// top row leans kSlant pixels right of the bottom one, and narrowed by the
// same amount so the slanted glyph still fits its width (the spacing column
// stays clean). Each output pixel takes the covered fraction of its 8 x 8
// sample points; strokes are widened a little so the narrowing does not thin
// them.
Canvas makeAboutFont() {
    constexpr double kSlant = 0.85;
    constexpr double kWiden = 0.12;
    constexpr int kSamples = 8;
    Canvas strip(kFontStripWidth, kGlyphHeight, palette::kAboutField);
    for (int cell = 0; cell < kGlyphCount; ++cell) {
        const int w = kGlyphWidths[cell];
        const double squeeze = w / (w - kSlant * (w > 1 ? 1.0 : 0.0));
        for (int y = 0; y < kGlyphHeight; ++y) {
            for (int x = 0; x < w; ++x) {
                int hits = 0;
                for (int j = 0; j < kSamples; ++j) {
                    const double sy = y + (j + 0.5) / kSamples;
                    const double lean = w > 1 ? kSlant * (kGlyphHeight - sy) / kGlyphHeight : 0.0;
                    for (int i = 0; i < kSamples; ++i) {
                        const double sx = x + (i + 0.5) / kSamples;
                        const double gx = (sx - lean) * squeeze;
                        bool ink = false;
                        for (double d : {-kWiden, 0.0, kWiden}) {
                            const double px = gx + d;
                            if (px >= 0 && px < w && glyphInk(cell, int(std::floor(px)), int(sy))) {
                                ink = true;
                            }
                        }
                        hits += ink ? 1 : 0;
                    }
                }
                if (hits > 0) {
                    // Boosted, so a stroke narrowed to two thirds of a pixel still reads
                    // as full ink and only the slanted edges stay soft.
                    double coverage = std::min(1.0, 1.6 * hits / double(kSamples * kSamples));
                    strip.blend(cell * kGlyphCellWidth + x, y, palette::kAboutText, coverage);
                }
            }
        }
    }
    return strip;
}
