// The factory presets as program files: one .fxp per row of the table, in
// the form a host saves for Quarn (the 56-byte chunk, 'FPCh').
#pragma once

#include <string>
#include <vector>

struct PresetFileImage {
    std::string fileName; // "lush-chorus.fxp"
    std::vector<unsigned char> bytes;
};

// Every factory preset's file, in table order.
std::vector<PresetFileImage> factoryPresetFiles();
