/*
 * Tests the profile container: CPxlProfile holds a header, a directory of entries (m_Tags) and the
 * distinct tag objects (m_TagVals), and it reads from or serialises to ICC images. Unknown builds
 * a heap tag from raw bytes, which AttachTag takes over on success. Serialize and ReadImage run
 * the image through SerializePxlProfile and Read. The tests cover header and body layout, objects
 * shared by several signatures, rejection of malformed images with the profile left empty,
 * directory edits, file round trips and the reported cause of a failed write.
 */
#include "core/profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tags/tag_lut_table.h"

using tonix_test::Body;
using tonix_test::BuildProfile;
using tonix_test::Get32;
using tonix_test::Put32;
using tonix_test::Sig;

namespace {

// An unknown-type tag holding `body` (type signature first).
CPxlTag* Unknown(std::vector<unsigned char> body) {
  // The stream covers the whole body, type signature included, and the tag reads all of it. The
  // returned tag is on the heap; AttachTag takes it over only when it accepts it.
  CPxlMemIO io;
  io.Attach(body.data(), static_cast<unsigned>(body.size()), false);
  auto* tag = new CPxlTagUnknown;
  EXPECT_TRUE(tag->Read(static_cast<unsigned>(body.size()), &io));
  return tag;
}

std::vector<unsigned char> Serialize(CPxlProfile& profile) {
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(SerializePxlProfile(&profile, bytes));
  return bytes;
}

// The image is taken by value so the buffer the stream reads from lives until Read returns.
bool ReadImage(CPxlProfile& profile, std::vector<unsigned char> image) {
  CPxlMemIO io;
  io.Attach(image.data(), static_cast<unsigned>(image.size()), false);
  return profile.Read(&io);
}

bool HeaderIsZero(const CPxlProfile& profile) {
  // Compares the raw bytes of m_Header with zero; failed reads and Cleanup must leave it in that
  // state.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&profile.m_Header);
  for (size_t i = 0; i < sizeof(profile.m_Header); ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(Profile, NewProfileWritesHeaderAndEmptyTable) {
  CPxlProfile profile;
  profile.InitHeader();
  std::vector<unsigned char> image = Serialize(profile);
  // 128 header bytes plus a 4-byte tag count of zero give 132. The fields follow the ICC header
  // layout: size at 0, version at 8, PCS at 20, the 'acsp' magic at 36, the D50 illuminant in
  // s15Fixed16 at 68..76, and zeros up to the count.
  ASSERT_EQ(image.size(), 132u);
  EXPECT_EQ(Get32(image, 0), 132u);
  EXPECT_EQ(Get32(image, 4), Sig("ZOLT"));
  EXPECT_EQ(Get32(image, 8), 0x04000000u);
  EXPECT_EQ(Get32(image, 20), Sig("Lab "));
  EXPECT_EQ(Get32(image, 36), Sig("acsp"));
  EXPECT_EQ(Get32(image, 68), 0x0000F6D6u);
  EXPECT_EQ(Get32(image, 72), 0x00010000u);
  EXPECT_EQ(Get32(image, 76), 0x0000D32Du);
  EXPECT_EQ(Get32(image, 80), Sig("ZOLT"));
  for (int i = 84; i < 128; ++i) EXPECT_EQ(image[i], 0) << i;
  EXPECT_EQ(Get32(image, 128), 0u);
  EXPECT_EQ(profile.m_Header.size, 132u);
}

TEST(Profile, LaysOutBodiesAlignedWithTheUnpaddedSize) {
  CPxlProfile profile;
  profile.InitHeader();
  ASSERT_TRUE(profile.AttachTag(Sig("wtpt"), Unknown(Body(Sig("XYZ "), std::vector<unsigned char>(12, 1)))));
  ASSERT_TRUE(profile.AttachTag(Sig("odd1"), Unknown(Body(Sig("zzzz"), {1, 2, 3, 4, 5}))));
  ASSERT_TRUE(profile.AttachTag(Sig("next"), Unknown(Body(Sig("zzzz"), {}))));
  // The bodies include an 8-byte prefix ahead of the payload, so the sizes are 20, 13 and 8. The
  // offsets are 168, 188 and 204: the 13-byte body ends at 201, and zeros at 201..203 pad it to
  // 204. The table keeps the unpadded 13, and the image ends at 204 + 8 = 212.
  std::vector<unsigned char> image = Serialize(profile);
  // 132 + 3 x 12 = 168: the first body starts there.
  EXPECT_EQ(Get32(image, 132), Sig("wtpt"));
  EXPECT_EQ(Get32(image, 136), 168u);
  EXPECT_EQ(Get32(image, 140), 20u);
  EXPECT_EQ(Get32(image, 148), 188u);
  EXPECT_EQ(Get32(image, 152), 13u);
  EXPECT_EQ(image[201], 0);
  EXPECT_EQ(image[203], 0);
  EXPECT_EQ(Get32(image, 160), 204u);  // 188 + 13 rounded up to 4
  EXPECT_EQ(Get32(image, 164), 8u);
  EXPECT_EQ(image.size(), 212u);
  EXPECT_EQ(Get32(image, 0), 212u);
  EXPECT_EQ(profile.GetTag(Sig("odd1"))->offset, 188u);
}

TEST(Profile, SharedObjectIsWrittenOnceAndReadBackShared) {
  CPxlProfile profile;
  profile.InitHeader();
  CPxlTag* curve = Unknown(Body(Sig("curv"), {0, 0, 0, 0}));
  ASSERT_TRUE(profile.AttachTag(Sig("rTRC"), curve));
  ASSERT_TRUE(profile.AttachTag(Sig("gTRC"), curve));
  // Both signatures map to one object, so one 12-byte body is written and both table entries carry
  // its offset and size, giving 132 + 2*12 + 12.
  EXPECT_TRUE(profile.AttachTag(Sig("gTRC"), curve));  // same object again: accepted, no change
  ASSERT_EQ(profile.m_TagVals.size(), 1u);
  std::vector<unsigned char> image = Serialize(profile);
  ASSERT_EQ(image.size(), 132u + 24 + 12);
  EXPECT_EQ(Get32(image, 136), Get32(image, 148));
  EXPECT_EQ(Get32(image, 140), Get32(image, 152));

  CPxlProfile back;
  // Reading back shares one object between the equal offsets; deleting a signature frees the
  // object only when its last entry goes, and deleting a missing signature fails.
  ASSERT_TRUE(ReadImage(back, image));
  ASSERT_EQ(back.m_Tags.size(), 2u);
  EXPECT_EQ(back.m_TagVals.size(), 1u);
  EXPECT_EQ(back.FindTag(Sig("rTRC")), back.FindTag(Sig("gTRC")));
  EXPECT_TRUE(back.DeleteTag(Sig("rTRC")));
  ASSERT_NE(back.FindTag(Sig("gTRC")), nullptr);
  EXPECT_EQ(back.m_TagVals.size(), 1u);
  EXPECT_TRUE(back.DeleteTag(Sig("gTRC")));
  EXPECT_TRUE(back.m_TagVals.empty());
  EXPECT_FALSE(back.DeleteTag(Sig("gTRC")));
}

TEST(Profile, EqualOffsetsShareTheFirstEntrysBody) {
  std::vector<unsigned char> image = BuildProfile({{Sig("aaaa"), Body(Sig("zzzz"), {1, 2, 3, 4})}});
  // Add a second table entry pointing at the same body with another size.
  std::vector<unsigned char> two(image.begin(), image.begin() + 144);
  Put32(two, 128, 2);
  two.insert(two.end(), 12, 0);
  Put32(two, 144, Sig("bbbb"));
  Put32(two, 148, 156);
  Put32(two, 152, 4);
  Put32(two, 136, 156);
  two.insert(two.end(), image.begin() + 144, image.end());
  CPxlProfile profile;
  ASSERT_TRUE(ReadImage(profile, two));
  auto* tag = dynamic_cast<CPxlTagUnknown*>(profile.FindTag(Sig("bbbb")));
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag, profile.FindTag(Sig("aaaa")));
  // Data holds everything after the 4-byte type, so the first entry's size of 12 gives 8 bytes,
  // not the second entry's 4.
  EXPECT_EQ(tag->Data().size(), 8u);  // read with the first entry's size of 12
}

// Sharing is found however many tags there are: 40 bodies, each shared by a second tag,
// read back as 40 objects and written back as the same image.
TEST(Profile, ManySharedBodiesStayShared) {
  std::vector<tonix_test::TagBody> tags;
  for (uint32_t i = 0; i < 40; ++i) {
    const uint32_t owner = Sig("t000") + i, sharer = Sig("s000") + i;
    tags.push_back({owner, Body(Sig("zzzz"), {static_cast<unsigned char>(i), 0, 0, 0})});
    // The third field names the owner whose body this entry points at, so the 80 entries carry 40
    // bodies.
    tags.push_back({sharer, {}, owner});
  }
  std::vector<unsigned char> image = BuildProfile(tags);
  CPxlProfile profile;
  ASSERT_TRUE(ReadImage(profile, image));
  EXPECT_EQ(profile.m_Tags.size(), 80u);
  EXPECT_EQ(profile.m_TagVals.size(), 40u);
  EXPECT_EQ(profile.FindTag(Sig("t027")), profile.FindTag(Sig("s027")));
  // The write must rebuild the identical image, sharing and order included.
  EXPECT_EQ(Serialize(profile), image);
}

TEST(Profile, UnknownTypesKeepTheirBytesThroughAReadWriteCycle) {
  std::vector<unsigned char> vcgt(96);
  for (size_t i = 0; i < vcgt.size(); ++i) vcgt[i] = static_cast<unsigned char>(i * 7);
  std::vector<unsigned char> vcgtBody = {'v', 'c', 'g', 't'};
  vcgtBody.insert(vcgtBody.end(), vcgt.begin(), vcgt.end());
  std::vector<unsigned char> image =
      BuildProfile({{Sig("vcgt"), vcgtBody}, {Sig("zzzz"), {'z', 'z', 'z', 'z'}}});
  CPxlProfile profile;
  ASSERT_TRUE(ReadImage(profile, image));
  auto* tag = dynamic_cast<CPxlTagUnknown*>(profile.FindTag(Sig("vcgt")));
  ASSERT_NE(tag, nullptr);
  // 'vcgt' is unregistered, so it is read as an unknown tag that keeps its type and all 96 bytes
  // after the type; a 4-byte body holds only the type and leaves Data empty.
  EXPECT_EQ(tag->GetType(), Sig("vcgt"));
  EXPECT_EQ(tag->Data(), vcgt);
  EXPECT_EQ(profile.GetTag(Sig("zzzz"))->size, 4u);
  EXPECT_TRUE(dynamic_cast<CPxlTagUnknown*>(profile.FindTag(Sig("zzzz")))->Data().empty());
  EXPECT_EQ(Serialize(profile), image);
}

TEST(Profile, MalformedImagesFailAndLeaveTheProfileEmpty) {
  const std::vector<unsigned char> good = BuildProfile({{Sig("aaaa"), Body(Sig("zzzz"), {1, 2, 3, 4})}});
  struct Case {
    const char* why;
    std::vector<unsigned char> image;
  };
  // Copies the good image with one 32-bit field replaced: 36 is the magic, 136 the first entry's
  // offset and 140 its size.
  auto with = [&](size_t at, uint32_t value) {
    std::vector<unsigned char> bytes = good;
    Put32(bytes, at, value);
    return bytes;
  };
  std::vector<unsigned char> truncatedHeader(good.begin(), good.begin() + 100);
  std::vector<unsigned char> noCount(good.begin(), good.begin() + 128);
  std::vector<unsigned char> cutTable(good.begin(), good.begin() + 140);
  // The 200-byte image has a valid magic but a count of 0xFFFFFFFF, whose table would need 12 *
  // count bytes.
  std::vector<unsigned char> hugeCount(200, 0);
  Put32(hugeCount, 36, Sig("acsp"));
  Put32(hugeCount, 128, 0xFFFFFFFF);
  const Case cases[] = {
      {"magic is not acsp", with(36, Sig("acsq"))},
      {"header cut short", truncatedHeader},
      {"no tag count", noCount},
      {"tag table cut short", cutTable},
      {"tag count far beyond the image", hugeCount},
      {"body offset inside the header", with(136, 100)},
      {"body size zero", with(140, 0)},
      {"body offset past the end", with(136, 0x7FFFFFF0)},
      {"body offset of 0xFFFFFFFF", with(136, 0xFFFFFFFF)},
      {"body size of 0xFFFFFFFF", with(140, 0xFFFFFFFF)},
      {"body runs past the end", with(140, 13)},
      {"body too short for a type", with(140, 3)},
  };
  for (const Case& c : cases) {
    CPxlProfile profile;
    // InitHeader runs first, so a failed read must also clear the header it had.
    profile.InitHeader();
    EXPECT_FALSE(ReadImage(profile, c.image)) << c.why;
    EXPECT_TRUE(profile.m_Tags.empty()) << c.why;
    EXPECT_TRUE(HeaderIsZero(profile)) << c.why;
  }
}

TEST(Profile, OverlappingBodiesCannotMultiplyMemory) {
  // Many table entries, each naming a different offset into one large body: the sum of
  // the bodies would be far larger than the image.
  const uint32_t count = 2000;
  // Each entry starts one byte later in a 64 KiB body and asks for 60 KiB, so every entry fits
  // alone (1999 + 61440 < 65536) but all 2000 together would be about 122 MB.
  std::vector<unsigned char> image(132 + 12 * count, 0);
  Put32(image, 36, Sig("acsp"));
  Put32(image, 128, count);
  const uint32_t bodyStart = static_cast<uint32_t>(image.size());
  image.resize(bodyStart + 64 * 1024, 'x');
  for (uint32_t i = 0; i < count; ++i) {
    Put32(image, 132 + 12 * i, 0x41000000 + i);
    Put32(image, 136 + 12 * i, bodyStart + i);
    Put32(image, 140 + 12 * i, 60 * 1024);
  }
  CPxlProfile profile;
  EXPECT_FALSE(ReadImage(profile, image));
}

TEST(Profile, DirectoryOperations) {
  CPxlProfile profile;
  profile.InitHeader();
  CPxlTag* a = Unknown(Body(Sig("zzzz"), {}));
  std::unique_ptr<CPxlTag> b(Unknown(Body(Sig("yyyy"), {})));
  ASSERT_TRUE(profile.AttachTag(Sig("aaaa"), a));
  // A second object under a used signature is refused and stays with the caller, while the same
  // object under a new signature ('bbbb') is accepted.
  EXPECT_FALSE(profile.AttachTag(Sig("aaaa"), b.get()));  // refused: caller keeps b
  EXPECT_EQ(profile.FindTag(Sig("aaaa")), a);
  EXPECT_EQ(profile.GetTag(a)->sig, Sig("aaaa"));
  ASSERT_TRUE(profile.AttachTag(Sig("cccc"), b.release()));
  ASSERT_TRUE(profile.AttachTag(Sig("bbbb"), a));

  // Replacing moves the tag to the end of the directory.
  profile.DeleteTag(Sig("cccc"));
  ASSERT_TRUE(profile.AttachTag(Sig("cccc"), Unknown(Body(Sig("xxxx"), {}))));
  std::vector<uint32_t> order;
  for (const PxlTagEntry& e : profile.m_Tags) order.push_back(e.sig);
  EXPECT_EQ(order, (std::vector<uint32_t>{Sig("aaaa"), Sig("bbbb"), Sig("cccc")}));

  // Detaching removes every entry of the object and hands it back.
  EXPECT_TRUE(profile.DetachTag(a));
  EXPECT_EQ(profile.m_Tags.size(), 1u);
  EXPECT_FALSE(profile.DetachTag(a));
  EXPECT_FALSE(profile.DetachTag(nullptr));
  delete a;

  // Cleanup empties the directory and zeroes the header.
  profile.Cleanup();
  EXPECT_TRUE(profile.m_Tags.empty());
  EXPECT_TRUE(HeaderIsZero(profile));
}

TEST(Profile, FilesSaveAndReadBack) {
  tonix_test::TempDir dir;
  CPxlProfile profile;
  profile.InitHeader();
  ASSERT_TRUE(profile.AttachTag(Sig("desc"), Unknown(Body(Sig("zzzz"), {9, 8, 7}))));
  std::string path = dir.Path("p.icc");
  ASSERT_TRUE(SavePxlProfile(path.c_str(), &profile));
  std::vector<unsigned char> file = tonix_test::ReadFile(path);
  // The file must match the in-memory serialisation byte for byte; a missing file and a 3-byte
  // file both read as null.
  EXPECT_EQ(file, Serialize(profile));
  std::unique_ptr<CPxlProfile> back(ReadPxlProfile(path.c_str()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_Tags.size(), 1u);
  EXPECT_EQ(ReadPxlProfile(dir.Path("missing.icc").c_str()), nullptr);
  tonix_test::WriteFile(dir.Path("bad.icc"), {1, 2, 3});
  EXPECT_EQ(ReadPxlProfile(dir.Path("bad.icc").c_str()), nullptr);
  // Saving into a missing folder and saving a null profile both fail.
  EXPECT_FALSE(SavePxlProfile(dir.Path("no/such/folder.icc").c_str(), &profile));
  EXPECT_FALSE(SavePxlProfile(path.c_str(), nullptr));
}

// A tag whose content cannot be laid out is named with its type and the writer's reason; the
// first one that fails is the one told, and a good write clears it.
TEST(Profile, AFailedWriteNamesTheTagAndWhy) {
  CPxlProfile profile;
  profile.InitHeader();
  ASSERT_TRUE(profile.AttachTag(Sig("desc"), Unknown(Body(Sig("zzzz"), {9, 8, 7}))));
  auto* lut = new CPxlTagLut16;
  lut->Init(3, 3);
  ASSERT_TRUE(profile.AttachTag(Sig("A2B0"), lut));
  ASSERT_TRUE(profile.AttachTag(Sig("B2A0"), new CPxlTagLut8));
  std::vector<unsigned char> bytes;
  icFinding why;
  EXPECT_FALSE(SerializePxlProfile(&profile, bytes, &why));
  // The text is the signature, the type in brackets and the writer's reason; 'A2B0' is reported
  // although 'B2A0' is also incomplete.
  EXPECT_EQ(icFaultText(why), "'A2B0' ('mft2'): the tag has no CLUT");
  lut->NewCLUT(2, 2);
  EXPECT_FALSE(SerializePxlProfile(&profile, bytes, &why));
  EXPECT_EQ(icFaultText(why), "'A2B0' ('mft2'): a side has no tables");
  profile.DeleteTag(Sig("A2B0"));
  profile.DeleteTag(Sig("B2A0"));
  EXPECT_TRUE(SerializePxlProfile(&profile, bytes, &why));
  // The successful write clears the stored failure reason to empty.
  EXPECT_EQ(profile.WriteFailure().reason, "");
}

}  // namespace
