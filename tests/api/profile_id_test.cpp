// Profile identifiers: an identifier that a profile carries is made anew for every image
// written, so it always digests what was written; a profile without one stays without.
// Little CMS computes the digest independently for the installed profiles (it writes the
// image again before digesting it, so it agrees only on images it reproduces exactly).
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>

#include "api/api_test_util.h"

namespace tonix_test {
namespace {

using Id = std::vector<unsigned char>;

constexpr uint16_t kEn = 25966, kUS = 21843;

Id IdOf(const std::vector<unsigned char>& image) { return Id(image.begin() + 84, image.begin() + 100); }

bool IsZero(const Id& id) {
  return std::all_of(id.begin(), id.end(), [](unsigned char b) { return b == 0; });
}

// The identifier Little CMS computes for `image`.
Id PeerId(const std::vector<unsigned char>& image) {
  Id id(16, 0);
  cmsHPROFILE peer = cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(image.size()));
  EXPECT_NE(peer, nullptr);
  if (peer == nullptr) return id;
  EXPECT_TRUE(cmsMD5computeID(peer));
  cmsGetHeaderProfileID(peer, id.data());
  cmsCloseProfile(peer);
  return id;
}

TEST(ProfileId, CarriedIdentifierDigestsEveryImageWritten) {
  TempDir dir;
  std::vector<unsigned char> mluc = Words({Sig("mluc"), 0, 1, 12, (uint32_t{kEn} << 16) | kUS, 6, 28});
  mluc.insert(mluc.end(), {0, 'O', 0, 'l', 0, 'd'});
  std::vector<unsigned char> input = BuildProfile({{Sig("desc"), mluc}});
  std::fill(input.begin() + 84, input.begin() + 100, 0x5A);  // carried, but wrong
  WriteFile(dir.Path("input.icc"), input);
  Handle h(dir.Path("input.icc"));

  std::vector<unsigned char> first = SavedImage(h, dir);
  EXPECT_EQ(IdOf(first), IdDigestOf(first));
  EXPECT_FALSE(IsZero(IdOf(first)));
  unsigned char held[16];
  ASSERT_EQ(TonixGetProfileID(h, held), TONIX_OK);
  EXPECT_EQ(Id(held, held + 16), IdOf(first));

  // Flags and rendering intent lie outside the digest.
  ASSERT_EQ(TonixSetFlags(h, true, true), TONIX_OK);
  ASSERT_EQ(TonixSetRenderingIntent(h, 3), TONIX_OK);
  EXPECT_EQ(IdOf(SavedImage(h, dir)), IdOf(first));

  ASSERT_EQ(TonixV4SetDESCtag(h, kEn, kUS, "New"), TONIX_OK);
  std::vector<unsigned char> edited = SavedImage(h, dir);
  EXPECT_NE(IdOf(edited), IdOf(first));
  EXPECT_EQ(IdOf(edited), IdDigestOf(edited));

  // Opened and saved again unchanged, the image comes back byte for byte.
  Handle again(dir.Path("saved.icc"));
  EXPECT_EQ(SavedImage(again, dir, "again.icc"), edited);
}

TEST(ProfileId, ProfileWithoutIdentifierStaysWithout) {
  TempDir dir;
  Handle h;
  ASSERT_EQ(TonixV4SetDESCtag(h, kEn, kUS, "Display"), TONIX_OK);
  EXPECT_TRUE(IsZero(IdOf(SavedImage(h, dir))));
}

// Before version 2.4 the header had no identifier: those bytes are reserved and written as
// read, whatever they hold.
TEST(ProfileId, ReservedBytesOfEarlyVersionsAreKept) {
  TempDir dir;
  std::vector<unsigned char> input = BuildProfile({});
  for (uint32_t version : {0x02100000u, 0x02300000u}) {
    Put32(input, 8, version);
    std::fill(input.begin() + 84, input.begin() + 100, 0x5A);
    WriteFile(dir.Path("input.icc"), input);
    Handle h(dir.Path("input.icc"));
    EXPECT_EQ(SavedImage(h, dir), input) << std::hex << version;
  }
}

// Installed profiles whose identifier is right keep it when saved unchanged, and get a new
// right one when edited.
TEST(ProfileId, InstalledProfilesKeepARightIdentifier) {
  TempDir dir;
  int checked = 0;
  for (const std::string& path : InstalledProfiles()) {
    std::vector<unsigned char> original = ReadFile(path);
    if (original.size() < 132 || IsZero(IdOf(original)) || IdOf(original) != PeerId(original)) continue;
    SCOPED_TRACE(path);
    int h = 0;
    if (TonixOpen(path.c_str(), &h) != TONIX_OK) continue;  // the real-profile tests list these
    std::vector<unsigned char> saved = SavedImage(h, dir);
    EXPECT_EQ(IdOf(saved), IdDigestOf(saved));
    if (saved == original) ++checked;

    EXPECT_EQ(TonixV4SetDESCtag(h, kEn, kUS, "Edited"), TONIX_OK);
    std::vector<unsigned char> edited = SavedImage(h, dir);
    EXPECT_NE(IdOf(edited), IdOf(original));
    EXPECT_EQ(IdOf(edited), PeerId(edited));
    TonixClose(h);
  }
  if (checked == 0) GTEST_SKIP() << "no installed profile with an identifier comes back byte for byte";
}

}  // namespace
}  // namespace tonix_test
