// Pieces of Turtle text for the bundle generator: literals that parse back to
// exactly the float the plug-in will see, escaped strings, URI-safe names.
#pragma once

#include <string>

// The shortest decimal that reads back as the same single-precision value,
// always with a point or an exponent so that Turtle reads a number with a
// fraction (22.6245, -50.0, 1e-08).
std::string turtleNumber(double value);

// A quoted Turtle string: quotes, backslashes and control characters escaped;
// other bytes (UTF-8) as they are.
std::string turtleString(const std::string& text);

// A name for a URI: lower-case letters and digits, runs of anything else one
// hyphen, none at either end ("Tempo Eighths" gives "tempo-eighths").
std::string uriName(const std::string& text);
