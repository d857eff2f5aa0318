// A small floating-point RGB canvas with antialiased shapes, for the editor's
// artwork. Shapes are rasterised by point sampling each pixel on a fixed 8 x 8
// grid, so every run gives the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
};

Colour mix(const Colour& a, const Colour& b, double t);
Colour hex(std::uint32_t rgb);

class Canvas {
public:
    Canvas(int width, int height, Colour fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    const Colour& at(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
    void set(int x, int y, const Colour& c);
    // Lays `c` over the pixel with opacity `alpha` (0..1); outside: nothing.
    void blend(int x, int y, const Colour& c, double alpha);

    // Covers, with `colourAt` and opacity `alpha`, every pixel part for which
    // `inside(x, y)` holds (x, y in pixel units; pixel (i, j) spans i..i+1).
    void fillShape(const std::function<bool(double, double)>& inside,
                   const std::function<Colour(double, double)>& colourAt, double alpha = 1.0);
    void fillShape(const std::function<bool(double, double)>& inside, const Colour& colour,
                   double alpha = 1.0);

    void fillRect(int x0, int y0, int x1, int y1, const Colour& c); // x1, y1 exclusive
    // Copies `source` with its top left corner at (x, y).
    void paste(const Canvas& source, int x, int y);

    // 8-bit RGB rows, top to bottom.
    std::vector<std::uint8_t> rgb() const;

private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

// Shape predicates, in pixel units.
bool inDisc(double x, double y, double cx, double cy, double r);
bool inRing(double x, double y, double cx, double cy, double r0, double r1);
// A line from (x0, y0) to (x1, y1) with round ends, `width` thick.
bool inStroke(double x, double y, double x0, double y0, double x1, double y1, double width);
// An arc of a circle, `width` thick, from angle a0 to a1 in degrees clockwise
// from straight up.
bool inArc(double x, double y, double cx, double cy, double r, double width, double a0, double a1);
bool inRoundedRect(double x, double y, double x0, double y0, double x1, double y1, double radius);

// The point at `radius` from (cx, cy) at `degrees` clockwise from straight up.
void polar(double cx, double cy, double radius, double degrees, double& x, double& y);
