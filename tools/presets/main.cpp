// quarn_presets: writes the factory presets (params/FactoryPresets.cpp) as
// .fxp files, or checks that a folder holds exactly those files.
//   quarn_presets DIR           write DIR/<name>.fxp for every preset
//   quarn_presets --check DIR   exit 1, naming each difference, unless DIR
//                               holds exactly the files the table gives
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tools/presets/PresetFiles.h"

namespace {

std::vector<unsigned char> readFile(const std::string& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

int check(const std::string& folder) {
    int differences = 0;
    std::set<std::string> expected;
    for (const PresetFileImage& image : factoryPresetFiles()) {
        expected.insert(image.fileName);
        bool found = false;
        const std::vector<unsigned char> bytes = readFile(folder + "/" + image.fileName, found);
        if (!found) {
            std::fprintf(stderr, "missing: %s\n", image.fileName.c_str());
            ++differences;
        } else if (bytes != image.bytes) {
            std::fprintf(stderr, "differs from the table: %s\n", image.fileName.c_str());
            ++differences;
        }
    }
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            const bool preset = name.size() > 4 && name.compare(name.size() - 4, 4, ".fxp") == 0;
            if (preset && expected.count(name) == 0) {
                std::fprintf(stderr, "not in the table: %s\n", name.c_str());
                ++differences;
            }
        }
        closedir(dir);
    }
    if (differences > 0) {
        std::fprintf(stderr,
                     "%s differs from the factory preset table; regenerate with "
                     "cmake --build build/linux --target presets\n",
                     folder.c_str());
        return 1;
    }
    std::printf("%s: all %zu factory presets as generated\n", folder.c_str(), expected.size());
    return 0;
}

int write(const std::string& folder) {
    for (const PresetFileImage& image : factoryPresetFiles()) {
        const std::string path = folder + "/" + image.fileName;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.bytes.data()),
                  static_cast<std::streamsize>(image.bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "quarn_presets: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--check") {
        return check(argv[2]);
    }
    if (argc == 2) {
        return write(argv[1]);
    }
    std::fprintf(stderr, "usage: quarn_presets DIR | quarn_presets --check DIR\n");
    return 2;
}
