// The cache of recently made transforms: a transform made again from the same profiles, intent,
// flags and formats shares the entry made the first time instead of building the chain again.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "api/registry.h"
#include "api/transform_entry.h"

namespace tonix_api {

// The most transforms the cache keeps; the one used longest ago goes first.
constexpr size_t kTonixCachedTransforms = 32;

// What a transform is made from: its profiles' contents in chain order (the digests of the
// images they would save), the intent, the flags and the two format words.
struct TonixTransformKey {
  std::vector<TonixContentDigest> profiles;
  int intent = 0;
  unsigned flags = 0;
  unsigned inputFormat = 0;
  unsigned outputFormat = 0;

  bool operator==(const TonixTransformKey& other) const {
    return intent == other.intent && flags == other.flags && inputFormat == other.inputFormat &&
           outputFormat == other.outputFormat && profiles == other.profiles;
  }
};

// The digest of the image `entry`'s profile would save, into `digest`; made once, and again
// only after a call that may have changed the profile. The caller holds the entry's lock. The
// profile is left as it was (laying out an image sets its size field, identifier and tag
// offsets; they are put back). False when the profile cannot be serialised.
bool TonixDigestProfile(TonixEntry& entry, TonixContentDigest& digest);

// The cached transform made from `key`, or null. Safe from any thread.
std::shared_ptr<const TonixTransformEntry> TonixCachedTransform(const TonixTransformKey& key);

// Records that `entry` was made from `key`, as the most recently used: a key already cached
// keeps its entry and only moves to the front; a new one pushes the least recently used out
// once the cache is full. Safe from any thread.
void TonixRememberTransform(const TonixTransformKey& key, std::shared_ptr<const TonixTransformEntry> entry);

// Empties the cache. Transforms open under a handle keep their entries.
void TonixForgetTransforms();

}  // namespace tonix_api
