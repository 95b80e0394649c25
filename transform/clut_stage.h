// The colour lookup table stage: a regular grid over 1 to 16 inputs, with the interpolation
// chosen for the input count: linear for one input, bilinear for two, tetrahedral for three,
// and for four or more, linear along the first input between two evaluations of the table of
// the remaining inputs, down to three inputs and tetrahedral there. Inputs are clamped to
// [0, 1] (NaN counts as 0); the outputs are the interpolated samples as they are. An input of
// one grid point has no neighbour: its cell is that point.
//
// A table of three inputs may interpolate trilinearly instead. Tables indexed by Lab do: the
// tetrahedra of a cell all share the cube's diagonal from (0, 0, 0) to (1, 1, 1), which in Lab
// runs from black with a = b = -128 to white with a = b = 127, across the neutral axis rather
// than along it, so tetrahedral interpolation bends neutrals and hues unevenly there.
#pragma once

#include <string>
#include <vector>

#include "transform/stage.h"

class CPxlCLUT;

enum class icClutInterpolation { kTetrahedral, kTrilinear };

class CPxlClutStage : public CPxlStage {
 public:
  // Use icMakeClutStage, which checks the counts.
  CPxlClutStage(std::vector<int> grid, int outputs, std::vector<double> samples, icClutInterpolation three);

  void Eval(const double* in, double* out) const override;
  const char* Kind() const override { return "clut"; }

  const std::vector<int>& Grid() const { return m_grid; }
  const std::vector<double>& Samples() const { return m_samples; }
  // Whether a table of three inputs interpolates trilinearly.
  bool Trilinear() const { return m_trilinear; }

 private:
  struct Cell;
  void Interpolate(const Cell& cell, int input, size_t offset, double* out) const;
  void Tetrahedral(const Cell& cell, int input, size_t offset, double* out) const;

  std::vector<int> m_grid;          // points on each input
  std::vector<size_t> m_strides;    // samples between neighbouring points of each input
  std::vector<double> m_samples;
  bool m_trilinear;
};

// The stage of a grid of `grid`.size() inputs (1 to 16, each 1 to 255 points) and `outputs`
// (1 to 16) outputs, with `samples` in the order of CPxlCLUT: the first input varies slowest
// and the outputs of one grid point are adjacent. Null when a count is out of range or the
// samples are not exactly outputs x the grid points. `three`: how a table of three inputs
// interpolates.
icStagePtr icMakeClutStage(const std::vector<int>& grid, int outputs, std::vector<double> samples,
                           icClutInterpolation three = icClutInterpolation::kTetrahedral);

// The stage of `clut`, its samples copied. With `stored16` the samples are read as the 8- or
// 16-bit numbers a lookup table stores (n / 65535, exact at double precision); without it as
// the single-precision numbers they are (a multi-process CLUT element). False with `why` set
// for a table without samples, or of counts a stage cannot take.
bool icCompileClut(const CPxlCLUT& clut, bool stored16, icClutInterpolation three, icStagePtr& out, std::string& why);
