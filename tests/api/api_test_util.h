// Helpers for the interface tests: a profile handle (support/handle.h) and a transform handle
// closed at the end, and the bytes of one tag in a saved profile image.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/handle.h"
#include "support/id_digest.h"
#include "support/test_support.h"
#include "tonix.h"

namespace tonix_test {

// A handle that no open profile has.
constexpr int kNoProfile = 1 << 30;

// A transform handle closed at the end of the test.
class Transform {
 public:
  Transform() = default;
  ~Transform() {
    if (h_ > 0) TonixTransformClose(h_);
  }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  operator int() const { return h_; }
  int* Out() { return &h_; }

 private:
  int h_ = 0;
};

// The body of the tag under `sig` in a profile image, or an empty vector.
inline std::vector<unsigned char> TagBytes(const std::vector<unsigned char>& image, uint32_t sig) {
  uint32_t count = Get32(image, 128);
  for (uint32_t i = 0; i < count; ++i) {
    size_t row = 132 + 12 * size_t{i};
    if (Get32(image, row) != sig) continue;
    uint32_t offset = Get32(image, row + 4), size = Get32(image, row + 8);
    return std::vector<unsigned char>(image.begin() + offset, image.begin() + offset + size);
  }
  return {};
}

// Saves the profile under `h` into `dir` and returns the file's bytes.
inline std::vector<unsigned char> SavedImage(int h, const TempDir& dir, const std::string& name = "saved.icc") {
  EXPECT_EQ(TonixSave(h, dir.Path(name).c_str()), TONIX_OK);
  return ReadFile(dir.Path(name));
}

// The image TonixGetBytes writes for `h`, into `image`, with a buffer grown until the image
// fits; returns the result of the last call (TONIX_ERR_HANDLE for a handle closed meanwhile).
inline int SerialiseInto(int h, std::vector<unsigned char>& image) {
  int size = 0;
  int rc = TonixGetSize(h, &size);
  if (rc != TONIX_OK) return rc;
  // The size field tells the image's size once it has been laid out.
  image.assign(static_cast<size_t>(size) + 4096, 0);
  while ((rc = TonixGetBytes(h, image.data(), static_cast<int>(image.size()))) == TONIX_ERR_FAILED &&
         image.size() < (1u << 24)) {
    image.resize(image.size() * 2);
  }
  if (rc == TONIX_OK && TonixGetSize(h, &size) == TONIX_OK) image.resize(static_cast<size_t>(size));
  return rc;
}

// The image of `h`; empty when it does not serialise.
inline std::vector<unsigned char> SerialisedImage(int h) {
  std::vector<unsigned char> image;
  return SerialiseInto(h, image) == TONIX_OK ? image : std::vector<unsigned char>{};
}

// Writes a profile image holding `tags` into `dir` and returns its path.
inline std::string ProfileFile(const TempDir& dir, const std::vector<TagBody>& tags,
                               const std::string& name = "input.icc") {
  WriteFile(dir.Path(name), BuildProfile(tags));
  return dir.Path(name);
}

// Big-endian 32-bit words as bytes.
inline std::vector<unsigned char> Words(std::initializer_list<uint32_t> words) {
  std::vector<unsigned char> bytes;
  for (uint32_t w : words) {
    for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<unsigned char>(w >> (8 * i)));
  }
  return bytes;
}

// Why this thread's last TonixOpen or TonixCreateWithBytes failed ("" after a success).
inline std::string ReadFailure() {
  int bytes = 0;
  EXPECT_EQ(TonixGetReadFailureSize(&bytes), TONIX_OK);
  std::string text(static_cast<size_t>(bytes), '\0');
  EXPECT_EQ(TonixGetReadFailure(&text[0], bytes), TONIX_OK);
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace tonix_test
