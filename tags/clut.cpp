#include "tags/clut.h"

#include <climits>
#include <cstring>
#include <memory>
#include <utility>

#include "core/body_reader.h"
#include "core/validate.h"

namespace {

// Cell index and fraction of one input on an axis whose last grid index is `last`. An input
// of 1 lands in the last cell with fraction 1. Inputs outside [0, 1] extrapolate from the
// first or last cell instead of leaving the table; NaN stays in cell 0 and yields NaN.
inline void Locate(icFloatNumber x, icUInt32Number last, icUInt32Number* cell, icFloatNumber* frac) {
  icFloatNumber pos = static_cast<icFloatNumber>(last) * x;
  if (pos >= static_cast<icFloatNumber>(last)) {
    if (last == 0) {
      *cell = 0;
      *frac = 0.0f;
    } else {
      *cell = last - 1;
      *frac = pos - static_cast<icFloatNumber>(last - 1);
    }
  } else if (pos >= 1.0f) {
    *cell = static_cast<icUInt32Number>(pos);
    *frac = pos - static_cast<icFloatNumber>(*cell);
  } else {
    *cell = 0;
    *frac = pos;
  }
}

// Multiplies the weights of the corners built so far (the inputs after this one) by 1 - f
// and f: corner j becomes corners 2j (lower on this input) and 2j + 1 (upper). Applied from
// the last input to the first, corner k ends with bit i set where input i is upper, and its
// weight is the product of the factors from the last input to the first.
inline void SplitWeights(icFloatNumber* weights, icUInt32Number count, icFloatNumber f) {
  const icFloatNumber nf = 1.0f - f;
  for (icUInt32Number j = count; j-- > 0;) {
    const icFloatNumber w = weights[j];
    weights[2 * j + 1] = w * f;
    weights[2 * j] = w * nf;
  }
}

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

icFloatNumber NoClip(icFloatNumber v) { return v; }

icFloatNumber ClutUnitClip(icFloatNumber v) {
  if (v < 0.0f) return 0.0f;
  if (v > 1.0f) return 1.0f;
  return v;
}

CPxlCLUT::CPxlCLUT(unsigned char inputs, unsigned char outputs, unsigned char precision)
    : m_nInput(inputs), m_nOutput(outputs), m_nPrecision(precision) {}

CPxlCLUT::CPxlCLUT(const CPxlCLUT& other)
    : m_UnitClip(other.m_UnitClip),
      m_nInput(other.m_nInput),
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
  m_UnitClip = other.m_UnitClip;
  std::memset(m_Reserved, 0, sizeof(m_Reserved));
  m_nInput = other.m_nInput;
  m_nOutput = other.m_nOutput;
  m_nPrecision = other.m_nPrecision;
  std::memcpy(m_GridPoints, other.m_GridPoints, sizeof(m_GridPoints));
  m_nNumPoints = other.m_nNumPoints;
  std::memcpy(m_DimSize, other.m_DimSize, sizeof(m_DimSize));
  ClearInterpolation();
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

void CPxlCLUT::ClearInterpolation() {
  m_nBegunInputs = 0;
  std::memset(m_MaxGridPoint, 0, sizeof(m_MaxGridPoint));
  m_nNodes = 0;
  m_CornerOffsets.clear();
  m_CornerOffsets.shrink_to_fit();
  m_n000 = m_n001 = m_n010 = m_n011 = m_n100 = m_n101 = m_n110 = m_n111 = 0;
  m_Weights.clear();
  m_Weights.shrink_to_fit();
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
  ClearInterpolation();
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

bool CPxlCLUT::Begin() {
  ClearInterpolation();
  const int n = m_nInput;
  if (n < 1 || n > kMaxInputs || m_nSamples == 0) return false;
  Decode();

  icUInt32Number neighbour[kMaxInputs] = {};
  for (int i = 0; i < n; ++i) {
    m_MaxGridPoint[i] = static_cast<icUInt32Number>(m_GridPoints[i]) - 1;
    neighbour[i] = m_GridPoints[i] > 1 ? m_DimSize[i] : 0;
  }
  m_nNodes = icUInt32Number{1} << n;
  m_CornerOffsets.assign(m_nNodes, 0);
  for (int i = 0; i < n; ++i) {
    const icUInt32Number half = icUInt32Number{1} << i;
    for (icUInt32Number j = 0; j < half; ++j) m_CornerOffsets[half + j] = neighbour[i] + m_CornerOffsets[j];
  }
  if (n == 3) {
    m_n000 = 0;
    m_n100 = neighbour[0];
    m_n010 = neighbour[1];
    m_n110 = neighbour[0] + neighbour[1];
    m_n001 = neighbour[2];
    m_n101 = neighbour[0] + neighbour[2];
    m_n011 = neighbour[1] + neighbour[2];
    m_n111 = neighbour[0] + neighbour[1] + neighbour[2];
  }
  if (n < 3 || n > 6) m_Weights.assign(m_nNodes, 0.0f);
  m_nBegunInputs = n;
  return true;
}

void CPxlCLUT::ZeroOutputs(icFloatNumber* outputs) const {
  for (int c = 0; c < m_nOutput; ++c) outputs[c] = 0.0f;
}

void CPxlCLUT::Locate3(const icFloatNumber* inputs, icUInt32Number* base, icFloatNumber* x, icFloatNumber* y,
                       icFloatNumber* z) const {
  icUInt32Number gx, gy, gz;
  Locate(inputs[0], m_MaxGridPoint[0], &gx, x);
  Locate(inputs[1], m_MaxGridPoint[1], &gy, y);
  Locate(inputs[2], m_MaxGridPoint[2], &gz, z);
  *base = gx * m_DimSize[0] + gy * m_DimSize[1] + gz * m_DimSize[2];
}

void CPxlCLUT::Interp3d(icFloatNumber* outputs, const icFloatNumber* inputs) const {
  if (m_nBegunInputs != 3) return ZeroOutputs(outputs);
  icUInt32Number base;
  icFloatNumber x, y, z;
  Locate3(inputs, &base, &x, &y, &z);
  const icFloatNumber nx = 1.0f - x, ny = 1.0f - y, nz = 1.0f - z;
  const icFloatNumber w000 = nx * ny * nz, w100 = x * ny * nz, w010 = nx * y * nz, w110 = x * y * nz;
  const icFloatNumber w001 = nx * ny * z, w101 = x * ny * z, w011 = nx * y * z, w111 = x * y * z;
  const icFloatNumber* p = m_Samples.data() + base;
  for (int c = 0; c < m_nOutput; ++c, ++p) {
    const icFloatNumber v = p[m_n000] * w000 + p[m_n100] * w100 + p[m_n010] * w010 + p[m_n110] * w110 +
                            p[m_n001] * w001 + p[m_n101] * w101 + p[m_n011] * w011 + p[m_n111] * w111;
    outputs[c] = m_UnitClip(v);
  }
}

void CPxlCLUT::Interp3dTetra(icFloatNumber* outputs, const icFloatNumber* inputs) const {
  if (m_nBegunInputs != 3) return ZeroOutputs(outputs);
  icUInt32Number base;
  icFloatNumber x, y, z;
  Locate3(inputs, &base, &x, &y, &z);
  // The tetrahedron is the one whose path from corner 000 to 111 steps along the inputs in
  // decreasing order of their fractions; the corners of each path, then their weights.
  icUInt32Number o1, o2;
  icFloatNumber f1, f2, f3;
  if (y > z) {
    if (z > x) {
      o1 = m_n010, o2 = m_n011, f1 = y, f2 = z, f3 = x;
    } else if (x > y) {
      o1 = m_n100, o2 = m_n110, f1 = x, f2 = y, f3 = z;
    } else {
      o1 = m_n010, o2 = m_n110, f1 = y, f2 = x, f3 = z;
    }
  } else if (x > z) {
    o1 = m_n100, o2 = m_n101, f1 = x, f2 = z, f3 = y;
  } else if (x > y) {
    o1 = m_n001, o2 = m_n101, f1 = z, f2 = x, f3 = y;
  } else {
    o1 = m_n001, o2 = m_n011, f1 = z, f2 = y, f3 = x;
  }
  const icFloatNumber* p = m_Samples.data() + base;
  for (int c = 0; c < m_nOutput; ++c, ++p) {
    const icFloatNumber s0 = p[m_n000], s1 = p[o1], s2 = p[o2], s3 = p[m_n111];
    outputs[c] = m_UnitClip(s0 + (s1 - s0) * f1 + (s2 - s1) * f2 + (s3 - s2) * f3);
  }
}

template <int N>
void CPxlCLUT::InterpFixed(icFloatNumber* outputs, const icFloatNumber* inputs) const {
  constexpr icUInt32Number kCorners = icUInt32Number{1} << N;
  if (m_nBegunInputs != N) return ZeroOutputs(outputs);
  icFloatNumber weights[kCorners];
  weights[0] = 1.0f;
  icUInt32Number base = 0;
  for (int i = N - 1; i >= 0; --i) {
    icUInt32Number cell;
    icFloatNumber f;
    Locate(inputs[i], m_MaxGridPoint[i], &cell, &f);
    base += cell * m_DimSize[i];
    SplitWeights(weights, icUInt32Number{1} << (N - 1 - i), f);
  }
  const icUInt32Number* offsets = m_CornerOffsets.data();
  const icFloatNumber* p = m_Samples.data() + base;
  for (int c = 0; c < m_nOutput; ++c, ++p) {
    icFloatNumber v = 0.0f;
    for (icUInt32Number k = 0; k < kCorners; ++k) v += weights[k] * p[offsets[k]];
    outputs[c] = m_UnitClip(v);
  }
}

void CPxlCLUT::Interp4d(icFloatNumber* outputs, const icFloatNumber* inputs) const { InterpFixed<4>(outputs, inputs); }

void CPxlCLUT::Interp5d(icFloatNumber* outputs, const icFloatNumber* inputs) const { InterpFixed<5>(outputs, inputs); }

void CPxlCLUT::Interp6d(icFloatNumber* outputs, const icFloatNumber* inputs) const { InterpFixed<6>(outputs, inputs); }

void CPxlCLUT::InterpND(icFloatNumber* outputs, const icFloatNumber* inputs) {
  const int n = m_nBegunInputs;
  if (n == 0 || (n >= 3 && n <= 6)) return ZeroOutputs(outputs);
  icFloatNumber* weights = m_Weights.data();
  weights[0] = 1.0f;
  icUInt32Number base = 0;
  for (int i = n - 1; i >= 0; --i) {
    icUInt32Number cell;
    icFloatNumber f;
    Locate(inputs[i], m_MaxGridPoint[i], &cell, &f);
    base += cell * m_DimSize[i];
    SplitWeights(weights, icUInt32Number{1} << (n - 1 - i), f);
  }
  const icUInt32Number* offsets = m_CornerOffsets.data();
  const icFloatNumber* p = m_Samples.data() + base;
  for (int c = 0; c < m_nOutput; ++c, ++p) {
    icFloatNumber v = 0.0f;
    for (icUInt32Number k = 0; k < m_nNodes; ++k) v += weights[k] * p[offsets[k]];
    outputs[c] = m_UnitClip(v);
  }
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
