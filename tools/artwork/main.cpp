// Writes the editor's bitmaps and icon into the given folder (normally
// editor/resources). The output depends on nothing but this program, so a
// rerun rewrites the committed files byte for byte.
//   quarn_artwork <folder>
#include "Artwork.h"
#include "Glyphs.h"
#include "ImageFiles.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resource folder>\n", argv[0]);
        return 2;
    }
    if (!checkGlyphs()) {
        return 1;
    }
    const std::string dir = argv[1];
    struct Output {
        const char* name;
        Canvas (*make)();
    };
    const Output outputs[] = {
        {"readout_font.bmp", makeReadoutFont},
        {"panel.bmp", makePanel},
        {"knob.bmp", makeKnobStrip},
        {"readout.bmp", makeReadoutBackground},
        {"about.bmp", makeAbout},
        {"about_font.bmp", makeAboutFont},
        {"mode.bmp", makeModeStrip},
    };
    for (const Output& o : outputs) {
        if (!writeBmp(dir + "/" + o.name, o.make())) {
            return 1;
        }
        std::printf("wrote %s/%s\n", dir.c_str(), o.name);
    }
    std::vector<double> alpha32, alpha16;
    const Canvas icon32 = makeIcon(32, alpha32);
    const Canvas icon16 = makeIcon(16, alpha16);
    if (!writeIco(dir + "/quarn.ico",
                  {{&icon32, &alpha32, 4}, {&icon32, &alpha32, 8}, {&icon16, &alpha16, 4}})) {
        return 1;
    }
    std::printf("wrote %s/quarn.ico\n", dir.c_str());
    return 0;
}
