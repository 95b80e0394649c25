/*
 * Opens one profile image with both this library and Little CMS and pairs the results, for Little
 * CMS's own sRGB and Lab profiles and for every corpus profile. OpenImage reads from a private
 * copy of the bytes, while OpenTwin hands the same bytes to Little CMS and only then moves them
 * into the twin. LcmsProfile owns its handle: moves pass it on, and the destructor closes it.
 */
#include "transform/peer_support.h"

#include <utility>

#include "api/corpus.h"
#include "core/io.h"
#include "support/lcms_image.h"

namespace tonix_test {

std::unique_ptr<CPxlProfile> OpenImage(const std::vector<unsigned char>& image) {
  std::vector<unsigned char> copy = image;
  CPxlMemIO stream;
  // An empty image gives null before any stream is attached.
  if (copy.empty() || !stream.Attach(copy.data(), static_cast<unsigned>(copy.size()), false)) return nullptr;
  auto profile = std::make_unique<CPxlProfile>();
  if (!profile->Read(&stream)) return nullptr;
  return profile;
}

LcmsProfile& LcmsProfile::operator=(LcmsProfile&& other) noexcept {
  // A swap: the handle this object held passes to `other`, whose destructor then closes it.
  std::swap(handle, other.handle);
  return *this;
}

LcmsProfile::~LcmsProfile() {
  if (handle != nullptr) cmsCloseProfile(handle);
}

bool OpenTwin(const std::string& name, std::vector<unsigned char> image, TwinProfile& twin) {
  twin.name = name;
  twin.ours = OpenImage(image);
  twin.theirs = LcmsProfile(
      image.empty() ? nullptr : cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(image.size())));
  twin.image = std::move(image);
  return twin.ours != nullptr && twin.theirs.handle != nullptr;
}

namespace {

TwinProfile Saved(const std::string& name, cmsHPROFILE made) {
  TwinProfile twin;
  OpenTwin(name, LittleCmsImage(made), twin);
  // The twin opened its own handles from the saved bytes, so `made` can be closed here.
  cmsCloseProfile(made);
  return twin;
}

}  // namespace

TwinProfile LcmsSrgb() { return Saved("sRGB", cmsCreate_sRGBProfile()); }
TwinProfile LcmsLab4() { return Saved("Lab", cmsCreateLab4Profile(nullptr)); }

std::vector<TwinProfile> TwinCorpus() {
  std::vector<TwinProfile> twins;
  for (CorpusProfile& entry : Corpus()) {
    TwinProfile twin;
    if (OpenTwin(entry.name, std::move(entry.image), twin)) twins.push_back(std::move(twin));
  }
  return twins;
}

std::string ShortName(const std::string& name) {
  size_t slash = name.rfind('/');
  // "a/b/c.icc" gives "b/c.icc"; a name with no slash, with only a leading slash, or with a single
  // slash stays whole.
  if (slash == std::string::npos || slash == 0) return name;
  size_t folder = name.rfind('/', slash - 1);
  return folder == std::string::npos ? name : name.substr(folder + 1);
}

}  // namespace tonix_test
