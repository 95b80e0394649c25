/*
 * Copies and builds the parts of the multi-stage lookup-table tag: three optional curve sets, a
 * matrix and a CLUT, each owned through a unique_ptr. Copying builds every new part before it
 * replaces any. The New methods create a part only when it is absent, sizing curve sets with
 * SlotsA or SlotsMB and the CLUT with the channel counts. Because Init discards every part and
 * sets those counts, it belongs before the New calls.
 */
#include "tags/mbb.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/validate.h"

namespace {

// A null set copies to null, and an empty slot stays empty. A curve whose copy is not a CPxlCurve
// leaves a null slot, and its copy is freed with tag.
std::unique_ptr<CPxlCurveSet> CopyCurves(const CPxlCurveSet* from) {
  if (from == nullptr) return nullptr;
  std::unique_ptr<CPxlCurveSet> copy(new CPxlCurveSet);
  copy->reserve(from->size());
  for (const std::unique_ptr<CPxlCurve>& curve : *from) {
    if (!curve) {
      copy->emplace_back();
      continue;
    }
    std::unique_ptr<CPxlTag> tag(curve->NewCopy());
    copy->emplace_back(dynamic_cast<CPxlCurve*>(tag.get()));
    // Ownership passes to the set only when the cast succeeded; otherwise tag deletes the copy.
    if (copy->back()) tag.release();
  }
  return copy;
}

std::unique_ptr<CPxlCurveSet> MakeCurves(icUInt8Number slots) {
  std::unique_ptr<CPxlCurveSet> set(new CPxlCurveSet);
  set->resize(slots);
  return set;
}

}  // namespace

// The assignment operator does the whole copy, starting from an object with no parts.
CPxlMBB::CPxlMBB(const CPxlMBB& other) : CPxlTag() { *this = other; }

CPxlMBB& CPxlMBB::operator=(const CPxlMBB& other) {
  if (this == &other) return *this;
  // Everything is built before anything is replaced, so a failed copy changes nothing.
  std::unique_ptr<CPxlCurveSet> a = CopyCurves(other.m_CurvesA.get());
  std::unique_ptr<CPxlCurveSet> m = CopyCurves(other.m_CurvesM.get());
  std::unique_ptr<CPxlCurveSet> b = CopyCurves(other.m_CurvesB.get());
  std::unique_ptr<CPxlMatrix> matrix(other.m_Matrix ? new CPxlMatrix(*other.m_Matrix) : nullptr);
  std::unique_ptr<CPxlCLUT> clut(other.m_CLUT ? new CPxlCLUT(*other.m_CLUT) : nullptr);
  // The reserved word is set to 0 rather than copied.
  m_nReserved = 0;
  m_bInputMatrix = other.m_bInputMatrix;
  m_nInput = other.m_nInput;
  m_nOutput = other.m_nOutput;
  m_csInput = other.m_csInput;
  m_csOutput = other.m_csOutput;
  m_CurvesA = std::move(a);
  m_CurvesM = std::move(m);
  m_CurvesB = std::move(b);
  m_Matrix = std::move(matrix);
  m_CLUT = std::move(clut);
  return *this;
}

void CPxlMBB::SetColorSpaces(icColorSpaceSignature input, icColorSpaceSignature output) {
  m_csInput = input;
  m_csOutput = output;
}

void CPxlMBB::Init(icUInt8Number inputs, icUInt8Number outputs) {
  // The old parts are dropped first because their sizes followed the old channel counts.
  Cleanup();
  m_nInput = inputs;
  m_nOutput = outputs;
}

void CPxlMBB::Cleanup() {
  m_CurvesA.reset();
  m_CurvesM.reset();
  m_CurvesB.reset();
  m_Matrix.reset();
  m_CLUT.reset();
}

CPxlCurveSet* CPxlMBB::NewCurvesA() {
  // An existing set is returned as it is; it is not resized to the current counts.
  if (!m_CurvesA) m_CurvesA = MakeCurves(SlotsA());
  return m_CurvesA.get();
}

CPxlCurveSet* CPxlMBB::NewCurvesM() {
  if (!m_CurvesM) m_CurvesM = MakeCurves(SlotsMB());
  return m_CurvesM.get();
}

CPxlCurveSet* CPxlMBB::NewCurvesB() {
  if (!m_CurvesB) m_CurvesB = MakeCurves(SlotsMB());
  return m_CurvesB.get();
}

CPxlMatrix* CPxlMBB::NewMatrix() {
  if (!m_Matrix) m_Matrix.reset(new CPxlMatrix(true));
  return m_Matrix.get();
}

CPxlCLUT* CPxlMBB::NewCLUT(icUInt8Number gridPoints, icUInt8Number precision) {
  // Every one of the kMaxInputs entries gets the same count; the CLUT reads as many as it has
  // inputs.
  icUInt8Number grid[CPxlCLUT::kMaxInputs];
  for (icUInt8Number& g : grid) g = gridPoints;
  return NewCLUT(grid, precision);
}

CPxlCLUT* CPxlMBB::NewCLUT(const icUInt8Number* gridPoints, icUInt8Number precision) {
  // When a CLUT already exists, it is returned unchanged and the grid and precision are ignored.
  if (!m_CLUT) {
    std::unique_ptr<CPxlCLUT> clut(new CPxlCLUT(m_nInput, m_nOutput, precision));
    // The CLUT is stored only after Init, so m_CLUT never holds an uninitialised table.
    clut->Init(gridPoints);
    m_CLUT = std::move(clut);
  }
  return m_CLUT.get();
}

// ---- Account and checks ------------------------------------------------------------------
