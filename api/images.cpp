// Profile images as bytes: the identifier over an image, and saving an image to a file.
#include <climits>
#include <cstring>
#include <string>

#include "api/registry.h"
#include "api/reports.h"
#include "core/profile_id.h"

namespace {

// The identifier of the `length` bytes at `data`, or false for an image shorter than a header.
bool IdOf(const unsigned char* data, int length, icProfileID& id) {
  return length >= 0 && icComputeProfileID(data, static_cast<size_t>(length), id);
}

}  // namespace

extern "C" {

TONIX_API int TonixComputeProfileID(const unsigned char* data, int length, unsigned char id[16]) {
  return tonix_api::TonixGuard([&] {
    icProfileID digest;
    if (id == nullptr || !IdOf(data, length, digest)) return TONIX_ERR_FAILED;
    std::memcpy(id, digest.ID8, sizeof(digest.ID8));
    return TONIX_OK;
  });
}

TONIX_API int TonixStampProfileID(unsigned char* data, int length) {
  return tonix_api::TonixGuard([&] {
    icProfileID digest;
    if (!IdOf(data, length, digest)) return TONIX_ERR_FAILED;
    icHeaderLayout& header = icLayoutAt<icHeaderLayout>(data);
    if (icLoad32(header.version) < kProfileIDVersion) return TONIX_ERR_VALUE;
    std::memcpy(header.profileId, digest.ID8, sizeof(header.profileId));
    return TONIX_OK;
  });
}

TONIX_API int TonixSaveBytes(const char* path, const unsigned char* data, int length) {
  return tonix_api::TonixGuard([&] {
    if (path == nullptr || data == nullptr || length < 0) return TONIX_ERR_FAILED;
    icFinding why;
    const bool saved = SavePxlImage(path, data, static_cast<size_t>(length), &why);
    tonix_api::TonixNoteWriteFailure(why);
    return saved ? TONIX_OK : TONIX_ERR_FAILED;
  });
}

}  // extern "C"
