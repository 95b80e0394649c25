// Multi-process element tags and their elements: byte layouts written back exactly, shared
// elements and shared curves written once, the element factory, and bodies that must not
// read. Their evaluation is tested with the transform engine's (tests/transform).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/io.h"
#include "core/profile.h"
#include "mpe/acs.h"
#include "mpe/clut.h"
#include "mpe/curve_set.h"
#include "mpe/matrix.h"
#include "mpe/tag_mpe.h"
#include "tags/findings.h"
#include "support/tag_io.h"

namespace {

using tonix_test::BodyBuilder;
using tonix_test::Bytes;
using tonix_test::Get32;
using tonix_test::ReadTag;
using tonix_test::RoundTrip;
using tonix_test::WriteTag;

uint32_t Bits(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return bits;
}

BodyBuilder& Floats(BodyBuilder& b, std::initializer_list<float> values) {
  for (float v : values) b.U32(Bits(v));
  return b;
}

// The 12 bytes every element starts with.
BodyBuilder Element(const char* type, uint16_t inputs, uint16_t outputs) {
  // Element heads are 12 bytes in all: the builder's start for the type, then these two 16-bit
  // counts. The curve set's 36-byte head in the shared-curve test is these 12 bytes plus three
  // 8-byte channel entries.
  BodyBuilder b(type);
  b.U16(inputs).U16(outputs);
  return b;
}

Bytes Matrix3x3(float scale) {
  BodyBuilder b = Element("matf", 3, 3);
  return Floats(b, {scale, 0, 0, 0, scale, 0, 0, 0, scale, 0.5f, 0, -0.5f});
}

// The function type and a zero reserved half-word come before the parameters. The tests pass four
// parameters for type 0 and five for types 1 and 2; type 0 with {2, 1, 0, 0} is what Square and
// the account call x squared.
Bytes Formula(uint16_t function, std::initializer_list<float> params) {
  BodyBuilder b("parf");
  b.U16(function).U16(0);
  return Floats(b, params);
}

// The count is taken from the list itself, so an empty list gives count 0, the case the checks
// test reports as a sampled segment without samples.
Bytes Sampled(std::initializer_list<float> samples) {
  BodyBuilder b("samf");
  b.U32(static_cast<uint32_t>(samples.size()));
  return Floats(b, samples);
}

// A segmented curve of `segments` split at `breaks`.
Bytes Curve(std::initializer_list<float> breaks, const std::vector<Bytes>& segments) {
  BodyBuilder b("curf");
  b.U16(static_cast<uint16_t>(segments.size())).U16(0);
  Floats(b, breaks);
  for (const Bytes& s : segments) b.Add(s);
  return b;
}

// A body whose head is followed by a table of (offset, size) pairs for `parts`, each body on
// a 4-byte boundary; `at` gives, for each entry, the part it points at. This is the layout of
// both the tag's element table and the curve set's channel table.
Bytes WithTable(BodyBuilder head, const std::vector<Bytes>& parts, const std::vector<int>& at) {
  // Offsets start after the head plus 8 bytes for each entry, and each part's offset is rounded up
  // to 4. For example, an mpet head of 16 bytes with one 60-byte matrix gives one entry (offset
  // 24, size 60) and 84 bytes in all, the "16 + 8 + 60" of the layout test.
  std::vector<uint32_t> offsets;
  uint32_t next = static_cast<uint32_t>(head.size() + 8 * at.size());
  for (const Bytes& part : parts) {
    offsets.push_back(next);
    // Rounds the next offset up to a multiple of 4, for example 61 to 64, matching the Pad written
    // after each part below.
    next += static_cast<uint32_t>((part.size() + 3) / 4 * 4);
  }
  // Entries follow `at`, not `parts`, so several entries can carry one part's offset and size. A
  // part is stored once however many entries point at it, and the size recorded is the unpadded
  // one.
  for (int i : at) head.U32(offsets[i]).U32(static_cast<uint32_t>(parts[i].size()));
  for (const Bytes& part : parts) head.Add(part).Pad();
  return head;
}

// An empty `at` lists each element once in order. The entry count written is the number of
// entries, not of distinct elements, so {0, 1, 0} gives a 3-element chain of two bodies.
Bytes Mpet(uint16_t inputs, uint16_t outputs, const std::vector<Bytes>& elements, std::vector<int> at = {}) {
  if (at.empty()) {
    for (size_t i = 0; i < elements.size(); ++i) at.push_back(static_cast<int>(i));
  }
  BodyBuilder head("mpet");
  head.U16(inputs).U16(outputs).U32(static_cast<uint32_t>(at.size()));
  return WithTable(head, elements, at);
}

// Inputs and outputs are both the channel count, that is the number of entries.
// CurveSet({Square()}, {0, 0, 0}) is thus a 3-channel set of a single 40-byte curve.
Bytes CurveSet(const std::vector<Bytes>& curves, const std::vector<int>& at) {
  const auto n = static_cast<uint16_t>(at.size());
  return WithTable(Element("cvst", n, n), curves, at);
}

// x squared on the whole line, one formula segment.
Bytes Square() { return Curve({}, {Formula(0, {2, 1, 0, 0})}); }

// Sixteen grid bytes follow the head, one per input and 0 for unused inputs, so a 17th input is
// never recorded. The sample count outputs × grid^inputs is kept in 64 bits, and samples count up
// from `first`. Clut(3, 4, 17) gives 4 × 17³ = 19652 samples after a 28-byte head, the figures of
// the layout test.
Bytes Clut(uint16_t inputs, uint16_t outputs, uint8_t grid, float first = 0) {
  BodyBuilder b = Element("clut", inputs, outputs);
  for (int i = 0; i < 16; ++i) b.U8s({static_cast<uint8_t>(i < inputs ? grid : 0)});
  uint64_t samples = outputs;
  for (int i = 0; i < inputs; ++i) samples *= grid;
  for (uint64_t i = 0; i < samples; ++i) b.U32(Bits(first + static_cast<float>(i)));
  return b;
}

std::unique_ptr<CPxlTagMultiProcessElement> ReadMpet(const Bytes& body) {
  // The tag comes back null when the body does not read. Ownership passes to the returned pointer
  // through release.
  std::unique_ptr<CPxlTag> tag = ReadTag(body);
  if (!tag) return nullptr;
  EXPECT_STREQ(tag->GetClassName(), "CPxlTagMultiProcessElement");
  return std::unique_ptr<CPxlTagMultiProcessElement>(static_cast<CPxlTagMultiProcessElement*>(tag.release()));
}

// An element read alone, through the factory, as the tag reads it.
std::unique_ptr<CPxlMultiProcessElement> ReadElement(const Bytes& body, unsigned size = 0) {
  // The factory picks the class from the signature in the first four bytes. The body is copied
  // because Attach takes a non-const buffer. A size of 0 means the whole body; the element is
  // dropped and null returned when its Read fails.
  std::unique_ptr<CPxlMultiProcessElement> element(CPxlMultiProcessElement::Create(Get32(body, 0)));
  Bytes copy = body;
  CPxlMemIO stream;
  stream.Attach(copy.data(), static_cast<unsigned>(copy.size()), false);
  if (!element->Read(size != 0 ? size : static_cast<unsigned>(body.size()), &stream)) return nullptr;
  return element;
}

Bytes WriteElement(CPxlMultiProcessElement& element) {
  CPxlGrowIO stream;
  // A failed write gives an empty vector, which never equals a real body, so the comparison that
  // follows fails.
  return element.Write(&stream) ? stream.Bytes() : Bytes{};
}

TEST(MpeFactory, MakesTheClassOfEachElementType) {
  struct Case {
    const char* type;
    const char* className;
  } cases[] = {{"bACS", "CPxlMpeBAcs"},     {"eACS", "CPxlMpeEAcs"},   {"clut", "CPxlMpeCLUT"},
               {"cvst", "CPxlMpeCurveSet"}, {"matf", "CPxlMpeMatrix"}, {"abcd", "CPxlMpeUnknown"}};
  // An unknown signature still yields an object, CPxlMpeUnknown, and every new element reports
  // zero input channels until it is read.
  for (const Case& c : cases) {
    std::unique_ptr<CPxlMultiProcessElement> element(
        CPxlMultiProcessElement::Create(icSig(c.type[0], c.type[1], c.type[2], c.type[3])));
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->GetClassName(), c.className);
    EXPECT_EQ(element->NumInputChannels(), 0);
  }
  std::string name;
  // The name lookup reports false for a signature no factory names.
  EXPECT_TRUE(CPxlMpeCreator::GetInstance()->DoGetElementSigName(name, icSigCurveSetElemType));
  EXPECT_EQ(name, "Curve Set Element");
  EXPECT_FALSE(CPxlMpeCreator::GetInstance()->DoGetElementSigName(name, icSig('a', 'b', 'c', 'd')));
}

// A factory pushed in front answers first; popped, the standard one answers again.
TEST(MpeFactory, PushedFactoriesAnswerFirst) {
  // Answers only the matrix signature, with a curve set, and returns null otherwise so the creator
  // falls through to the standard factory, as the CLUT result shows.
  struct Probe : IPxlMpeFactory {
    CPxlMultiProcessElement* CreateElement(icElemTypeSignature sig) override {
      return sig == icSigMatrixElemType ? new CPxlMpeCurveSet : nullptr;
    }
    bool GetElementSigName(std::string&, icElemTypeSignature) override { return false; }
  };
  CPxlMpeCreator* creator = CPxlMpeCreator::GetInstance();
  creator->DoPushFactory(new Probe);
  std::unique_ptr<CPxlMultiProcessElement> matrix(CPxlMultiProcessElement::Create(icSigMatrixElemType));
  std::unique_ptr<CPxlMultiProcessElement> clut(CPxlMultiProcessElement::Create(icSigCLutElemType));
  // The probe is popped before any check, so later tests see the standard factory even if a check
  // here fails. The pop hands the probe back, hence the unique_ptr that frees it.
  std::unique_ptr<IPxlMpeFactory> popped(creator->DoPopFactory());
  EXPECT_STREQ(matrix->GetClassName(), "CPxlMpeCurveSet");
  EXPECT_STREQ(clut->GetClassName(), "CPxlMpeCLUT");
  matrix.reset(CPxlMultiProcessElement::Create(icSigMatrixElemType));
  EXPECT_STREQ(matrix->GetClassName(), "CPxlMpeMatrix");
}

// Every layout comes back byte for byte, with the sizes its fields give.
TEST(MpeTag, LayoutsAreWrittenBackExactly) {
  // A 20-byte ACS element: the 12-byte head, a signature, and four bytes of further data. The bACS
  // element beside it, with a single word, has 16 bytes.
  BodyBuilder acs20 = Element("eACS", 3, 3);
  acs20.U32(icSig('A', 'B', 'C', 'D')).U8s({1, 2, 3, 4});
  // The three curves take 104, 40 and 44 bytes, all multiples of 4. No padding falls between them,
  // and the set is 36 + 188 = 224 bytes.
  const Bytes curves = CurveSet(
      {Curve({0.25f, 0.75f}, {Formula(0, {1, 1, 0, 0}), Sampled({0.1f, 0.5f, 0.9f}), Formula(2, {1, 2, 1, 0, -1})}),
       Square(), Curve({}, {Formula(1, {1, 1, 1, 1, 0})})},
      {0, 1, 2});
  struct Case {
    const char* why;
    Bytes body;
    size_t size;
  } cases[] = {
      {"an mpet tag without elements", Mpet(3, 3, {}), 16},
      {"a 3x3 matrix", Mpet(3, 3, {Matrix3x3(1)}), 16 + 8 + 60},
      {"a CLUT of 3 inputs on 17 points, 4 outputs", Mpet(3, 4, {Clut(3, 4, 17)}), 16 + 8 + 28 + 4 * 19652},
      {"a CLUT without outputs, its grid of no samples", Mpet(3, 0, {Clut(3, 0, 9)}), 16 + 8 + 28},
      {"ACS elements of 16 and 20 bytes", Mpet(3, 3, {Element("bACS", 3, 3).U32(0), acs20}), 16 + 16 + 16 + 20},
      {"curve sets of formula and sampled segments", Mpet(3, 3, {curves}), 16 + 8 + curves.size()},
      {"an element of an unknown type", Mpet(3, 3, {Element("abcd", 3, 3).U32(7).U32(8)}), 16 + 8 + 20},
      {"a chain", Mpet(3, 4, {curves, Matrix3x3(2), Clut(3, 4, 2)}), 16 + 24 + curves.size() + 60 + 28 + 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.body.size(), c.size);
    EXPECT_EQ(RoundTrip(c.body), c.body);
  }
}

// Table entries at one offset share one element, written once with every entry pointing at it.
// A copy gives each place an element of its own.
TEST(MpeTag, SharedElementsAreReadOnceAndWrittenOnce) {
  // Entries 0 and 2 share the matrix's offset. The chain still counts 3 elements, but only two
  // bodies are stored.
  const Bytes body = Mpet(3, 3, {Matrix3x3(2), CurveSet({Square()}, {0, 0, 0})}, {0, 1, 0});
  std::unique_ptr<CPxlTagMultiProcessElement> tag = ReadMpet(body);
  ASSERT_NE(tag, nullptr);
  ASSERT_EQ(tag->NumElements(), 3u);
  EXPECT_EQ(tag->GetFirstElem(), tag->GetLastElem());
  EXPECT_EQ(tag->ElementIndex(tag->GetLastElem()), 0);
  EXPECT_EQ(WriteTag(*tag), body);
  // Bytes 16 and 20 are entry 0's offset and size, and 32 and 36 are entry 2's, so equal words
  // mean the written table points both entries at one body.
  EXPECT_EQ(Get32(body, 16), Get32(body, 32));
  EXPECT_EQ(Get32(body, 20), Get32(body, 36));

  // A copy gives each entry its own element, so the writer emits the matrix twice: 60 bytes more,
  // and entries 0 and 2 at different offsets.
  std::unique_ptr<CPxlTag> copy(tag->NewCopy());
  auto& copied = static_cast<CPxlTagMultiProcessElement&>(*copy);
  EXPECT_NE(copied.GetFirstElem(), copied.GetLastElem());
  const Bytes written = WriteTag(copied);
  EXPECT_EQ(written.size(), body.size() + 60);
  EXPECT_NE(Get32(written, 16), Get32(written, 32));
}

// Channels at one offset share one curve: one body after the 36-byte head and table, and three
// equal pairs. A copy of the element keeps the sharing.
TEST(MpeCurveSet, SharedCurvesAreReadOnceAndWrittenOnce) {
  const Bytes body = CurveSet({Square()}, {0, 0, 0});
  // A 12-byte head and three 8-byte channel entries make 36 bytes, and Square adds 40: an 8-byte
  // curve head, 4 bytes for count and reserved, and a 28-byte formula.
  EXPECT_EQ(body.size(), 36 + 40u);
  std::unique_ptr<CPxlMultiProcessElement> element = ReadElement(body);
  ASSERT_NE(element, nullptr);
  auto& set = static_cast<CPxlMpeCurveSet&>(*element);
  EXPECT_EQ(set.GetCurve(0), set.GetCurve(2));
  EXPECT_EQ(WriteElement(set), body);
  // The copy gets curves of its own, different pointers from the source's, but keeps one curve
  // shared by all three channels, so it writes the same 76 bytes.
  CPxlMpeCurveSet copy(set);
  EXPECT_EQ(copy.GetCurve(0), copy.GetCurve(1));
  EXPECT_NE(copy.GetCurve(0), set.GetCurve(0));
  EXPECT_EQ(WriteElement(copy), body);
}

TEST(MpeCurveSet, SegmentsCoverTheLineBetweenTheirBreakPoints) {
  std::unique_ptr<CPxlMultiProcessElement> one = ReadElement(CurveSet({Square()}, {0}));
  ASSERT_NE(one, nullptr);
  auto* curve = static_cast<CPxlSegmentedCurve*>(static_cast<CPxlMpeCurveSet&>(*one).GetCurve(0));
  ASSERT_EQ(curve->GetSegments().size(), 1u);
  // With no break points the single segment runs from the most negative to the most positive
  // float32.
  EXPECT_EQ(curve->GetSegments()[0]->StartPoint(), -icMaxFloat32Number);
  EXPECT_EQ(curve->GetSegments()[0]->EndPoint(), icMaxFloat32Number);

  // Break points 0 and 1 split the line into (-max, 0], (0, 1] and (1, +max), the last start point
  // being the last break.
  const Bytes three = Curve({0, 1}, {Formula(0, {1, 1, 0, 0}), Sampled({0.5f, 1}), Formula(0, {1, 1, 0, 0})});
  std::unique_ptr<CPxlMultiProcessElement> set = ReadElement(CurveSet({three}, {0}));
  ASSERT_NE(set, nullptr);
  curve = static_cast<CPxlSegmentedCurve*>(static_cast<CPxlMpeCurveSet&>(*set).GetCurve(0));
  const auto& segments = curve->GetSegments();
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0]->EndPoint(), 0.0f);
  EXPECT_EQ(segments[1]->StartPoint(), 0.0f);
  EXPECT_EQ(segments[1]->EndPoint(), 1.0f);
  EXPECT_EQ(segments[2]->StartPoint(), 1.0f);
  // The break points written are the start points of the second and third segments.
  EXPECT_EQ(WriteElement(*set), CurveSet({three}, {0}));
}

TEST(MpeElements, MatrixClutAndAcsKeepTheirFields) {
  std::unique_ptr<CPxlMultiProcessElement> matrix = ReadElement(Matrix3x3(2));
  ASSERT_NE(matrix, nullptr);
  // Constant 2 is the -0.5 Matrix3x3 puts last.
  EXPECT_EQ(static_cast<CPxlMpeMatrix&>(*matrix).GetConstants()[2], -0.5f);

  const Bytes clutBody = Clut(3, 4, 17);
  std::unique_ptr<CPxlMultiProcessElement> clut = ReadElement(clutBody);
  ASSERT_NE(clut, nullptr);
  CPxlCLUT* table = static_cast<CPxlMpeCLUT&>(*clut).GetCLUT();
  EXPECT_EQ(table->NumSamples(), 4u * 17 * 17 * 17);
  EXPECT_EQ(table->GetPrecision(), 4);
  // Grid bytes 3 to 15, at offsets 15 to 27, stay zero for a 3-input CLUT, as the builder writes
  // them.
  for (int i = 3; i < 16; ++i) EXPECT_EQ(clutBody[12 + i], 0);

  BodyBuilder acs = Element("bACS", 2, 2);
  acs.U32(icSig('a', 'c', 's', '1')).U8s({9, 8, 7, 6});
  std::unique_ptr<CPxlMultiProcessElement> begin = ReadElement(acs);
  ASSERT_NE(begin, nullptr);
  EXPECT_TRUE(begin->IsAcs());
  EXPECT_EQ(begin->GetBAcsSig(), icSig('a', 'c', 's', '1'));
  // A begin-ACS element reports 0 for the end signature, and its data size counts only the 4 bytes
  // after the signature.
  EXPECT_EQ(begin->GetEAcsSig(), 0u);
  EXPECT_EQ(static_cast<CPxlMpeAcs&>(*begin).GetDataSize(), 4u);

  std::unique_ptr<CPxlMultiProcessElement> unknown = ReadElement(Element("abcd", 2, 5).U32(1).U32(2));
  ASSERT_NE(unknown, nullptr);
  EXPECT_FALSE(unknown->IsSupported());
  EXPECT_EQ(unknown->NumInputChannels(), 2);
  EXPECT_EQ(unknown->NumOutputChannels(), 5);
  EXPECT_EQ(static_cast<CPxlMpeUnknown&>(*unknown).Data().size(), 8u);
  // One element of unknown type makes the whole tag report unsupported, while an empty tag reports
  // supported.
  EXPECT_FALSE(ReadMpet(Mpet(2, 5, {Element("abcd", 2, 5).U32(1).U32(2)}))->IsSupported());
  EXPECT_TRUE(ReadMpet(Mpet(3, 3, {}))->IsSupported());
}

// Some writers record each element 8 bytes short: an element may run on to the next one (or
// the end of the tag), and is written back with its real size. It may not run past that.
TEST(MpeTag, ElementsRecordedShortReadToTheNextElement) {
  const Bytes exact = Mpet(3, 3, {Matrix3x3(2), CurveSet({Square()}, {0, 0, 0})});
  Bytes recordedShort = exact;
  // Bytes 23 and 31 are the low bytes of the two size fields (at 20 and 28). Each recorded size
  // drops by 8: the matrix from 60 to 52 and the curve set from 76 to 68. Reading on to the next
  // element or the tag's end restores them, and the writer records the real sizes again.
  for (size_t size : {20, 28}) recordedShort[size + 3] -= 8;
  EXPECT_EQ(RoundTrip(recordedShort), exact);
  Bytes pastTheNext = exact;
  // Raises the matrix's recorded size from 60 to 64, so it overlaps the curve set at offset 84.
  pastTheNext[20 + 3] += 4;  // a 3x3 matrix that claims more room than up to the curve set
  std::unique_ptr<CPxlTagMultiProcessElement> tag = ReadMpet(pastTheNext);
  ASSERT_NE(tag, nullptr);  // its recorded size is what it may take, overlapping or not
  // A 3-in, 4-out matrix cut after its 12 values: its constants would be the next element's
  // bytes.
  BodyBuilder bigMatrix = Element("matf", 3, 4);
  // A 3-in, 4-out matrix needs 12 coefficients and 4 constants, 12 + 64 = 76 bytes. Keeping 60
  // leaves the constants to come from the CLUT's first 16 bytes, and the tag does not read.
  Floats(bigMatrix, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
  const Bytes cut(bigMatrix.bytes().begin(), bigMatrix.bytes().begin() + 60);
  EXPECT_EQ(ReadTag(Mpet(3, 4, {cut, Clut(4, 4, 2)})), nullptr);
}

TEST(MpeTag, BadBodiesDoNotRead) {
  // Writes a head claiming `count` entries and nothing more, so the table must come from the bytes
  // appended by each case.
  auto withCount = [](uint32_t count) {
    BodyBuilder b("mpet");
    b.U16(3).U16(3).U32(count);
    return b;
  };
  Bytes outside = Mpet(3, 3, {Matrix3x3(1)});
  // Entry 0's size rises from 60 to 64, ending at 88 in an 84-byte tag.
  outside[23] += 4;  // the element's size reaches past the tag
  Bytes shortMatrix = Mpet(3, 3, {Matrix3x3(1)});
  // A matrix recorded as 47 bytes, less than the 60 a 3x3 matrix needs.
  shortMatrix[23] = 47;
  Bytes curveOutside = CurveSet({Square()}, {0});
  // The channel's size field sits at 16 to 19, so its low byte takes the size from 40 to 41, one
  // past the 60-byte set.
  curveOutside[19] += 1;
  Bytes curveAtZero = CurveSet({Square()}, {0});
  // Clears the low byte of the channel's offset, 20, leaving offset 0, which points at the set's
  // own head.
  curveAtZero[15] = 0;
  BodyBuilder manySegments("curf");
  // 65535 segments declared with only 12 bytes after them.
  manySegments.U16(0xFFFF).U16(0).Zeros(12);
  BodyBuilder manySamples("samf");
  // 0x40000000 samples of 4 bytes is 2^32 bytes, 0 if kept in 32 bits, with no samples following.
  manySamples.U32(0x40000000);
  // 65535 × 65535 coefficients declared over 16 bytes of data.
  BodyBuilder hugeMatrix = Element("matf", 0xFFFF, 0xFFFF);
  hugeMatrix.Zeros(16);
  // 255^16 grid points of 255 outputs each, with only 64 bytes of samples.
  BodyBuilder hugeClut = Element("clut", 16, 255);
  for (int i = 0; i < 16; ++i) hugeClut.U8s({255});
  hugeClut.Zeros(64);
  // Entries at distinct offsets whose bodies overlap: each would be read on its own.
  const Bytes big = Element("abcd", 1, 1).Zeros(4000);
  BodyBuilder overlapping = withCount(64);
  // Entry i points at 528 + 4i with size 4012, so every entry lies inside the 4796-byte tag (the
  // last ends at 4792). Yet the 64 bodies together add up to about 256 KB.
  for (uint32_t i = 0; i < 64; ++i) overlapping.U32(16 + 8 * 64 + 4 * i).U32(static_cast<uint32_t>(big.size()));
  overlapping.Add(big).Zeros(256);

  struct Case {
    const char* why;
    Bytes body;
  } cases[] = {
      {"a tag shorter than its head", BodyBuilder("mpet").U16(3).U16(3)},
      {"more elements than the table can hold", withCount(1000).Zeros(16)},
      {"an element reaching past the tag", outside},
      {"an element whose own read fails", shortMatrix},
      {"overlapping element bodies beyond the tag's size", overlapping},
      {"a curve set of unequal channel counts", Mpet(3, 3, {Element("cvst", 1, 2).Zeros(8)})},
      {"a channel reaching past its curve set", Mpet(1, 1, {curveOutside})},
      {"a channel at offset 0", Mpet(1, 1, {curveAtZero})},
      {"a curve of another type", Mpet(1, 1, {CurveSet({BodyBuilder("curv").U32(0)}, {0})})},
      {"a segment of another type", Mpet(1, 1, {CurveSet({Curve({}, {BodyBuilder("para").U32(0)})}, {0})})},
      {"formula function type 3", Mpet(1, 1, {CurveSet({Curve({}, {Formula(3, {1, 1, 1, 1, 1})})}, {0})})},
      {"more segments than the curve holds", Mpet(1, 1, {CurveSet({manySegments}, {0})})},
      {"more samples than the segment holds", Mpet(1, 1, {CurveSet({Curve({}, {manySamples})}, {0})})},
      {"a matrix larger than its element", Mpet(3, 3, {hugeMatrix})},
      {"a CLUT of 17 inputs", Mpet(17, 1, {Clut(17, 1, 1)})},
      {"a CLUT without inputs", Mpet(0, 1, {Clut(0, 1, 2)})},
      {"CLUT samples beyond the element", Mpet(16, 255, {hugeClut})},
      {"an ACS element shorter than 16 bytes", Mpet(3, 3, {Element("eACS", 3, 3)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ReadTag(c.body), nullptr);
  }
}

// A tag that fails to read makes the profile fail to read.
TEST(MpeTag, AProfileWithABadTagDoesNotRead) {
  // One profile holds a readable D2B0 tag. The other holds the same tag with the matrix recorded
  // as 47 bytes, whose read fails as in the bad-bodies test.
  for (bool good : {true, false}) {
    Bytes body = Mpet(3, 3, {Matrix3x3(1)});
    if (!good) body[23] = 47;
    Bytes image = tonix_test::BuildProfile({{icSigDToB0Tag, body}});
    CPxlMemIO stream;
    stream.Attach(image.data(), static_cast<unsigned>(image.size()), false);
    CPxlProfile profile;
    ASSERT_EQ(profile.Read(&stream), good);
    if (good) {
      EXPECT_STREQ(profile.FindTag(icSigDToB0Tag)->GetClassName(), "CPxlTagMultiProcessElement");
    }
  }
}

// ---- Accounts and checks ------------------------------------------------------------------

Bytes SampledGamma(double gamma, int count) {
  std::vector<float> samples;
  // Samples start at i = 1, so the first is (1/count)^gamma, not 0. With 64 samples and gamma 2.2
  // that is about 0.0001063, the start the account test expects, and the last is always 1.
  for (int i = 1; i <= count; ++i) samples.push_back(static_cast<float>(std::pow(double(i) / count, gamma)));
  BodyBuilder b("samf");
  b.U32(static_cast<uint32_t>(samples.size()));
  for (float v : samples) b.U32(Bits(v));
  return b;
}

TEST(MpeChecks, EachDefectGivesItsFinding) {
  using tonix_test::ExpectOnly;
  using tonix_test::Findings;
  const icSeverity kNone = icSeverity::kNone, kNote = icSeverity::kNote, kError = icSeverity::kError,
                   kWarning = icSeverity::kWarning;
  const Bytes line = Formula(0, {1, 1, 0, 0});
  // Breaks 0 and 1 with the sampled gamma curve between two identity formulas give a curve the
  // checks find no fault in.
  const Bytes unbroken = Curve({0, 1}, {line, SampledGamma(2.2, 16), line});
  struct Case {
    const char* name;
    Bytes body;
    icSeverity severity;
    const char* word;
  };
  const Case cases[] = {
      {"curves, CLUT and matrix", Mpet(3, 3, {CurveSet({Square(), unbroken}, {0, 1, 0}), Clut(3, 3, 2), Matrix3x3(1)}),
       kNone, ""},
      {"ACS pair",
       Mpet(3, 3,
            {Element("bACS", 3, 3).U32(icSig('a', 'b', 'c', 'd')),
             Element("eACS", 3, 3).U32(icSig('a', 'b', 'c', 'd'))}),
       kNone, ""},
      {"last element gives 4", Mpet(3, 3, {Clut(3, 4, 2)}), kError, "the last element gives 4 channels"},
      {"element takes 4", Mpet(3, 3, {Matrix3x3(1), Clut(4, 3, 2)}), kError, "element 1 takes 4 channels"},
      {"no elements", Mpet(3, 3, {}), kError, "no processing elements"},
      {"4 inputs for RGB", Mpet(4, 3, {Clut(4, 3, 2)}), kError, "4 input channels"},
      {"break points decrease", Mpet(3, 3, {CurveSet({Square(), Curve({0.5f, 0.2f}, {line, line, line})}, {0, 1, 0})}),
       kError, "element 'cvst': channel 1: break points do not increase"},
      {"sampled segment without samples",
       Mpet(3, 3, {CurveSet({Square(), Curve({0, 1}, {line, Sampled({}), line})}, {0, 0, 1})}), kError,
       "channel 2: segment 1: a sampled segment without samples"},
      {"formula reserved",
       Mpet(3, 3,
            {CurveSet({Curve({}, {BodyBuilder("parf").U16(0).U16(9).U32(Bits(1)).U32(Bits(1)).U32(0).U32(0)})},
                      {0, 0, 0})}),
       kWarning, "segment 0: non-zero reserved bytes after the function type"},
      {"element reserved", Mpet(3, 3, {BodyBuilder("matf", 5).U16(3).U16(3).Add(Bytes(48, 0))}), kWarning,
       "element 'matf': non-zero reserved bytes"},
      {"CLUT of one grid point", Mpet(3, 3, {Clut(3, 3, 1)}), kError,
       "element 'clut': a CLUT grid of 1 point on input 0"},
      {"unknown element", Mpet(3, 3, {Element("abcd", 3, 3).U32(7)}), kNote, "element 'abcd': type not known"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CPxlTagMultiProcessElement> tag = ReadMpet(c.body);
    ASSERT_TRUE(tag);
    // Each case must give exactly one finding, of the severity and wording listed; the first two,
    // with severity none, must give none at all.
    ExpectOnly(Findings(*tag, icSigDToB0Tag), c.severity, icSigDToB0Tag, c.word);
  }
}

TEST(MpeChecks, AccountShowsTheChainAndEachElement) {
  const Bytes line = Formula(0, {1, 1, 0, 0});
  // Four elements: a curve set whose channels 0 and 2 share Square, a 2-point CLUT, a matrix of
  // scale 2, and an unknown element holding 4 data bytes.
  std::unique_ptr<CPxlTagMultiProcessElement> tag =
      ReadMpet(Mpet(3, 3,
                    {CurveSet({Square(), Curve({0, 1}, {line, SampledGamma(2.2, 64), line})}, {0, 1, 0}), Clut(3, 3, 2),
                     Matrix3x3(2), Element("abcd", 3, 3).U32(7)}));
  ASSERT_TRUE(tag);
  const std::string text = tonix_test::Account(*tag);
  for (const char* fact :
       {"3 inputs, 3 outputs, 4 elements\n", "element 0: 'cvst' Curve Set Element, 3 inputs, 3 outputs\n",
        "  channel 0: 1 segment\n    (-inf, +inf): formula type 0: (a x + b)^g + c; g 2, a 1, b 0, c 0\n",
        "  channel 1: 3 segments\n    (-inf, 0]: formula type 0",
        "    (0, 1]: sampled: 64 samples, 0.0001063 to 1, gamma 2.2, increasing\n",
        "element 1: 'clut' CLUT Element, 3 inputs, 3 outputs\n  grid 2x2x2, 8 points of 3 outputs",
        "element 2: 'matf' Matrix Element, 3 inputs, 3 outputs\n  output 0: 2 0 0 + 0.5\n",
        "element 3: 'abcd', 3 inputs, 3 outputs\n  4 bytes of data of a type not known here\n"}) {
    EXPECT_NE(text.find(fact), std::string::npos) << fact << "\n---\n" << text;
  }
}

}  // namespace
