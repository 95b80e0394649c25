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

// The identifier over an image in memory, and its stamp, agree with the digest as defined;
// images of every length from a bare header on, with flags and an intent that the digest
// leaves out, and a stamp only where the version has an identifier.
TEST(ProfileId, ImagesInMemoryAreDigestedAndStamped) {
  std::vector<unsigned char> header = BuildProfile({});
  header.resize(128);
  std::vector<unsigned char> flagged = BuildProfile({{Sig("desc"), Body(Sig("zzzz"), {1, 2, 3, 4, 5})}});
  Put32(flagged, 44, 0x00000003);
  Put32(flagged, 64, 2);
  std::fill(flagged.begin() + 84, flagged.begin() + 100, 0x5A);
  const struct {
    const char* name;
    std::vector<unsigned char> image;
    uint32_t version;
    int stamp;  // what TonixStampProfileID gives
  } cases[] = {{"a bare header", header, 0x04200000, TONIX_OK},
               {"flags, intent and a wrong identifier", flagged, 0x04400000, TONIX_OK},
               {"version 2.4", flagged, 0x02400000, TONIX_OK},
               {"version 2.3: reserved bytes", flagged, 0x02300000, TONIX_ERR_VALUE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> image = c.image;
    Put32(image, 8, c.version);
    const int length = static_cast<int>(image.size());
    unsigned char id[16];
    ASSERT_EQ(TonixComputeProfileID(image.data(), length, id), TONIX_OK);
    EXPECT_EQ(Id(id, id + 16), IdDigestOf(image));

    std::vector<unsigned char> stamped = image;
    ASSERT_EQ(TonixStampProfileID(stamped.data(), length), c.stamp);
    std::vector<unsigned char> expected = image;
    if (c.stamp == TONIX_OK) std::copy(id, id + 16, expected.begin() + 84);
    EXPECT_EQ(stamped, expected);
    if (c.stamp == TONIX_OK && length > 128) {
      // A stamped profile serialises again as it is: the library makes the same identifier.
      int h = 0;
      ASSERT_EQ(TonixCreateWithBytes(stamped.data(), length, &h), TONIX_OK);
      EXPECT_EQ(SerialisedImage(h), stamped);
      TonixClose(h);
    }

    TonixHeader fields{};
    ASSERT_EQ(TonixGetHeaderFromBytes(image.data(), length, &fields), TONIX_OK);
    EXPECT_EQ(fields.version, c.version);
    EXPECT_EQ(fields.size, Get32(image, 0));
    EXPECT_EQ(fields.renderingIntent, Get32(image, 64));
    EXPECT_EQ(Id(fields.profileID, fields.profileID + 16), IdOf(image));
  }
}

// Refusals change nothing: no pointer, a negative length, or fewer bytes than a header.
TEST(ProfileId, ImagesShorterThanAHeaderAreRefused) {
  std::vector<unsigned char> image = BuildProfile({});
  const std::vector<unsigned char> original = image;
  for (int length : {-1, 0, 127}) {
    SCOPED_TRACE(length);
    unsigned char id[16] = {7};
    TonixHeader fields{};
    fields.size = 99;
    EXPECT_EQ(TonixComputeProfileID(image.data(), length, id), TONIX_ERR_FAILED);
    EXPECT_EQ(TonixStampProfileID(image.data(), length), TONIX_ERR_FAILED);
    EXPECT_EQ(TonixGetHeaderFromBytes(image.data(), length, &fields), TONIX_ERR_FAILED);
    EXPECT_EQ(id[0], 7);
    EXPECT_EQ(fields.size, 99u);
  }
  unsigned char id[16];
  TonixHeader fields;
  const int length = static_cast<int>(image.size());
  EXPECT_EQ(TonixComputeProfileID(nullptr, length, id), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixComputeProfileID(image.data(), length, nullptr), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixStampProfileID(nullptr, length), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixGetHeaderFromBytes(nullptr, length, &fields), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixGetHeaderFromBytes(image.data(), length, nullptr), TONIX_ERR_FAILED);
  EXPECT_EQ(image, original);
}

}  // namespace
}  // namespace tonix_test
