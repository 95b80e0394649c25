#include "core/profile_id.h"

#include <nettle/md5.h>

#include <algorithm>
#include <cstring>

namespace {

// Header fields that do not take part in the digest: offset and length.
struct ExcludedField {
  unsigned offset;
  unsigned length;
};
constexpr ExcludedField kExcluded[] = {{44, 4} /* flags */, {64, 4} /* rendering intent */, {kProfileIDOffset, sizeof(icProfileID)}};

}  // namespace

bool icIsZeroProfileID(const icProfileID& id) {
  return std::all_of(std::begin(id.ID8), std::end(id.ID8), [](uint8_t b) { return b == 0; });
}

bool icComputeProfileID(CPxlIO* stream, icProfileID& id) {
  if (stream == nullptr) return false;
  const int length = stream->GetLength();
  if (length < static_cast<int>(kProfileHeaderSize) || stream->Seek(0, icSeekSet) != 0) return false;
  md5_ctx md5;
  md5_init(&md5);
  // The chunk is larger than the header, so the excluded fields all lie in the first one.
  unsigned char chunk[4096];
  static_assert(sizeof(chunk) >= kProfileHeaderSize, "the header fits in the first chunk");
  for (int done = 0; done < length;) {
    const int n = std::min(length - done, static_cast<int>(sizeof(chunk)));
    if (stream->Read8(chunk, n) != n) return false;
    if (done == 0) {
      for (const ExcludedField& field : kExcluded) std::memset(chunk + field.offset, 0, field.length);
    }
    md5_update(&md5, static_cast<size_t>(n), chunk);
    done += n;
  }
  md5_digest(&md5, sizeof(id.ID8), id.ID8);
  return true;
}
