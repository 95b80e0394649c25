// Registry and lifecycle: create, open, serialise, save and close profiles by handle.
#include <memory>

#include "api/registry.h"
#include "api/reports.h"
#include "api/transform_cache.h"
#include "core/version.h"

using namespace tonix_api;

namespace {

// Major, minor and patch number in one word: 0xMMmmpppp.
constexpr int kLibVersion = (TONIX_VERSION_MAJOR << 24) | (TONIX_VERSION_MINOR << 16) | TONIX_VERSION_PATCH;

// The open profiles by handle.
TonixHandleTable<TonixEntry>& Registry() {
  static TonixHandleTable<TonixEntry> g_tonixMap;
  return g_tonixMap;
}

}  // namespace

std::shared_ptr<TonixEntry> tonix_api::TonixFindEntry(int handle) { return Registry().Find(handle); }

bool tonix_api::TonixRegisterProfile(std::unique_ptr<CPxlProfile> profile, int* handle) {
  auto entry = std::make_shared<TonixEntry>();
  entry->profile = std::move(profile);
  return Registry().Add(std::move(entry), handle);
}

extern "C" {

TONIX_API int TonixLibVersion(void) { return kLibVersion; }

TONIX_API int TonixCreate(int* handle) {
  return TonixGuard([&] {
    if (handle == nullptr) return TONIX_ERR_FAILED;
    std::unique_ptr<CPxlProfile> profile(new CPxlProfile);
    profile->InitHeader();
    return TonixRegisterProfile(std::move(profile), handle) ? TONIX_OK : TONIX_ERR_FAILED;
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
    if (!TonixRegisterProfile(std::move(profile), handle)) return TONIX_ERR_FAILED;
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
    return TonixRegisterProfile(std::move(profile), handle) ? TONIX_OK : TONIX_ERR_FAILED;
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
  return TonixGuard([&] { return Registry().Remove(handle) ? TONIX_OK : TONIX_ERR_HANDLE; });
}

// The cache of recent transforms is emptied too: what it holds was made from profiles, and a
// caller closing them all means to let that memory go. Open transforms stay open.
TONIX_API int TonixAllClose(void) {
  return TonixGuard([&] {
    Registry().Clear();
    TonixForgetTransforms();
    return TONIX_OK;
  });
}

}  // extern "C"
