// quarn-lv2-bundle FOLDER BINARY: writes manifest.ttl, quarn.ttl and
// presets.ttl into the bundle folder FOLDER, whose shared object is named
// BINARY. Run by the build; fails (status 1, reasons on stderr) when a file
// cannot be written or the preset table cannot be turned into presets.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "lv2/BundleTurtle.h"

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(stderr, "quarn-lv2-bundle: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quarn-lv2-bundle FOLDER BINARY\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::string> problems;
    const std::string presets = presetsTurtle(problems);
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "quarn-lv2-bundle: %s\n", problem.c_str());
    }
    if (!problems.empty()) {
        return 1;
    }
    const bool written = writeFile(folder + "/manifest.ttl", manifestTurtle(argv[2])) &&
                         writeFile(folder + "/quarn.ttl", pluginTurtle()) &&
                         writeFile(folder + "/presets.ttl", presets);
    return written ? 0 : 1;
}
