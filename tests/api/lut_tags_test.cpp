// Lookup-table tag accessors (creation, information, CLUT entries, channel tables, matrix)
// under every tag word: result codes and the order of their checks, encodings of colour
// entries, round trips through saved profiles, and tags whose body several signatures share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "api/api_test_util.h"
#include "api/lut_function_table.h"

using tonix_api::TonixLutFunctions;
using tonix_api::TonixLutFunctionTable;

namespace tonix_test {
namespace {

using Lut = TonixLutFunctions;

constexpr uint32_t kMft1 = Sig("mft1"), kMft2 = Sig("mft2"), kMab = Sig("mAB "), kMba = Sig("mBA ");
constexpr uint32_t kLab = Sig("Lab "), kXyz = Sig("XYZ "), kRgb = Sig("RGB ");

bool DeviceToPcs(const Lut& f) { return f.word[0] == 'A'; }
bool IsLutTable(uint32_t type) { return type == kMft1 || type == kMft2; }

// The type a Basic call for `type` makes under the word: lut8 and lut16 as asked; for the
// others lutAtoB under the device-to-PCS words, lutBtoA under the PCS-to-device words, and
// under the gamut word the type asked for.
uint32_t MadeType(const Lut& f, uint32_t type) {
  if (IsLutTable(type) || f.sig == Sig("gamt")) return type;
  return DeviceToPcs(f) ? kMab : kMba;
}

struct Info {
  int inputs = -1;
  int grid[16];
  int total = -1;
  int outputs = -1;
  uint32_t type = 0;
  Info() {
    for (int& g : grid) g = -1;
  }
};

int ReadInfo(const Lut& f, int h, Info& info) {
  return f.GetTagInfo(h, &info.inputs, info.grid, &info.total, &info.outputs, &info.type);
}

void ExpectInfo(const Lut& f, int h, int inputs, const std::vector<int>& grid, int outputs, uint32_t type) {
  Info info;
  ASSERT_EQ(ReadInfo(f, h, info), TONIX_OK);
  EXPECT_EQ(info.inputs, inputs);
  int total = grid.empty() ? 0 : 1;
  for (int i = 0; i < inputs; ++i) {
    const int g = grid.empty() ? 0 : grid[grid.size() == 1 ? 0 : static_cast<size_t>(i)];
    EXPECT_EQ(info.grid[i], g) << "input " << i;
    total *= g;
  }
  if (inputs < 16) {
    EXPECT_EQ(info.grid[inputs], -1) << "written past the inputs";
  }
  EXPECT_EQ(info.total, total);
  EXPECT_EQ(info.outputs, outputs);
  EXPECT_EQ(info.type, type);
}

// The offset of the tag under `sig` in a profile image (0 when it has none).
uint32_t TagOffset(const std::vector<unsigned char>& image, uint32_t sig) {
  for (uint32_t i = 0; i < Get32(image, 128); ++i) {
    if (Get32(image, 132 + 12 * size_t{i}) == sig) return Get32(image, 136 + 12 * size_t{i});
  }
  return 0;
}

// The first CLUT sample of a lookup-table body as stored: a byte in lut8Type, 16 bits in
// lut16Type, `xtoyBytes` bytes in lutAtoBType and lutBtoAType.
uint32_t FirstClutSample(const std::vector<unsigned char>& body, int inputs, int tableEntries, int xtoyBytes) {
  const uint32_t type = Get32(body, 0);
  if (type == kMft1) return body[48 + 256 * size_t(inputs)];
  size_t at = 0;
  int width = 2;
  if (type == kMft2) {
    at = 52 + 2 * size_t(tableEntries) * size_t(inputs);
  } else {
    at = Get32(body, 24) + 20;
    width = xtoyBytes;
  }
  return width == 1 ? body[at] : (uint32_t(body[at]) << 8) | body[at + 1];
}

class LutTags : public ::testing::Test {
 protected:
  void TearDown() override { TonixAllClose(); }

  int Create(uint32_t pcs = kXyz, uint32_t data = kRgb) {
    int h = 0;
    EXPECT_EQ(TonixCreate(&h), TONIX_OK);
    EXPECT_EQ(TonixSetPCS(h, static_cast<int>(pcs)), TONIX_OK);
    EXPECT_EQ(TonixSetColorSpace(h, static_cast<int>(data)), TONIX_OK);
    return h;
  }

  // Saves the profile (image_ keeps the bytes) and opens the image under a new handle.
  int Reopen(int h) {
    image_ = SavedImage(h, dir_, "saved" + std::to_string(++saves_) + ".icc");
    int reopened = 0;
    EXPECT_EQ(TonixCreateWithBytes(image_.data(), static_cast<int>(image_.size()), &reopened), TONIX_OK);
    return reopened;
  }

  int Open(const std::vector<TagBody>& tags) {
    int h = 0;
    EXPECT_EQ(TonixOpen(ProfileFile(dir_, tags, "built" + std::to_string(++saves_) + ".icc").c_str(), &h), TONIX_OK);
    return h;
  }

  TempDir dir_;
  std::vector<unsigned char> image_;
  int saves_ = 0;
};

// ---- Creation --------------------------------------------------------------------------------

struct BasicCase {
  uint32_t type;
  std::vector<int> grid;
  int precision;
};

// What Basic makes, under every word, before and after a save: the counts and grid; for lut8
// and lut16 identity tables (256 entries i/255, or {0, 1}) and an identity matrix; a CLUT of
// zeros, so every entry reads (0, 0, 0) in a PCS of 'XYZ '.
TEST_F(LutTags, BasicMakesEachTypeUnderEveryWord) {
  const BasicCase cases[] = {
      {kMft1, {9}, 0},
      {kMft2, {17}, 0},
      {kMab, {3, 5, 2}, 1},
      {kMba, {2, 3, 4}, 2},
  };
  for (const Lut& f : TonixLutFunctionTable) {
    for (const BasicCase& c : cases) {
      SCOPED_TRACE(std::string(f.word) + " " + std::to_string(c.type));
      const int h = Create(kXyz);
      ASSERT_EQ(f.SetTagBasic(h, 3, c.grid.data(), 3, c.type, c.precision), TONIX_OK);
      const uint32_t made = MadeType(f, c.type);
      for (int round = 0; round < 2; ++round) {
        const int g = round == 0 ? h : Reopen(h);
        ExpectInfo(f, g, 3, c.grid, 3, made);
        Info info;
        ASSERT_EQ(ReadInfo(f, g, info), TONIX_OK);
        std::vector<double> samples(3 * size_t(info.total), -1);
        uint32_t space = 0;
        ASSERT_EQ(f.GetTagCLUTEntriesInLutAtoBType(g, &space, samples.data()), TONIX_OK);
        EXPECT_EQ(space, kXyz);
        for (double s : samples) ASSERT_EQ(s, 0.0);
        double entry[3] = {-1, -1, -1};
        ASSERT_EQ(f.GetTagCLUTEntryInLutAtoBType(g, info.total - 1, &space, entry), TONIX_OK);
        EXPECT_EQ(entry[2], 0.0);
        if (!IsLutTable(c.type)) continue;

        const int entries = c.type == kMft1 ? 256 : 2;
        for (int side = 0; side < 2; ++side) {
          for (int channel = 0; channel < 3; ++channel) {
            int count = -1;
            std::vector<double> table(static_cast<size_t>(entries), -1);
            double value = -1;
            auto num = side == 0 ? f.GetTagNumInputChannelEntriesInLutType : f.GetTagNumOutputChannelEntriesInLutType;
            auto all = side == 0 ? f.GetTagInputChannelEntriesInLutType : f.GetTagOutputChannelEntriesInLutType;
            auto one = side == 0 ? f.GetTagInputChannelEntryInLutType : f.GetTagOutputChannelEntryInLutType;
            ASSERT_EQ(num(g, channel, &count), TONIX_OK);
            EXPECT_EQ(count, entries);
            ASSERT_EQ(all(g, channel, table.data()), TONIX_OK);
            for (int i = 0; i < entries; ++i) {
              ASSERT_FLOAT_EQ(static_cast<float>(table[size_t(i)]), static_cast<float>(double(i) / (entries - 1)));
            }
            ASSERT_EQ(one(g, channel, entries / 2, &value), TONIX_OK);
            EXPECT_EQ(value, table[size_t(entries / 2)]);  // 128/255 in lut8
          }
        }
        double matrix[9];
        ASSERT_EQ(f.GetTagMatrixInLutType(g, matrix), TONIX_OK);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(matrix[i], i % 4 == 0 ? 1.0 : 0.0);
      }
    }
  }
}

// A call that is refused leaves the tag that was there, whole: the codes come from the
// handle first, then the type, then its arguments in order.
TEST_F(LutTags, RefusedBasicKeepsTheTagThatWasThere) {
  const int g9[] = {9}, g1[] = {1}, g256[] = {256}, g2[] = {2, 2, 2};
  const int gBad[] = {9, 1, 9}, g258[] = {9, 258, 9}, gHuge[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                                                255, 255, 255, 255, 255, 255, 255, 255};
  struct Refused {
    const char* why;
    int inputs;
    const int* grid;
    int outputs;
    uint32_t type;
    int precision;
    int rc;
  } refused[] = {
      {"a type of no lookup table", 3, g9, 3, Sig("text"), 0, TONIX_ERR_FAILED},
      {"lut8 without grid", 0, nullptr, 3, kMft1, 0, TONIX_ERR_FAILED},
      {"lut16 without grid", 3, nullptr, 3, kMft2, 0, TONIX_ERR_FAILED},
      {"no inputs", 0, g9, 3, kMft1, 0, TONIX_ERR_VALUE},
      {"17 inputs", 17, g9, 3, kMft2, 0, TONIX_ERR_VALUE},
      {"grid of one point", 3, g1, 3, kMft2, 0, TONIX_ERR_VALUE},
      {"grid of 256 points", 1, g256, 3, kMft1, 0, TONIX_ERR_VALUE},
      {"no outputs", 3, g9, 0, kMft1, 0, TONIX_ERR_VALUE},
      {"256 outputs", 3, g9, 256, kMft2, 0, TONIX_ERR_VALUE},
      {"lut16 too big to hold", 16, gHuge, 3, kMft2, 0, TONIX_ERR_VALUE},
      {"precision 3", 3, g2, 1, kMba, 3, TONIX_ERR_VALUE},
      {"precision 0", 0, g2, 1, kMab, 0, TONIX_ERR_VALUE},
      {"lutAtoB with no inputs", 0, g2, 3, kMab, 2, TONIX_ERR_VALUE},
      {"lutAtoB with 17 inputs", 17, nullptr, 3, kMab, 2, TONIX_ERR_VALUE},
      {"one input of one point", 3, gBad, 3, kMab, 2, TONIX_ERR_VALUE},
      {"one input of 258 points", 3, g258, 3, kMba, 1, TONIX_ERR_VALUE},
      {"lutAtoB with no outputs", 3, g2, 0, kMab, 2, TONIX_ERR_VALUE},
      {"lutAtoB too big to hold", 16, gHuge, 3, kMba, 2, TONIX_ERR_VALUE},
  };
  for (const Lut& f : TonixLutFunctionTable) {
    const int h = Create(kRgb, kRgb);  // every getter reads the samples as stored
    const int grid[] = {5};
    ASSERT_EQ(f.SetTagBasic(h, 2, grid, 3, kMft2, 0), TONIX_OK);
    double marked[3] = {0.25, 0.5, 0.75};
    ASSERT_EQ(f.SetTagCLUTEntryInLutType(h, kRgb, 7, marked), TONIX_OK);
    for (const Refused& r : refused) {
      SCOPED_TRACE(std::string(f.word) + ": " + r.why);
      EXPECT_EQ(f.SetTagBasic(h, r.inputs, r.grid, r.outputs, r.type, r.precision), r.rc);
      ExpectInfo(f, h, 2, {5}, 3, kMft2);
      double entry[3] = {};
      uint32_t space = 0;
      ASSERT_EQ(f.GetTagCLUTEntryInLutType(h, 7, &space, entry), TONIX_OK);
      EXPECT_FLOAT_EQ(static_cast<float>(entry[1]), 0.5f);
      int count = 0;
      EXPECT_EQ(f.GetTagNumOutputChannelEntriesInLutType(h, 2, &count), TONIX_OK);
      EXPECT_EQ(count, 2);
    }
    EXPECT_EQ(f.SetTagBasic(kNoProfile, 0, nullptr, 0, Sig("text"), 9), TONIX_ERR_HANDLE);
  }
}

// The extremes that are accepted make tags that read back.
TEST_F(LutTags, BasicAcceptsTheWholeRangeOfCounts) {
  const Lut& f = TonixLutFunctionTable[0];
  const int g2[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, g255[] = {255, 2};
  const BasicCase cases[] = {{kMft1, {255}, 0}, {kMft2, {2}, 0}, {kMab, {255, 2}, 1}};
  for (const BasicCase& c : cases) {
    const int h = Create();
    ASSERT_EQ(f.SetTagBasic(h, 1, c.type == kMab ? g255 : c.grid.data(), 255, c.type, c.precision), TONIX_OK);
    ExpectInfo(f, Reopen(h), 1, {c.grid[0]}, 255, c.type);
  }
  const int h = Create();
  ASSERT_EQ(f.SetTagBasic(h, 16, g2, 1, kMab, 1), TONIX_OK);
  ExpectInfo(f, Reopen(h), 16, {2}, 1, kMab);
  ASSERT_EQ(f.SetTagBasic(h, 16, g2, 2, kMft1, 0), TONIX_OK);
  ExpectInfo(f, Reopen(h), 16, {2}, 2, kMft1);
}

// A lutAtoB or lutBtoA tag made without a grid has no CLUT: Info reports its grid and total
// as 0, and the CLUT entries are not there to read or write.
TEST_F(LutTags, TagWithoutClutReportsNoGrid) {
  for (const Lut& f : TonixLutFunctionTable) {
    for (uint32_t type : {kMab, kMba}) {
      SCOPED_TRACE(std::string(f.word) + " " + std::to_string(type));
      const int h = Create();
      ASSERT_EQ(f.SetTagBasic(h, 4, nullptr, 2, type, 2), TONIX_OK);
      for (int g : {h, Reopen(h)}) {
        ExpectInfo(f, g, 4, {}, 2, MadeType(f, type));
        double values[8] = {};
        uint32_t space = 0;
        EXPECT_EQ(f.GetTagCLUTEntryInLutAtoBType(g, 0, &space, values), TONIX_ERR_NO_TAG);
        EXPECT_EQ(f.GetTagCLUTEntryInLutAtoBType(g, -1, &space, values), TONIX_ERR_INDEX);
        EXPECT_EQ(f.GetTagCLUTEntriesInLutType(g, &space, values), TONIX_ERR_NO_TAG);
        EXPECT_EQ(f.SetTagCLUTEntryInLutAtoBType(g, kRgb, -1, values), TONIX_ERR_NO_TAG);
        EXPECT_EQ(f.SetTagCLUTEntriesInLutType(g, kRgb, values), TONIX_ERR_NO_TAG);
      }
    }
  }
}

// ---- Result codes by the tag's type ---------------------------------------------------------

// One operation on a tag of 3 inputs, 3 outputs and 2 grid points, and its codes: with valid
// arguments, and with every pointer null, on lut8 and lut16 / lutAtoB and lutBtoA / a tag of
// another type.
struct Operation {
  const char* name;
  int lutTable, lutXtoY, other;
  int lutTableNull, lutXtoYNull, otherNull;
  std::function<int(const Lut&, int h, bool nulls)> call;
};

std::vector<Operation> Operations() {
  static double buffer[1024];
  static int count, inputs, grid[16], total, outputs;
  static uint32_t space, type;
  for (double& b : buffer) b = 0.5;
  // The pointer, or null.
  static auto p = [](bool nulls, auto* ptr) { return nulls ? nullptr : ptr; };
  const int OK = TONIX_OK, F = TONIX_ERR_FAILED, N = TONIX_ERR_NO_TAG;
  using L = const Lut&;
  return {
      {"Info", OK, OK, F, F, F, F,
       [](L f, int h, bool n) {
         return f.GetTagInfo(h, p(n, &inputs), p(n, grid), p(n, &total), p(n, &outputs), p(n, &type));
       }},
      {"SetCLUTEntries", OK, OK, F, F, F, F,
       [](L f, int h, bool n) { return f.SetTagCLUTEntriesInLutType(h, kRgb, p(n, buffer)); }},
      {"SetCLUTEntriesAtoB", OK, OK, F, F, F, F,
       [](L f, int h, bool n) { return f.SetTagCLUTEntriesInLutAtoBType(h, kRgb, p(n, buffer)); }},
      {"SetCLUTEntry", OK, OK, F, F, F, F,
       [](L f, int h, bool n) { return f.SetTagCLUTEntryInLutType(h, kLab, 7, p(n, buffer)); }},
      {"SetCLUTEntryAtoB", OK, OK, F, F, F, F,
       [](L f, int h, bool n) { return f.SetTagCLUTEntryInLutAtoBType(h, kXyz, 7, p(n, buffer)); }},
      {"GetCLUTEntries", OK, OK, N, F, F, F,
       [](L f, int h, bool n) { return f.GetTagCLUTEntriesInLutType(h, p(n, &space), p(n, buffer)); }},
      {"GetCLUTEntriesAtoB", OK, OK, N, F, F, F,
       [](L f, int h, bool n) { return f.GetTagCLUTEntriesInLutAtoBType(h, p(n, &space), p(n, buffer)); }},
      {"GetCLUTEntry", OK, OK, N, F, F, F,
       [](L f, int h, bool n) { return f.GetTagCLUTEntryInLutType(h, 7, p(n, &space), p(n, buffer)); }},
      {"GetCLUTEntryAtoB", OK, OK, N, F, F, F,
       [](L f, int h, bool n) { return f.GetTagCLUTEntryInLutAtoBType(h, 7, p(n, &space), p(n, buffer)); }},
      {"SetInputChannel", OK, F, F, F, F, F,
       [](L f, int h, bool n) { return f.SetTagInputChannelInLutType(h, 2, 256, p(n, buffer)); }},
      {"SetOutputChannel", OK, F, F, F, F, F,
       [](L f, int h, bool n) { return f.SetTagOutputChannelInLutType(h, 2, 256, p(n, buffer)); }},
      {"GetNumInputChannelEntries", OK, N, N, F, N, N,
       [](L f, int h, bool n) { return f.GetTagNumInputChannelEntriesInLutType(h, 2, p(n, &count)); }},
      {"GetInputChannelEntries", OK, F, F, F, F, F,
       [](L f, int h, bool n) { return f.GetTagInputChannelEntriesInLutType(h, 2, p(n, buffer)); }},
      {"GetInputChannelEntry", OK, N, N, F, N, N,
       [](L f, int h, bool n) { return f.GetTagInputChannelEntryInLutType(h, 2, 1, p(n, buffer)); }},
      {"GetNumOutputChannelEntries", OK, N, N, F, N, N,
       [](L f, int h, bool n) { return f.GetTagNumOutputChannelEntriesInLutType(h, 2, p(n, &count)); }},
      {"GetOutputChannelEntries", OK, F, F, F, F, F,
       [](L f, int h, bool n) { return f.GetTagOutputChannelEntriesInLutType(h, 2, p(n, buffer)); }},
      {"GetOutputChannelEntry", OK, F, F, F, F, F,
       [](L f, int h, bool n) { return f.GetTagOutputChannelEntryInLutType(h, 2, 1, p(n, buffer)); }},
      {"SetMatrix", OK, F, F, F, F, F, [](L f, int h, bool n) { return f.SetTagMatrixInLutType(h, p(n, buffer)); }},
      {"GetMatrix", OK, N, N, F, N, N, [](L f, int h, bool n) { return f.GetTagMatrixInLutType(h, p(n, buffer)); }},
  };
}

// Every operation under every word: the handle and the tag come before everything; then the
// tag's type picks the answer (the CLUT-entry getters fetch the colour space in between);
// then the operation's own checks.
TEST_F(LutTags, EveryOperationAnswersByTheTagType) {
  const int grid[] = {2, 2, 2};
  for (const Lut& f : TonixLutFunctionTable) {
    const int lut8 = Create(), lut16 = Create(), xtoy = Create(), none = Create();
    ASSERT_EQ(f.SetTagBasic(lut8, 3, grid, 3, kMft1, 0), TONIX_OK);
    ASSERT_EQ(f.SetTagBasic(lut16, 3, grid, 3, kMft2, 0), TONIX_OK);
    ASSERT_EQ(f.SetTagBasic(xtoy, 3, grid, 3, kMab, 2), TONIX_OK);
    const int other = Open({{f.sig, Body(Sig("text"), {'x', 0})}});
    for (const Operation& op : Operations()) {
      SCOPED_TRACE(std::string(f.word) + " " + op.name);
      const bool info = std::string(op.name) == "Info";
      EXPECT_EQ(op.call(f, kNoProfile, true), info ? TONIX_ERR_FAILED : TONIX_ERR_HANDLE);
      EXPECT_EQ(op.call(f, kNoProfile, false), TONIX_ERR_HANDLE);
      EXPECT_EQ(op.call(f, none, true), info ? TONIX_ERR_FAILED : TONIX_ERR_NO_TAG);
      EXPECT_EQ(op.call(f, none, false), TONIX_ERR_NO_TAG);
      for (int h : {lut8, lut16}) {
        EXPECT_EQ(op.call(f, h, true), op.lutTableNull);
        EXPECT_EQ(op.call(f, h, false), op.lutTable);
      }
      EXPECT_EQ(op.call(f, xtoy, true), op.lutXtoYNull);
      EXPECT_EQ(op.call(f, xtoy, false), op.lutXtoY);
      EXPECT_EQ(op.call(f, other, true), op.otherNull);
      EXPECT_EQ(op.call(f, other, false), op.other);
    }
    // Info names the type also when it fails.
    Info info;
    EXPECT_EQ(ReadInfo(f, other, info), TONIX_ERR_FAILED);
    EXPECT_EQ(info.type, Sig("text"));
    EXPECT_EQ(info.inputs, -1);
  }
}

// Indexes are checked against their own table, after the pointers and values and before
// anything is touched; a refused call changes nothing.
TEST_F(LutTags, IndexesAreCheckedAgainstTheirTables) {
  for (const Lut& f : TonixLutFunctionTable) {
    for (uint32_t type : {kMft1, kMft2}) {
      SCOPED_TRACE(std::string(f.word) + " " + std::to_string(type));
      const int h = Create();
      const int grid[] = {3};
      ASSERT_EQ(f.SetTagBasic(h, 2, grid, 4, type, 0), TONIX_OK);  // 9 entries, 2 inputs, 4 outputs
      std::vector<double> values(256, 0.75);
      double value = 0;
      uint32_t space = 0;
      EXPECT_EQ(f.SetTagCLUTEntryInLutType(h, kRgb, 9, values.data()), TONIX_ERR_INDEX);
      EXPECT_EQ(f.SetTagCLUTEntryInLutType(h, kRgb, -1, values.data()), TONIX_ERR_INDEX);
      EXPECT_EQ(f.SetTagCLUTEntryInLutType(h, kRgb, -1, nullptr), TONIX_ERR_FAILED);
      EXPECT_EQ(f.GetTagCLUTEntryInLutType(h, 9, &space, values.data()), TONIX_ERR_INDEX);
      EXPECT_EQ(f.GetTagCLUTEntryInLutAtoBType(h, -1, &space, values.data()), TONIX_ERR_INDEX);
      EXPECT_EQ(f.GetTagCLUTEntryInLutAtoBType(h, -1, &space, nullptr), TONIX_ERR_FAILED);

      EXPECT_EQ(f.SetTagInputChannelInLutType(h, 2, 256, values.data()), TONIX_ERR_INDEX);
      EXPECT_EQ(f.SetTagInputChannelInLutType(h, -1, 256, values.data()), TONIX_ERR_INDEX);
      EXPECT_EQ(f.SetTagOutputChannelInLutType(h, 4, 256, values.data()), TONIX_ERR_INDEX);
      EXPECT_EQ(f.SetTagOutputChannelInLutType(h, 3, 256, nullptr), TONIX_ERR_FAILED);
      EXPECT_EQ(f.SetTagInputChannelInLutType(h, 9, -1, values.data()), TONIX_ERR_VALUE);
      EXPECT_EQ(f.SetTagInputChannelInLutType(h, 0, 255, values.data()), type == kMft1 ? TONIX_ERR_VALUE : TONIX_OK);
      EXPECT_EQ(f.SetTagInputChannelInLutType(h, 0, 65536, values.data()), TONIX_ERR_VALUE);
      int count = 0;
      EXPECT_EQ(f.GetTagNumInputChannelEntriesInLutType(h, 2, &count), TONIX_ERR_INDEX);
      EXPECT_EQ(f.GetTagNumOutputChannelEntriesInLutType(h, -1, &count), TONIX_ERR_INDEX);
      EXPECT_EQ(f.GetTagNumOutputChannelEntriesInLutType(h, 9, nullptr), TONIX_ERR_FAILED);
      EXPECT_EQ(f.GetTagInputChannelEntriesInLutType(h, 2, values.data()), TONIX_ERR_INDEX);
      EXPECT_EQ(f.GetTagOutputChannelEntriesInLutType(h, 4, values.data()), TONIX_ERR_INDEX);
      const int entries = type == kMft1 ? 256 : 2;
      EXPECT_EQ(f.GetTagOutputChannelEntryInLutType(h, 3, entries, &value), TONIX_ERR_INDEX);
      EXPECT_EQ(f.GetTagOutputChannelEntryInLutType(h, 3, -1, &value), TONIX_ERR_INDEX);
      // lut16's channel 1, a ramp, took the length of the 255-entry table of channel 0.
      EXPECT_EQ(f.GetTagInputChannelEntryInLutType(h, 1, type == kMft1 ? 255 : 254, &value), TONIX_OK);
      EXPECT_EQ(value, 1.0);
      EXPECT_EQ(f.GetTagInputChannelEntryInLutType(h, 9, 0, nullptr), TONIX_ERR_FAILED);

      // Nothing of the refused calls reached the tag.
      std::vector<double> clut(36, -1);
      ASSERT_EQ(f.GetTagCLUTEntriesInLutType(h, &space, clut.data()), TONIX_OK);
      for (double s : clut) EXPECT_EQ(s, 0.0);
      if (type == kMft2) {
        // The accepted 255-entry table went into channel 0; channel 1 stayed a ramp, of its length.
        std::vector<double> table(255);
        EXPECT_EQ(f.GetTagNumInputChannelEntriesInLutType(h, 0, &count), TONIX_OK);
        EXPECT_EQ(count, 255);
        ASSERT_EQ(f.GetTagInputChannelEntriesInLutType(h, 0, table.data()), TONIX_OK);
        for (double t : table) EXPECT_EQ(t, 0.75);
        EXPECT_EQ(f.GetTagNumInputChannelEntriesInLutType(h, 1, &count), TONIX_OK);
        EXPECT_EQ(count, 255);
        ASSERT_EQ(f.GetTagInputChannelEntriesInLutType(h, 1, table.data()), TONIX_OK);
        for (int i = 0; i < 255; ++i) EXPECT_FLOAT_EQ(table[static_cast<size_t>(i)], i / 254.0f);
      }
    }
  }
}

// ---- CLUT entries -------------------------------------------------------------------------

struct Encoding {
  const char* name;
  uint32_t type;
  int precision;
  uint32_t pcs;
  double first[3];     // entry 0
  uint32_t stored;     // its first sample in the saved tag
  double tolerance[3];  // per component after a save
};

// An entry value of the kind `pcs` for entry k, component c: L 0..100, a and b -128..127,
// X, Y, Z 0..1.99 (0..1 for lut8, which stores them as they are), anything else 0..1.
double EntryValue(const Encoding& e, int k, int c) {
  const double t = std::fmod(0.137 * (k + 1) * (c + 2), 1.0);
  if (e.pcs == kLab) return c == 0 ? 100 * t : 255 * t - 128;
  if (e.pcs == kXyz && e.type != kMft1) return 1.99 * t;
  return t;
}

// Colour entries through every encoding: what is written reads back to single precision
// before a save and within the precision of the stored samples after it; the first sample of
// entry 0 is stored as the encoding says (L = 100 is 65280 in lut16's legacy encoding, X = 1
// is 32768 in the 16-bit XYZ encoding).
TEST_F(LutTags, ClutEntriesRoundTripInEachEncoding) {
  const double lab8[3] = {100.0 / 255 / 2, 0.5, 0.5};
  const double lab16[3] = {100.0 / 65280 / 2, 255.0 / 65280 / 2, 255.0 / 65280 / 2};
  const double labAB[3] = {100.0 / 65535 / 2, 255.0 / 65535 / 2, 255.0 / 65535 / 2};
  const double xyz16 = 1.0 / 32768 / 2, xyz8 = 65535.0 / 32768 / 255 / 2, raw8 = 1.0 / 255 / 2;
  const double raw16 = 1.0 / 65535 / 2;
  const Encoding encodings[] = {
      {"lut8 Lab", kMft1, 0, kLab, {100, 0, 0}, 255, {lab8[0], lab8[1], lab8[2]}},
      {"lut8 XYZ as stored", kMft1, 0, kXyz, {1, 0.5, 0}, 255, {raw8, raw8, raw8}},
      {"lut8 RGB", kMft1, 0, kRgb, {0.5, 0, 1}, 128, {raw8, raw8, raw8}},
      {"lut16 Lab", kMft2, 0, kLab, {100, 0, 0}, 65280, {lab16[0], lab16[1], lab16[2]}},
      {"lut16 XYZ", kMft2, 0, kXyz, {1, 0.5, 0}, 32768, {xyz16, xyz16, xyz16}},
      {"lut16 RGB", kMft2, 0, kRgb, {0.5, 0, 1}, 32768, {raw16, raw16, raw16}},
      {"lutAtoB 16-bit Lab", kMab, 2, kLab, {100, 0, 0}, 65535, {labAB[0], labAB[1], labAB[2]}},
      {"lutAtoB 8-bit Lab", kMab, 1, kLab, {100, 0, 0}, 255, {lab8[0], lab8[1], lab8[2]}},
      {"lutAtoB 16-bit XYZ", kMab, 2, kXyz, {1, 0.5, 0}, 32768, {xyz16, xyz16, xyz16}},
      {"lutAtoB 8-bit XYZ", kMab, 1, kXyz, {1, 0.5, 0}, 128, {xyz8, xyz8, xyz8}},
      {"lutAtoB 8-bit RGB", kMab, 1, kRgb, {0.5, 0, 1}, 128, {raw8, raw8, raw8}},
  };
  const Lut& f = TonixLutFunctionTable[0];  // AToB0: its getters use the PCS
  for (const Encoding& e : encodings) {
    SCOPED_TRACE(e.name);
    const int h = Create(e.pcs);
    const int grid[] = {3, 3, 3};
    ASSERT_EQ(f.SetTagBasic(h, 3, grid, 3, e.type, e.precision), TONIX_OK);
    std::vector<double> written(81);
    for (int k = 0; k < 27; ++k) {
      for (int c = 0; c < 3; ++c) written[size_t(3 * k + c)] = EntryValue(e, k, c);
    }
    ASSERT_EQ(f.SetTagCLUTEntriesInLutType(h, e.pcs, written.data()), TONIX_OK);
    double first[3] = {e.first[0], e.first[1], e.first[2]};
    ASSERT_EQ(f.SetTagCLUTEntryInLutAtoBType(h, e.pcs, 0, first), TONIX_OK);
    for (int c = 0; c < 3; ++c) written[size_t(c)] = e.first[c];

    for (int round = 0; round < 2; ++round) {
      const int g = round == 0 ? h : Reopen(h);
      std::vector<double> all(81, -1);
      uint32_t space = 0;
      ASSERT_EQ(f.GetTagCLUTEntriesInLutType(g, &space, all.data()), TONIX_OK);
      EXPECT_EQ(space, e.pcs);
      for (size_t i = 0; i < all.size(); ++i) {
        const double slack = 1e-6 * std::max(1.0, std::fabs(written[i]));  // single precision
        const double tolerance = round == 0 ? 10 * slack : e.tolerance[i % 3] + slack;
        ASSERT_NEAR(all[i], written[i], tolerance) << "sample " << i;
      }
      double entry[3];
      ASSERT_EQ(f.GetTagCLUTEntryInLutType(g, 13, &space, entry), TONIX_OK);
      for (int c = 0; c < 3; ++c) EXPECT_EQ(entry[c], all[size_t(39 + c)]);
    }
    const int entries = e.type == kMft1 ? 256 : 2;
    EXPECT_EQ(FirstClutSample(TagBytes(image_, f.sig), 3, entries, e.precision), e.stored);
  }
}

// The InLutType getters report and decode with the PCS under the device-to-PCS words and
// with the data colour space under the others; the InLutAtoBType getters always use the PCS.
TEST_F(LutTags, GettersUseTheSpaceOfTheirWord) {
  for (const Lut& f : TonixLutFunctionTable) {
    SCOPED_TRACE(f.word);
    const int h = Create(kLab, kRgb);
    const int grid[] = {2};
    ASSERT_EQ(f.SetTagBasic(h, 3, grid, 3, kMft2, 0), TONIX_OK);
    double lab[3] = {100, 0, 0};
    ASSERT_EQ(f.SetTagCLUTEntryInLutType(h, kLab, 0, lab), TONIX_OK);
    const double stored[3] = {65280.0 / 65535, 32768.0 / 65535, 32768.0 / 65535};

    uint32_t space = 0;
    double entry[3];
    ASSERT_EQ(f.GetTagCLUTEntryInLutType(h, 0, &space, entry), TONIX_OK);
    EXPECT_EQ(space, DeviceToPcs(f) ? kLab : kRgb);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(entry[c], DeviceToPcs(f) ? lab[c] : stored[c], 1e-4);
    std::vector<double> all(24);
    ASSERT_EQ(f.GetTagCLUTEntriesInLutType(h, &space, all.data()), TONIX_OK);
    EXPECT_EQ(space, DeviceToPcs(f) ? kLab : kRgb);
    EXPECT_EQ(all[0], entry[0]);

    ASSERT_EQ(f.GetTagCLUTEntryInLutAtoBType(h, 0, &space, entry), TONIX_OK);
    EXPECT_EQ(space, kLab);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(entry[c], lab[c], 1e-4);
    ASSERT_EQ(f.GetTagCLUTEntriesInLutAtoBType(h, &space, all.data()), TONIX_OK);
    EXPECT_EQ(space, kLab);
    EXPECT_EQ(all[0], entry[0]);
  }
}

// Tables of other than three outputs hold no single colour per entry: Lab values pass as
// they are, XYZ values are encoded one by one. The caller's arrays are exactly one entry
// long, and no neighbouring entry changes.
TEST_F(LutTags, EntriesOfOtherOutputCountsStayInsideTheEntry) {
  struct Case {
    uint32_t type;
    int precision;
  } cases[] = {{kMft1, 0}, {kMft2, 0}, {kMab, 2}};
  const Lut& f = TonixLutFunctionTable[3];  // BToA0, read here through the PCS getters
  for (const Case& c : cases) {
    for (int outputs : {1, 2, 4}) {
      for (uint32_t pcs : {kLab, kXyz}) {
        SCOPED_TRACE(std::to_string(c.type) + " outputs " + std::to_string(outputs) + " pcs " + std::to_string(pcs));
        const int h = Create(pcs, kRgb);
        const int grid[] = {2, 2};
        ASSERT_EQ(f.SetTagBasic(h, 2, grid, outputs, c.type, c.precision), TONIX_OK);
        std::vector<double> written(static_cast<size_t>(outputs));
        for (int i = 0; i < outputs; ++i) written[size_t(i)] = 0.1 + 0.2 * i;
        ASSERT_EQ(f.SetTagCLUTEntryInLutType(h, pcs, 1, written.data()), TONIX_OK);
        std::vector<double> read(static_cast<size_t>(outputs), -1);
        uint32_t space = 0;
        ASSERT_EQ(f.GetTagCLUTEntryInLutAtoBType(h, 1, &space, read.data()), TONIX_OK);
        for (int i = 0; i < outputs; ++i) EXPECT_NEAR(read[size_t(i)], written[size_t(i)], 1e-6);
        // The samples as stored, read in a space that is no colour.
        ASSERT_EQ(f.GetTagCLUTEntryInLutType(h, 1, &space, read.data()), TONIX_OK);
        ASSERT_EQ(space, kRgb);
        const double scale = pcs == kXyz && c.type != kMft1 ? 32768.0 / 65535 : 1.0;
        for (int i = 0; i < outputs; ++i) EXPECT_NEAR(read[size_t(i)], written[size_t(i)] * scale, 1e-6);
        std::vector<double> all(size_t(4 * outputs), -1);
        ASSERT_EQ(f.GetTagCLUTEntriesInLutAtoBType(h, &space, all.data()), TONIX_OK);
        for (int i = 0; i < 4 * outputs; ++i) {
          EXPECT_NEAR(all[size_t(i)], i / outputs == 1 ? written[size_t(i % outputs)] : 0.0, 1e-6) << i;
        }
        ASSERT_EQ(f.SetTagCLUTEntriesInLutType(h, pcs, all.data()), TONIX_OK);
        std::vector<double> again(size_t(4 * outputs), -1);
        ASSERT_EQ(f.GetTagCLUTEntriesInLutAtoBType(h, &space, again.data()), TONIX_OK);
        for (int i = 0; i < 4 * outputs; ++i) EXPECT_NEAR(again[size_t(i)], all[size_t(i)], 1e-6);
      }
    }
  }
}

// ---- Channel tables and matrix -------------------------------------------------------------

// Tables and the matrix set through the accessors are what a save writes and a reopen reads.
TEST_F(LutTags, ChannelTablesAndMatrixRoundTrip) {
  const double matrix[9] = {0.5, -0.25, 2.0, 1.0 / 3, 1.0, 0.0, -1.5, 0.125, 0.9642};
  for (const Lut& f : TonixLutFunctionTable) {
    for (uint32_t type : {kMft1, kMft2}) {
      SCOPED_TRACE(std::string(f.word) + " " + std::to_string(type));
      const int h = Create();
      const int grid[] = {2};
      ASSERT_EQ(f.SetTagBasic(h, 2, grid, 3, type, 0), TONIX_OK);
      const int entries = type == kMft1 ? 256 : 7;
      auto table = [&](int side, int channel) {
        std::vector<double> t(static_cast<size_t>(entries));
        for (int i = 0; i < entries; ++i) {
          t[size_t(i)] = std::pow(double(i) / (entries - 1), 1.0 + side + 0.5 * channel);
        }
        return t;
      };
      for (int channel = 0; channel < 2; ++channel) {
        ASSERT_EQ(f.SetTagInputChannelInLutType(h, channel, entries, table(0, channel).data()), TONIX_OK);
      }
      for (int channel = 0; channel < 3; ++channel) {
        ASSERT_EQ(f.SetTagOutputChannelInLutType(h, channel, entries, table(1, channel).data()), TONIX_OK);
      }
      ASSERT_EQ(f.SetTagMatrixInLutType(h, matrix), TONIX_OK);
      for (int round = 0; round < 2; ++round) {
        const int g = round == 0 ? h : Reopen(h);
        const double step = round == 0 ? 1e-7 : (type == kMft1 ? 0.5 / 255 : 0.5 / 65535) + 1e-7;
        for (int side = 0; side < 2; ++side) {
          for (int channel = 0; channel < (side == 0 ? 2 : 3); ++channel) {
            int count = 0;
            auto num = side == 0 ? f.GetTagNumInputChannelEntriesInLutType : f.GetTagNumOutputChannelEntriesInLutType;
            auto all = side == 0 ? f.GetTagInputChannelEntriesInLutType : f.GetTagOutputChannelEntriesInLutType;
            ASSERT_EQ(num(g, channel, &count), TONIX_OK);
            ASSERT_EQ(count, entries);
            std::vector<double> got(static_cast<size_t>(entries)), want = table(side, channel);
            ASSERT_EQ(all(g, channel, got.data()), TONIX_OK);
            for (int i = 0; i < entries; ++i) {
              ASSERT_NEAR(got[size_t(i)], want[size_t(i)], step) << side << " " << channel << " " << i;
            }
          }
        }
        double got[9];
        ASSERT_EQ(f.GetTagMatrixInLutType(g, got), TONIX_OK);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], matrix[i], 0.5 / 65536 + 1e-7) << i;
      }
      const std::vector<unsigned char> body = TagBytes(image_, f.sig);
      EXPECT_EQ(Get32(body, 12), 0x8000u);      // 0.5
      EXPECT_EQ(Get32(body, 16), 0xFFFFC000u);  // -0.25
      EXPECT_EQ(Get32(body, 44), 0xF6D6u);      // 0.9642
    }
  }
}

// ---- Shared bodies ---------------------------------------------------------------------------

// A lut16Type of 3 inputs, 3 outputs and 2 grid points with two-entry tables: the matrix rows
// (1, 0.5, 0), (0, 1, 0), (0, 0, 2); input tables {0, 65535}; CLUT sample k = 1000 k; output
// tables {65535, 0}.
std::vector<unsigned char> Lut16Body() {
  std::vector<unsigned char> body =
      Words({Sig("mft2"), 0, 0x03030200, 0x10000, 0x8000, 0, 0, 0x10000, 0, 0, 0, 0x20000, 0x00020002});
  auto put16 = [&](uint32_t v) {
    body.push_back(static_cast<unsigned char>(v >> 8));
    body.push_back(static_cast<unsigned char>(v));
  };
  for (int i = 0; i < 3; ++i) put16(0), put16(65535);
  for (uint32_t k = 0; k < 24; ++k) put16(1000 * k);
  for (int i = 0; i < 3; ++i) put16(65535), put16(0);
  return body;
}

// Everything one word reads of its tag: CLUT samples, tables, matrix.
std::vector<double> Contents(const Lut& f, int h) {
  std::vector<double> all(24 + 12 + 9);
  uint32_t space = 0;
  EXPECT_EQ(f.GetTagCLUTEntriesInLutType(h, &space, all.data()), TONIX_OK);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(f.GetTagInputChannelEntriesInLutType(h, c, &all[size_t(24 + 2 * c)]), TONIX_OK);
    EXPECT_EQ(f.GetTagOutputChannelEntriesInLutType(h, c, &all[size_t(30 + 2 * c)]), TONIX_OK);
  }
  EXPECT_EQ(f.GetTagMatrixInLutType(h, &all[36]), TONIX_OK);
  return all;
}

// Real profiles often share one body between A2B0, A2B1 and A2B2. An edit through one word
// gives that word a copy of its own, so the others read what they read and stay one body in
// the saved file; a refused edit shares on untouched.
TEST_F(LutTags, EditsThroughOneWordLeaveASharedBodyAlone) {
  const Lut &a0 = TonixLutFunctionTable[0], &a1 = TonixLutFunctionTable[1], &a2 = TonixLutFunctionTable[2];
  const int h = Open({{Sig("A2B0"), Lut16Body()}, {Sig("A2B1"), {}, Sig("A2B0")}, {Sig("A2B2"), {}, Sig("A2B0")}});
  const std::vector<double> original = Contents(a1, h);
  // As the file holds them: the stored matrix; the samples, in the built profile's PCS 'XYZ '.
  const double fileMatrix[9] = {1, 0.5, 0, 0, 1, 0, 0, 0, 2};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(original[size_t(36 + i)], fileMatrix[i]);
  EXPECT_NEAR(original[5], 5000.0 / 32768, 1e-6);
  EXPECT_EQ(Contents(a0, h), original);

  std::vector<double> values(256, 0.5);
  EXPECT_EQ(a0.SetTagCLUTEntryInLutType(h, kRgb, 8, values.data()), TONIX_ERR_INDEX);
  EXPECT_EQ(a0.SetTagInputChannelInLutType(h, 3, 2, values.data()), TONIX_ERR_INDEX);
  EXPECT_EQ(a0.SetTagMatrixInLutType(h, nullptr), TONIX_ERR_FAILED);
  int reopened = Reopen(h);
  EXPECT_EQ(TagOffset(image_, Sig("A2B0")), TagOffset(image_, Sig("A2B1")));
  EXPECT_EQ(TagOffset(image_, Sig("A2B0")), TagOffset(image_, Sig("A2B2")));
  EXPECT_EQ(Contents(a2, reopened), original);

  const std::function<int()> edits[] = {
      [&] { return a0.SetTagCLUTEntryInLutType(h, kRgb, 7, values.data()); },
      [&] { return a0.SetTagCLUTEntriesInLutAtoBType(h, kRgb, values.data()); },
      [&] { return a0.SetTagInputChannelInLutType(h, 1, 2, values.data()); },
      [&] { return a0.SetTagOutputChannelInLutType(h, 2, 2, values.data()); },
      [&] { return a0.SetTagMatrixInLutType(h, values.data()); },
  };
  for (const auto& edit : edits) {
    ASSERT_EQ(edit(), TONIX_OK);
    EXPECT_EQ(Contents(a1, h), original);
    EXPECT_EQ(Contents(a2, h), original);
  }
  const std::vector<double> edited = Contents(a0, h);
  EXPECT_NE(edited, original);

  reopened = Reopen(h);
  EXPECT_NE(TagOffset(image_, Sig("A2B0")), TagOffset(image_, Sig("A2B1")));
  EXPECT_EQ(TagOffset(image_, Sig("A2B1")), TagOffset(image_, Sig("A2B2")));
  EXPECT_EQ(Contents(a1, reopened), original);
  EXPECT_EQ(Contents(a2, reopened), original);
  const std::vector<double> saved = Contents(a0, reopened);
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_NEAR(saved[i], edited[i], 1.0 / 32768) << i;

  // A new tag under one word replaces that word's tag alone.
  const int grid[] = {2};
  ASSERT_EQ(a1.SetTagBasic(h, 1, grid, 1, kMft1, 0), TONIX_OK);
  EXPECT_EQ(Contents(a2, h), original);
  ExpectInfo(a1, h, 1, {2}, 1, kMft1);
}

}  // namespace
}  // namespace tonix_test
