// lut8Type ('mft1') and lut16Type ('mft2'): per-input tables, a colour lookup table with one
// grid size for every input, and per-output tables, with a 3x3 matrix in front that applies
// to XYZ input only. The input tables are the B curves and the output tables the A curves,
// every one a curveType; there are no M curves.
#pragma once

#include "core/class_of.h"
#include "tags/mbb.h"

class CPxlTagLutTable : public CPxlMBB {
 public:
  // Layout: type signature, reserved word, input count, output count, grid size, pad byte,
  // nine s15Fixed16 matrix elements by rows; lut16Type then has the input and output table
  // entry counts (16 bits each). Then the input tables one after another, the CLUT
  // samples, the output tables. 8-bit tables have 256 entries.
  static constexpr unsigned kHeadSize = 48;
  static constexpr unsigned kMinSize = 52;
  static constexpr unsigned kLut8Entries = 256;

  // The matrix applies to XYZ input only: with XYZ input the stored matrix becomes the
  // matrix object (unless there already is one, or M curves). The stored matrix itself is
  // kept as read for any input.
  void SetColorSpaces(icColorSpaceSignature input, icColorSpaceSignature output) override;
  bool Read(unsigned int size, CPxlIO* stream) override;
  // Writes the matrix object, or the stored matrix when there is none. Fails, writing
  // nothing, unless both table sets and the CLUT exist, every slot holds a curveType, the
  // tables of a side are equally long (256 entries for lut8Type, 2 to 65535 for lut16Type),
  // and the CLUT has this tag's channel counts and one grid size on every input.
  bool Write(CPxlIO* stream) override;

  // The byte after the grid size, kept as read.
  icUInt8Number m_nReservedByte = 0;
  // The matrix as stored, nine s15Fixed16 values by rows.
  icS15Fixed16Number m_XYZMatrix[9] = {};

 protected:
  // `sampleBytes` is 1 for lut8Type and 2 for lut16Type.
  explicit CPxlTagLutTable(int sampleBytes) : CPxlMBB(true), m_nSampleBytes(sampleBytes) {}
  CPxlTagLutTable(const CPxlTagLutTable& other);
  CPxlTagLutTable& operator=(const CPxlTagLutTable& other);

 private:
  // The table entry counts to write, or false when the tables cannot be written.
  bool TableSizes(icUInt32Number& inputEntries, icUInt32Number& outputEntries) const;

  int m_nSampleBytes;
};

class CPxlTagLut8 : public CPxlClassOf<CPxlTagLut8, CPxlTagLutTable> {
 public:
  static constexpr icTagTypeSignature kType = icSigLut8Type;
  CPxlTagLut8() : CPxlClassOf(1) {}
};

class CPxlTagLut16 : public CPxlClassOf<CPxlTagLut16, CPxlTagLutTable> {
 public:
  static constexpr icTagTypeSignature kType = icSigLut16Type;
  CPxlTagLut16() : CPxlClassOf(2) {}
  bool UseLegacyPCS() const override { return true; }
};
