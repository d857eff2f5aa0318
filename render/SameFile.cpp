#include "render/SameFile.h"

#include <sys/stat.h>

bool sameFile(const std::string& a, const std::string& b) {
    // stat() follows symbolic links, so a link and its target compare equal.
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
