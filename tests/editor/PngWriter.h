// Writes 8-bit RGB images as PNG files (stored, uncompressed deflate blocks),
// so a person can look at what the editor paints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
