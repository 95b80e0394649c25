// The libFuzzer entry point; TONIX_FUZZ_TARGET names the target this binary runs.
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return TONIX_FUZZ_TARGET(data, size); }
