// Whether an output would overwrite an input: the same file however the path
// is spelled ("./in.wav", "../x/in.wav", a symbolic link, a hard link).
#pragma once

#include <string>

// True when both paths exist and are one file (same device and inode).
bool sameFile(const std::string& a, const std::string& b);
