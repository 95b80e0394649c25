// What the transform tests share: profiles opened by this library and by Little CMS from the
// same bytes, and the conversions both engines' results go through to be compared.
#pragma once

#include <lcms2.h>

#include <memory>
#include <string>
#include <vector>

#include "core/profile.h"

namespace tonix_test {

// The profile in `image`, or null when it does not read.
std::unique_ptr<CPxlProfile> OpenImage(const std::vector<unsigned char>& image);

// A Little CMS profile handle that closes itself.
struct LcmsProfile {
  cmsHPROFILE handle = nullptr;
  explicit LcmsProfile(cmsHPROFILE h = nullptr) : handle(h) {}
  LcmsProfile(LcmsProfile&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
  LcmsProfile& operator=(LcmsProfile&& other) noexcept;
  LcmsProfile(const LcmsProfile&) = delete;
  LcmsProfile& operator=(const LcmsProfile&) = delete;
  ~LcmsProfile();
};

// One profile opened by both engines from one image.
struct TwinProfile {
  std::string name;
  std::vector<unsigned char> image;
  std::unique_ptr<CPxlProfile> ours;
  LcmsProfile theirs;
};

// `image` opened by both; false when either engine does not read it.
bool OpenTwin(const std::string& name, std::vector<unsigned char> image, TwinProfile& twin);

// Little CMS's own profiles saved to bytes and opened by both: sRGB, and Lab D50 of version 4.
TwinProfile LcmsSrgb();
TwinProfile LcmsLab4();

// Every corpus profile that both engines read.
std::vector<TwinProfile> TwinCorpus();

// A corpus entry's file with its folder ("colord/sRGB.icc"), or the whole "lcms:" name.
std::string ShortName(const std::string& name);

}  // namespace tonix_test
