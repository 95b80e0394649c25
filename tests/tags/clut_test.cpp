// Colour lookup table: grid layout, stored forms and hostile structures.
#include "tags/clut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/io.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The table's input count is the grid's length; the sizes are copied into a 16-entry array whose
// unused entries stay zero, and Init must succeed.
std::unique_ptr<CPxlCLUT> MakeClut(int outputs, const std::vector<unsigned char>& grid) {
  auto clut = std::make_unique<CPxlCLUT>(static_cast<unsigned char>(grid.size()), static_cast<unsigned char>(outputs));
  unsigned char sizes[16] = {};
  std::copy(grid.begin(), grid.end(), sizes);
  EXPECT_TRUE(clut->Init(sizes));
  return clut;
}

// The bytes arrive by value, so the stream reads from this call's own copy.
bool ReadStructure(CPxlCLUT& clut, Bytes bytes, unsigned size) {
  CPxlMemIO io;
  io.Attach(bytes.data(), static_cast<unsigned>(bytes.size()), false);
  return clut.Read(size, &io);
}

Bytes Written(CPxlCLUT& clut) {
  CPxlGrowIO io;
  EXPECT_TRUE(clut.Write(&io));
  return io.Bytes();
}

Bytes WrittenData(CPxlCLUT& clut, unsigned char precision) {
  CPxlGrowIO io;
  EXPECT_TRUE(clut.WriteData(&io, precision));
  return io.Bytes();
}

// The 20-byte structure header.
Bytes Header(const std::vector<unsigned char>& grid, unsigned char precision, Bytes reserved = {0, 0, 0}) {
  Bytes bytes(16, 0);
  std::copy(grid.begin(), grid.end(), bytes.begin());
  bytes.push_back(precision);
  bytes.insert(bytes.end(), reserved.begin(), reserved.end());
  return bytes;
}

// With grid {3, 5} and 3 outputs: input 0 steps 5 * 3 = 15 samples, input 1 steps 3, the unused
// input 2 steps 0; 15 points give 45 samples, which take 45 bytes at precision 1 and 90 at
// precision 2.
TEST(ClutLayout, StridesSamplesAndStoredSizes) {
  auto clut = MakeClut(3, {3, 5});
  EXPECT_EQ(clut->GetStride(0), 15u);
  EXPECT_EQ(clut->GetStride(1), 3u);
  EXPECT_EQ(clut->GetStride(2), 0u);
  EXPECT_EQ(clut->NumPoints(), 15u);
  EXPECT_EQ(clut->NumSamples(), 45u);
  EXPECT_EQ(clut->GridPoint(1), 5);
  EXPECT_EQ(clut->GridPoint(2), 0);

  EXPECT_EQ(WrittenData(*clut, 1).size(), 45u);
  EXPECT_EQ(WrittenData(*clut, 2).size(), 90u);
  clut->SetPrecision(1);
  Bytes bytes = Written(*clut);
  ASSERT_EQ(bytes.size(), 20u + 45u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 20), Header({3, 5}, 1));
  clut->SetPrecision(2);
  EXPECT_EQ(Written(*clut).size(), 20u + 90u);
}

TEST(ClutStored, ReadThenWriteIsByteExact) {
  for (unsigned char precision : {1, 2}) {
    SCOPED_TRACE(static_cast<int>(precision));
    Bytes bytes = Header({2, 3}, precision, {1, 2, 3});
    const size_t samples = 2 * 3 * 2;
    for (size_t i = 0; i < samples * precision; ++i) bytes.push_back(static_cast<unsigned char>(37 * i + 11));
    // The constructor's last argument differs from the stored precision, so the precision checked
    // below can only have come from the header.
    CPxlCLUT clut(2, 2, precision == 1 ? 2 : 1);
    ASSERT_TRUE(ReadStructure(clut, bytes, static_cast<unsigned>(bytes.size())));
    EXPECT_EQ(clut.GetPrecision(), precision);
    EXPECT_EQ(clut.NumSamples(), samples);
    // Byte i holds 37i + 11: at precision 1 the first sample is 11 / 255; at precision 2 it is the
    // big-endian pair 11, 48 over 65535.
    float first = precision == 1 ? 11 / 255.0f : (11 * 256 + 48) / 65535.0f;
    EXPECT_EQ(clut.GetData()[0], first);
    EXPECT_EQ(Written(clut), bytes);
  }
}

TEST(ClutStored, CopiesStoredSamplesExactlyAndEditedOnesAsTheyAre) {
  for (unsigned char precision : {1, 2}) {
    Bytes bytes = Header({4}, precision);
    for (int i = 0; i < 4 * precision; ++i) bytes.push_back(static_cast<unsigned char>(0xA7 + i));
    CPxlCLUT clut(1, 1);
    ASSERT_TRUE(ReadStructure(clut, bytes, static_cast<unsigned>(bytes.size())));
    double samples[4];
    clut.CopySamples(samples);
    // At precision 1 sample 1 is byte 0xA8; at precision 2 it is the pair 0xA9, 0xAA.
    EXPECT_EQ(samples[1], precision == 1 ? 0xA8 / 255.0 : 0xA9AA / 65535.0);
    clut.GetData()[1] = 0.25f;
    clut.CopySamples(samples);
    EXPECT_EQ(samples[1], 0.25);
  }
}

TEST(ClutStored, WrittenSamplesAreClampedAndRounded) {
  auto clut = MakeClut(3, {1});
  const float samples[] = {1.2f, -0.2f, 0.5f};
  std::copy(samples, samples + 3, clut->GetData());
  EXPECT_EQ(WrittenData(*clut, 1), (Bytes{255, 0, 128}));
  EXPECT_EQ(WrittenData(*clut, 2), (Bytes{0xFF, 0xFF, 0, 0, 0x80, 0x00}));
  CPxlGrowIO io;
  EXPECT_FALSE(clut->WriteData(&io, 3));
  clut->SetPrecision(4);  // a precision the structure cannot carry
  EXPECT_FALSE(clut->Write(&io));
}

// Every case must fail and leave the table empty: no data and no points. For example, grid {2, 2,
// 2} with 3 outputs at precision 2 needs 8 * 3 * 2 = 48 sample bytes after the 20-byte header, 68
// in all, so size 67 is too small.
TEST(ClutStored, RefusesBadOrHostileStructuresBeforeAllocating) {
  auto withSamples = [](Bytes header, size_t bytes) {
    header.resize(header.size() + bytes, 0x5A);
    return header;
  };
  const std::vector<unsigned char> huge16(16, 255);
  struct Case {
    const char* name;
    unsigned char inputs;
    Bytes bytes;
    unsigned size;
  } cases[] = {
      {"precision 3", 3, withSamples(Header({2, 2, 2}, 3), 72), 92},
      {"precision 0", 3, withSamples(Header({2, 2, 2}, 0), 72), 92},
      {"short header", 3, Bytes(10, 2), 20},
      {"size below the header", 3, withSamples(Header({2, 2, 2}, 1), 24), 19},
      {"no grid points on a used input", 3, withSamples(Header({2, 0, 2}, 2), 48), 68},
      {"samples beyond the size", 3, withSamples(Header({2, 2, 2}, 2), 48), 67},
      {"samples beyond the stream", 3, withSamples(Header({2, 2, 2}, 2), 40), 68},
      {"large grid, short stream", 3, withSamples(Header({255, 255, 255}, 2), 100), 0xFFFFFFFFu},
      {"16 inputs of 255 points", 16, withSamples(Header(huge16, 2), 100), 0xFFFFFFFFu},
      {"17 inputs", 17, withSamples(Header(huge16, 1), 100), 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    // Three outputs in every case; only the declared input count varies.
    CPxlCLUT clut(c.inputs, 3);
    EXPECT_FALSE(ReadStructure(clut, c.bytes, c.size)) << c.name;
    EXPECT_EQ(clut.GetData(), nullptr) << c.name;
    EXPECT_EQ(clut.NumPoints(), 0u) << c.name;
  }
}

TEST(ClutStored, ReadDataChecksSizeAndStreamBeforeReading) {
  // 17 * 17 * 17 points times 3 outputs is 14739 samples, 29478 bytes at precision 2.
  auto clut = MakeClut(3, {17, 17, 17});  // 14739 samples
  Bytes bytes(100, 0x40);
  struct Case {
    const char* name;
    unsigned size;
    unsigned char precision;
  } cases[] = {
      {"size too small", 14739 * 2 - 1, 2},
      {"stream too short", 14739 * 2, 2},
      {"precision 3", 0xFFFFFFFFu, 3},
  };
  for (const Case& c : cases) {
    CPxlMemIO io;
    io.Attach(bytes.data(), static_cast<unsigned>(bytes.size()), false);
    EXPECT_FALSE(clut->ReadData(c.size, &io, c.precision)) << c.name;
    // A position still at 0 shows each failure came before any byte was read.
    EXPECT_EQ(io.Tell(), 0) << c.name;
  }
}

// A table read from a stream over a shared buffer keeps a view of its stored samples when they
// are most of the buffer, and a copy otherwise; either way it writes them back byte for byte
// once the stream and the reader's hold on the buffer are gone, a copy of it outlives it, and
// an edit of one copy leaves the others as they were.
TEST(ClutStored, ViewsASharedBufferOnlyForMostOfItAndCopiesKeepTheirSamples) {
  // 33^3 points times 3 outputs at 2 bytes each is 215622 sample bytes; padding of samples + 4000
  // leaves the structure just under half of the buffer, and padding of 3 * samples leaves it about
  // a quarter.
  const Bytes header = Header({33, 33, 33}, 2);
  const size_t samples = 33 * 33 * 33 * 3 * 2;
  struct Case {
    const char* name;
    bool shared;
    size_t padding;  // bytes after the structure
    bool view;
  } cases[] = {
      {"the whole buffer", true, 0, true},
      {"a little less than half", true, samples + 4000, true},
      {"a quarter", true, 3 * samples, false},
      {"a buffer without an owner", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto buffer = std::make_shared<Bytes>(header);
    for (size_t i = 0; i < samples; ++i) buffer->push_back(static_cast<unsigned char>(i * 7 + i / 251));
    // The expected structure is captured before the padding is appended.
    const Bytes structure = *buffer;
    buffer->resize(buffer->size() + c.padding, 0xEE);

    auto original = std::make_unique<CPxlCLUT>(3, 3);
    {
      CPxlMemIO io;
      if (c.shared) {
        io.AttachShared(buffer, buffer->data(), static_cast<unsigned>(buffer->size()));
      } else {
        io.Attach(buffer->data(), static_cast<unsigned>(buffer->size()), false);
      }
      ASSERT_TRUE(original->Read(static_cast<unsigned>(structure.size()), &io));
      EXPECT_EQ(io.Tell(), static_cast<int>(structure.size()));
    }
    // A use count of 2 means the table holds a reference to the buffer (a view); 1 means it made
    // its own copy.
    EXPECT_EQ(buffer.use_count(), c.view ? 2 : 1);
    // The reader lets go of the buffer; one it did not share is overwritten as well.
    if (!c.shared) std::fill(buffer->begin(), buffer->end(), 0x11);
    buffer.reset();

    CPxlCLUT copy(*original);
    CPxlCLUT assigned(1, 1);
    // Assignment onto a table of a different shape replaces all of it.
    assigned = copy;
    original.reset();
    EXPECT_EQ(Written(copy), structure);

    const float first = copy.GetData()[0];
    // Sets the first sample to a value different from the one read.
    copy.GetData()[0] = first == 0.0f ? 1.0f : 0.0f;
    Bytes edited = Written(copy);
    EXPECT_NE(edited, structure);
    // At precision 2 the first sample fills bytes 20 and 21, so every byte from 22 on must be
    // unchanged.
    EXPECT_EQ(Bytes(edited.begin() + 22, edited.end()), Bytes(structure.begin() + 22, structure.end()));
    // The assigned table was copied before the edit and keeps the original first sample.
    EXPECT_EQ(Written(assigned), structure);
    EXPECT_EQ(assigned.GetData()[0], first);
  }
}

// The count is the product of the grid sizes of the used inputs times the outputs; it fails above
// the limit, on 64-bit overflow, and for 0 or more than 16 inputs. For example, 255^9 is about
// 1.1e21, past the 64-bit range, while 255^8 fits. The 12345 sentinel is checked only on success.
TEST(ClutSampleCount, IsExactOrFailsWithoutWrapping) {
  const std::vector<unsigned char> all255(16, 255);
  struct Case {
    unsigned char inputs, outputs;
    std::vector<unsigned char> grid;
    uint64_t limit;
    bool ok;
    uint64_t count;
  } cases[] = {
      {2, 3, {3, 5}, 45, true, 45},
      {2, 3, {3, 5}, 44, false, 0},
      {2, 3, {3, 0}, 10, true, 0},
      {8, 1, all255, UINT64_MAX, true, 17878103347812890625ull},  // 255^8
      {8, 255, all255, UINT64_MAX, false, 0},                     // 255^9 wraps in 64 bits
      {16, 255, all255, UINT64_MAX, false, 0},
      {3, 1, all255, 100, false, 0},          // the samples exceed the limit
      {3, 0, all255, 100, true, 0},           // no outputs: no samples, whatever the bytes left
      {16, 0, all255, UINT64_MAX, false, 0},  // but the grid must stay countable
      {0, 3, all255, UINT64_MAX, false, 0},
      {17, 3, std::vector<unsigned char>(17, 2), UINT64_MAX, false, 0},
  };
  for (const Case& c : cases) {
    uint64_t count = 12345;
    EXPECT_EQ(CPxlCLUT::SampleCount(c.inputs, c.outputs, c.grid.data(), c.limit, &count), c.ok)
        << int(c.inputs) << " x " << int(c.outputs) << " limit " << c.limit;
    if (c.ok) {
      EXPECT_EQ(count, c.count);
    }
  }
}

TEST(ClutInit, RefusesImpossibleTablesAndLeavesThemEmpty) {
  // With 16 inputs, Init(2) makes 2^16 = 65536 points of 3 samples; Init(255) would need 255^16
  // points, fails, and clears the table.
  CPxlCLUT clut(16, 3);
  ASSERT_TRUE(clut.Init(2));
  EXPECT_EQ(clut.NumSamples(), 3u * 65536u);
  EXPECT_FALSE(clut.Init(255));
  EXPECT_EQ(clut.GetData(), nullptr);
  EXPECT_EQ(clut.NumPoints(), 0u);
  EXPECT_EQ(clut.GridPoint(0), 0);

  // A table with no inputs cannot be initialised.
  CPxlCLUT none(0, 3);
  EXPECT_FALSE(none.Init(2));
}

TEST(ClutCopy, CopiesTheTableButNotReservedBytes) {
  // The reserved bytes 7, 8, 9 are kept by the original; with grid {2, 2, 2} and one output, input
  // 0 steps 4 samples.
  Bytes bytes = Header({2, 2, 2}, 1, {7, 8, 9});
  for (int k = 0; k < 8; ++k) bytes.push_back(static_cast<unsigned char>(k * 10));
  CPxlCLUT original(3, 1);
  ASSERT_TRUE(ReadStructure(original, bytes, static_cast<unsigned>(bytes.size())));
  for (int k = 0; k < 8; ++k) original.GetData()[k] = static_cast<float>(k);

  CPxlCLUT copy(original);
  // The target starts as a 2-input, 4-output table already initialised, so the assignment has to
  // replace its shape and data.
  CPxlCLUT assigned(2, 4);
  ASSERT_TRUE(assigned.Init(3));
  assigned = original;
  for (CPxlCLUT* c : {&copy, &assigned}) {
    EXPECT_EQ(c->GetInputChannels(), 3);
    EXPECT_EQ(c->NumSamples(), 8u);
    EXPECT_EQ(c->GetStride(0), 4u);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(c->GetData()[k], static_cast<float>(k));  // the samples came along
    c->GetData()[0] = 0.25f;  // a copy of its own
    EXPECT_EQ(c->GetPrecision(), 1);
    Bytes written = Written(*c);
    ASSERT_EQ(written.size(), bytes.size());
    // The copies write zero reserved bytes at 17 and 19, while the original still writes 7 at 17.
    EXPECT_EQ(written[17], 0);
    EXPECT_EQ(written[19], 0);
  }
  EXPECT_EQ(original.GetData()[0], 0.0f);
  EXPECT_EQ(Written(original)[17], 7);
}

}  // namespace
