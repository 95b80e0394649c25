// The colour lookup table of the lookup-table tags: a regular grid over 1 to 16 inputs with
// one sample per output channel at every grid point, and its byte layouts. It is data only:
// the transform engine compiles it into a stage of its own to evaluate it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "core/io.h"
#include "core/types.h"
#include "core/validate.h"

// Sample order: the sample of output c at grid indexes (g0, ..., gn-1) is element
// g0*stride[0] + ... + gn-1*stride[n-1] + c: the first input varies slowest, the output
// channels of one grid point are adjacent. The stored layouts use the same order.
class CPxlCLUT {
 public:
  static constexpr int kMaxInputs = 16;
  // Grid sizes of the 16 inputs, the precision byte and three reserved bytes.
  static constexpr unsigned kHeaderSize = 20;
  // Init refuses a table of more samples than one stream call can carry.
  static constexpr uint64_t kMaxSamples = 0x7FFFFFFF;

  // No grid and no samples until Init. `precision` is the bytes per stored sample: 1 or 2
  // (4 for tables whose owner stores floats itself).
  CPxlCLUT(unsigned char inputs, unsigned char outputs, unsigned char precision = 2);
  // Copies counts, precision, grid, strides and samples. The copy's reserved bytes are 0.
  CPxlCLUT(const CPxlCLUT& other);
  CPxlCLUT& operator=(const CPxlCLUT& other);
  virtual ~CPxlCLUT() = default;

  // outputs x the product of the first `inputs` grid sizes, computed without overflow. False
  // for an input count outside 1 to 16, or when that product or the grid-point product alone
  // exceeds `limit` (kMaxSamples for a table without outputs). Readers pass the samples the
  // available bytes can hold as `limit`.
  static bool SampleCount(unsigned char inputs, unsigned char outputs, const unsigned char* gridPoints, uint64_t limit,
                          uint64_t* count);

  // Takes the grid sizes of the first input-count entries of `gridPoints` (the others become
  // 0), computes strides and total grid points, and replaces the samples by zeros. False,
  // leaving an empty table, for an input count outside 1 to 16 or more than kMaxSamples
  // samples.
  bool Init(const unsigned char* gridPoints);
  // The same size on every input; also clears the reserved bytes.
  bool Init(unsigned char gridPoints);

  // The CLUT structure of lutAtoBType and lutBtoAType: header, then the samples at the
  // stored precision. `size` is the number of bytes the structure may take.
  bool Read(unsigned size, CPxlIO* io);
  bool Write(CPxlIO* io);
  // The samples alone at `precision` 1 (unsigned bytes) or 2 (unsigned 16-bit, big-endian),
  // as lut8Type and lut16Type store them. Values are clamped to [0, 1] when written.
  bool ReadData(unsigned size, CPxlIO* io, unsigned char precision);
  bool WriteData(CPxlIO* io, unsigned char precision);

  icUInt8Number GetInputChannels() const { return m_nInput; }
  icUInt8Number GetOutputChannels() const { return m_nOutput; }
  icUInt8Number GetPrecision() const { return m_nPrecision; }
  void SetPrecision(icUInt8Number precision) { m_nPrecision = precision; }
  // Grid size of `input`; 0 for inputs the table does not have.
  icUInt8Number GridPoint(int input) const;
  // All 16 grid sizes.
  const icUInt8Number* GridPoints() const { return m_GridPoints; }
  // Floats between neighbouring grid points along `input`; 0 beyond the input count.
  icUInt32Number GetStride(int input) const;
  // Total grid points: the product of the grid sizes.
  icUInt32Number NumPoints() const { return m_nNumPoints; }
  // Output count x total grid points.
  icUInt32Number NumSamples() const { return m_nSamples; }
  // The samples in sample order; null when there are none. The first call after a read
  // decodes them; the mutable form also drops the stored bytes, since the caller may change
  // the samples.
  icFloatNumber* GetData();
  const icFloatNumber* GetData() const;
  // The samples in sample order, NumSamples() of them, into `out` in double precision: stored
  // 8- and 16-bit samples exactly (n / 255, n / 65535), decoded ones as they are. It changes
  // nothing, not even the decoded copy GetData makes.
  void CopySamples(double* out) const;

 private:
  void ClearGrid();
  // Makes m_Samples hold the samples: zeros after Init, the stored bytes decoded after a read.
  void Decode() const;
  // Forgets the stored bytes, once the samples may differ from them.
  void DropStored();

  icUInt8Number m_Reserved[3] = {0, 0, 0};
  icUInt8Number m_nInput;
  icUInt8Number m_nOutput;
  icUInt8Number m_nPrecision;
  icUInt8Number m_GridPoints[kMaxInputs] = {};
  icUInt32Number m_nNumPoints = 0;
  icUInt32Number m_DimSize[kMaxInputs] = {};  // strides
  icUInt32Number m_nSamples = 0;
  // Samples are decoded on first use. A table that was read keeps its samples as stored
  // (big-endian, m_nStoredWidth bytes each) until then, and while nothing may have changed
  // them it writes those bytes back as they are: the same bytes a conversion of the decoded
  // samples gives, at a fraction of the cost for tables of hundreds of kilobytes.
  // The stored bytes never change: copies of the table share them, and a table read from a
  // stream attached with AttachShared may view them where it read them, sharing the stream's
  // buffer, instead of copying them out. Whatever changes the samples drops them first.
  mutable std::vector<icFloatNumber> m_Samples;  // valid when m_bDecoded
  mutable bool m_bDecoded = true;
  std::shared_ptr<const void> m_StoredOwner;  // keeps m_pStored alive
  const unsigned char* m_pStored = nullptr;   // NumSamples() x m_nStoredWidth bytes
  unsigned char m_nStoredWidth = 0;           // 1 or 2 while there are stored bytes
};

// "grid 17x17x17, 4913 points of 3 outputs"
std::string icClutShape(const CPxlCLUT& clut);
// An error when an input of the table has fewer than 2 grid points; `where` starts the reason.
void icCheckClutGrid(const CPxlCLUT& clut, icTagSignature sig, const std::string& where, icReport& report);
