// Fuzz targets over the exported interface. Each takes one input and returns 0; a broken
// invariant aborts. The libFuzzer entry points and the regression replay test call them.
#pragma once

#include <cstddef>
#include <cstdint>

// Loads the input as a profile image, reads every tag through the getters that apply, and
// checks that serialising is idempotent (image 2 == image 3).
int TonixFuzzProfile(const uint8_t* data, size_t size);
// Applies a short sequence of setter calls decoded from the input to a seed profile, then
// serialises and reloads it: a profile that serialised must load again.
int TonixFuzzEdit(const uint8_t* data, size_t size);
// Writes the input to a file, summarises it, and calls every getter with small and exact
// buffers.
int TonixFuzzSummary(const uint8_t* data, size_t size);
// Builds transforms from the input, read as a profile, to and from the built-in sRGB and Lab
// profiles in every intent, with and without black-point compensation, and converts a few
// pixels of each sample type through those that are made.
int TonixFuzzTransform(const uint8_t* data, size_t size);
