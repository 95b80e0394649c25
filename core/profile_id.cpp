/*
 * Computes the profile identifier as an MD5 digest of a whole image, either from a buffer in
 * memory or read from a CPxlIO stream in chunks of 4096 bytes. Both paths first feed IdDigest the
 * header, using a copy with the flags, rendering intent and identifier zeroed, then the remaining
 * bytes in order. icIsZeroProfileID tests whether all 16 identifier bytes are zero.
 */
#include "core/profile_id.h"

#include <nettle/md5.h>

#include <algorithm>
#include <cstring>

namespace {

// Header fields that do not take part in the digest: where they lie and how long they are.
struct ExcludedField {
  size_t offset;
  size_t length;
};
constexpr ExcludedField kExcluded[] = {
    {offsetof(icHeaderLayout, flags), sizeof(icHeaderLayout::flags)},
    {offsetof(icHeaderLayout, renderingIntent), sizeof(icHeaderLayout::renderingIntent)},
    {offsetof(icHeaderLayout, profileId), sizeof(icHeaderLayout::profileId)}};

// The digest of an image fed to it in order: the header first, whole, then the rest.
class IdDigest {
 public:
  // The header is copied, so the caller's bytes, including any stored identifier, stay unchanged.
  explicit IdDigest(const unsigned char* header) {
    unsigned char bytes[kProfileHeaderSize];
    std::memcpy(bytes, header, sizeof(bytes));
    for (const ExcludedField& field : kExcluded) std::memset(bytes + field.offset, 0, field.length);
    md5_init(&md5_);
    md5_update(&md5_, sizeof(bytes), bytes);
  }
  void Update(const unsigned char* bytes, size_t count) { md5_update(&md5_, count, bytes); }
  void Finish(icProfileID& id) { md5_digest(&md5_, sizeof(id.ID8), id.ID8); }

 private:
  md5_ctx md5_;
};

}  // namespace

bool icIsZeroProfileID(const icProfileID& id) {
  return std::all_of(std::begin(id.ID8), std::end(id.ID8), [](uint8_t b) { return b == 0; });
}

bool icComputeProfileID(const unsigned char* image, size_t length, icProfileID& id) {
  // An image exactly one header long still digests, with nothing passed to Update.
  if (image == nullptr || length < kProfileHeaderSize) return false;
  IdDigest digest(image);
  digest.Update(image + kProfileHeaderSize, length - kProfileHeaderSize);
  digest.Finish(id);
  return true;
}

bool icComputeProfileID(CPxlIO* stream, icProfileID& id) {
  if (stream == nullptr) return false;
  const int length = stream->GetLength();
  // The digest always starts at position 0, whatever the stream's position was before.
  if (length < static_cast<int>(kProfileHeaderSize) || stream->Seek(0, icSeekSet) != 0) return false;
  unsigned char chunk[4096];
  static_assert(sizeof(chunk) >= kProfileHeaderSize, "the header fits in a chunk");
  if (stream->Read8(chunk, kProfileHeaderSize) != static_cast<int>(kProfileHeaderSize)) return false;
  IdDigest digest(chunk);
  // The last read takes only the remainder, so exactly `length` bytes are digested, and any short
  // read fails.
  for (int done = kProfileHeaderSize; done < length;) {
    const int n = std::min(length - done, static_cast<int>(sizeof(chunk)));
    if (stream->Read8(chunk, n) != n) return false;
    digest.Update(chunk, static_cast<size_t>(n));
    done += n;
  }
  digest.Finish(id);
  return true;
}
