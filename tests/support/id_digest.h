// The profile identifier as defined, computed by the tests independently of the library.
#pragma once

#include <nettle/md5.h>

#include <algorithm>
#include <vector>

namespace tonix_test {

// The MD5 digest of the image with the flags, the rendering intent and the identifier taken as
// zero.
inline std::vector<unsigned char> IdDigestOf(std::vector<unsigned char> image) {
  std::fill(image.begin() + 44, image.begin() + 48, 0);
  std::fill(image.begin() + 64, image.begin() + 68, 0);
  std::fill(image.begin() + 84, image.begin() + 100, 0);
  md5_ctx md5;
  md5_init(&md5);
  md5_update(&md5, image.size(), image.data());
  std::vector<unsigned char> id(16, 0);
  md5_digest(&md5, id.size(), id.data());
  return id;
}

}  // namespace tonix_test
