// The matrix element ('matf'): q outputs, each a weighted sum of the p inputs plus a
// constant: out[j] = sum over i of in[i] * matrix[j * p + i], plus constant[j].
#pragma once

#include <vector>

#include "core/class_of.h"
#include "mpe/element.h"

class CPxlMpeMatrix : public CPxlClassOf<CPxlMpeMatrix, CPxlMultiProcessElement> {
 public:
  static constexpr icElemTypeSignature kType = icSigMatrixElemType;

  void Describe(std::string& text) const override;
  // Layout after the head: p x q values (output by output, p inputs each), then q constants.
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // Replaces both arrays by zeros for `inputs` x `outputs` values and `outputs` constants.
  // False, leaving the element empty, when they cannot be allocated.
  bool SetSize(icUInt16Number inputs, icUInt16Number outputs);
  icFloatNumber* GetMatrix() { return m_matrix.empty() ? nullptr : m_matrix.data(); }
  icFloatNumber* GetConstants() { return m_constants.empty() ? nullptr : m_constants.data(); }

 private:
  std::vector<icFloatNumber> m_matrix;
  std::vector<icFloatNumber> m_constants;
};
