// The four fixed-layout tag types: measurement, viewing conditions, chromaticity and data.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "tags/chromaticity.h"
#include "tags/data.h"
#include "tags/measurement.h"
#include "support/tag_io.h"
#include "tags/viewing_conditions.h"

namespace tonix_test {
namespace {

// A new tag of the class that reads `type`, null for the other types.
std::unique_ptr<CPxlTag> NewBasicTag(uint32_t type) {
  // Dispatches on the type signature taken from a body's first four bytes; the tests below either
  // assert the result is non-null or skip tags whose type yields null.
  switch (type) {
    case CPxlTagMeasurement::kType: return std::make_unique<CPxlTagMeasurement>();
    case CPxlTagViewingConditions::kType: return std::make_unique<CPxlTagViewingConditions>();
    case CPxlTagChromaticity::kType: return std::make_unique<CPxlTagChromaticity>();
    case CPxlTagData::kType: return std::make_unique<CPxlTagData>();
    default: return nullptr;
  }
}

// Reads `tag` with `size` from a stream that holds exactly `body`.
bool ReadInto(CPxlTag& tag, const Bytes& body, unsigned size) {
  // The stream holds exactly the copy's bytes, so a size larger than the body makes the read run
  // out of stream instead of reading past the buffer.
  Bytes copy = body;
  CPxlMemIO stream;
  stream.Attach(copy.data(), static_cast<unsigned>(copy.size()), false);
  return tag.Read(size, &stream);
}

// The tag of class T read from the whole of `body` (or its first `size` bytes); null when
// Read fails.
template <class T>
std::unique_ptr<T> ReadAs(const Bytes& body, unsigned size = 0) {
  auto tag = std::make_unique<T>();
  // A size of 0 stands for the whole body, so ReadAs cannot request a read of size 0.
  if (!ReadInto(*tag, body, size != 0 ? size : static_cast<unsigned>(body.size()))) return nullptr;
  return tag;
}

// count must not exceed body.size().
Bytes Head(const Bytes& body, size_t count) { return Bytes(body.begin(), body.begin() + count); }

// Measurement layout: an 8-byte head plus seven 32-bit fields, 36 bytes, which is why 35 counts as
// one byte short below; backing Z 0xFFFF2C00 reads back as the signed value -0xD400.
Bytes MeasurementBody(uint32_t reserved = 0) {
  return BodyBuilder("meas", reserved)
      .U32(2)            // observer
      .U32(0x0000F6D6)   // backing X
      .U32(0x00010000)   // backing Y
      .U32(0xFFFF2C00u)  // backing Z, negative
      .U32(1)            // geometry
      .U32(0x0000028F)   // flare
      .U32(9);           // illuminant
}

// Viewing conditions layout: an 8-byte head, three illuminant words, three surround words and the
// illuminant type, 36 bytes.
Bytes ViewingBody(uint32_t reserved = 0) {
  return BodyBuilder("view", reserved)
      .U32(0x0013A56C)
      .U32(0x00140000)
      .U32(0x0010B5C2)  // illuminant
      .U32(0xFFFFFFFFu)
      .U32(0x80000000u)
      .U32(0x00000001)  // surround: the extremes of s15Fixed16
      .U32(7);          // illuminant type
}

// A chromaticity body that declares `declared` channels and holds `channels` of them.
Bytes ChromaticityBody(uint16_t declared, int channels, uint16_t colorant = 1, uint32_t reserved = 0) {
  // Chromaticity layout: the 8-byte head, a 16-bit channel count, a 16-bit colorant type, then 8
  // bytes per channel, so n channels take 12 + 8n bytes (3 channels: 36).
  BodyBuilder body("chrm", reserved);
  body.U16(declared).U16(colorant);
  // Channel k gets x = 0x1000 * (2k + 1) and y = 0x10000 + 0x1000 * (2k + 2); channel 0 is
  // (0x1000, 0x12000) and channel 2 is (0x5000, 0x16000), the values ReadsEveryField checks.
  for (int i = 0; i < 2 * channels; ++i) body.U32(0x00010000u * (i % 2) + 0x1000u * (i + 1));
  return body;
}

// Data layout: the 8-byte head, a 32-bit flag, then the data bytes, 12 + n bytes in all.
Bytes DataBody(uint32_t flag, std::initializer_list<uint8_t> data, uint32_t reserved = 0) {
  return BodyBuilder("data", reserved).U32(flag).U8s(data);
}

TEST(TagMeasurement, ReadsEveryFieldAndWritesBackEveryByte) {
  Bytes body = MeasurementBody(0xDEADBEEF);
  std::unique_ptr<CPxlTagMeasurement> tag = ReadAs<CPxlTagMeasurement>(body);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->GetType(), icSigMeasurementType);
  EXPECT_STREQ(tag->GetClassName(), "CPxlTagMeasurement");
  EXPECT_FALSE(tag->IsArrayType());
  EXPECT_EQ(tag->m_nReserved, 0xDEADBEEFu);
  EXPECT_EQ(tag->m_nStdObserver, 2u);
  EXPECT_EQ(tag->m_Backing.X, 0x0000F6D6);
  EXPECT_EQ(tag->m_Backing.Y, 0x00010000);
  EXPECT_EQ(tag->m_Backing.Z, -0xD400);
  EXPECT_EQ(tag->m_nGeometry, 1u);
  EXPECT_EQ(tag->m_nFlare, 0x0000028Fu);
  EXPECT_EQ(tag->m_nIlluminant, 9u);
  // The reserved word 0xDEADBEEF comes back unchanged, so reserved bytes are kept rather than
  // zeroed on writing.
  EXPECT_EQ(WriteTag(*tag), body);

  // Bytes after the layout (the padding of a larger directory size) are not part of the tag.
  Bytes padded = body;
  // The read uses all 40 bytes as its size, yet the write gives back only the 36-byte layout.
  padded.insert(padded.end(), 4, 0);
  tag = ReadAs<CPxlTagMeasurement>(padded);
  ASSERT_TRUE(tag);
  EXPECT_EQ(WriteTag(*tag), body);
}

TEST(TagMeasurement, NewTagIsAllZero) {
  CPxlTagMeasurement tag;
  // 28 zero bytes are the seven fields after the 8-byte head.
  EXPECT_EQ(WriteTag(tag), BodyBuilder("meas").Zeros(28).bytes());
}

TEST(TagViewingConditions, ReadsEveryFieldAndWritesBackEveryByte) {
  Bytes body = ViewingBody(0x01020304);
  std::unique_ptr<CPxlTagViewingConditions> tag = ReadAs<CPxlTagViewingConditions>(body);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->GetType(), icSigViewingConditionsType);
  EXPECT_STREQ(tag->GetClassName(), "CPxlTagViewingConditions");
  EXPECT_FALSE(tag->IsArrayType());
  EXPECT_EQ(tag->m_nReserved, 0x01020304u);
  EXPECT_EQ(tag->m_Illuminant.X, 0x0013A56C);
  EXPECT_EQ(tag->m_Illuminant.Y, 0x00140000);
  EXPECT_EQ(tag->m_Illuminant.Z, 0x0010B5C2);
  EXPECT_EQ(tag->m_Surround.X, -1);
  EXPECT_EQ(tag->m_Surround.Y, INT32_MIN);
  EXPECT_EQ(tag->m_Surround.Z, 1);
  EXPECT_EQ(tag->m_nIlluminantType, 7u);
  EXPECT_EQ(WriteTag(*tag), body);
}

TEST(TagViewingConditions, NewTagIsAllZero) {
  // A tag is normally read before it is written; one that is not still writes defined bytes.
  CPxlTagViewingConditions tag;
  EXPECT_EQ(WriteTag(tag), BodyBuilder("view").Zeros(28).bytes());
}

TEST(TagChromaticity, ReadsEveryFieldAndWritesBackEveryByte) {
  Bytes body = ChromaticityBody(3, 3, 2, 0xCAFEF00D);
  std::unique_ptr<CPxlTagChromaticity> tag = ReadAs<CPxlTagChromaticity>(body);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->GetType(), icSigChromaticityType);
  EXPECT_STREQ(tag->GetClassName(), "CPxlTagChromaticity");
  EXPECT_TRUE(tag->IsArrayType());
  EXPECT_EQ(tag->m_nReserved, 0xCAFEF00Du);
  EXPECT_EQ(tag->m_nColorantType, 2u);
  ASSERT_EQ(tag->GetSize(), 3u);
  EXPECT_EQ((*tag)[0].x, 0x1000u);
  EXPECT_EQ((*tag)[0].y, 0x00012000u);
  EXPECT_EQ((*tag)[2].x, 0x5000u);
  EXPECT_EQ((*tag)[2].y, 0x00016000u);
  EXPECT_EQ(WriteTag(*tag), body);
}

// The stream always holds four channels plus three stray bytes (47 bytes) while only the size
// varies; the channel count is (size - 12) / 8 whole channels, so 43 gives 3, 44 gives 4 and 20
// gives 1, whatever count the body declares.
TEST(TagChromaticity, ChannelCountFollowsTheSize) {
  struct Case {
    uint16_t declared;
    unsigned size;
    int channels;  // held and declared on writing
    const char* why;
  } cases[] = {
      {3, 36, 3, "the size holds exactly the declared channels"},
      {3, 43, 3, "a partial fourth channel is not read"},
      {3, 44, 4, "a fourth whole channel is read and then declared"},
      {3, 47, 4, "the whole body: four channels and three stray bytes"},
      {0, 20, 1, "a count of 0 still reads the channel the size holds"},
      {1, 20, 1, "the smallest body"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Bytes body = ChromaticityBody(c.declared, 4);
    // Three stray bytes bring the stream to 12 + 32 + 3 = 47 bytes.
    body.insert(body.end(), {0xAA, 0xBB, 0xCC});
    std::unique_ptr<CPxlTagChromaticity> tag = ReadAs<CPxlTagChromaticity>(body, c.size);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetSize(), static_cast<unsigned>(c.channels));
    // The tag counts as an array only with more than one channel.
    EXPECT_EQ(tag->IsArrayType(), c.channels > 1);
    // The write declares the count actually held, so the expected body is rebuilt with that count
    // and cut to 12 + 8 * channels bytes.
    Bytes expected = Head(ChromaticityBody(static_cast<uint16_t>(c.channels), 4), 12 + 8 * c.channels);
    EXPECT_EQ(WriteTag(*tag), expected);
  }
}

// The body holds 12 + 8 * 65537 bytes; the read keeps 0xFFFF channels and declares that many on
// writing.
TEST(TagChromaticity, ReadsNoMoreChannelsThanTheCountCanDeclare) {
  // 65537 whole channels: the 16-bit count can declare 65535 of them.
  Bytes body = ChromaticityBody(3, 65537);
  std::unique_ptr<CPxlTagChromaticity> tag = ReadAs<CPxlTagChromaticity>(body);
  ASSERT_TRUE(tag);
  ASSERT_EQ(tag->GetSize(), 0xFFFFu);
  Bytes expected = Head(ChromaticityBody(0xFFFF, 65537), 12 + 8 * 0xFFFF);
  EXPECT_EQ(WriteTag(*tag), expected);
}

TEST(TagChromaticity, NewTagAndResizing) {
  // An argument of 0 still yields three channels, written as count 3, colorant 0 and 24 zero
  // bytes.
  CPxlTagChromaticity fresh(0);
  EXPECT_EQ(fresh.GetSize(), 3u);
  EXPECT_EQ(WriteTag(fresh), BodyBuilder("chrm").U16(3).U16(0).Zeros(24).bytes());
  EXPECT_EQ(CPxlTagChromaticity(5).GetSize(), 5u);

  std::unique_ptr<CPxlTagChromaticity> tag = ReadAs<CPxlTagChromaticity>(ChromaticityBody(3, 3));
  ASSERT_TRUE(tag);
  // Growing keeps the three channels read and zero-fills the two new ones, as the checks show.
  tag->SetSize(5, true);
  ASSERT_EQ(tag->GetSize(), 5u);
  EXPECT_EQ((*tag)[2].x, 0x5000u);
  EXPECT_EQ((*tag)[3].x, 0u);
  EXPECT_EQ((*tag)[4].y, 0u);
  tag->SetSize(1, true);
  EXPECT_EQ((*tag)[0].x, 0x1000u);
  EXPECT_FALSE(tag->IsArrayType());
  // No channels: such a body could not be read again, so it is not written.
  tag->SetSize(0, true);
  EXPECT_TRUE(WriteTag(*tag).empty());
}

TEST(TagData, ReadsEveryFieldAndWritesBackEveryByte) {
  struct Case {
    uint32_t flag;
    const char* why;
  } cases[] = {
      {CPxlTagData::kAsciiData, "text"},
      {CPxlTagData::kBinaryData, "binary"},
      {0xDEADBEEFu, "a flag the format does not define is kept as read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The data includes 0x00 and 0xFF, and all five bytes are kept even under the text flag, so a
    // zero byte does not end text data here.
    Bytes body = DataBody(c.flag, {'H', 'i', 0x00, 0xFF, 0x80}, 0x11223344);
    std::unique_ptr<CPxlTagData> tag = ReadAs<CPxlTagData>(body);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetType(), icSigDataType);
    EXPECT_STREQ(tag->GetClassName(), "CPxlTagData");
    EXPECT_EQ(tag->m_nReserved, 0x11223344u);
    EXPECT_EQ(tag->m_nDataFlag, c.flag);
    ASSERT_EQ(tag->GetSize(), 5u);
    EXPECT_EQ(Bytes(tag->GetData(), tag->GetData() + 5), Bytes({'H', 'i', 0x00, 0xFF, 0x80}));
    EXPECT_EQ(WriteTag(*tag), body);
  }
}

TEST(TagData, ByteCountFollowsTheSize) {
  Bytes body = DataBody(1, {0xA1, 0xA2, 0xA3, 0xA4});
  // Over a 16-byte body the data count is size - 12: 13 gives one byte (not an array), 15 gives
  // three, 16 gives all four.
  for (unsigned size : {13u, 15u, 16u}) {
    SCOPED_TRACE(size);
    std::unique_ptr<CPxlTagData> tag = ReadAs<CPxlTagData>(body, size);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetSize(), size - 12);
    EXPECT_EQ(tag->IsArrayType(), size > 13);
    EXPECT_EQ(WriteTag(*tag), Head(body, size));
  }
}

TEST(TagData, NewTagAndResizing) {
  CPxlTagData tag;
  // A new tag holds one zero byte with flag 0.
  EXPECT_EQ(tag.GetSize(), 1u);
  EXPECT_FALSE(tag.IsArrayType());
  EXPECT_EQ(WriteTag(tag), DataBody(0, {0}));

  tag.GetData()[0] = 0x5A;
  // Growing keeps 0x5A and zero-fills the new bytes; shrinking back to 1 keeps 0x5A.
  tag.SetSize(3, true);
  EXPECT_EQ(WriteTag(tag), DataBody(0, {0x5A, 0, 0}));
  tag.SetSize(1, true);
  EXPECT_EQ(WriteTag(tag), DataBody(0, {0x5A}));
  // No bytes: such a body could not be read again, so it is not written.
  tag.SetSize(0, true);
  EXPECT_TRUE(WriteTag(tag).empty());
}

// Each case gives either a size the layout cannot fill or a stream shorter than the size; for
// example, chromaticity with size 35 holds (35 - 12) / 8 = 2 whole channels while declaring 3.
TEST(BasicTypes, MalformedBodiesFailToRead) {
  struct Case {
    Bytes body;  // what the stream holds
    unsigned size;
    const char* why;
  } cases[] = {
      {MeasurementBody(), 35, "measurement: one byte short of the layout"},
      {Head(MeasurementBody(), 35), 36, "measurement: the stream ends inside the illuminant"},
      {Head(MeasurementBody(), 8), 36, "measurement: the stream ends after the head"},
      {ViewingBody(), 35, "viewing conditions: one byte short of the layout"},
      {Head(ViewingBody(), 32), 36, "viewing conditions: the stream ends before the illuminant type"},
      {ChromaticityBody(1, 1), 19, "chromaticity: no whole channel"},
      {ChromaticityBody(4, 3), 36, "chromaticity: declares 4 channels, the size holds 3"},
      {ChromaticityBody(3, 3), 35, "chromaticity: declares 3 channels, the size holds 2 and a part"},
      {ChromaticityBody(0xFFFF, 3), 36, "chromaticity: declares the most channels, holds 3"},
      {Head(ChromaticityBody(3, 3), 35), 36, "chromaticity: the stream ends inside the last channel"},
      {ChromaticityBody(3, 3), 0xFFFFFFF8u, "chromaticity: a size of 4 GB over 36 bytes, refused before allocating"},
      {DataBody(0, {}), 12, "data: no data bytes"},
      {DataBody(0, {1, 2}), 12, "data: no data bytes within the size"},
      {Head(DataBody(0, {1}), 10), 13, "data: the stream ends inside the flag"},
      {DataBody(1, {1, 2, 3, 4}), 0xFFFFFFFFu, "data: a size of 4 GB over 16 bytes, refused before allocating"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The type comes from the body's head; the shortest body in the cases keeps 8 bytes, so Get32
    // at 0 stays in range.
    std::unique_ptr<CPxlTag> tag = NewBasicTag(Get32(c.body, 0));
    ASSERT_TRUE(tag);
    EXPECT_FALSE(ReadInto(*tag, c.body, c.size));
  }
}

// A body of each type that reads and writes back unchanged.
std::vector<Bytes> ReferenceBodies() {
  return {MeasurementBody(5), ViewingBody(6), ChromaticityBody(3, 3, 1, 7), DataBody(1, {1, 2, 3}, 8)};
}

// With no stream, both Read and Write report failure.
TEST(BasicTypes, NoStreamFailsBothWays) {
  for (const Bytes& body : ReferenceBodies()) {
    std::unique_ptr<CPxlTag> tag = NewBasicTag(Get32(body, 0));
    SCOPED_TRACE(tag->GetClassName());
    EXPECT_FALSE(tag->Read(static_cast<unsigned>(body.size()), nullptr));
    EXPECT_FALSE(tag->Write(nullptr));
  }
}

TEST(BasicTypes, WriteFailsWhenTheStreamIsFull) {
  for (const Bytes& body : ReferenceBodies()) {
    std::unique_ptr<CPxlTag> tag = NewBasicTag(Get32(body, 0));
    SCOPED_TRACE(tag->GetClassName());
    ASSERT_TRUE(ReadInto(*tag, body, static_cast<unsigned>(body.size())));
    // Every buffer from 0 bytes up to the body's length is tried; only one exactly as long as the
    // body lets Write succeed.
    for (size_t room = 0; room <= body.size(); ++room) {
      SCOPED_TRACE(room);
      Bytes out(room + 1, 0xEE);  // one spare byte so that `room` 0 still has a buffer
      CPxlMemIO stream;
      stream.Attach(out.data(), static_cast<unsigned>(room), true);
      EXPECT_EQ(tag->Write(&stream), room == body.size());
    }
  }
}

// Every way of copying `original` (read from `body`) keeps the data after `change` alters
// the original.
template <class T>
void ExpectCopiesAreIndependent(const Bytes& body, const std::function<void(T&)>& change) {
  // Three copies are made before `change`: a polymorphic NewCopy, the copy constructor, and
  // assignment onto a default tag; afterwards the original must write something else while every
  // copy still writes `body`.
  std::unique_ptr<T> original = ReadAs<T>(body);
  ASSERT_TRUE(original);
  std::unique_ptr<CPxlTag> copy(original->NewCopy());
  ASSERT_TRUE(copy);
  EXPECT_STREQ(copy->GetClassName(), original->GetClassName());
  T constructed(*original);
  T assigned;
  assigned = *original;
  change(*original);
  // Makes sure `change` altered something that is written; otherwise the checks on the copies
  // would pass without testing anything.
  EXPECT_NE(WriteTag(*original), body);
  EXPECT_EQ(WriteTag(*copy), body);
  EXPECT_EQ(WriteTag(constructed), body);
  EXPECT_EQ(WriteTag(assigned), body);
}

TEST(BasicTypes, CopiesKeepEveryField) {
  ExpectCopiesAreIndependent<CPxlTagMeasurement>(MeasurementBody(5), [](CPxlTagMeasurement& tag) {
    tag.m_nReserved = 0;
    tag.m_Backing.Z = 0;
    tag.m_nIlluminant = 0;
  });
  ExpectCopiesAreIndependent<CPxlTagViewingConditions>(ViewingBody(6), [](CPxlTagViewingConditions& tag) {
    tag.m_Surround.Y = 0;
    tag.m_nIlluminantType = 0;
  });
  ExpectCopiesAreIndependent<CPxlTagChromaticity>(ChromaticityBody(4, 4, 1, 7), [](CPxlTagChromaticity& tag) {
    tag[3].y = 0;
    tag.m_nColorantType = 0;
  });
  // Shrinking the original to three channels must leave each copy its own four, so the channel
  // storage is not shared between copies.
  ExpectCopiesAreIndependent<CPxlTagChromaticity>(ChromaticityBody(4, 4), [](CPxlTagChromaticity& tag) {
    tag.SetSize(3);
  });
  ExpectCopiesAreIndependent<CPxlTagData>(DataBody(1, {1, 2, 3}, 8), [](CPxlTagData& tag) {
    tag.GetData()[2] = 0;
    tag.m_nDataFlag = 0;
  });
  // Growing the original to 100 bytes must leave each copy its own three data bytes.
  ExpectCopiesAreIndependent<CPxlTagData>(DataBody(1, {1, 2, 3}), [](CPxlTagData& tag) { tag.SetSize(100); });
}

// Profiles from the system's colour packages: every tag of these types reads and writes
// back byte for byte. The sRGB profile carries a 'chrm' tag.
TEST(BasicTypes, InstalledProfilesWriteBackByteForByte) {
  // Walks each installed profile's tag directory (a count after the header, then 12-byte rows of
  // signature, offset and size) and round-trips every tag whose type is one of the four here.
  int checked = 0;
  bool sawSrgbChromaticity = false;
  bool haveSrgb = false;
  for (const std::string& path : InstalledProfiles()) {
    const std::string srgbName = "/sRGB.icc";
    const bool isSrgb = path.size() >= srgbName.size() &&
                        path.compare(path.size() - srgbName.size(), srgbName.size(), srgbName) == 0;
    haveSrgb = haveSrgb || isSrgb;
    Bytes file = ReadFile(path);
    if (file.size() < kProfileHeaderSize + 4) continue;
    // The count is widened to 64 bits so that 12 * (i + 1) cannot wrap for a hostile count; the
    // loop also stops at the first row that would run past the file.
    const uint64_t count = Get32(file, kProfileHeaderSize);
    for (uint64_t i = 0; i < count && kProfileHeaderSize + 4 + 12 * (i + 1) <= file.size(); ++i) {
      const size_t entry = static_cast<size_t>(kProfileHeaderSize + 4 + 12 * i);
      const uint64_t offset = Get32(file, entry + 4);
      const uint64_t size = Get32(file, entry + 8);
      // Entries smaller than a type signature or reaching past the file are skipped; offset + size
      // is summed in 64 bits, so it cannot wrap.
      if (size < 4 || offset + size > file.size()) continue;
      Bytes body(file.begin() + static_cast<ptrdiff_t>(offset), file.begin() + static_cast<ptrdiff_t>(offset + size));
      std::unique_ptr<CPxlTag> tag = NewBasicTag(Get32(body, 0));
      if (!tag) continue;
      SCOPED_TRACE(path + " tag at " + std::to_string(offset));
      ASSERT_TRUE(ReadInto(*tag, body, static_cast<unsigned>(size)));
      Bytes written = WriteTag(*tag);
      // A directory size may count up to three bytes of padding; they are not the tag's.
      const size_t padding = body.size() - std::min(body.size(), written.size());
      EXPECT_LT(padding, 4u);
      EXPECT_EQ(written, Head(body, body.size() - padding));
      // Any bytes beyond the written layout must be zero.
      EXPECT_EQ(Bytes(body.end() - static_cast<ptrdiff_t>(padding), body.end()), Bytes(padding, 0));
      ++checked;
      if (isSrgb && tag->GetType() == icSigChromaticityType) sawSrgbChromaticity = true;
    }
  }
  // The test skips when no sRGB.icc is found, which also covers a system with no profiles at all,
  // before the count is checked.
  if (!haveSrgb) GTEST_SKIP() << "no sRGB.icc installed";
  EXPECT_TRUE(sawSrgbChromaticity);
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tonix_test
