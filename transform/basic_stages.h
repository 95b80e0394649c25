// Stages of plain arithmetic: matrices with offsets, the encodings of PCS values in lookup
// tables, and CIELAB to and from XYZ relative to D50. None of them clips.
#pragma once

#include <vector>

#include "core/colour.h"
#include "transform/stage.h"

// out[r] = sum over c of m[r * cols + c] * in[c], plus offsets[r] (none: 0).
class CPxlMatrixStage : public CPxlStage {
 public:
  // Use icMakeMatrixStage, which checks the counts.
  CPxlMatrixStage(int rows, int cols, std::vector<double> m, std::vector<double> offsets);
  void Eval(const double* in, double* out) const override;
  const char* Kind() const override { return "matrix"; }
  const std::vector<double>& Elements() const { return m_m; }
  const std::vector<double>& Offsets() const { return m_offsets; }

 private:
  std::vector<double> m_m;        // rows x cols, by rows
  std::vector<double> m_offsets;  // rows
};

// Null unless 1 <= rows, cols <= icMaxStageChannels, `m` has rows x cols elements and
// `offsets` is empty (all 0) or has `rows`.
icStagePtr icMakeMatrixStage(int rows, int cols, std::vector<double> m, std::vector<double> offsets = {});
// The 3 x 3 matrix `m`, with `offsets` (null: none).
icStagePtr icMakeMatrixStage(const icMatrix3& m, const double* offsets = nullptr);

// PCS values from their encoding in a lookup table (each component 0 to 1) to natural units
// (Lab as L 0..100, XYZ with the white's Y at 1), and back.
icStagePtr icMakePcsDecodeStage(icPcsEncoding encoding);
icStagePtr icMakePcsEncodeStage(icPcsEncoding encoding);
// CIELAB to XYZ and back, relative to D50.
icStagePtr icMakeLabToXyzStage();
icStagePtr icMakeXyzToLabStage();
