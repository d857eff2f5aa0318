// How a file's channels reach a plug-in's inputs, and a plug-in's outputs a
// file: the file is mono or stereo, the plug-in has any number of pins.
//   mono file    -> inputs 1 and 2 both get it
//   stereo file  -> left to input 1, right to input 2; a one-input plug-in
//                   gets their mean
//   any further input gets silence; every output becomes a file channel.
#pragma once

#include <cstdint>

// `interleaved` holds `frames` frames of `fileChannels` (1 or 2) channels.
void spreadToInputs(const float* interleaved, int fileChannels, int32_t frames,
                    float* const* inputs, int inputCount);

// The plug-in's output channels into one interleaved block.
void interleave(const float* const* channels, int channelCount, int32_t frames, float* interleaved);
