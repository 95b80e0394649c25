// Copying a tag from one open profile to another (or to another signature of the same one).
#include <memory>
#include <mutex>
#include <vector>

#include "api/registry.h"
#include "core/signatures.h"

namespace tonix_api {
namespace {

// True when a tag of `type` may stand under `sig` in a profile of `version` (the header's
// field): the signature's list for the version's major number, or any type for a signature
// the format does not name (a private tag).
bool TypeAllowed(icTagSignature sig, icTagTypeSignature type, icUInt32Number version) {
  const icTagSigInfo* row = icFindTagSig(sig);
  if (row == nullptr) return true;
  return icTypeInSet((version >> 24) >= 4 ? row->v4Types : row->v2Types, type);
}

// A new object holding what `tag` would write, read back through the factory: it shares
// nothing with `tag`. Null when the body cannot be written or read again.
std::unique_ptr<CPxlTag> Duplicate(CPxlTag& tag) {
  CPxlGrowIO out;
  if (!tag.Write(&out)) return nullptr;
  std::vector<unsigned char> body = out.Take();
  std::unique_ptr<CPxlTag> copy(CPxlTag::Create(tag.GetType()));
  if (!copy || body.empty()) return nullptr;
  CPxlMemIO in;
  in.Attach(body.data(), static_cast<unsigned>(body.size()), false);
  if (!copy->Read(static_cast<unsigned>(body.size()), &in)) return nullptr;
  return copy;
}

int CopyBetween(CPxlProfile& source, icTagSignature fromSig, CPxlProfile& target, icTagSignature toSig) {
  CPxlTag* tag = source.FindTag(fromSig);
  if (tag == nullptr) return TONIX_ERR_NO_TAG;
  if (!TypeAllowed(toSig, tag->GetType(), target.m_Header.version)) return TONIX_ERR_TAG_TYPE;
  std::unique_ptr<CPxlTag> copy = Duplicate(*tag);
  if (!copy) return TONIX_ERR_FAILED;
  target.TellColorSpaces(toSig, *copy);
  return TonixReplaceTag(target, toSig, std::move(copy));
}

}  // namespace
}  // namespace tonix_api

extern "C" {

// Both profiles are held for the whole call, locked together so that two copies in opposite
// directions on other threads cannot wait on each other.
TONIX_API int TonixCopyTag(int from, int fromSig, int to, int toSig) {
  return tonix_api::TonixGuard([&]() -> int {
    std::shared_ptr<tonix_api::TonixEntry> source = tonix_api::TonixFindEntry(from);
    std::shared_ptr<tonix_api::TonixEntry> target = tonix_api::TonixFindEntry(to);
    if (!source || !target) return TONIX_ERR_HANDLE;
    const auto sigFrom = static_cast<icTagSignature>(fromSig), sigTo = static_cast<icTagSignature>(toSig);
    if (source == target) {
      std::lock_guard<std::recursive_mutex> held(source->lock);
      source->digestCurrent = false;
      if (!source->profile) return TONIX_ERR_HANDLE;
      return tonix_api::CopyBetween(*source->profile, sigFrom, *source->profile, sigTo);
    }
    std::scoped_lock held(source->lock, target->lock);
    target->digestCurrent = false;
    if (!source->profile || !target->profile) return TONIX_ERR_HANDLE;
    return tonix_api::CopyBetween(*source->profile, sigFrom, *target->profile, sigTo);
  });
}

}  // extern "C"
