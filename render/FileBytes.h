// Whole small binary files: state chunks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The bytes of `path`; a runtime Failure naming it as `what` when it cannot
// be read. Files over 16 MiB are refused: no plug-in state is that large, and
// a mistyped path to a sound file should not be loaded whole.
std::vector<unsigned char> readBytes(const std::string& path, const std::string& what);

// Writes `bytes` to a new file at `path`; messages name `shownName`.
void writeBytes(const std::string& path, const std::string& shownName,
                const std::vector<unsigned char>& bytes);
