#include "tags/clut.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>

#include "core/body_reader.h"
#include "core/validate.h"

namespace {

// A view keeps the whole buffer alive as long as the table lives, which may outlive the
// profile it was read with. A table views its stored samples only when they make up about
// half of the buffer at least: the bytes kept beside them are then no more than the samples
// themselves and a small allowance for the header, the tag table and small tags. (Without
// it, a profile of two equal tables, which each take a little less than half, would copy
// both.) Other tables copy their samples out.
constexpr uint64_t kViewAllowance = 64 * 1024;

// The owner of the buffer `io` reads from, when it has one and a table of `bytes` stored
// samples may keep a view of it; null when the table copies them.
const std::shared_ptr<const void>* SharedBuffer(CPxlIO* io, uint64_t bytes) {
  const auto* memory = dynamic_cast<const CPxlMemIO*>(io);
  if (memory == nullptr || memory->Owner() == nullptr) return nullptr;
  const int length = io->GetLength();
  if (length <= 0 || 2 * bytes + kViewAllowance < static_cast<uint64_t>(length)) return nullptr;
  return &memory->Owner();
}

}  // namespace

CPxlCLUT::CPxlCLUT(unsigned char inputs, unsigned char outputs, unsigned char precision)
    : m_nInput(inputs), m_nOutput(outputs), m_nPrecision(precision) {}

CPxlCLUT::CPxlCLUT(const CPxlCLUT& other)
    : m_nInput(other.m_nInput),
      m_nOutput(other.m_nOutput),
      m_nPrecision(other.m_nPrecision),
      m_nNumPoints(other.m_nNumPoints),
      m_nSamples(other.m_nSamples),
      m_Samples(other.m_Samples),
      m_bDecoded(other.m_bDecoded),
      m_StoredOwner(other.m_StoredOwner),
      m_pStored(other.m_pStored),
      m_nStoredWidth(other.m_nStoredWidth) {
  std::memcpy(m_GridPoints, other.m_GridPoints, sizeof(m_GridPoints));
  std::memcpy(m_DimSize, other.m_DimSize, sizeof(m_DimSize));
}

CPxlCLUT& CPxlCLUT::operator=(const CPxlCLUT& other) {
  if (this == &other) return *this;
  // Copied first: if a copy throws, nothing changed.
  std::vector<icFloatNumber> samples(other.m_Samples);
  m_Samples.swap(samples);
  m_StoredOwner = other.m_StoredOwner;
  m_pStored = other.m_pStored;
  m_nSamples = other.m_nSamples;
  m_bDecoded = other.m_bDecoded;
  m_nStoredWidth = other.m_nStoredWidth;
  std::memset(m_Reserved, 0, sizeof(m_Reserved));
  m_nInput = other.m_nInput;
  m_nOutput = other.m_nOutput;
  m_nPrecision = other.m_nPrecision;
  std::memcpy(m_GridPoints, other.m_GridPoints, sizeof(m_GridPoints));
  m_nNumPoints = other.m_nNumPoints;
  std::memcpy(m_DimSize, other.m_DimSize, sizeof(m_DimSize));
  return *this;
}

bool CPxlCLUT::SampleCount(unsigned char inputs, unsigned char outputs, const unsigned char* gridPoints, uint64_t limit,
                           uint64_t* count) {
  if (gridPoints == nullptr || count == nullptr || inputs < 1 || inputs > kMaxInputs) return false;
  uint64_t factors[kMaxInputs];
  for (int i = 0; i < inputs; ++i) factors[i] = gridPoints[i];
  // A table without outputs holds no samples whatever its grid: its grid only has to stay
  // countable, so that reading it does not depend on the bytes that follow it.
  uint64_t points = 0;
  if (!icCheckedProduct(factors, inputs, outputs == 0 ? kMaxSamples : limit, points)) return false;
  const uint64_t total[2] = {points, outputs};
  return icCheckedProduct(total, 2, limit, *count);
}

void CPxlCLUT::ClearGrid() {
  std::memset(m_GridPoints, 0, sizeof(m_GridPoints));
  std::memset(m_DimSize, 0, sizeof(m_DimSize));
  m_nNumPoints = 0;
  m_nSamples = 0;
  m_Samples.clear();
  m_Samples.shrink_to_fit();
  m_bDecoded = true;
  DropStored();
}

void CPxlCLUT::DropStored() {
  m_StoredOwner.reset();
  m_pStored = nullptr;
  m_nStoredWidth = 0;
}

void CPxlCLUT::Decode() const {
  if (m_bDecoded) return;
  if (m_nStoredWidth == 0) {
    m_Samples.assign(m_nSamples, 0.0f);
  } else {
    // The conversion of the stream's sample readers, from the bytes they would have read.
    std::vector<icFloatNumber> samples(m_nSamples);
    const unsigned char* in = m_pStored;
    if (m_nStoredWidth == 1) {
      for (icUInt32Number i = 0; i < m_nSamples; ++i) samples[i] = static_cast<float>(in[i]) / 255.0f;
    } else {
      for (icUInt32Number i = 0; i < m_nSamples; ++i) {
        samples[i] = static_cast<float>((in[2 * size_t{i}] << 8) | in[2 * size_t{i} + 1]) / 65535.0f;
      }
    }
    m_Samples.swap(samples);
  }
  m_bDecoded = true;
}

icFloatNumber* CPxlCLUT::GetData() {
  Decode();
  DropStored();
  return m_nSamples == 0 ? nullptr : m_Samples.data();
}

const icFloatNumber* CPxlCLUT::GetData() const {
  Decode();
  return m_nSamples == 0 ? nullptr : m_Samples.data();
}

void CPxlCLUT::CopySamples(double* out) const {
  if (m_bDecoded) {
    std::copy(m_Samples.begin(), m_Samples.begin() + m_nSamples, out);
  } else if (m_nStoredWidth == 0) {
    std::fill(out, out + m_nSamples, 0.0);
  } else if (m_nStoredWidth == 1) {
    for (icUInt32Number i = 0; i < m_nSamples; ++i) out[i] = m_pStored[i] / 255.0;
  } else {
    for (icUInt32Number i = 0; i < m_nSamples; ++i) {
      out[i] = ((m_pStored[2 * size_t{i}] << 8) | m_pStored[2 * size_t{i} + 1]) / 65535.0;
    }
  }
}

bool CPxlCLUT::Init(const unsigned char* gridPoints) {
  uint64_t count = 0;
  bool ok = SampleCount(m_nInput, m_nOutput, gridPoints, kMaxSamples, &count);
  // Copied before the old grid is cleared: the caller may pass GridPoints() itself.
  icUInt8Number grid[kMaxInputs] = {};
  if (ok) std::memcpy(grid, gridPoints, m_nInput);
  // The old samples go first, so the old and new tables never exist together.
  ClearGrid();
  if (!ok) return false;

  icUInt32Number points = 1;
  for (int i = 0; i < m_nInput; ++i) points *= grid[i];
  icUInt32Number strides[kMaxInputs] = {};
  icUInt32Number stride = m_nOutput;
  for (int i = m_nInput - 1; i >= 0; --i) {
    strides[i] = stride;
    stride *= grid[i];
  }

  m_nSamples = static_cast<icUInt32Number>(count);
  m_bDecoded = false;  // zeros, made on first use
  std::memcpy(m_GridPoints, grid, sizeof(m_GridPoints));
  std::memcpy(m_DimSize, strides, sizeof(m_DimSize));
  m_nNumPoints = points;
  return true;
}

bool CPxlCLUT::Init(unsigned char gridPoints) {
  icUInt8Number grid[kMaxInputs] = {};
  for (int i = 0; i < m_nInput && i < kMaxInputs; ++i) grid[i] = gridPoints;
  std::memset(m_Reserved, 0, sizeof(m_Reserved));
  return Init(grid);
}

icUInt8Number CPxlCLUT::GridPoint(int input) const {
  return (input >= 0 && input < m_nInput && input < kMaxInputs) ? m_GridPoints[input] : 0;
}

icUInt32Number CPxlCLUT::GetStride(int input) const {
  return (input >= 0 && input < m_nInput && input < kMaxInputs) ? m_DimSize[input] : 0;
}

bool CPxlCLUT::Read(unsigned size, CPxlIO* io) {
  CPxlBodyReader body(io, size);
  icUInt8Number header[kHeaderSize];
  if (!body.Read8(header, kHeaderSize)) return false;
  const icUInt8Number* grid = header;
  const icUInt8Number precision = header[16];
  if (precision != 1 && precision != 2) return false;
  // A grid spans each used input with two points at least: no point would make a table
  // without samples, one point a cell of no width.
  for (int i = 0; i < m_nInput && i < kMaxInputs; ++i) {
    if (grid[i] < 2) return false;
  }
  // The announced samples must fit in the structure and in the stream before Init
  // allocates anything for them.
  uint64_t count = 0;
  if (!SampleCount(m_nInput, m_nOutput, grid, body.Left() / precision, &count)) return false;
  if (!body.HasValues(count, precision)) return false;

  m_nPrecision = precision;
  if (!Init(grid)) return false;
  std::memcpy(m_Reserved, header + 17, sizeof(m_Reserved));
  return ReadData(size - kHeaderSize, io, precision);
}

bool CPxlCLUT::ReadData(unsigned size, CPxlIO* io, unsigned char precision) {
  CPxlBodyReader body(io, size);
  const uint64_t count = m_nSamples;
  if (precision != 1 && precision != 2) return false;
  if (!body.HasValues(count, precision)) return false;
  const uint64_t bytes = count * precision;  // in the stream: at most INT_MAX
  std::shared_ptr<const void> owner;
  const unsigned char* stored = nullptr;
  if (bytes == 0) {
    // nothing to keep
  } else if (const std::shared_ptr<const void>* buffer = SharedBuffer(io, bytes)) {
    int got = 0;
    stored = io->TakeBytes(static_cast<int>(bytes), &got);
    if (stored == nullptr || static_cast<uint64_t>(got) != bytes) return false;
    owner = *buffer;
  } else {
    auto copy = std::make_shared<icByteBuffer>(static_cast<size_t>(bytes));
    if (!body.Read8(copy->data(), bytes)) return false;
    stored = copy->data();
    owner = std::move(copy);
  }
  m_StoredOwner = std::move(owner);
  m_pStored = stored;
  m_nStoredWidth = precision;
  m_Samples.clear();
  m_bDecoded = false;
  return true;
}

bool CPxlCLUT::Write(CPxlIO* io) {
  if (io == nullptr || (m_nPrecision != 1 && m_nPrecision != 2)) return false;
  icUInt8Number header[kHeaderSize];
  std::memcpy(header, m_GridPoints, kMaxInputs);
  header[16] = m_nPrecision;
  std::memcpy(header + 17, m_Reserved, sizeof(m_Reserved));
  if (io->Write8(header, static_cast<int>(kHeaderSize)) != static_cast<int>(kHeaderSize)) return false;
  return WriteData(io, m_nPrecision);
}

bool CPxlCLUT::WriteData(CPxlIO* io, unsigned char precision) {
  if (io == nullptr || (precision != 1 && precision != 2)) return false;
  const uint64_t count = m_nSamples;
  if (count > static_cast<uint64_t>(INT_MAX)) return false;
  if (count == 0) return true;
  const int n = static_cast<int>(count);
  if (m_nStoredWidth == precision) {
    const int bytes = n * precision;  // no overflow: a read of this many bytes succeeded
    // Write8 only reads from the buffer it is given.
    return io->Write8(const_cast<unsigned char*>(m_pStored), bytes) == bytes;
  }
  Decode();
  const int put = precision == 1 ? io->Write8Float(m_Samples.data(), n) : io->Write16Float(m_Samples.data(), n);
  return put == n;
}

std::string icClutShape(const CPxlCLUT& clut) {
  std::string grid;
  for (int i = 0; i < clut.GetInputChannels(); ++i) grid += (i ? "x" : "") + std::to_string(clut.GridPoint(i));
  return "grid " + grid + ", " + std::to_string(clut.NumPoints()) + " points of " +
         std::to_string(clut.GetOutputChannels()) + " outputs";
}

void icCheckClutGrid(const CPxlCLUT& clut, icTagSignature sig, const std::string& where, icReport& report) {
  for (int i = 0; i < clut.GetInputChannels(); ++i) {
    const unsigned n = clut.GridPoint(i);
    if (n < 2) {
      icAddTagFinding(report, icSeverity::kError, sig,
                      where + "a CLUT grid of " + std::to_string(n) + (n == 1 ? " point" : " points") + " on input " +
                          std::to_string(i) + ": at least 2 are needed");
      return;
    }
  }
}
