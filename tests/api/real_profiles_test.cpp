#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "api/api_test_util.h"

namespace tonix_test {
namespace {

// Tags of these types are read by their own classes and must be written back unchanged.
const std::set<uint32_t> kExactTypes = {Sig("XYZ "), Sig("sig "), Sig("dtim"), Sig("ui08"), Sig("ui16"),
                                        Sig("ui32"), Sig("ui64"), Sig("sf32"), Sig("uf32"), Sig("text"),
                                        Sig("mluc"), Sig("desc"), Sig("vcgt"), Sig("chrm"), Sig("meas"),
                                        Sig("view"), Sig("data"), Sig("clro"), Sig("clrt"), Sig("ncl2"),
                                        Sig("pseq"), Sig("psid"), Sig("rcs2")};

// Files that do not open, with the reason.
const std::set<std::string> kBroken = {
    "LStar-RGB.icc",  // the Unicode part of its 'desc' runs past the tag and the file
    // Their 'B2A0' (lutBtoAType, 3 inputs, 1 output) puts the matrix at offset 48 and the M
    // curves at 32. A matrix has three M curves after it, which would start at 32, 48 and
    // 64, but 48 holds the matrix, not a curve: the tag does not read, and a profile with a
    // tag that does not read does not open. Little CMS refuses that tag too; the summary
    // reader, which does not decode lookup tables, still summarises both.
    "Crayons.icc",
    "x11-colors.icc",
};

// True when `saved` is `original` without trailing bytes that lie outside the type's
// layout: zero bytes, or fewer than four bytes of padding of any value.
bool SameUpToPadding(const std::vector<unsigned char>& saved, const std::vector<unsigned char>& original) {
  if (saved.size() > original.size() || !std::equal(saved.begin(), saved.end(), original.begin())) return false;
  return original.size() - saved.size() < 4 ||
         std::all_of(original.begin() + saved.size(), original.end(), [](unsigned char b) { return b == 0; });
}

TEST(RealProfiles, BasicAndTextTagsAreWrittenBackUnchanged) {
  std::vector<std::string> paths = InstalledProfiles();
  if (paths.empty()) GTEST_SKIP() << "no profiles under /usr/share/color/icc";
  TempDir dir;
  int checked = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    std::vector<unsigned char> original = ReadFile(path);
    int h = 0;
    if (kBroken.count(std::filesystem::path(path).filename().string()) != 0) {
      EXPECT_EQ(TonixOpen(path.c_str(), &h), TONIX_ERR_FAILED);
      continue;
    }
    ASSERT_EQ(TonixOpen(path.c_str(), &h), TONIX_OK);
    std::vector<unsigned char> saved = SavedImage(h, dir);
    TonixClose(h);
    uint32_t count = Get32(original, 128);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t sig = Get32(original, 132 + 12 * i);
      std::vector<unsigned char> before = TagBytes(original, sig);
      if (before.size() < 4 || kExactTypes.count(Get32(before, 0)) == 0) continue;
      EXPECT_TRUE(SameUpToPadding(TagBytes(saved, sig), before)) << std::string(before.begin(), before.begin() + 4);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

// Tonix writes the lookup-table types in their exact layout, so what it writes is the original
// body up to the end of that layout. Some files carry bytes after it: ghostscript's profiles
// fill the end of some lut16Type tags with 0xCD, and CineLogCurve.icc pads its lut16Type tag
// with zeros.
TEST(RealProfiles, LookupTablesAreWrittenBackUpToTheirLayout) {
  const std::set<uint32_t> lookupTables = {Sig("mft1"), Sig("mft2"), Sig("mAB "), Sig("mBA ")};
  TempDir dir;
  int checked = 0;
  for (const std::string& path : InstalledProfiles()) {
    SCOPED_TRACE(path);
    std::vector<unsigned char> original = ReadFile(path);
    std::vector<uint32_t> sigs;
    for (uint32_t i = 0; i < Get32(original, 128); ++i) {
      const uint32_t sig = Get32(original, 132 + 12 * i);
      const std::vector<unsigned char> body = TagBytes(original, sig);
      if (body.size() >= 4 && lookupTables.count(Get32(body, 0)) != 0) sigs.push_back(sig);
    }
    if (sigs.empty() || kBroken.count(std::filesystem::path(path).filename().string()) != 0) continue;
    int h = 0;
    ASSERT_EQ(TonixOpen(path.c_str(), &h), TONIX_OK);
    std::vector<unsigned char> saved = SavedImage(h, dir);
    TonixClose(h);
    for (uint32_t sig : sigs) {
      const std::vector<unsigned char> before = TagBytes(original, sig), after = TagBytes(saved, sig);
      SCOPED_TRACE(std::string(before.begin(), before.begin() + 4));
      ++checked;
      ASSERT_FALSE(after.empty());
      ASSERT_LE(after.size(), before.size());
      EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin()));
      // What is dropped is fill, not table data: one byte value throughout.
      EXPECT_TRUE(std::all_of(before.begin() + static_cast<long>(after.size()), before.end(),
                              [&](unsigned char b) { return b == before.back(); }));
    }
  }
  if (checked == 0) GTEST_SKIP() << "no installed profile carries a lookup-table tag";
}

}  // namespace
}  // namespace tonix_test
