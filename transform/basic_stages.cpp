/*
 * Builds the plain arithmetic stages: a matrix with optional offsets, the encoding and decoding of
 * PCS values, and CIELAB to and from XYZ. The factory functions are the only way to the two stage
 * classes in the anonymous namespace, and each of them returns a shared stage. Those two classes
 * map 3 channels to 3, and a flag fixed at construction picks the direction each Eval takes. The
 * general matrix factory returns null for shapes it cannot take, so the matrix constructor itself
 * checks nothing.
 */
#include "transform/basic_stages.h"

#include <memory>
#include <utility>

namespace {

class CPxlPcsStage : public CPxlStage {
 public:
  // The base is given inputs first, then outputs, as the matrix stage's own constructor shows.
  CPxlPcsStage(icPcsEncoding encoding, bool decode) : CPxlStage(3, 3), m_encoding(encoding), m_decode(decode) {}
  void Eval(const double* in, double* out) const override {
    if (m_decode) {
      icDecodePcs(m_encoding, in, out);
    } else {
      icEncodePcs(m_encoding, in, out);
    }
  }
  const char* Kind() const override { return m_decode ? "pcs-decode" : "pcs-encode"; }

 private:
  icPcsEncoding m_encoding;
  bool m_decode;
};

class CPxlLabStage : public CPxlStage {
 public:
  explicit CPxlLabStage(bool toXyz) : CPxlStage(3, 3), m_toXyz(toXyz) {}
  void Eval(const double* in, double* out) const override {
    if (m_toXyz) {
      icLabToXyz(in, out);
    } else {
      icXyzToLab(in, out);
    }
  }
  const char* Kind() const override { return m_toXyz ? "lab-to-xyz" : "xyz-to-lab"; }

 private:
  bool m_toXyz;
};

// The count must be at least 1, so a stage of zero rows or zero columns is refused.
bool CountFits(int n) { return n >= 1 && n <= icMaxStageChannels; }

}  // namespace

CPxlMatrixStage::CPxlMatrixStage(int rows, int cols, std::vector<double> m, std::vector<double> offsets)
    : CPxlStage(cols, rows), m_m(std::move(m)), m_offsets(std::move(offsets)) {}

void CPxlMatrixStage::Eval(const double* in, double* out) const {
  const int rows = Outputs(), cols = Inputs();
  for (int r = 0; r < rows; ++r) {
    // Row r starts at element r * cols: with 3 columns, row 2 starts at element 6.
    const double* row = &m_m[static_cast<size_t>(r * cols)];
    // Empty offsets stand for zero on every row, so the sum starts at 0.
    double sum = m_offsets.empty() ? 0.0 : m_offsets[static_cast<size_t>(r)];
    for (int c = 0; c < cols; ++c) sum += row[c] * in[c];
    out[r] = sum;
  }
}

icStagePtr icMakeMatrixStage(int rows, int cols, std::vector<double> m, std::vector<double> offsets) {
  // The element count must match exactly: 3 rows by 4 columns needs 12 elements, and 11 or 13
  // gives null.
  if (!CountFits(rows) || !CountFits(cols) || m.size() != static_cast<size_t>(rows * cols)) return nullptr;
  if (!offsets.empty() && offsets.size() != static_cast<size_t>(rows)) return nullptr;
  return std::make_shared<CPxlMatrixStage>(rows, cols, std::move(m), std::move(offsets));
}

icStagePtr icMakeMatrixStage(const icMatrix3& m, const double* offsets) {
  // The nine elements are copied as they lie in m.m. A null offsets pointer becomes an empty
  // vector, which the general factory reads as all zero.
  return icMakeMatrixStage(3, 3, std::vector<double>(m.m, m.m + 9),
                           offsets != nullptr ? std::vector<double>(offsets, offsets + 3) : std::vector<double>());
}

icStagePtr icMakePcsDecodeStage(icPcsEncoding encoding) { return std::make_shared<CPxlPcsStage>(encoding, true); }
icStagePtr icMakePcsEncodeStage(icPcsEncoding encoding) { return std::make_shared<CPxlPcsStage>(encoding, false); }
icStagePtr icMakeLabToXyzStage() { return std::make_shared<CPxlLabStage>(true); }
icStagePtr icMakeXyzToLabStage() { return std::make_shared<CPxlLabStage>(false); }
