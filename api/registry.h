// The handle registry shared by every exported function that names a profile.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <new>

#include "tonix.h"
#include "api/handle_table.h"
#include "core/profile.h"

// Everything the exported functions share lives in this namespace: a reader tells an internal
// helper from an exported function by the qualifier, whatever its name.
namespace tonix_api {

// A SHA-256 digest of a profile's image.
using TonixContentDigest = std::array<unsigned char, 32>;

// A registered profile with the lock that serialises the calls on it. The registry holds one
// reference; every call working on the profile holds another, so a profile closed while a
// call on another thread uses it lives until that call ends. The lock is recursive: the
// builder's calls run the profile's other exported calls while they hold it.
struct TonixEntry {
  std::recursive_mutex lock;
  std::unique_ptr<CPxlProfile> profile;
  // The digest of the image the profile would save, made when a transform is made from it
  // (api/transform_cache.h), and whether it still holds. Every call that locks the profile to
  // work on it may change it, so each one marks the digest stale; the transform create path,
  // which only reads the profile, does not. Both are guarded by `lock`.
  TonixContentDigest digest{};
  bool digestCurrent = false;

  // Locks the profile for a call that may change it.
  void LockToChange() {
    lock.lock();
    digestCurrent = false;
  }
};

// The entry registered under `handle`, or null (also for 0 and negative handles). Safe from
// any thread; the caller locks the entry before using its profile.
std::shared_ptr<TonixEntry> TonixFindEntry(int handle);

// Registers `profile` under the next profile handle and stores that in `*handle`. Fails (and
// leaves the caller owning nothing: the profile is destroyed) when the numbering is exhausted.
bool TonixRegisterProfile(std::unique_ptr<CPxlProfile> profile, int* handle);

// Runs the body of an exported function so that no exception reaches the caller: an
// allocation failure, or any other exception from the inner layer, becomes TONIX_ERR_FAILED.
template <class Body>
int TonixGuard(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return TONIX_ERR_FAILED;
  }
}

// Holds the profile of `handle` and its lock for as long as it lives; `profile` is null for
// an unknown handle. Exported calls that make several calls of their own on one profile
// hold one for the whole call, so no other thread sees the profile halfway. The profile's
// digest counts as stale from then on.
class TonixProfileLock {
 public:
  explicit TonixProfileLock(int handle) : entry_(TonixFindEntry(handle)) {
    if (entry_) entry_->LockToChange();
  }
  ~TonixProfileLock() {
    if (entry_) entry_->lock.unlock();
  }
  TonixProfileLock(const TonixProfileLock&) = delete;
  TonixProfileLock& operator=(const TonixProfileLock&) = delete;

  CPxlProfile* profile() const { return entry_ ? entry_->profile.get() : nullptr; }

 private:
  std::shared_ptr<TonixEntry> entry_;
};

// Looks up the profile and runs `body(profile)` guarded, holding the profile's lock; an
// unknown handle gives TONIX_ERR_HANDLE. Pointer arguments that are checked before the
// handle are checked by the caller before this.
template <class Body>
int WithProfile(int h, Body&& body) noexcept {
  return TonixGuard([&]() -> int {
    TonixProfileLock held(h);
    if (held.profile() == nullptr) return TONIX_ERR_HANDLE;
    return body(*held.profile());
  });
}

// `found` (may be null) if it is of class `Tag` and carries its type signature, else null.
template <class Tag>
Tag* TonixTagAs(CPxlTag* found) {
  if (found == nullptr || found->GetType() != Tag::kType) return nullptr;
  return dynamic_cast<Tag*>(found);
}

// The tag under `sig` if it is of class `Tag` and carries its type signature, else null.
template <class Tag>
Tag* TonixFindTag(CPxlProfile& profile, icTagSignature sig) {
  return TonixTagAs<Tag>(profile.FindTag(sig));
}

// The tag under `sig` as class `Tag` into `tag`, found once: TONIX_OK, TONIX_ERR_NO_TAG when
// there is no tag, `wrongType` when it is of another type.
template <class Tag>
int TonixFindTagAs(CPxlProfile& profile, icTagSignature sig, Tag*& tag, int wrongType = TONIX_ERR_TAG_TYPE) {
  CPxlTag* found = profile.FindTag(sig);
  if (found == nullptr) return TONIX_ERR_NO_TAG;
  tag = TonixTagAs<Tag>(found);
  return tag != nullptr ? TONIX_OK : wrongType;
}

// The same tag, made the signature's own for an edit in place: when other signatures share
// it, `sig` gets a copy first, so they keep reading what they read. Ask for it only once
// the edit is sure to happen, so that a call that changes nothing keeps shared bodies shared.
template <class Tag>
Tag* TonixEditTag(CPxlProfile& profile, icTagSignature sig) {
  if (TonixFindTag<Tag>(profile, sig) == nullptr) return nullptr;
  return dynamic_cast<Tag*>(profile.FindTagToEdit(sig));
}

// Replaces the tag under `sig` with `tag`: the old entry is deleted, the new one appended at
// the end of the directory (so a replaced tag moves to the end of the next saved tag
// table). The profile owns `tag` on success; on failure (memory ran out) it is destroyed and
// the profile keeps the old tag.
inline int TonixReplaceTag(CPxlProfile& profile, icTagSignature sig, std::unique_ptr<CPxlTag> tag) {
  if (!profile.ReplaceTag(sig, tag.get())) return TONIX_ERR_FAILED;
  tag.release();
  return TONIX_OK;
}

}  // namespace tonix_api
