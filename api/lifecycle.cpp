// Registry and lifecycle: create, open, serialise, save and close profiles by handle.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/registry.h"
#include "api/reports.h"
#include "core/version.h"

using namespace tonix_api;

namespace {

// Major, minor and patch number in one word: 0xMMmmpppp.
constexpr int kLibVersion = (TONIX_VERSION_MAJOR << 24) | (TONIX_VERSION_MINOR << 16) | TONIX_VERSION_PATCH;

// The handle registry: the registered entries by handle, the next handle to issue, and the
// lock that guards both. Handles are issued in increasing order, so appending keeps the
// entries sorted; a closed handle leaves an empty slot, and the slots are compacted once
// half of them are empty. Opening and closing a profile thus allocates nothing here, and a
// look-up is a binary search.
struct TonixRegistry {
  using Slot = std::pair<int, std::shared_ptr<TonixEntry>>;
  std::mutex lock;
  std::vector<Slot> slots;
  size_t empty = 0;
  int next = 1;

  std::vector<Slot>::iterator Find(int handle) {
    auto it =
        std::lower_bound(slots.begin(), slots.end(), handle, [](const Slot& slot, int h) { return slot.first < h; });
    return it != slots.end() && it->first == handle && it->second ? it : slots.end();
  }
};

TonixRegistry& Registry() {
  static TonixRegistry g_tonixMap;
  return g_tonixMap;
}

// Registers `profile` under the next handle and stores it in `*handle`. Fails (and leaves
// the caller owning nothing: the profile is destroyed) when the numbering is exhausted.
bool Register(std::unique_ptr<CPxlProfile> profile, int* handle) {
  auto entry = std::make_shared<TonixEntry>();
  entry->profile = std::move(profile);
  TonixRegistry& registry = Registry();
  std::lock_guard<std::mutex> held(registry.lock);
  if (registry.next == INT_MAX) return false;
  registry.slots.emplace_back(registry.next, std::move(entry));
  *handle = registry.next++;
  return true;
}

}  // namespace

std::shared_ptr<TonixEntry> tonix_api::TonixFindEntry(int handle) {
  TonixRegistry& registry = Registry();
  std::lock_guard<std::mutex> held(registry.lock);
  auto it = registry.Find(handle);
  return it == registry.slots.end() ? nullptr : it->second;
}

extern "C" {

TONIX_API int TonixLibVersion(void) { return kLibVersion; }

TONIX_API int TonixCreate(int* handle) {
  return TonixGuard([&] {
    if (handle == nullptr) return TONIX_ERR_FAILED;
    std::unique_ptr<CPxlProfile> profile(new CPxlProfile);
    profile->InitHeader();
    return Register(std::move(profile), handle) ? TONIX_OK : TONIX_ERR_FAILED;
  });
}

TONIX_API int TonixCreateWithBytes(unsigned char* data, int size, int* handle) {
  return TonixGuard([&] {
    if (handle == nullptr) return TONIX_ERR_FAILED;
    // The handle is issued whatever the bytes hold; a profile that does not read stays
    // registered, empty. It is read before it is registered, so no other thread meets it
    // half read.
    std::unique_ptr<CPxlProfile> profile(new CPxlProfile);
    const bool bytes = data != nullptr && size >= 0;
    // A read replaces the whole header, so only a profile without bytes needs the default.
    if (!bytes) profile->InitHeader();
    bool read = false;
    if (bytes) {
      CPxlMemIO stream;
      stream.Attach(data, static_cast<unsigned>(size), false);
      read = profile->Read(&stream);
    }
    if (read) {
      TonixClearFailure();
    } else if (bytes) {
      TonixNoteReadFailure(profile->ReadFailure());
    } else {
      TonixNoteFailure(data == nullptr ? "no image: the data pointer is null" : "no image: the length is negative");
    }
    if (!Register(std::move(profile), handle)) return TONIX_ERR_FAILED;
    return read ? TONIX_OK : TONIX_ERR_FAILED;
  });
}

TONIX_API int TonixOpen(const char* path, int* handle) {
  return TonixGuard([&] {
    if (path == nullptr || handle == nullptr) return TONIX_ERR_FAILED;
    icFinding why;
    std::unique_ptr<CPxlProfile> profile(ReadPxlProfile(path, &why));
    if (!profile) {
      TonixNoteReadFailure(why);
      return TONIX_ERR_FAILED;
    }
    TonixClearFailure();
    return Register(std::move(profile), handle) ? TONIX_OK : TONIX_ERR_FAILED;
  });
}

TONIX_API int TonixSave(int handle, const char* path) {
  if (path == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(handle, [&](CPxlProfile& profile) {
    icFinding why;
    const bool saved = SavePxlProfile(path, &profile, &why);
    TonixNoteWriteFailure(why);
    return saved ? TONIX_OK : TONIX_ERR_FAILED;
  });
}

TONIX_API int TonixGetBytes(int handle, unsigned char* buffer, int size) {
  return WithProfile(handle, [&](CPxlProfile& profile) {
    if (buffer == nullptr || size < 0) return TONIX_ERR_FAILED;
    // The image is sized in full first: the size field and the directory then describe the
    // whole image, and a buffer too small for it is left untouched. One large enough receives
    // the image directly.
    size_t length = 0;
    icFinding why;
    const icSerialized done = SerializePxlProfileInto(&profile, buffer, static_cast<size_t>(size), length, &why);
    TonixNoteWriteFailure(why);
    return done == icSerialized::kWritten ? TONIX_OK : TONIX_ERR_FAILED;
  });
}

// A closed profile is destroyed once the last call that holds it ends, outside the
// registry's lock.
TONIX_API int TonixClose(int handle) {
  return TonixGuard([&] {
    std::shared_ptr<TonixEntry> doomed;
    TonixRegistry& registry = Registry();
    std::lock_guard<std::mutex> held(registry.lock);
    auto it = registry.Find(handle);
    if (it == registry.slots.end()) return TONIX_ERR_HANDLE;
    doomed = std::move(it->second);
    if (++registry.empty > registry.slots.size() / 2) {
      registry.slots.erase(std::remove_if(registry.slots.begin(), registry.slots.end(),
                                          [](const TonixRegistry::Slot& slot) { return !slot.second; }),
                           registry.slots.end());
      registry.empty = 0;
    }
    return TONIX_OK;
  });
}

TONIX_API int TonixAllClose(void) {
  return TonixGuard([&] {
    std::vector<TonixRegistry::Slot> doomed;
    TonixRegistry& registry = Registry();
    std::lock_guard<std::mutex> held(registry.lock);
    doomed.swap(registry.slots);
    registry.empty = 0;
    registry.next = 1;
    return TONIX_OK;
  });
}

}  // extern "C"
