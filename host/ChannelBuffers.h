// Planar audio buffers for a plug-in's pins and the pointer array a host
// passes to the audio calls: as many channels as the effect record declares.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

struct ChannelBuffers {
    ChannelBuffers(int count, int32_t frames, float fill = 0.0f)
        : storage(static_cast<size_t>(count), std::vector<float>(frames, fill)) {
        for (auto& channel : storage) {
            pointers.push_back(channel.data());
        }
    }
    // Null for a plug-in without channels on this side.
    float** data() { return pointers.empty() ? nullptr : pointers.data(); }
    void clear(int32_t frames) {
        for (auto& channel : storage) {
            std::fill_n(channel.begin(), frames, 0.0f);
        }
    }
    std::vector<std::vector<float>> storage;
    std::vector<float*> pointers;
};
