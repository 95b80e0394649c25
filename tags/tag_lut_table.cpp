#include "tags/tag_lut_table.h"

#include <memory>

#include "core/convert.h"
#include "tags/tag_curve.h"

namespace {

// A table of `entries` samples of `sampleBytes` bytes each, read into a new curveType.
std::unique_ptr<CPxlCurve> ReadTable(CPxlBodyReader& body, icUInt32Number entries, int sampleBytes) {
  if (!body.HasValues(entries, static_cast<unsigned>(sampleBytes))) return nullptr;
  std::unique_ptr<CPxlTag> tag(CPxlTag::Create(icSigCurveType));
  auto* curve = dynamic_cast<CPxlTagCurve*>(tag.get());
  if (curve == nullptr) return nullptr;
  curve->SetSize(entries, icInitZero);
  const bool read = sampleBytes == 1 ? body.Read8Float(curve->GetData(), entries)
                                     : body.Read16Float(curve->GetData(), entries);
  if (!read) return nullptr;
  tag.release();
  return std::unique_ptr<CPxlCurve>(curve);
}

// Reads one table per slot of `set`.
bool ReadTables(CPxlBodyReader& body, CPxlCurveSet& set, icUInt32Number entries, int sampleBytes) {
  for (std::unique_ptr<CPxlCurve>& slot : set) {
    slot = ReadTable(body, entries, sampleBytes);
    if (!slot) return false;
  }
  return true;
}

// The first `entries` samples of every table of `set`.
bool WriteTables(CPxlIO* stream, const CPxlCurveSet& set, icUInt32Number entries, int sampleBytes) {
  const int n = static_cast<int>(entries);
  for (const std::unique_ptr<CPxlCurve>& slot : set) {
    auto* curve = static_cast<CPxlTagCurve*>(slot.get());  // checked by TableSizes
    const int wrote = sampleBytes == 1 ? stream->Write8Float(curve->GetData(), n) : stream->Write16Float(curve->GetData(), n);
    if (wrote != n) return false;
  }
  return true;
}

// The entry count that every table of `set` has, or false (noting why) when a slot is
// empty, holds another curve type, or the tables differ in length.
bool CommonTableSize(const CPxlCurveSet* set, icUInt32Number& entries) {
  if (set == nullptr || set->empty()) {
    icNoteWriteFailure("a side has no tables");
    return false;
  }
  for (size_t i = 0; i < set->size(); ++i) {
    auto* curve = dynamic_cast<const CPxlTagCurve*>((*set)[i].get());
    if (curve == nullptr || curve->GetType() != icSigCurveType) {
      icNoteWriteFailure("a channel's table is missing or not a table of samples");
      return false;
    }
    if (i == 0) entries = curve->GetSize();
    if (curve->GetSize() != entries) {
      icNoteWriteFailure("the tables of a side differ in length");
      return false;
    }
  }
  return true;
}

// A table of lut16Type spans its input with two entries at least.
constexpr icUInt32Number kLut16MinEntries = 2;

}  // namespace

CPxlTagLutTable::CPxlTagLutTable(const CPxlTagLutTable& other) : CPxlMBB(other), m_nSampleBytes(other.m_nSampleBytes) {
  std::copy(std::begin(other.m_XYZMatrix), std::end(other.m_XYZMatrix), std::begin(m_XYZMatrix));
}

CPxlTagLutTable& CPxlTagLutTable::operator=(const CPxlTagLutTable& other) {
  if (this == &other) return *this;
  CPxlMBB::operator=(other);
  m_nReservedByte = 0;
  m_nSampleBytes = other.m_nSampleBytes;
  std::copy(std::begin(other.m_XYZMatrix), std::end(other.m_XYZMatrix), std::begin(m_XYZMatrix));
  return *this;
}

void CPxlTagLutTable::SetColorSpaces(icColorSpaceSignature input, icColorSpaceSignature output) {
  // The stored matrix is kept as read whatever the input: other readers may apply it, so
  // replacing it would change what the profile means to them.
  if (input == icSigXYZData && !m_CurvesM && !m_Matrix) {
    std::unique_ptr<CPxlMatrix> matrix(new CPxlMatrix(false));
    matrix->FromFixed(m_XYZMatrix, 9);
    m_Matrix = std::move(matrix);
  }
  CPxlMBB::SetColorSpaces(input, output);
}

bool CPxlTagLutTable::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt8Number counts[4];  // inputs, outputs, grid size, pad byte
  if (size < kMinSize || !body.ReadHead(type, m_nReserved) || type != GetType()) return false;
  if (!body.Read8(counts, 4) || !body.Read32(m_XYZMatrix, 9)) return false;
  icUInt16Number entries[2] = {kLut8Entries, kLut8Entries};  // input tables, output tables
  if (m_nSampleBytes == 2 && !body.Read16(entries, 2)) return false;
  const icUInt8Number inputs = counts[0], outputs = counts[1], grid = counts[2];
  m_nReservedByte = counts[3];
  // A grid needs two points on every input to span it, and so does a table.
  if (inputs == 0 || inputs > CPxlCLUT::kMaxInputs || outputs == 0 || grid < 2) return false;
  if (entries[0] < kLut16MinEntries || entries[1] < kLut16MinEntries) return false;
  Init(inputs, outputs);

  if (!ReadTables(body, *NewCurvesB(), entries[0], m_nSampleBytes)) return false;
  icUInt8Number grids[CPxlCLUT::kMaxInputs];
  std::fill(std::begin(grids), std::end(grids), grid);
  uint64_t samples = 0;
  if (!CPxlCLUT::SampleCount(inputs, outputs, grids, body.Left() / m_nSampleBytes, &samples)) return false;
  CPxlCLUT* clut = NewCLUT(grid, 2);
  if (clut->NumSamples() != samples) return false;
  if (!clut->ReadData(static_cast<unsigned>(body.Left()), stream, static_cast<unsigned char>(m_nSampleBytes))) {
    return false;
  }
  return ReadTables(body, *NewCurvesA(), entries[1], m_nSampleBytes);
}

bool CPxlTagLutTable::TableSizes(icUInt32Number& inputEntries, icUInt32Number& outputEntries) const {
  if (!CommonTableSize(m_CurvesB.get(), inputEntries) || !CommonTableSize(m_CurvesA.get(), outputEntries)) return false;
  if (m_CurvesB->size() != m_nInput || m_CurvesA->size() != m_nOutput) {
    icNoteWriteFailure("the tables are not one per channel");
    return false;
  }
  const bool fit = m_nSampleBytes == 1 ? inputEntries == kLut8Entries && outputEntries == kLut8Entries
                                       : inputEntries >= kLut16MinEntries && inputEntries <= 0xFFFF &&
                                             outputEntries >= kLut16MinEntries && outputEntries <= 0xFFFF;
  if (!fit) {
    icNoteWriteFailure(m_nSampleBytes == 1 ? "a table does not have 256 entries"
                                           : "a table does not have 2 to 65535 entries");
  }
  return fit;
}

bool CPxlTagLutTable::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  if (!m_CLUT) {
    icNoteWriteFailure("the tag has no CLUT");
    return false;
  }
  icUInt32Number inputEntries = 0, outputEntries = 0;
  if (!TableSizes(inputEntries, outputEntries)) return false;
  // The reader takes one grid size for every input and this tag's channel counts.
  const CPxlCLUT& clut = *m_CLUT;
  if (clut.GetInputChannels() != m_nInput || clut.GetOutputChannels() != m_nOutput) {
    icNoteWriteFailure("the CLUT's channel counts are not the tag's");
    return false;
  }
  for (int i = 1; i < m_nInput; ++i) {
    if (clut.GridPoint(i) != clut.GridPoint(0)) {
      icNoteWriteFailure("the CLUT's grid sizes differ between inputs");
      return false;
    }
  }

  icS15Fixed16Number matrix[9];
  for (int i = 0; i < 9; ++i) matrix[i] = m_Matrix ? m_Matrix->ToFixed(i) : m_XYZMatrix[i];
  icUInt8Number counts[4] = {m_nInput, m_nOutput, clut.GridPoint(0), m_nReservedByte};
  if (!icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write8(counts, 4) != 4 ||
      stream->Write32(matrix, 9) != 9) {
    return false;
  }
  if (m_nSampleBytes == 2) {
    icUInt16Number entries[2] = {static_cast<icUInt16Number>(inputEntries), static_cast<icUInt16Number>(outputEntries)};
    if (stream->Write16(entries, 2) != 2) return false;
  }
  const auto sampleBytes = static_cast<unsigned char>(m_nSampleBytes);
  return WriteTables(stream, *m_CurvesB, inputEntries, m_nSampleBytes) && m_CLUT->WriteData(stream, sampleBytes) &&
         WriteTables(stream, *m_CurvesA, outputEntries, m_nSampleBytes);
}
