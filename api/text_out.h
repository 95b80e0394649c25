// The text getters of every family, written once: a getter copies a text made on demand into
// the caller's buffer, its size query tells how many bytes that takes. Both make the same text
// from the same state, so the size a query tells is the size the getter writes.
//
// A producer `produce(text)` makes the text and returns TONIX_OK, or the call's code when it
// cannot (an unknown handle, no such tag). It runs guarded: an exception gives
// TONIX_ERR_FAILED.
#pragma once

#include <climits>
#include <cstring>
#include <string>

#include "api/registry.h"

namespace tonix_api {

// A producer that runs `lookup(profile, text)` on the profile under `h`, holding its lock.
template <class Lookup>
auto TonixProfileText(int h, Lookup lookup) {
  return [h, lookup](std::string& text) -> int {
    return WithProfile(h, [&](CPxlProfile& profile) -> int { return lookup(profile, text); });
  };
}

// The getter with a buffer of `size` bytes: TONIX_ERR_FAILED for a null `out` or a negative
// size (checked before anything else), the producer's code, TONIX_ERR_SMALL_BUFFER when the
// text and its 0 byte do not fit; else it copies both and then runs `done(text)`.
template <class Produce, class Done>
int TonixCopyText(Produce&& produce, char* out, int size, Done&& done) {
  if (out == nullptr || size < 0) return TONIX_ERR_FAILED;
  return TonixGuard([&]() -> int {
    std::string text;
    if (int rc = produce(text)) return rc;
    if (text.size() >= static_cast<size_t>(size)) return TONIX_ERR_SMALL_BUFFER;
    std::memcpy(out, text.c_str(), text.size() + 1);
    done(text);
    return TONIX_OK;
  });
}

template <class Produce>
int TonixCopyText(Produce&& produce, char* out, int size) {
  return TonixCopyText(produce, out, size, [](const std::string&) {});
}

// The getter whose caller sized `out` with the size query: the producer's code, and on
// TONIX_OK the text and its 0 byte. A null `out` receives nothing.
template <class Produce>
int TonixWriteText(Produce&& produce, char* out) {
  return TonixGuard([&]() -> int {
    std::string text;
    const int rc = produce(text);
    if (rc == TONIX_OK && out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
    return rc;
  });
}

// The size query: TONIX_ERR_FAILED for a null `bytes` (checked before anything else), the
// producer's code, TONIX_ERR_FAILED for a text whose size an int does not hold; else the size
// of the text and its 0 byte.
template <class Produce>
int TonixMeasureText(Produce&& produce, int* bytes) {
  if (bytes == nullptr) return TONIX_ERR_FAILED;
  return TonixGuard([&]() -> int {
    std::string text;
    if (int rc = produce(text)) return rc;
    if (text.size() >= static_cast<size_t>(INT_MAX)) return TONIX_ERR_FAILED;
    *bytes = static_cast<int>(text.size() + 1);
    return TONIX_OK;
  });
}

}  // namespace tonix_api
