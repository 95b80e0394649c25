#include "transform/clut_stage.h"

#include <algorithm>
#include <new>
#include <utility>

#include "tags/clut.h"

struct CPxlClutStage::Cell {
  size_t index[icMaxStageChannels];  // the lower grid point of each input, times its stride
  size_t step[icMaxStageChannels];   // the stride to the upper grid point; 0 on the last point
  double frac[icMaxStageChannels];   // from the lower grid point to the input, 0 to 1
};

CPxlClutStage::CPxlClutStage(std::vector<int> grid, int outputs, std::vector<double> samples,
                             icClutInterpolation three)
    : CPxlStage(static_cast<int>(grid.size()), outputs),
      m_grid(std::move(grid)),
      m_samples(std::move(samples)),
      m_trilinear(three == icClutInterpolation::kTrilinear) {
  m_strides.assign(m_grid.size(), static_cast<size_t>(outputs));
  for (size_t i = m_grid.size() - 1; i > 0; --i) m_strides[i - 1] = m_strides[i] * static_cast<size_t>(m_grid[i]);
}

void CPxlClutStage::Eval(const double* in, double* out) const {
  Cell cell{};
  for (size_t i = 0; i < m_grid.size(); ++i) {
    const double v = in[i] > 0.0 ? (in[i] < 1.0 ? in[i] : 1.0) : 0.0;
    const int last = m_grid[i] - 1;
    const double pos = v * last;
    int low = static_cast<int>(pos);
    if (low >= last) {
      low = last;
      cell.frac[i] = 0.0;
      cell.step[i] = 0;
    } else {
      cell.frac[i] = pos - low;
      cell.step[i] = m_strides[i];
    }
    cell.index[i] = static_cast<size_t>(low) * m_strides[i];
  }
  Interpolate(cell, 0, 0, out);
}

void CPxlClutStage::Interpolate(const Cell& cell, int input, size_t offset, double* out) const {
  const int left = Inputs() - input;
  const int outputs = Outputs();
  const size_t base = offset + cell.index[input];
  if (left == 3 && !m_trilinear) {
    Tetrahedral(cell, input, offset, out);
    return;
  }
  if (left == 1) {
    const double* p0 = &m_samples[base];
    const double* p1 = p0 + cell.step[input];
    const double f = cell.frac[input];
    for (int c = 0; c < outputs; ++c) out[c] = p0[c] + f * (p1[c] - p0[c]);
    return;
  }
  if (left == 2) {
    const double* p00 = &m_samples[base + cell.index[input + 1]];
    const double* p01 = p00 + cell.step[input + 1];
    const double* p10 = p00 + cell.step[input];
    const double* p11 = p10 + cell.step[input + 1];
    const double fx = cell.frac[input], fy = cell.frac[input + 1];
    for (int c = 0; c < outputs; ++c) {
      const double low = p00[c] + fy * (p01[c] - p00[c]);
      const double high = p10[c] + fy * (p11[c] - p10[c]);
      out[c] = low + fx * (high - low);
    }
    return;
  }
  // Four or more inputs, or three interpolated trilinearly: the first one linear between two
  // tables of one input fewer.
  Interpolate(cell, input + 1, base, out);
  const double f = cell.frac[input];
  if (f == 0.0) return;
  double high[icMaxStageChannels] = {};
  Interpolate(cell, input + 1, base + cell.step[input], high);
  for (int c = 0; c < outputs; ++c) out[c] += f * (high[c] - out[c]);
}

void CPxlClutStage::Tetrahedral(const Cell& cell, int input, size_t offset, double* out) const {
  const double* p = &m_samples[offset + cell.index[input] + cell.index[input + 1] + cell.index[input + 2]];
  const size_t sx = cell.step[input], sy = cell.step[input + 1], sz = cell.step[input + 2];
  const double rx = cell.frac[input], ry = cell.frac[input + 1], rz = cell.frac[input + 2];
  // The tetrahedron of the cell that holds the point follows the order of the fractions; its
  // corners are the walk from the lower corner to the upper one, one input at a time, the
  // input of the largest fraction first.
  size_t first = 0, second = 0;
  double r1 = 0, r2 = 0, r3 = 0;
  if (rx >= ry && ry >= rz) {
    first = sx, second = sx + sy, r1 = rx, r2 = ry, r3 = rz;
  } else if (rx >= rz && rz >= ry) {
    first = sx, second = sx + sz, r1 = rx, r2 = rz, r3 = ry;
  } else if (rz >= rx && rx >= ry) {
    first = sz, second = sz + sx, r1 = rz, r2 = rx, r3 = ry;
  } else if (ry >= rx && rx >= rz) {
    first = sy, second = sy + sx, r1 = ry, r2 = rx, r3 = rz;
  } else if (ry >= rz && rz >= rx) {
    first = sy, second = sy + sz, r1 = ry, r2 = rz, r3 = rx;
  } else {
    first = sz, second = sz + sy, r1 = rz, r2 = ry, r3 = rx;
  }
  const size_t last = sx + sy + sz;
  for (int c = 0; c < Outputs(); ++c) {
    const double c0 = p[c], c1 = p[first + c], c2 = p[second + c], c3 = p[last + c];
    out[c] = c0 + r1 * (c1 - c0) + r2 * (c2 - c1) + r3 * (c3 - c2);
  }
}

icStagePtr icMakeClutStage(const std::vector<int>& grid, int outputs, std::vector<double> samples,
                           icClutInterpolation three) {
  if (grid.empty() || grid.size() > static_cast<size_t>(icMaxStageChannels)) return nullptr;
  if (outputs < 1 || outputs > icMaxStageChannels) return nullptr;
  // At most 255^16 x 16 points in principle: counted in double to stay clear of overflow, then
  // compared with what is there.
  double points = static_cast<double>(outputs);
  for (int g : grid) {
    if (g < 1 || g > 255) return nullptr;
    points *= g;
  }
  if (points != static_cast<double>(samples.size())) return nullptr;
  return std::make_shared<CPxlClutStage>(grid, outputs, std::move(samples), three);
}

bool icCompileClut(const CPxlCLUT& clut, bool stored16, icClutInterpolation three, icStagePtr& out,
                   std::string& why) {
  const int inputs = clut.GetInputChannels(), outputs = clut.GetOutputChannels();
  if (clut.NumSamples() == 0) {
    why = "a colour lookup table without samples";
    return false;
  }
  std::vector<int> grid;
  for (int i = 0; i < inputs && i < CPxlCLUT::kMaxInputs; ++i) grid.push_back(clut.GridPoint(i));
  std::vector<double> samples;
  try {
    samples.resize(clut.NumSamples());
  } catch (const std::bad_alloc&) {
    why = "a colour lookup table too large to hold";
    return false;
  }
  clut.CopySamples(samples.data());
  // Samples edited in single precision are the 16-bit numbers they will be stored as.
  if (stored16) {
    for (double& v : samples) v = icStoredSample(v);
  }
  out = icMakeClutStage(grid, outputs, std::move(samples), three);
  if (!out) {
    why = "a colour lookup table of " + std::to_string(inputs) + " inputs and " + std::to_string(outputs) +
          " outputs that does not fit its samples";
    return false;
  }
  return true;
}
