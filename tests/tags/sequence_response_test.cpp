/*
 * Checks the holder of a profile description text and three tags built from nested parts: the
 * profile sequence description, the profile sequence identifier and the 16-bit response curve set.
 * Builders lay out bodies byte by byte: DescText and MlucText make complete text tags, Fields the
 * 20 fixed bytes of a description, IdEntry and PsidBody identifier entries with their offset
 * table, and CurveStruct and RcsBody curve structures. ReadAs reads a body from a memory stream,
 * optionally after filler bytes. The tests compare what WriteTag produces, check fields as read,
 * expect Read to fail on malformed or oversized input, and check that copies share nothing with
 * the original.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tags/multi_localized_unicode.h"
#include "tags/profile_seq_desc.h"
#include "tags/profile_seq_id.h"
#include "tags/response_curve.h"
#include "support/tag_io.h"
#include "tags/text_description.h"

namespace tonix_test {
namespace {

// A 93-byte text becomes 96 bytes; texts start 4-byte aligned in these bodies, so this equals
// padding counted from the tag's start.
Bytes Padded(const Bytes& bytes) { return BodyBuilder().Add(bytes).Pad(); }

// A textDescriptionType tag with `ascii` and its 0 byte as the ASCII part: 90 bytes and the
// text's length.
Bytes DescText(const std::string& ascii) {
  BodyBuilder body("desc");
  // The ASCII count includes the 0 byte, and the parts after it take 78 bytes, so "AB" gives 12 +
  // 3 + 78 = 93 bytes.
  body.U32(static_cast<uint32_t>(ascii.size() + 1)).Text(ascii).U8s({0});
  body.U32(0).U32(0).U16(0).U8s({0}).Zeros(67);
  return body;
}

// A multiLocalizedUnicodeType tag with one en/US record per text, the texts after the
// records in the same order.
Bytes MlucText(const std::vector<std::string>& texts) {
  BodyBuilder body("mluc");
  body.U32(static_cast<uint32_t>(texts.size())).U32(12);
  // Each record's length is two bytes per character, so {"a", "bc"} puts "a" at 16 + 24 = 40 and
  // "bc" at 42, 46 bytes in all.
  uint32_t offset = 16 + 12 * static_cast<uint32_t>(texts.size());
  for (const std::string& text : texts) {
    body.U16(0x656E).U16(0x5553).U32(static_cast<uint32_t>(2 * text.size())).U32(offset);
    offset += static_cast<uint32_t>(2 * text.size());
  }
  for (const std::string& text : texts) {
    for (char c : text) body.U16(static_cast<uint16_t>(c));
  }
  return body;
}

Bytes Fields(uint32_t mfg, uint32_t model, uint64_t attributes, uint32_t technology) {
  return BodyBuilder().U32(mfg).U32(model).U64(attributes).U32(technology);
}

// `T` read from `body` with `size` (the whole body when 0), the body placed `lead` bytes into
// the stream; null when Read fails.
template <class T>
std::unique_ptr<T> ReadAs(const Bytes& body, unsigned size = 0, size_t lead = 0) {
  auto tag = std::make_unique<T>();
  Bytes copy(lead, 0xEE);
  copy.insert(copy.end(), body.begin(), body.end());
  CPxlMemIO stream;
  stream.Attach(copy.data(), static_cast<unsigned>(copy.size()), false);
  // Placing the body after `lead` filler bytes checks that offsets and padding are measured from
  // where the tag starts, not from the stream's start.
  if (stream.Seek(static_cast<int>(lead), icSeekSet) != static_cast<int>(lead)) return nullptr;
  if (!tag->Read(size != 0 ? size : static_cast<unsigned>(body.size()), &stream)) return nullptr;
  return tag;
}

// `body` read as `T` and written again; empty when either fails.
template <class T>
Bytes RoundTripAs(const Bytes& body) {
  std::unique_ptr<T> tag = ReadAs<T>(body);
  return tag ? WriteTag(*tag) : Bytes{};
}

std::string Ascii(const CPxlProfileDescText& text) {
  auto* desc = dynamic_cast<CPxlTagTextDescription*>(text.GetTag());
  return desc != nullptr ? desc->GetText() : "";
}

std::string Localized(const CPxlTagMultiLocalizedUnicode* mluc, size_t index) {
  if (mluc == nullptr || index >= mluc->m_Strings.size()) return "";
  auto record = std::next(mluc->m_Strings.begin(), static_cast<long>(index));
  std::vector<char> buffer(record->GetAnsiSize() + 1);
  return record->GetAnsi(buffer.data(), buffer.size());
}

std::string Localized(const CPxlProfileDescText& text, size_t index = 0) {
  return Localized(dynamic_cast<CPxlTagMultiLocalizedUnicode*>(text.GetTag()), index);
}

// ---- description texts -----------------------------------------------------------------------

TEST(ProfileDescText, SetTypeKeepsReplacesOrDrops) {
  CPxlProfileDescText text;
  // A new holder has no tag: its type is unknown and Write fails, here even when given no stream.
  EXPECT_EQ(text.GetType(), icSigUnknownType);
  EXPECT_FALSE(text.Write(nullptr));

  ASSERT_TRUE(text.SetType(icSigTextDescriptionType));
  CPxlTag* held = text.GetTag();
  static_cast<CPxlTagTextDescription*>(held)->SetText("kept");
  // Asking again for the type already held keeps the same tag object and its text, while a
  // different type replaces it with a new, empty tag.
  EXPECT_TRUE(text.SetType(icSigTextDescriptionType));
  EXPECT_EQ(text.GetTag(), held);  // same type: the text stays
  EXPECT_EQ(Ascii(text), "kept");

  EXPECT_TRUE(text.SetType(icSigMultiLocalizedUnicodeType));
  EXPECT_STREQ(text.GetTag()->GetClassName(), "CPxlTagMultiLocalizedUnicode");
  EXPECT_TRUE(static_cast<CPxlTagMultiLocalizedUnicode*>(text.GetTag())->m_Strings.empty());

  // The 'text' type is refused, and refusing it also drops the tag held, after which Write fails
  // on a real stream.
  EXPECT_FALSE(text.SetType(icSigTextType));
  EXPECT_EQ(text.GetTag(), nullptr);
  EXPECT_EQ(text.GetType(), icSigUnknownType);
  CPxlGrowIO stream;
  EXPECT_FALSE(text.Write(&stream));
}

TEST(ProfileDescText, CopiesAreDeep) {
  CPxlProfileDescText text;
  ASSERT_TRUE(text.SetType(icSigTextDescriptionType));
  static_cast<CPxlTagTextDescription*>(text.GetTag())->SetText("first");
  CPxlProfileDescText copy(text);
  CPxlProfileDescText assigned;
  assigned = text;
  // Changing the original after both copies exist must not reach them, and the copy holds its own
  // tag object.
  static_cast<CPxlTagTextDescription*>(text.GetTag())->SetText("second");
  EXPECT_EQ(Ascii(copy), "first");
  EXPECT_EQ(Ascii(assigned), "first");
  EXPECT_NE(copy.GetTag(), text.GetTag());
}

// ---- profileSequenceDescType -----------------------------------------------------------------

// A text as some writers lay it out (followed by zero bytes up to a multiple of 4 from the start
// of the tag), or back to back with what follows, as this library writes it.
Bytes MaybePadded(bool pad, const Bytes& text) { return pad ? Padded(text) : text; }

TEST(TagProfileSeqDesc, ReadsBothLayoutsAndWritesTextsBackToBack) {
  struct Case {
    const char* why;
    Bytes (*body)(bool pad);
  } cases[] = {
      {"no descriptions, 12 bytes", [](bool) -> Bytes { return BodyBuilder().Add(BodyBuilder("pseq", 0x01020304)).U32(0); }},
      {"two textDescription texts, the first 94 bytes long",
       [](bool pad) -> Bytes {
         // DescText("ABC") is 94 bytes, so the padded layout adds 2 zero bytes and the model text
         // starts at 32 + 96 = 128 instead of 126.
         return BodyBuilder().Add(BodyBuilder("pseq")).U32(1)
             .Add(Fields(0x41504C45, 0x6D6F6431, 0x0102030405060708u, 0x43525420))
             .Add(MaybePadded(pad, DescText("ABC")))
             .Add(MaybePadded(pad, DescText("Model")));
       }},
      {"mixed texts over two descriptions",
       [](bool pad) -> Bytes {
         // Only the last text, 46 bytes, needs padding here; the others are 40, 92 and 100 bytes
         // long.
         return BodyBuilder().Add(BodyBuilder("pseq", 7)).U32(2)
             .Add(Fields(0x11111111, 0x22222222, 0xFFFFFFFF00000001u, 0x33333333))
             .Add(MaybePadded(pad, MlucText({"Vendor"})))
             .Add(MaybePadded(pad, DescText("X")))
             .Add(Fields(0, 0, 0, 0))
             .Add(MaybePadded(pad, DescText("Long name")))
             .Add(MaybePadded(pad, MlucText({"a", "bc"})));
       }},
      {"empty multiLocalizedUnicode texts, the smallest description",
       [](bool) -> Bytes {
         // Two empty multiLocalizedUnicode texts of 16 bytes each make the smallest description,
         // 20 + 32 = 52 bytes, so this tag is 64 bytes.
         return BodyBuilder().Add(BodyBuilder("pseq")).U32(1).Add(Fields(1, 2, 3, 4)).Add(MlucText({})).Add(MlucText({}));
       }},
  };
  for (const Case& c : cases) {
    for (bool pad : {false, true}) {
      SCOPED_TRACE(std::string(c.why) + (pad ? ", padded" : ", back to back"));
      std::unique_ptr<CPxlTagProfileSeqDesc> tag = ReadAs<CPxlTagProfileSeqDesc>(c.body(pad));
      ASSERT_TRUE(tag);
      // Either layout must read, and the writer produces the unpadded one for both.
      EXPECT_EQ(WriteTag(*tag), c.body(false));
      // Padding counts from the start of the tag, wherever the tag lies in the stream.
      std::unique_ptr<CPxlTagProfileSeqDesc> shifted = ReadAs<CPxlTagProfileSeqDesc>(c.body(pad), 0, 2);
      ASSERT_TRUE(shifted);
      EXPECT_EQ(WriteTag(*shifted), c.body(false));
    }
  }
}

TEST(TagProfileSeqDesc, FieldsAndTextsAsRead) {
  Bytes body = BodyBuilder().Add(BodyBuilder("pseq")).U32(2)
                   .Add(Fields(0x41504C45, 0x6D6F6431, 0x0102030405060708u, 0x43525420))
                   .Add(Padded(DescText("Maker")))
                   .Add(Padded(MlucText({"Model", "Modell"})))
                   .Add(Fields(5, 6, 7, 8))
                   .Add(Padded(MlucText({"M2"})))
                   .Add(Padded(DescText("Mod2")));
  std::unique_ptr<CPxlTagProfileSeqDesc> tag = ReadAs<CPxlTagProfileSeqDesc>(body);
  ASSERT_TRUE(tag);
  EXPECT_STREQ(tag->GetClassName(), "CPxlTagProfileSeqDesc");
  EXPECT_EQ(tag->GetType(), Sig("pseq"));
  ASSERT_EQ(tag->m_Descriptions.size(), 2u);
  const CPxlProfileDescStruct& first = tag->m_Descriptions.front();
  EXPECT_EQ(first.m_nDeviceMfg, 0x41504C45u);
  EXPECT_EQ(first.m_nDeviceModel, 0x6D6F6431u);
  EXPECT_EQ(first.m_nAttributes, 0x0102030405060708u);
  EXPECT_EQ(first.m_nTechnology, 0x43525420u);
  EXPECT_EQ(Ascii(first.m_DeviceMfgDesc), "Maker");
  EXPECT_EQ(Localized(first.m_DeviceModelDesc, 1), "Modell");
  const CPxlProfileDescStruct& second = tag->m_Descriptions.back();
  EXPECT_EQ(second.m_nTechnology, 8u);
  EXPECT_EQ(Localized(second.m_DeviceMfgDesc), "M2");
  EXPECT_EQ(Ascii(second.m_DeviceModelDesc), "Mod2");
}

TEST(TagProfileSeqDesc, TextsAreWrittenBackToBack) {
  // 93-byte texts one right after the other; the second description's fields follow the
  // first one's model text directly, and start with zero bytes that look like padding.
  Bytes unpadded = BodyBuilder().Add(BodyBuilder("pseq")).U32(2)
                       .Add(Fields(1, 2, 3, 4))
                       .Add(DescText("AB"))
                       .Add(DescText("CD"))
                       .Add(Fields(0, 0x6D6F6432, 9, 0x43525420))
                       .Add(DescText("EF"))
                       .Add(DescText("GH"));
  Bytes padded = BodyBuilder().Add(BodyBuilder("pseq")).U32(2)
                     .Add(Fields(1, 2, 3, 4))
                     .Add(Padded(DescText("AB")))
                     .Add(Padded(DescText("CD")))
                     .Add(Fields(0, 0x6D6F6432, 9, 0x43525420))
                     .Add(Padded(DescText("EF")))
                     .Add(Padded(DescText("GH")));
  // The unpadded model text ends at 32 + 93 + 93 = 218, and the next fields start there with four
  // zero bytes, two of which reach the boundary at 220; taking them as padding would shift the
  // fields by 2 bytes, which the check on the model number catches.
  std::unique_ptr<CPxlTagProfileSeqDesc> tag = ReadAs<CPxlTagProfileSeqDesc>(unpadded);
  ASSERT_TRUE(tag);
  ASSERT_EQ(tag->m_Descriptions.size(), 2u);
  EXPECT_EQ(tag->m_Descriptions.back().m_nDeviceModel, 0x6D6F6432u);
  EXPECT_EQ(Ascii(tag->m_Descriptions.back().m_DeviceModelDesc), "GH");
  EXPECT_EQ(WriteTag(*tag), unpadded);
  // The padded body puts the texts at 32, 128, 244 and 340; reading it and writing it back must
  // give the unpadded body.
  EXPECT_EQ(RoundTripAs<CPxlTagProfileSeqDesc>(padded), unpadded);
}

TEST(TagProfileSeqDesc, LocalizedTextEndsAtItsFurthestRecord) {
  // The manufacturer text's last record points back at the first text, so its reader stops
  // before the end of the text; the model text still follows the whole of it.
  Bytes mluc = BodyBuilder("mluc")
                   .U32(2).U32(12)
                   .U16(0x656E).U16(0x5553).U32(8).U32(40)
                   .U16(0x6465).U16(0x4445).U32(2).U32(40)
                   .U16('A').U16('B').U16('C').U16('D');
  // Texts start at 40; the first record spans 40 to 48 and the second only 40 to 42, so the text
  // ends at 48, the furthest end, and the model text begins at 32 + 48 = 80.
  Bytes body = BodyBuilder().Add(BodyBuilder("pseq")).U32(1).Add(Fields(1, 2, 3, 4)).Add(mluc).Add(Padded(DescText("Next")));
  std::unique_ptr<CPxlTagProfileSeqDesc> tag = ReadAs<CPxlTagProfileSeqDesc>(body);
  ASSERT_TRUE(tag);
  const CPxlProfileDescStruct& description = tag->m_Descriptions.front();
  EXPECT_EQ(Localized(description.m_DeviceMfgDesc, 0), "ABCD");
  EXPECT_EQ(Localized(description.m_DeviceMfgDesc, 1), "A");
  EXPECT_EQ(Ascii(description.m_DeviceModelDesc), "Next");
}

TEST(TagProfileSeqDesc, ReadFailures) {
  // Header, fields, a 93-byte desc text and 3 zero bytes, a 30-byte mluc text and 2.
  Bytes good = BodyBuilder().Add(BodyBuilder("pseq")).U32(1).Add(Fields(1, 2, 3, 4))
                   .Add(Padded(DescText("AB")))
                   .Add(Padded(MlucText({"M"})));
  const unsigned goodSize = static_cast<unsigned>(good.size());
  // The manufacturer text starts after the 12-byte header and 20 field bytes; the model text
  // follows its 93 bytes and 3 padding bytes, and the whole tag is 160 bytes.
  const size_t mfgText = 32, modelText = 32 + 96;
  auto with = [&](size_t at, uint32_t value) {
    Bytes b = good;
    Put32(b, at, value);
    return b;
  };
  // The model text as the last bytes of the tag: a desc text right at the end.
  Bytes descLast = BodyBuilder().Add(BodyBuilder("pseq")).U32(1).Add(Fields(1, 2, 3, 4))
                       .Add(Padded(MlucText({"M"})))
                       .Add(DescText("AB"));
  // descLast is 12 + 20 + 32 + 93 = 157 bytes, so a size of 156 leaves the last of the desc text's
  // closing 67 bytes outside the tag.
  const unsigned descLastSize = static_cast<unsigned>(descLast.size());
  struct Case {
    const char* why;
    Bytes body;
    unsigned size;
  } cases[] = {
      {"size below 12", good, 11},
      {"one description in fewer bytes than the smallest one", good, 63},
      {"count of 2 with one description", with(8, 2), goodSize},
      {"count near 2^32", with(8, 0xFFFFFFFFu), goodSize},
      {"manufacturer text of type 'text'", with(mfgText, Sig("text")), goodSize},
      {"model text of type 'text' at the 4-byte boundary", with(modelText, Sig("text")), goodSize},
      {"tag ends right after the manufacturer text", good, static_cast<unsigned>(mfgText + 93)},
      {"model text's signature cut by the tag's end", good, static_cast<unsigned>(modelText + 3)},
      {"manufacturer ASCII count past the tag", with(mfgText + 8, goodSize), goodSize},
      {"model text's record past the tag, inside the stream", good, goodSize - 3},
      {"model text's record count near 2^32", with(modelText + 8, 0xFFFFFFFFu), goodSize},
      {"model text's records not 12 bytes", with(modelText + 12, 10), goodSize},
      {"desc ScriptCode bytes past the tag, inside the stream", descLast, descLastSize - 1},
  };
  // A size of 125 ends the tag exactly where the manufacturer text ends, 131 cuts the model text's
  // signature, and 157 cuts the last byte of the model text's one unit at 156 to 157. Bytes 40,
  // 136 and 140 are the manufacturer ASCII count and the model text's record count and record
  // size.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(ReadAs<CPxlTagProfileSeqDesc>(c.body, c.size));
  }
  // Both bodies read when given their full size, so each failure above comes from its one change.
  EXPECT_TRUE(ReadAs<CPxlTagProfileSeqDesc>(good));
  EXPECT_TRUE(ReadAs<CPxlTagProfileSeqDesc>(descLast));
}

TEST(TagProfileSeqDesc, CopyAndWriteFailure) {
  Bytes body = BodyBuilder().Add(BodyBuilder("pseq", 3)).U32(1).Add(Fields(1, 2, 3, 4))
                   .Add(DescText("Maker"))
                   .Add(MlucText({"Model"}));
  std::unique_ptr<CPxlTagProfileSeqDesc> tag = ReadAs<CPxlTagProfileSeqDesc>(body);
  ASSERT_TRUE(tag);
  // The copy is taken before the original's manufacturer text changes to "Other", and must still
  // write the original body, reserved value 3 included.
  std::unique_ptr<CPxlTag> copy(tag->NewCopy());
  static_cast<CPxlTagTextDescription*>(tag->m_Descriptions.front().m_DeviceMfgDesc.GetTag())->SetText("Other");
  EXPECT_STREQ(copy->GetClassName(), "CPxlTagProfileSeqDesc");
  EXPECT_EQ(WriteTag(*copy), body);

  // A description without texts cannot be written.
  tag->m_Descriptions.emplace_back();
  // The new description's texts hold no tag, and WriteTag then yields no bytes at all.
  EXPECT_TRUE(WriteTag(*tag).empty());
}

// ---- profileSequenceIdentifierType -----------------------------------------------------------

Bytes IdEntry(uint8_t fill, const std::vector<std::string>& texts) {
  // The first 16 bytes become the profile ID and the rest is a multiLocalizedUnicode text; {"A"}
  // gives 16 + 30 = 46 bytes.
  return BodyBuilder().Add(Bytes(16, fill)).Add(MlucText(texts));
}

// A 'psid' body with the entries packed after the table as the writer lays them out.
Bytes PsidBody(const std::vector<Bytes>& entries, uint32_t reserved = 0) {
  BodyBuilder body;
  body.Add(BodyBuilder("psid", reserved)).U32(static_cast<uint32_t>(entries.size()));
  // Each pair holds an offset and the unpadded size, while the next offset skips the padding, so
  // entries of 46 and 54 bytes sit at 28 and 76.
  uint32_t offset = 12 + 8 * static_cast<uint32_t>(entries.size());
  for (const Bytes& entry : entries) {
    body.U32(offset).U32(static_cast<uint32_t>(entry.size()));
    offset += static_cast<uint32_t>((entry.size() + 3) & ~size_t{3});
  }
  for (const Bytes& entry : entries) body.Add(entry).Pad();
  return body;
}

TEST(TagProfileSequenceId, ReadsAndWritesBackEveryByte) {
  struct Case {
    const char* why;
    Bytes body;
  } cases[] = {
      {"no entries", PsidBody({}, 0x0A0B0C0D)},
      {"two entries, the first followed by two zero bytes",
       PsidBody({IdEntry(0x11, {"A"}), IdEntry(0x22, {"Hello", "Hi"})})},
      {"an entry whose description has no records", PsidBody({IdEntry(0x33, {})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::unique_ptr<CPxlTagProfileSequenceId> tag = ReadAs<CPxlTagProfileSequenceId>(c.body);
    ASSERT_TRUE(tag);
    EXPECT_EQ(WriteTag(*tag), c.body);
  }
  Bytes two = PsidBody({IdEntry(0x11, {"A"}), IdEntry(0x22, {"B"})});
  EXPECT_EQ(Get32(two, 12), 28u);  // the first entry right after a table of two pairs
}

TEST(TagProfileSequenceId, EntriesInTableOrderWrittenPacked) {
  // The table lists the later bytes first, leaves a gap, and points twice at one entry.
  Bytes first = IdEntry(0x11, {"First"});
  Bytes second = IdEntry(0x22, {"Second"});
  BodyBuilder body;
  body.Add(BodyBuilder("psid")).U32(3);
  // Three pairs end the table at 36 and 8 zero bytes leave a gap; the first entry, 54 bytes padded
  // to 56, sits at 44 and the second at 100.
  const uint32_t at1 = 36 + 8, at2 = at1 + static_cast<uint32_t>(Padded(first).size());
  body.U32(at2).U32(static_cast<uint32_t>(second.size()));
  body.U32(at1).U32(static_cast<uint32_t>(first.size()));
  body.U32(at2).U32(static_cast<uint32_t>(second.size()));
  body.Zeros(8).Add(first).Pad().Add(second).Pad();
  std::unique_ptr<CPxlTagProfileSequenceId> tag = ReadAs<CPxlTagProfileSequenceId>(body);
  ASSERT_TRUE(tag);
  ASSERT_EQ(tag->m_Entries.size(), 3u);
  // Entries follow the table order, not the byte order, so the first one is made from the later
  // bytes; the writer gives each of the three entries its own packed copy.
  EXPECT_EQ(tag->m_Entries.front().m_profileID.ID8[0], 0x22);
  EXPECT_EQ(Localized(&tag->m_Entries.front().m_desc, 0), "Second");
  EXPECT_EQ(Localized(&std::next(tag->m_Entries.begin())->m_desc, 0), "First");
  EXPECT_EQ(WriteTag(*tag), PsidBody({second, first, second}));
}

TEST(TagProfileSequenceId, ReadFailures) {
  Bytes good = PsidBody({IdEntry(0x11, {"A"}), IdEntry(0x22, {"Hello"})});  // entries of 46 and 54 bytes
  const unsigned goodSize = static_cast<unsigned>(good.size());
  auto with = [&](size_t at, uint32_t value) {
    Bytes b = good;
    Put32(b, at, value);
    return b;
  };
  struct Case {
    const char* why;
    Bytes body;
    unsigned size;
  } cases[] = {
      {"size below 12", good, 11},
      {"count near 2^32", with(8, 0xFFFFFFFFu), goodSize},
      {"table of 2 pairs cut short", good, 24},
      {"entry one byte past the tag", with(24, goodSize - 76 + 1), goodSize},
      {"entry past the tag, inside the stream", good, goodSize - 4},
      {"offset plus size wraps 32 bits", with(20, 0xFFFFFFF0u), goodSize},
      {"entry smaller than the profile ID", with(16, 15), goodSize},
      {"description text past the entry, inside the tag", with(16, 45), goodSize},
      {"description records not 12 bytes", with(28 + 16 + 12, 10), goodSize},
  };
  // In `good` the first entry's offset and size are at bytes 12 and 16, the second's at 20 and 24,
  // and the entries at 28 and 76 in 132 bytes. So 57 at byte 24 ends the second entry at 133, a
  // size of 128 cuts it at 130, 45 at byte 16 leaves the first entry one byte short of its 30-byte
  // text, and byte 56 is that text's record size.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(ReadAs<CPxlTagProfileSequenceId>(c.body, c.size));
  }
  EXPECT_TRUE(ReadAs<CPxlTagProfileSequenceId>(good));
}

TEST(TagProfileSequenceId, SharedEntriesAreBoundedByTheTagSize) {
  // One entry with a 2000-byte text; table pairs all pointing at it.
  Bytes entry = IdEntry(0x44, {std::string(1000, 'x')});
  // Every pair points at the same 2044-byte entry placed right after the table.
  auto shared = [&](uint32_t count) {
    BodyBuilder body;
    body.Add(BodyBuilder("psid")).U32(count);
    const uint32_t at = 12 + 8 * count;
    for (uint32_t i = 0; i < count; ++i) body.U32(at).U32(static_cast<uint32_t>(entry.size()));
    return Bytes(body.Add(entry));
  };
  // Two pairs read 4088 bytes of entries from a 2072-byte tag and still succeed.
  std::unique_ptr<CPxlTagProfileSequenceId> two = ReadAs<CPxlTagProfileSequenceId>(shared(2));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->m_Entries.size(), 2u);
  // 4000 copies would hold 8 MB of text from a 34 kB tag.
  EXPECT_FALSE(ReadAs<CPxlTagProfileSequenceId>(shared(4000)));
}

TEST(TagProfileSequenceId, CopiesAreDeep) {
  Bytes body = PsidBody({IdEntry(0x11, {"A"})}, 5);
  std::unique_ptr<CPxlTagProfileSequenceId> tag = ReadAs<CPxlTagProfileSequenceId>(body);
  ASSERT_TRUE(tag);
  std::unique_ptr<CPxlTag> copy(tag->NewCopy());
  // The original's description and profile ID change after the copy; the copy must still write the
  // original body, reserved value 5 included.
  tag->m_Entries.front().m_desc.m_Strings.clear();
  tag->m_Entries.front().m_profileID.ID8[0] = 0;
  EXPECT_STREQ(copy->GetClassName(), "CPxlTagProfileSequenceId");
  EXPECT_EQ(copy->GetType(), Sig("psid"));
  EXPECT_EQ(WriteTag(*copy), body);
}

// ---- responseCurveSet16Type ------------------------------------------------------------------

struct Response {
  uint16_t code, reserved;
  int32_t value;
};

// One curve structure: unit, then per channel a count, an XYZ and the responses.
Bytes CurveStruct(const char* unit, const std::vector<std::vector<int32_t>>& xyz,
                  const std::vector<std::vector<Response>>& responses) {
  BodyBuilder s;
  s.Add(Bytes(unit, unit + 4));
  // All channel counts come first, then one XYZ of three 32-bit values per channel, then every
  // response list in channel order at 8 bytes a response.
  for (const auto& list : responses) s.U32(static_cast<uint32_t>(list.size()));
  for (const auto& v : xyz) {
    for (int32_t value : v) s.U32(static_cast<uint32_t>(value));
  }
  for (const auto& list : responses) {
    for (const Response& r : list) s.U16(r.code).U16(r.reserved).U32(static_cast<uint32_t>(r.value));
  }
  return s;
}

// An 'rcs2' body; `offsets` empty: the offsets the writer sets.
Bytes RcsBody(uint16_t channels, const std::vector<Bytes>& curves, std::vector<uint32_t> offsets = {},
              uint32_t reserved = 0) {
  if (offsets.empty()) {
    // Structures start after the 12-byte header and 4 bytes per offset, each right after the one
    // before.
    uint32_t at = 12 + 4 * static_cast<uint32_t>(curves.size());
    for (const Bytes& curve : curves) {
      offsets.push_back(at);
      at += static_cast<uint32_t>(curve.size());
    }
  }
  BodyBuilder body;
  body.Add(BodyBuilder("rcs2", reserved)).U16(channels).U16(static_cast<uint16_t>(curves.size()));
  for (uint32_t offset : offsets) body.U32(offset);
  for (const Bytes& curve : curves) body.Add(curve);
  return body;
}

const std::vector<std::vector<int32_t>> kXYZ3 = {{0x7B00, 0x4000, 0x100}, {-1, 0x10000, 0}, {1, 2, 3}};
Bytes Status(const char* unit) {
  // Three channels with 2, 0 and 1 responses make 4 + 12 + 36 + 24 = 76 bytes.
  return CurveStruct(unit, kXYZ3, {{{0, 0, 0}, {0xFFFF, 0xABCD, -0x18000}}, {}, {{0x8000, 0, 0x7FFFFFFF}}});
}

TEST(TagResponseCurveSet16, ReadsAndWritesBackEveryByte) {
  struct Case {
    const char* why;
    Bytes body;
  } cases[] = {
      {"no structures", RcsBody(3, {}, {}, 0x01020304)},
      {"3 channels, 2 units, a channel without responses", RcsBody(3, {Status("StaA"), Status("StaT")}, {}, 9)},
      {"1 channel, 1 unit, no responses", RcsBody(1, {CurveStruct("StaE", {{1, 2, 3}}, {{}})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::unique_ptr<CPxlTagResponseCurveSet16> tag = ReadAs<CPxlTagResponseCurveSet16>(c.body);
    ASSERT_TRUE(tag);
    EXPECT_EQ(WriteTag(*tag), c.body);
  }
}

TEST(TagResponseCurveSet16, StructuresReadInFileOrderWhateverTheOffsets) {
  Bytes written = RcsBody(3, {Status("StaA"), Status("StaT")});
  // The scrambled offsets do not match the structures, yet the reader takes them one after another
  // from the end of the table, and the writer sets the offsets again: the second one becomes 20 +
  // 76 = 96.
  Bytes scrambled = RcsBody(3, {Status("StaA"), Status("StaT")}, {0xDEADBEEF, 0});
  std::unique_ptr<CPxlTagResponseCurveSet16> tag = ReadAs<CPxlTagResponseCurveSet16>(scrambled);
  ASSERT_TRUE(tag);
  EXPECT_STREQ(tag->GetClassName(), "CPxlTagResponseCurveSet16");
  EXPECT_EQ(tag->m_nChannels, 3);
  ASSERT_EQ(tag->m_Curves.size(), 2u);
  const CPxlResponseCurveStruct& first = tag->m_Curves.front();
  EXPECT_EQ(first.m_nMeasurementUnitSig, Sig("StaA"));
  EXPECT_EQ(tag->m_Curves.back().m_nMeasurementUnitSig, Sig("StaT"));
  // XYZ values and measurement values are signed, so 0xFFFFFFFF reads as -1.
  EXPECT_EQ(first.m_MaxColorantXYZ[1].X, -1);
  ASSERT_EQ(first.m_Response[0].size(), 2u);
  EXPECT_EQ(first.m_Response[0][1].deviceCode, 0xFFFF);
  EXPECT_EQ(first.m_Response[0][1].reserved, 0xABCD);
  EXPECT_EQ(first.m_Response[0][1].measurementValue, -0x18000);
  EXPECT_TRUE(first.m_Response[1].empty());
  EXPECT_EQ(WriteTag(*tag), written);
  EXPECT_EQ(Get32(written, 16), 20u + static_cast<uint32_t>(Status("StaA").size()));
}

TEST(TagResponseCurveSet16, NewTagWritesTwelveBytesThatReadBack) {
  CPxlTagResponseCurveSet16 tag;
  Bytes written = WriteTag(tag);
  EXPECT_EQ(written, RcsBody(0, {}));
  EXPECT_TRUE(ReadAs<CPxlTagResponseCurveSet16>(written));
}

TEST(TagResponseCurveSet16, ReadFailures) {
  Bytes one = CurveStruct("StaA", {{1, 2, 3}, {4, 5, 6}}, {{{1, 0, 1}}, {{2, 0, 2}, {3, 0, 3}}});
  Bytes good = RcsBody(2, {one});  // 12 + 4 + 4 + 8 + 24 + 24 bytes
  const unsigned goodSize = static_cast<unsigned>(good.size());
  auto with = [&](size_t at, uint32_t value) {
    Bytes b = good;
    Put32(b, at, value);
    return b;
  };
  Bytes noChannels = good;
  noChannels[8] = noChannels[9] = 0;
  // Two counts of 0x80000000 add up to 2^32, which wraps to 0 in 32 bits.
  Bytes twoHalves = with(20, 0x80000000u);
  Put32(twoHalves, 24, 0x80000000u);
  Bytes manyStructures = good;
  // Bytes 8 and 9 hold the channel count and bytes 10 and 11 the structure count, here 65535.
  manyStructures[10] = manyStructures[11] = 0xFF;
  struct Case {
    const char* why;
    Bytes body;
    unsigned size;
  } cases[] = {
      {"size below 12", good, 11},
      {"offset table cut short", good, 15},
      {"no channels with a structure", noChannels, goodSize},
      {"structure count past the body", manyStructures, goodSize},
      {"response count near 2^32", with(20, 0xFFFFFFFFu), goodSize},
      {"counts whose sum needs 33 bits", twoHalves, goodSize},
      {"one response more than the body holds", with(24, 3), goodSize},
      {"last response cut by a byte, inside the stream", good, goodSize - 1},
      {"XYZ values cut short", good, 12 + 4 + 4 + 8 + 20},
  };
  // The structure starts at 16 after one offset; its counts are at 20 and 24 and its XYZ values at
  // 28 to 51, so a size of 48 cuts the last one, and 3 at byte 24 asks for four responses, 32
  // bytes, where 24 remain.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(ReadAs<CPxlTagResponseCurveSet16>(c.body, c.size));
  }
  EXPECT_TRUE(ReadAs<CPxlTagResponseCurveSet16>(good));
}

TEST(TagResponseCurveSet16, InconsistentStructuresWriteNothing) {
  CPxlTagResponseCurveSet16 tag;
  tag.m_nChannels = 2;
  // A curve made with 2 channels matches the tag's 2 and writes; each case adds one mismatched
  // curve to a copy of this tag.
  tag.m_Curves.emplace_back(2);
  EXPECT_FALSE(WriteTag(tag).empty());
  struct Case {
    const char* why;
    CPxlResponseCurveStruct curve;
  } cases[] = {
      {"no channels", CPxlResponseCurveStruct(0)},
      {"three channels in a tag of two", CPxlResponseCurveStruct(3)},
      {"an XYZ missing", CPxlResponseCurveStruct(2)},
  };
  cases[2].curve.m_MaxColorantXYZ.pop_back();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CPxlTagResponseCurveSet16 bad(tag);
    bad.m_Curves.push_back(c.curve);
    CPxlGrowIO stream;
    // Write must refuse before putting any byte into the stream, so a refused tag leaves no
    // partial output.
    EXPECT_FALSE(bad.Write(&stream));
    EXPECT_TRUE(stream.Bytes().empty());
  }
}

TEST(TagResponseCurveSet16, CopiesAreDeep) {
  Bytes body = RcsBody(3, {Status("StaA")}, {}, 2);
  std::unique_ptr<CPxlTagResponseCurveSet16> tag = ReadAs<CPxlTagResponseCurveSet16>(body);
  ASSERT_TRUE(tag);
  std::unique_ptr<CPxlTag> copy(tag->NewCopy());
  // Changes to the original's responses and XYZ after NewCopy must not reach the copy, which still
  // writes the original body.
  tag->m_Curves.front().m_Response[0].clear();
  tag->m_Curves.front().m_MaxColorantXYZ[0].X = 0;
  EXPECT_EQ(copy->GetType(), Sig("rcs2"));
  EXPECT_EQ(WriteTag(*copy), body);
}

}  // namespace
}  // namespace tonix_test
