// Registry and lifecycle: create, open, serialise, save and close profiles by handle.
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "api/registry.h"

namespace {

constexpr int kLibVersion = 0x01030001;

std::map<int, std::unique_ptr<CPxlProfile>>& Registry() {
  static std::map<int, std::unique_ptr<CPxlProfile>> g_tonixMap;
  return g_tonixMap;
}
int g_tonixIndex = 1;

// Registers `profile` under the next handle and stores it in `*handle`. Fails (and leaves
// the caller owning nothing: the profile is destroyed) when the numbering is exhausted.
bool Register(std::unique_ptr<CPxlProfile> profile, int* handle) {
  if (g_tonixIndex == INT_MAX) return false;
  Registry().emplace(g_tonixIndex, std::move(profile));
  *handle = g_tonixIndex;
  ++g_tonixIndex;
  return true;
}

}  // namespace

CPxlProfile* TonixGetTargetPxlProf(int handle) {
  auto it = Registry().find(handle);
  return it == Registry().end() ? nullptr : it->second.get();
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
    std::unique_ptr<CPxlProfile> created(new CPxlProfile);
    created->InitHeader();
    CPxlProfile* profile = created.get();
    if (!Register(std::move(created), handle)) return TONIX_ERR_FAILED;
    if (data == nullptr || size < 0) return TONIX_ERR_FAILED;
    CPxlMemIO stream;
    stream.Attach(data, static_cast<unsigned>(size), false);
    return profile->Read(&stream) ? TONIX_OK : TONIX_ERR_FAILED;
  });
}

TONIX_API int TonixOpen(const char* path, int* handle) {
  return TonixGuard([&] {
    if (path == nullptr || handle == nullptr) return TONIX_ERR_FAILED;
    std::unique_ptr<CPxlProfile> profile(ReadPxlProfile(path));
    if (!profile) return TONIX_ERR_FAILED;
    return Register(std::move(profile), handle) ? TONIX_OK : TONIX_ERR_FAILED;
  });
}

TONIX_API int TonixSave(int handle, const char* path) {
  return TonixGuard([&] {
    if (path == nullptr) return TONIX_ERR_FAILED;
    CPxlProfile* profile = TonixGetTargetPxlProf(handle);
    if (profile == nullptr) return TONIX_ERR_HANDLE;
    return SavePxlProfile(path, profile) ? TONIX_OK : TONIX_ERR_FAILED;
  });
}

TONIX_API int TonixGetBytes(int handle, unsigned char* buffer, int size) {
  return TonixGuard([&] {
    CPxlProfile* profile = TonixGetTargetPxlProf(handle);
    if (profile == nullptr) return TONIX_ERR_HANDLE;
    if (buffer == nullptr || size < 0) return TONIX_ERR_FAILED;
    // The image is laid out in full first: the size field and the directory then describe
    // the whole image, and a buffer too small for it is left untouched.
    std::vector<unsigned char> bytes;
    if (!SerializePxlProfile(profile, bytes)) return TONIX_ERR_FAILED;
    if (bytes.size() > static_cast<size_t>(size)) return TONIX_ERR_FAILED;
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    return TONIX_OK;
  });
}

TONIX_API int TonixClose(int handle) {
  return TonixGuard([&] {
    auto it = Registry().find(handle);
    if (it == Registry().end()) return TONIX_ERR_HANDLE;
    std::unique_ptr<CPxlProfile> doomed = std::move(it->second);
    Registry().erase(it);
    return TONIX_OK;
  });
}

TONIX_API int TonixAllClose(void) {
  return TonixGuard([&] {
    Registry().clear();
    g_tonixIndex = 1;
    return TONIX_OK;
  });
}

}  // extern "C"
