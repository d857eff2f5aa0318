// The "Quarn" brand lettering: a geometric lower-case face built from strokes
// and arcs (the Q a full circle with a tail), drawn antialiased at any size.
#pragma once

#include "Canvas.h"

// Draws the word with its left edge at x and its baseline at `baseline`;
// `xHeight` is the height of the lower-case letters, `stroke` the line width.
// Answers the width drawn.
double drawBrand(Canvas& canvas, double x, double baseline, double xHeight, double stroke,
                 const Colour& colour, double alpha = 1.0);
double brandWidth(double xHeight, double stroke);
