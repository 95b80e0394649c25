// The multi-block model shared by the four lookup-table tag types: per-channel curves on
// each side (A, M and B), a matrix and a colour lookup table, each optional.
#pragma once

#include <memory>
#include <vector>

#include "core/tag.h"
#include "tags/clut.h"
#include "tags/curve.h"
#include "tags/matrix.h"

// One curve per channel of a side; a slot may be empty.
using CPxlCurveSet = std::vector<std::unique_ptr<CPxlCurve>>;

class CPxlMBB : public CPxlTag {
 public:
  CPxlMBB() = default;
  CPxlMBB(const CPxlMBB& other);
  CPxlMBB& operator=(const CPxlMBB& other);
  ~CPxlMBB() override = default;

  CPxlTag* NewCopy() const override { return new CPxlMBB(*this); }
  bool IsMBBType() const override { return true; }
  const char* GetClassName() const override { return "CPxlMBB"; }

  // Bytes per stored CLUT sample in the lookup-table tags' model.
  virtual int GetPrecision() const { return 2; }
  // True when the matrix stands on the input side (every type but lutAtoBType).
  virtual bool IsInputMatrix() const { return m_bInputMatrix; }
  // True for lut16Type, whose Lab PCS values use the legacy 16-bit encoding.
  virtual bool UseLegacyPCS() const { return false; }
  void SetColorSpaces(icColorSpaceSignature input, icColorSpaceSignature output) override;
  // The shape and content in processing order; the checks every lookup-table type shares.
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // Removes every element, then sets the channel counts.
  void Init(icUInt8Number inputs, icUInt8Number outputs);
  // Destroys every curve, the curve sets, the matrix and the CLUT.
  void Cleanup();

  // The curve set, matrix or CLUT, made when missing: a curve set with one empty slot per
  // channel of its side, the identity matrix with offsets in use, a CLUT of this tag's
  // channel counts with one grid size for every input or one per input (check the Init
  // result of a new table through GetCLUT()->NumSamples()).
  CPxlCurveSet* NewCurvesA();
  CPxlCurveSet* NewCurvesM();
  CPxlCurveSet* NewCurvesB();
  CPxlMatrix* NewMatrix();
  CPxlCLUT* NewCLUT(icUInt8Number gridPoints, icUInt8Number precision = 2);
  CPxlCLUT* NewCLUT(const icUInt8Number* gridPoints, icUInt8Number precision = 2);

  CPxlCurveSet* GetCurvesA() const { return m_CurvesA.get(); }
  CPxlCurveSet* GetCurvesM() const { return m_CurvesM.get(); }
  CPxlCurveSet* GetCurvesB() const { return m_CurvesB.get(); }
  CPxlMatrix* GetMatrix() const { return m_Matrix.get(); }
  CPxlCLUT* GetCLUT() const { return m_CLUT.get(); }

  icUInt8Number InputChannels() const { return m_nInput; }
  icUInt8Number OutputChannels() const { return m_nOutput; }
  icColorSpaceSignature InputSpace() const { return m_csInput; }
  icColorSpaceSignature OutputSpace() const { return m_csOutput; }

  // Slots of each curve set: A has one per output when the matrix is on the input side and
  // one per input otherwise; M and B the other way round.
  icUInt8Number SlotsA() const { return m_bInputMatrix ? m_nOutput : m_nInput; }
  icUInt8Number SlotsMB() const { return m_bInputMatrix ? m_nInput : m_nOutput; }

 protected:
  explicit CPxlMBB(bool inputMatrix) : m_bInputMatrix(inputMatrix) {}

  bool m_bInputMatrix = true;
  icUInt8Number m_nInput = 0;
  icUInt8Number m_nOutput = 0;
  icColorSpaceSignature m_csInput = icSigUnknownType;
  icColorSpaceSignature m_csOutput = icSigUnknownType;
  std::unique_ptr<CPxlCurveSet> m_CurvesA;
  std::unique_ptr<CPxlCLUT> m_CLUT;
  std::unique_ptr<CPxlMatrix> m_Matrix;
  std::unique_ptr<CPxlCurveSet> m_CurvesM;
  std::unique_ptr<CPxlCurveSet> m_CurvesB;
};
