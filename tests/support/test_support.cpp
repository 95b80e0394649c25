/*
 * Implements the shared test helpers: a temporary folder made with mkdtemp and removed with its
 * contents on destruction, a recursive search for profile files, whole-file reads and writes,
 * big-endian 32-bit access into byte vectors, and assembly of a profile image from tag bodies.
 * BuildProfile leans on Put32 growing the vector as it writes and on Get32 reading back directory
 * rows already written, so a tag that shares a body must be listed after the tag that owns it.
 */
#include "support/test_support.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tonix_test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tonix-test-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so afterwards pattern holds the folder it
  // created; on failure the constructor throws rather than leave dir_ empty.
  if (::mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

TempDir::~TempDir() {
  // Removal errors are swallowed so the destructor never throws.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::vector<std::string> InstalledProfiles(const std::string& root) {
  std::vector<std::string> paths;
  std::error_code ec;
  // A missing root sets ec on construction and the loop never runs, giving an empty list; an error
  // while stepping ends the walk with the paths found so far.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string ext = it->path().extension().string();
    // Lowercasing the extension lets ".ICC" or ".Icm" match too.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (it->is_regular_file() && (ext == ".icc" || ext == ".icm")) paths.push_back(it->path().string());
  }
  return paths;
}

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector.
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Put32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
  // Grows the vector with zeros when the write reaches past its end; for example, Put32 at 128 on
  // a 128-byte image leaves 132 bytes.
  if (bytes.size() < at + 4) bytes.resize(at + 4);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

uint32_t Get32(const std::vector<unsigned char>& bytes, size_t at) {
  // at() throws std::out_of_range when fewer than four bytes remain from `at`.
  return (uint32_t(bytes.at(at)) << 24) | (uint32_t(bytes.at(at + 1)) << 16) | (uint32_t(bytes.at(at + 2)) << 8) |
         uint32_t(bytes.at(at + 3));
}

std::vector<unsigned char> Body(uint32_t type, const std::vector<unsigned char>& data) {
  // Bytes 4 to 7 stay zero as the reserved field.
  std::vector<unsigned char> body(8 + data.size(), 0);
  Put32(body, 0, type);
  std::copy(data.begin(), data.end(), body.begin() + 8);
  return body;
}

std::vector<unsigned char> BuildProfile(const std::vector<TagBody>& tags) {
  std::vector<unsigned char> image(128, 0);
  Put32(image, 4, Sig("test"));
  Put32(image, 8, 0x04000000);
  Put32(image, 20, Sig("XYZ "));
  Put32(image, 36, Sig("acsp"));
  // The tag count sits right after the 128-byte header; Put32 grows the image to 132 bytes here.
  Put32(image, 128, static_cast<uint32_t>(tags.size()));
  // Each directory row is 12 bytes (signature, offset, size), and bodies start after the last row;
  // with two tags the first body lands at 132 + 24 = 156.
  size_t offset = 132 + 12 * tags.size();
  image.resize(offset, 0);
  for (size_t i = 0; i < tags.size(); ++i) {
    size_t row = 132 + 12 * i;
    Put32(image, row, tags[i].sig);
    // A shared tag searches the earlier tags for the named signature and copies that tag's offset
    // and size fields, which sit at 136 + 12k and 140 + 12k in its row.
    if (tags[i].sharesWith != 0) {
      size_t shared = 0;
      while (shared < i && tags[shared].sig != tags[i].sharesWith) ++shared;
      if (shared == i) throw std::logic_error("a tag shares the body of a tag that is not before it");
      Put32(image, row + 4, Get32(image, 136 + 12 * shared));
      Put32(image, row + 8, Get32(image, 140 + 12 * shared));
      continue;
    }
    // The offset is the current image size, which is 4-aligned because 132 + 12n is a multiple of
    // 4 and each body is padded; the size field keeps the unpadded length.
    Put32(image, row + 4, static_cast<uint32_t>(image.size()));
    Put32(image, row + 8, static_cast<uint32_t>(tags[i].body.size()));
    image.insert(image.end(), tags[i].body.begin(), tags[i].body.end());
    while (image.size() % 4 != 0) image.push_back(0);
  }
  // The size field is written last, after every body and its padding.
  Put32(image, 0, static_cast<uint32_t>(image.size()));
  return image;
}

}  // namespace tonix_test
