/*
 * Tests three tag classes (colorant order, colorant table and named colour 2) by building their
 * bodies byte by byte with BodyBuilder, reading them through an in-memory stream and writing them
 * back with WriteTag. A test then compares the written bytes with the expected body. The local
 * Read helper picks the class from the body's first four bytes, so one helper serves all three
 * types. Each type is tested for exact round trips, for dropping bytes that follow its entries,
 * for resizing and deep copies, and for refusing bodies whose counts or sizes do not fit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tags/colorant_order.h"
#include "tags/colorant_table.h"
#include "tags/named_color2.h"
#include "support/tag_io.h"

namespace tonix_test {
namespace {

// A new tag of the class for the type in `body` (one of the three of this file).
std::unique_ptr<CPxlTag> NewFor(const Bytes& body) {
  // The type comes from the first four bytes, so `body` must hold at least four. Every body here
  // starts with the signature that BodyBuilder writes.
  const std::string type(body.begin(), body.begin() + 4);
  if (type == "clro") return std::make_unique<CPxlTagColorantOrder>();
  if (type == "clrt") return std::make_unique<CPxlTagColorantTable>();
  if (type == "ncl2") return std::make_unique<CPxlTagNamedColor2>();
  // Any other signature gives null, and Read passes that on, so the caller's ASSERT_TRUE fails
  // instead of crashing.
  return nullptr;
}

// `body` read as its own type with `size` (the whole body when 0); null when Read fails.
std::unique_ptr<CPxlTag> Read(const Bytes& body, unsigned size = 0) {
  std::unique_ptr<CPxlTag> tag = NewFor(body);
  if (!tag) return nullptr;
  // The stream reads from a copy, which gives Attach a writable buffer and leaves the caller's
  // body unchanged for the later byte comparison.
  Bytes copy = body;
  CPxlMemIO stream;
  stream.Attach(copy.data(), static_cast<unsigned>(copy.size()), false);
  // A non-zero `size` lets a case claim fewer bytes than the body holds (11 for a 12-byte order)
  // or more (12 + 1000 over 15 real bytes), so bounds checks can be tested.
  if (!tag->Read(size != 0 ? size : static_cast<unsigned>(copy.size()), &stream)) return nullptr;
  return tag;
}

template <class T>
T& As(const std::unique_ptr<CPxlTag>& tag) {
  // A wrong class makes the reference dynamic_cast throw std::bad_cast, which gtest reports as a
  // failure of the test.
  return dynamic_cast<T&>(*tag);
}

// A 32-byte name field: `text`, then zeros, with `junk` in the last byte (kept as read).
BodyBuilder& Name(BodyBuilder& b, const std::string& text, uint8_t junk = 0) {
  // This needs text.size() <= 31. For "Red" it writes 3 text bytes, 28 zeros and the junk byte, 32
  // in all. A 31-character text gets no zeros, so its byte 31 is the junk.
  b.Text(text).Zeros(31 - text.size());
  return b.U8s({junk});
}

// The count and the numbers are passed separately, so a body can announce more or fewer entries
// than it holds. A body is the 8 bytes from BodyBuilder, the 4-byte count, then one byte per
// number.
Bytes OrderBody(uint32_t count, std::initializer_list<uint8_t> numbers, uint32_t reserved = 0) {
  BodyBuilder b("clro", reserved);
  b.U32(count).U8s(numbers);
  return b;
}

// One colorant table entry is 32 name bytes plus three 16-bit PCS values, 38 bytes in all.
struct Colorant {
  std::string name;
  uint16_t pcs[3];
};

// Every name ends in 0xA5, so a round trip shows that the byte after the terminator is kept.
Bytes TableBody(uint32_t count, const std::vector<Colorant>& entries, uint32_t reserved = 0) {
  BodyBuilder b("clrt", reserved);
  b.U32(count);
  for (const Colorant& c : entries) Name(b, c.name, 0xA5).U16(c.pcs[0]).U16(c.pcs[1]).U16(c.pcs[2]);
  return b;
}

struct NamedColor {
  std::string root;
  std::vector<uint16_t> coords;  // three PCS coordinates, then the device coordinates
  uint8_t junk = 0x33;           // the last byte of the root name
};

// The fixed part is 8 bytes, then vendor flags, count and device coordinate count (12 bytes), then
// prefix and suffix (64 bytes), 84 in all. Each colour adds 32 name bytes plus 2 per coordinate,
// so 3 PCS and 3 device values make 44.
Bytes NamedBody(uint32_t count, uint32_t deviceCoords, const std::vector<NamedColor>& colours, uint32_t vendor = 0,
                uint32_t reserved = 0) {
  BodyBuilder b("ncl2", reserved);
  b.U32(vendor).U32(count).U32(deviceCoords);
  // The prefix and the suffix get different junk bytes, so a test can tell which field kept which
  // byte.
  Name(b, "Pre ", 0x11);
  Name(b, " Suf", 0x22);
  for (const NamedColor& c : colours) {
    Name(b, c.root, c.junk);
    for (uint16_t v : c.coords) b.U16(v);
  }
  return b;
}

// ---- colorantOrderType -----------------------------------------------------------------------

TEST(TagColorantOrder, ReadsAndWritesBackEveryByte) {
  // A non-zero reserved word shows that it is read and written back, not zeroed.
  Bytes body = OrderBody(4, {3, 0, 2, 1}, 0xDEADBEEF);
  std::unique_ptr<CPxlTag> tag = Read(body);
  ASSERT_TRUE(tag);
  auto& order = As<CPxlTagColorantOrder>(tag);
  EXPECT_STREQ(order.GetClassName(), "CPxlTagColorantOrder");
  EXPECT_EQ(order.GetType(), icSigColorantOrderType);
  EXPECT_EQ(order.m_nReserved, 0xDEADBEEFu);
  ASSERT_EQ(order.GetSize(), 4u);
  EXPECT_EQ(order[0], 3);
  EXPECT_EQ(order[3], 1);
  EXPECT_EQ(WriteTag(order), body);
}

// Each case's body differs from what is written only in bytes after the announced numbers.
TEST(TagColorantOrder, CountsUpTo65535AreReadAndBytesAfterTheNumbersDropped) {
  struct Case {
    const char* why;
    Bytes body;
    Bytes written;
  } cases[] = {
      {"count 3 with one spare byte: written as 15 bytes", OrderBody(3, {2, 0, 1, 0xEE}), OrderBody(3, {2, 0, 1})},
      {"count 0 in 12 bytes", OrderBody(0, {}), OrderBody(0, {})},
      {"count 0 with spare bytes", OrderBody(0, {1, 2, 3}), OrderBody(0, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::unique_ptr<CPxlTag> tag = Read(c.body);
    ASSERT_TRUE(tag);
    EXPECT_EQ(WriteTag(*tag), c.written);
  }

  // The largest count the tag holds.
  BodyBuilder largest("clro");
  // The count is 65535, and the numbers wrap through uint8_t, so they repeat 0 to 255.
  largest.U32(0xFFFF);
  for (unsigned i = 0; i < 0xFFFF; ++i) largest.U8s({static_cast<uint8_t>(i)});
  std::unique_ptr<CPxlTag> tag = Read(largest);
  ASSERT_TRUE(tag);
  EXPECT_EQ(As<CPxlTagColorantOrder>(tag).GetSize(), 0xFFFFu);
  EXPECT_EQ(WriteTag(*tag), largest.bytes());
}

TEST(TagColorantOrder, NewTagResizingAndCopies) {
  CPxlTagColorantOrder fresh;
  // A default tag writes count 1 with a single zero entry, 13 bytes.
  EXPECT_EQ(WriteTag(fresh), OrderBody(1, {0}));

  CPxlTagColorantOrder order(2);
  order[0] = 7;
  order[1] = 8;
  // Growing from 2 to 4 keeps 7 and 8 and zero-fills the new entries. Shrinking to 1 then keeps
  // only 7.
  order.SetSize(4);
  EXPECT_EQ(WriteTag(order), OrderBody(4, {7, 8, 0, 0}));
  order.SetSize(1);
  EXPECT_EQ(WriteTag(order), OrderBody(1, {7}));

  order.m_nReserved = 5;
  // Three copies are taken in three ways before the original changes. Each must still write count
  // 1, entry 7 and reserved 5, which shows that none shares storage with the original.
  std::unique_ptr<CPxlTag> copy(order.NewCopy());
  CPxlTagColorantOrder constructed(order);
  CPxlTagColorantOrder assigned;
  assigned = order;
  order[0] = 9;
  order.SetSize(3);
  for (CPxlTag* c : {copy.get(), static_cast<CPxlTag*>(&constructed), static_cast<CPxlTag*>(&assigned)}) {
    EXPECT_STREQ(c->GetClassName(), "CPxlTagColorantOrder");
    EXPECT_EQ(WriteTag(*c), OrderBody(1, {7}, 5));
  }
}

// ---- colorantTableType -----------------------------------------------------------------------

TEST(TagColorantTable, ReadsAndWritesBackEveryByte) {
  // Each name carries a byte after its terminator, which is kept.
  Bytes body = TableBody(2, {{"Cyan", {0x1234, 0x8000, 0xFFFF}}, {"Light magenta ink", {0, 1, 0xFFFE}}}, 0x01020304);
  // That is 12 bytes of header and count plus 38 per entry, 88 in all.
  EXPECT_EQ(body.size(), 12u + 2 * 38);
  std::unique_ptr<CPxlTag> tag = Read(body);
  ASSERT_TRUE(tag);
  auto& table = As<CPxlTagColorantTable>(tag);
  EXPECT_STREQ(table.GetClassName(), "CPxlTagColorantTable");
  EXPECT_EQ(table.GetType(), icSigColorantTableType);
  EXPECT_EQ(table.m_nReserved, 0x01020304u);
  ASSERT_EQ(table.GetSize(), 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(table[1].name), "Light magenta ink");
  // The junk byte after the name's terminator survives the read.
  EXPECT_EQ(table[1].name[31], 0xA5);
  EXPECT_EQ(table[0].data[0], 0x1234);
  EXPECT_EQ(table[1].data[2], 0xFFFE);
  EXPECT_EQ(WriteTag(table), body);
}

TEST(TagColorantTable, BytesAfterTheEntriesAreDropped) {
  struct Case {
    const char* why;
    Bytes body;
    Bytes written;
  } cases[] = {
      {"one entry and two spare bytes",
       [] {
         Bytes b = TableBody(1, {{"K", {1, 2, 3}}});
         b.push_back(0xEE);
         b.push_back(0xEE);
         return b;
       }(),
       TableBody(1, {{"K", {1, 2, 3}}})},
      {"an empty table of 12 bytes", TableBody(0, {}), TableBody(0, {})},
      {"count 0 in 50 bytes: written as 12 bytes",
       [] {
         Bytes b = TableBody(0, {});
         // Resizing pads an empty table to 50 bytes with 0xEE. Only the 12 bytes of header and
         // count come back.
         b.resize(50, 0xEE);
         return b;
       }(),
       TableBody(0, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::unique_ptr<CPxlTag> tag = Read(c.body);
    ASSERT_TRUE(tag);
    EXPECT_EQ(WriteTag(*tag), c.written);
  }
}

TEST(TagColorantTable, NewTagResizingAndCopies) {
  CPxlTagColorantTable fresh;
  // A default table writes count 1 and one all-zero 38-byte entry.
  EXPECT_EQ(WriteTag(fresh), BodyBuilder("clrt").U32(1).Zeros(38).bytes());

  CPxlTagColorantTable table;
  // Six bytes copies "Black" together with its terminator.
  std::memcpy(table[0].name, "Black", 6);
  table[0].data[1] = 0x4242;
  // Growing keeps entry 0 as set and zero-fills entries 1 and 2, as the next checks show.
  table.SetSize(3);
  ASSERT_EQ(table.GetSize(), 3u);
  EXPECT_STREQ(reinterpret_cast<const char*>(table[0].name), "Black");
  EXPECT_EQ(table[0].data[1], 0x4242);
  EXPECT_EQ(table[2].name[0], 0);
  EXPECT_EQ(table[2].data[2], 0);

  // These bytes are taken before copying. The changes to the original below touch a name, data and
  // the size, and must leave all three copies writing these bytes.
  const Bytes before = WriteTag(table);
  std::unique_ptr<CPxlTag> copy(table.NewCopy());
  CPxlTagColorantTable constructed(table);
  CPxlTagColorantTable assigned;
  assigned = table;
  table[0].name[0] = 'b';
  table[1].data[0] = 1;
  table.SetSize(1);
  for (CPxlTag* c : {copy.get(), static_cast<CPxlTag*>(&constructed), static_cast<CPxlTag*>(&assigned)}) {
    EXPECT_STREQ(c->GetClassName(), "CPxlTagColorantTable");
    EXPECT_EQ(WriteTag(*c), before);
  }
}

// ---- namedColor2Type -------------------------------------------------------------------------

TEST(TagNamedColor2, ReadsAndWritesBackEveryByte) {
  // There are 2 colours of 3 device coordinates, with vendor flags 0x80000001 and reserved word
  // 0xCAFEF00D.
  Bytes body = NamedBody(2, 3,
                         {{"Red", {0x8000, 0xFFFF, 0, 1, 0x7FFF, 0xFFFE}},
                          {"A name of exactly thirty-one ch", {0x1234, 0xABCD, 0x5555, 0, 0xFFFF, 0x0101}}},
                         0x80000001, 0xCAFEF00D);
  // 84 + 2 * 44 = 172 bytes.
  ASSERT_EQ(body.size(), 84u + 2 * 44);
  std::unique_ptr<CPxlTag> tag = Read(body);
  ASSERT_TRUE(tag);
  auto& named = As<CPxlTagNamedColor2>(tag);
  EXPECT_STREQ(named.GetClassName(), "CPxlTagNamedColor2");
  EXPECT_EQ(named.GetType(), icSigNamedColor2Type);
  EXPECT_EQ(named.m_nReserved, 0xCAFEF00Du);
  EXPECT_EQ(named.m_nVendorFlags, 0x80000001u);
  EXPECT_STREQ(reinterpret_cast<const char*>(named.m_szPrefix), "Pre ");
  EXPECT_EQ(named.m_szSuffix[31], 0x22);
  ASSERT_EQ(named.GetSize(), 2u);
  ASSERT_EQ(named.GetDeviceCoordCount(), 3u);
  EXPECT_STREQ(reinterpret_cast<const char*>(named.GetRootName(0)), "Red");
  // The 31-character name has no zero inside its field, so byte 31 holds the default junk 0x33.
  EXPECT_EQ(named.GetRootName(1)[31], 0x33);
  // Coordinates are normalised: value / 65535.
  EXPECT_FLOAT_EQ(named.GetPcsCoords(0)[0], 32768.0f / 65535.0f);
  // 0xFFFF / 65535 is exactly 1 and 0 is exactly 0, so exact equality is used here.
  EXPECT_EQ(named.GetPcsCoords(0)[1], 1.0f);
  EXPECT_EQ(named.GetPcsCoords(0)[2], 0.0f);
  // Colour 0's device values are 1, 0x7FFF and 0xFFFE, so index 1 is 32767 / 65535. Colour 1's
  // index 1 is 0xFFFF, which gives 1.0.
  EXPECT_FLOAT_EQ(named.GetDeviceCoords(0)[1], 32767.0f / 65535.0f);
  EXPECT_EQ(named.GetDeviceCoords(1)[1], 1.0f);
  // Writing turns the floats back into 16-bit values, so equal bytes show that each value returns
  // unchanged.
  EXPECT_EQ(WriteTag(named), body);
}

// Colour i holds 16i to 16i + 15, so 4096 colours cover 0 to 65535. The roots "C0" to "C4095" fit
// the 31-character limit.
TEST(TagNamedColor2, EverySixteenBitValueSurvivesTheFloats) {
  // 4096 colours of 3 + 13 coordinates hold every value 0 to 65535 once.
  std::vector<NamedColor> colours(4096);
  for (unsigned i = 0; i < colours.size(); ++i) {
    colours[i].root = "C" + std::to_string(i);
    for (unsigned k = 0; k < 16; ++k) colours[i].coords.push_back(static_cast<uint16_t>(16 * i + k));
  }
  Bytes body = NamedBody(4096, 13, colours);
  std::unique_ptr<CPxlTag> tag = Read(body);
  ASSERT_TRUE(tag);
  // Any value that did not survive the trip through float would change at least one written byte.
  EXPECT_EQ(WriteTag(*tag), body);
}

TEST(TagNamedColor2, NoColoursStayNoColours) {
  struct Case {
    const char* why;
    uint32_t deviceCoords;
  } cases[] = {
      {"no device coordinates", 0},
      {"four device coordinates, none present", 4},
      {"the most channels a colour space has", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // With no colours the body is the 84-byte fixed part, here with vendor flags 7.
    Bytes body = NamedBody(0, c.deviceCoords, {}, 7);
    std::unique_ptr<CPxlTag> tag = Read(body);
    ASSERT_TRUE(tag);
    EXPECT_EQ(As<CPxlTagNamedColor2>(tag).GetSize(), 0u);
    EXPECT_EQ(WriteTag(*tag), body);
  }
}

TEST(TagNamedColor2, NewTagAndColourSpaces) {
  CPxlTagNamedColor2 fresh;
  // A default tag holds one colour, no device coordinates and unknown colour spaces.
  EXPECT_EQ(fresh.GetSize(), 1u);
  EXPECT_EQ(fresh.GetDeviceCoordCount(), 0u);
  EXPECT_EQ(fresh.GetPCS(), icSigUnknownType);
  EXPECT_EQ(fresh.GetDeviceSpace(), icSigUnknownType);
  // That is vendor 0, count 1, no device coordinates, 64 zero bytes of prefix and suffix, and one
  // zero colour of 32 + 6 bytes.
  const Bytes empty = BodyBuilder("ncl2").U32(0).U32(1).U32(0).Zeros(64 + 38).bytes();
  EXPECT_EQ(WriteTag(fresh), empty);

  // The profile reader reaches it through the base class; the spaces change nothing written.
  CPxlTag& base = fresh;
  // The call goes through a base-class reference, so the override is reached the way a caller
  // holding only a CPxlTag reaches it.
  base.SetColorSpaces(icSigLabData, icSig('C', 'M', 'Y', 'K'));
  EXPECT_EQ(fresh.GetPCS(), icSigLabData);
  EXPECT_EQ(fresh.GetDeviceSpace(), icSig('C', 'M', 'Y', 'K'));
  EXPECT_EQ(WriteTag(fresh), empty);

  // Nor does reading change them.
  Bytes body = NamedBody(1, 0, {{"x", {1, 2, 3}}});
  CPxlMemIO stream;
  stream.Attach(body.data(), static_cast<unsigned>(body.size()), false);
  // The same object is read again, and the spaces set before the read stay as they were.
  ASSERT_TRUE(fresh.Read(static_cast<unsigned>(body.size()), &stream));
  EXPECT_EQ(fresh.GetPCS(), icSigLabData);
  EXPECT_EQ(fresh.GetDeviceSpace(), icSig('C', 'M', 'Y', 'K'));
}

TEST(TagNamedColor2, ResizingKeepsWhatFits) {
  std::unique_ptr<CPxlTag> tag = Read(NamedBody(2, 3, {{"One", {1, 2, 3, 4, 5, 6}}, {"Two", {7, 8, 9, 10, 11, 12}}}));
  ASSERT_TRUE(tag);
  auto& named = As<CPxlTagNamedColor2>(tag);

  // Each old colour keeps its 3 PCS values and first device value. The new colour has an empty
  // root, zero values and junk 0.
  named.SetSize(3, 1);  // one more colour, two device coordinates fewer
  EXPECT_EQ(WriteTag(named), NamedBody(3, 1, {{"One", {1, 2, 3, 4}}, {"Two", {7, 8, 9, 10}}, {"", {0, 0, 0, 0}, 0}}));
  // Dropping back to 2 colours removes the third. The new second device coordinate of each colour
  // is 0.
  named.SetSize(2, 2);  // a device coordinate more: new ones are zero
  EXPECT_EQ(WriteTag(named), NamedBody(2, 2, {{"One", {1, 2, 3, 4, 0}}, {"Two", {7, 8, 9, 10, 0}}}));
  // Here SetSize gets one argument, and 0 colours turns into 1.
  named.SetSize(0);  // 0 gives one colour; the device coordinate count stays
  EXPECT_EQ(named.GetDeviceCoordCount(), 2u);
  EXPECT_EQ(WriteTag(named), NamedBody(1, 2, {{"One", {1, 2, 3, 4, 0}}}));
}

TEST(TagNamedColor2, CopiesAreDeep) {
  std::unique_ptr<CPxlTag> tag = Read(NamedBody(2, 1, {{"One", {1, 2, 3, 4}}, {"Two", {5, 6, 7, 8}}}, 9, 10));
  ASSERT_TRUE(tag);
  auto& named = As<CPxlTagNamedColor2>(tag);
  // The colour spaces are not in the written bytes, so they are set here and checked separately on
  // each copy below.
  named.SetColorSpaces(icSigXYZData, icSig('R', 'G', 'B', ' '));
  const Bytes before = WriteTag(named);

  std::unique_ptr<CPxlTag> copy(named.NewCopy());
  CPxlTagNamedColor2 constructed(named);
  CPxlTagNamedColor2 assigned;
  assigned = named;
  // Every part of the original changes below: root name, PCS and device values, prefix, vendor
  // flags, colour spaces and size.
  named.GetRootName(0)[0] = 'X';
  named.GetPcsCoords(1)[0] = 1.0f;
  named.GetDeviceCoords(0)[0] = 1.0f;
  named.m_szPrefix[0] = 'X';
  named.m_nVendorFlags = 0;
  named.SetColorSpaces(icSigLabData, icSigLabData);
  named.SetSize(5, 4);
  for (CPxlTag* c : {copy.get(), static_cast<CPxlTag*>(&constructed), static_cast<CPxlTag*>(&assigned)}) {
    auto& n = dynamic_cast<CPxlTagNamedColor2&>(*c);
    EXPECT_EQ(WriteTag(n), before);
    EXPECT_EQ(n.GetPCS(), icSigXYZData);
    EXPECT_EQ(n.GetDeviceSpace(), icSig('R', 'G', 'B', ' '));
  }
}

// ---- failures of all three -------------------------------------------------------------------

TEST(TagColorantAndNamedColor, MalformedBodiesDoNotRead) {
  // A body that announces `count` entries but holds only `present` bytes after the count.
  auto announcing = [](const char* type, uint32_t count, size_t present) {
    BodyBuilder b(type);
    b.U32(count).Zeros(present);
    return b.bytes();
  };
  const Bytes tinyOrder = OrderBody(3, {1, 2, 3});
  const Bytes oneColour = NamedBody(1, 0, {{"a", {1, 2, 3}}});
  struct Case {
    const char* why;
    Bytes body;
    // A non-zero size overrides the body length, as in the local Read helper.
    unsigned size;  // 0: the whole body
  } cases[] = {
      {"colorant order below 12 bytes", OrderBody(0, {}), 11},
      {"colorant order: count 5 in 16 bytes", OrderBody(5, {1, 2, 3, 4}), 0},
      {"colorant order: count 3 in 14 bytes", tinyOrder, 14},
      {"colorant order: count 0x10000, bytes all present (held in 16 bits)", announcing("clro", 0x10000, 0x10000), 0},
      {"colorant order: count 0x10001, truncated would be 1", announcing("clro", 0x10001, 0x10001), 0},
      {"colorant order: count 0xFFFFFFFF", announcing("clro", 0xFFFFFFFF, 4), 0},
      {"colorant order: size and count beyond the bytes present", announcing("clro", 1000, 3), 12 + 1000},
      {"colorant table: one entry in 49 bytes", TableBody(1, {{"C", {1, 2, 3}}}), 49},
      {"colorant table: two entries in 87 bytes", announcing("clrt", 2, 75), 0},
      {"colorant table: count 0x10000, bytes all present (held in 16 bits)", announcing("clrt", 0x10000, 38 * 0x10000),
       0},
      {"colorant table: count 0xFFFFFFFF", announcing("clrt", 0xFFFFFFFF, 38), 0},
      {"colorant table: size beyond the bytes present", announcing("clrt", 1000, 38), 12 + 38 * 1000},
      {"named colour below 84 bytes", NamedBody(0, 0, {}), 83},
      {"named colour: 2 colours of 3 device coordinates in 171 bytes",
       NamedBody(2, 3, {{"a", {1, 2, 3, 4, 5, 6}}, {"b", {1, 2, 3, 4, 5, 6}}}), 171},
      {"named colour: 0xFFFFFFFF colours", NamedBody(0xFFFFFFFF, 0, {{"a", {1, 2, 3}}}), 0},
      {"named colour: 0xFFFFFFFF device coordinates", NamedBody(1, 0xFFFFFFFF, {{"a", {1, 2, 3}}}), 0},
      {"named colour: no colours but 0xFFFFFFFF device coordinates", NamedBody(0, 0xFFFFFFFF, {}), 0},
      {"named colour: no colours but 16 device coordinates", NamedBody(0, 16, {}), 0},
      {"named colour: size beyond the bytes present", NamedBody(1000, 0, {{"a", {1, 2, 3}}}), 84 + 38 * 1000},
      {"named colour: a colour cut short", oneColour, static_cast<unsigned>(oneColour.size() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Read gives null whenever the tag's own Read returns false.
    EXPECT_FALSE(Read(c.body, c.size));
  }
}

// A null stream must make both Read and Write return false on each of the three classes.
TEST(TagColorantAndNamedColor, NoStreamNoReadNoWrite) {
  CPxlTagColorantOrder order;
  CPxlTagColorantTable table;
  CPxlTagNamedColor2 named;
  for (CPxlTag* tag : {static_cast<CPxlTag*>(&order), static_cast<CPxlTag*>(&table), static_cast<CPxlTag*>(&named)}) {
    SCOPED_TRACE(tag->GetClassName());
    EXPECT_FALSE(tag->Read(200, nullptr));
    EXPECT_FALSE(tag->Write(nullptr));
  }
}

}  // namespace
}  // namespace tonix_test
