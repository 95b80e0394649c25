// lutAtoBType ('mAB ') and lutBtoAType ('mBA '): up to three curve sets, a 3x4 matrix and a
// colour lookup table, each optional and found through an offset. lutAtoBType runs A curves,
// CLUT, M curves, matrix, B curves; lutBtoAType runs B curves, matrix, M curves, CLUT, A
// curves.
#pragma once

#include "core/class_of.h"
#include "tags/mbb.h"

class CPxlTagLutAtoB : public CPxlClassOf<CPxlTagLutAtoB, CPxlMBB> {
 public:
  static constexpr icTagTypeSignature kType = icSigLutAtoBType;
  // Layout: type signature, reserved word, input count, output count, a reserved 16-bit
  // field, then the offsets of the B curves, the matrix, the M curves, the CLUT and the A
  // curves (0: absent), from the start of the tag; the elements follow in that order. A
  // curve set is its curves one after another, each padded to 4 bytes; the matrix is twelve
  // s15Fixed16 values, the 3x3 part by rows and then the offsets; the CLUT structure is padded
  // to 4 bytes.
  static constexpr unsigned kHeadSize = 32;
  static constexpr unsigned kMatrixSize = 48;

  CPxlTagLutAtoB() : CPxlClassOf(false) {}
  CPxlTagLutAtoB(const CPxlTagLutAtoB& other);
  CPxlTagLutAtoB& operator=(const CPxlTagLutAtoB& other);

  bool Read(unsigned int size, CPxlIO* stream) override;
  // Fails, writing nothing, when a curve set has an empty slot or the CLUT does not have
  // this tag's channel counts.
  bool Write(CPxlIO* stream) override;

  // The two bytes after the channel counts, kept as read.
  icUInt16Number m_nReservedWord = 0;

 protected:
  explicit CPxlTagLutAtoB(bool inputMatrix) : CPxlClassOf(inputMatrix) {}
};

class CPxlTagLutBtoA : public CPxlClassOf<CPxlTagLutBtoA, CPxlTagLutAtoB> {
 public:
  static constexpr icTagTypeSignature kType = icSigLutBtoAType;
  CPxlTagLutBtoA() : CPxlClassOf(true) {}
};
