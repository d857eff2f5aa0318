// The editor's bitmaps and icon, each made by one function from the shared
// palette and the layout tables.
#pragma once

#include "Canvas.h"

#include <vector>

Canvas makeReadoutFont();       // 768 x 8
Canvas makeAboutFont();         // 768 x 8
Canvas makeKnobStrip();         // 26 x 5068
Canvas makeModeStrip();         // 44 x 50
Canvas makePanel();             // 207 x 124
Canvas makeReadoutBackground(); // 50 x 8
Canvas makeAbout();             // 207 x 124

// The icon at `size` pixels square, with its opacity per pixel.
Canvas makeIcon(int size, std::vector<double>& alpha);
