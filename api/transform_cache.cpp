// The cache of recently made transforms and the profile digests that key it.
#include "api/transform_cache.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <list>
#include <mutex>
#include <utility>

#include "core/profile.h"

using namespace tonix_api;

namespace {

static_assert(std::tuple_size<TonixContentDigest>::value == SHA256_DIGEST_SIZE, "a digest holds SHA-256");

// The parts of a profile that laying out its image sets: the size field, the identifier and
// each tag's offset and size. Taken before a digest is made and put back after it, so that a
// transform made from a profile changes nothing another call reads from it.
class LayoutFields {
 public:
  explicit LayoutFields(CPxlProfile& profile)
      : profile_(profile), size_(profile.m_Header.size), id_(profile.m_Header.profileID) {
    places_.reserve(profile.m_Tags.size());
    for (const PxlTagEntry& entry : profile.m_Tags) places_.emplace_back(entry.offset, entry.size);
  }
  ~LayoutFields() {
    profile_.m_Header.size = size_;
    profile_.m_Header.profileID = id_;
    // Laying out adds and removes no tag, so the entries are those taken.
    auto place = places_.begin();
    for (PxlTagEntry& entry : profile_.m_Tags) {
      if (place == places_.end()) break;
      entry.offset = place->first;
      entry.size = place->second;
      ++place;
    }
  }
  LayoutFields(const LayoutFields&) = delete;
  LayoutFields& operator=(const LayoutFields&) = delete;

 private:
  CPxlProfile& profile_;
  icUInt32Number size_;
  icProfileID id_;
  std::vector<std::pair<icUInt32Number, icUInt32Number>> places_;
};

// One cached transform and what it was made from.
struct Cached {
  TonixTransformKey key;
  std::shared_ptr<const TonixTransformEntry> entry;
};

// The cached transforms, the most recently used first, and the lock that guards them. The lock
// is never held while a transform is built or destroyed.
struct Cache {
  std::mutex lock;
  std::list<Cached> recent;

  std::list<Cached>::iterator Locate(const TonixTransformKey& key) {
    return std::find_if(recent.begin(), recent.end(), [&](const Cached& cached) { return cached.key == key; });
  }
};

Cache& TheCache() {
  static Cache g_cache;
  return g_cache;
}

}  // namespace

bool tonix_api::TonixDigestProfile(TonixEntry& entry, TonixContentDigest& digest) {
  if (!entry.digestCurrent) {
    if (!entry.profile) return false;
    std::vector<unsigned char> image;
    {
      LayoutFields kept(*entry.profile);
      if (!SerializePxlProfile(entry.profile.get(), image)) return false;
    }
    sha256_ctx sha;
    sha256_init(&sha);
    sha256_update(&sha, image.size(), image.data());
    sha256_digest(&sha, SHA256_DIGEST_SIZE, entry.digest.data());
    entry.digestCurrent = true;
  }
  digest = entry.digest;
  return true;
}

std::shared_ptr<const TonixTransformEntry> tonix_api::TonixCachedTransform(const TonixTransformKey& key) {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> held(cache.lock);
  auto found = cache.Locate(key);
  return found == cache.recent.end() ? nullptr : found->entry;
}

void tonix_api::TonixRememberTransform(const TonixTransformKey& key,
                                       std::shared_ptr<const TonixTransformEntry> entry) {
  // A cache that cannot take a new key (memory ran out) keeps what it has: the transform it
  // was asked to remember is already made and registered.
  std::list<Cached> fresh;  // like `evicted`, destroyed after the lock is let go
  try {
    fresh.push_back(Cached{key, std::move(entry)});
  } catch (...) {
    return;
  }
  std::list<Cached> evicted;  // destroyed after the lock is let go
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> held(cache.lock);
  auto found = cache.Locate(key);
  if (found != cache.recent.end()) {
    cache.recent.splice(cache.recent.begin(), cache.recent, found);
    return;
  }
  cache.recent.splice(cache.recent.begin(), fresh);
  if (cache.recent.size() > kTonixCachedTransforms) {
    evicted.splice(evicted.begin(), cache.recent, std::prev(cache.recent.end()));
  }
}

void tonix_api::TonixForgetTransforms() {
  std::list<Cached> evicted;
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> held(cache.lock);
  evicted.swap(cache.recent);
}
