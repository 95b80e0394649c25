// The image Little CMS saves a profile of its own to, for the tests that use it as the peer.
#pragma once

#include <lcms2.h>

#include <vector>

namespace tonix_test {

// The saved image of `profile`; empty when Little CMS does not save it.
inline std::vector<unsigned char> LittleCmsImage(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  std::vector<unsigned char> image;
  if (!cmsSaveProfileToMem(profile, nullptr, &size)) return image;
  image.resize(size);
  if (!cmsSaveProfileToMem(profile, image.data(), &size)) image.clear();
  return image;
}

}  // namespace tonix_test
