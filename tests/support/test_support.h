// Helpers shared by the tests: temporary folders and hand-built profile images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonix_test {

// Deterministic pseudo-random values in [0, 1), the same on every run.
class Values {
 public:
  explicit Values(uint32_t seed) : state_(seed) {}
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 16777216.0;
  }

 private:
  uint32_t state_;
};

// A fresh folder under the system's temporary folder, removed with its files at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// The profile files (.icc, .icm, in any case) under `root`, at any depth; none when it is
// missing. The Debian packages of scripts/deps.sh install real-world profiles under
// /usr/share/color/icc.
std::vector<std::string> InstalledProfiles(const std::string& root = "/usr/share/color/icc");

std::vector<unsigned char> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);

void Put32(std::vector<unsigned char>& bytes, size_t at, uint32_t value);
uint32_t Get32(const std::vector<unsigned char>& bytes, size_t at);
constexpr uint32_t Sig(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

struct TagBody {
  uint32_t sig;
  std::vector<unsigned char> body;  // the whole body, type signature first
  uint32_t sharesWith = 0;          // when set: no body of its own, that of this earlier tag
};

// A profile image with the given tags laid out in order, each body on a 4-byte boundary
// (a tag that shares another's body points at it); the header has magic 'acsp', version
// 4.0 and the size field set.
std::vector<unsigned char> BuildProfile(const std::vector<TagBody>& tags);
// A tag body: type signature, four zero reserved bytes, then `data`.
std::vector<unsigned char> Body(uint32_t type, const std::vector<unsigned char>& data);

}  // namespace tonix_test
