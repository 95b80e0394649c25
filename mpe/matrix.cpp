/*
 * Handles the matrix element: Read takes the channel counts from the head, SetSize makes both
 * arrays from them, and the reads then fill the arrays; Describe and Validate first check that the
 * arrays match the counts.
 */
#include "mpe/matrix.h"

#include "core/alloc.h"
#include "core/body_reader.h"
#include "core/tag.h"
#include "core/validate.h"

bool CPxlMpeMatrix::SetSize(icUInt16Number inputs, icUInt16Number outputs) {
  // Widening to size_t keeps a product such as 65535 x 65535 from overflowing int.
  const bool ok = icTryAssign(m_matrix, size_t{inputs} * outputs) && icTryAssign(m_constants, outputs);
  // The channel counts drop to 0 on failure so that they never describe arrays that were not made.
  if (!ok) m_matrix.clear();
  m_nInputChannels = ok ? inputs : 0;
  m_nOutputChannels = ok ? outputs : 0;
  return ok;
}

bool CPxlMpeMatrix::Read(unsigned int size, CPxlIO* stream) {
  // The body may run past `size` into the room the tag allows, so the constants can lie beyond a
  // short recorded size.
  CPxlBodyReader body(stream, ReadRoom(size));
  icElemTypeSignature type;
  if (size < kHeadSize || !ReadHead(stream, type)) return false;
  const icUInt16Number p = m_nInputChannels, q = m_nOutputChannels;
  // The matrix values must fit the size given; they and the constants must be in the body
  // before the arrays are made.
  const uint64_t values = uint64_t{p} * q + q;
  // For p = 3, q = 3, `size` must be at least 12 + 36 = 48, and the body must hold 12 four-byte
  // values.
  if (kHeadSize + 4 * uint64_t{p} * q > size || !body.HasValues(values, 4) || !SetSize(p, q)) return false;
  return (m_matrix.empty() || body.Read32(m_matrix.data(), m_matrix.size())) &&
         (m_constants.empty() || body.Read32(m_constants.data(), m_constants.size()));
}

bool CPxlMpeMatrix::Write(CPxlIO* stream) {
  if (!WriteHead(stream, kType)) return false;
  const int n = static_cast<int>(m_matrix.size()), m = static_cast<int>(m_constants.size());
  return (n == 0 || stream->WriteFloat32Float(m_matrix.data(), n) == n) &&
         (m == 0 || stream->WriteFloat32Float(m_constants.data(), m) == m);
}

void CPxlMpeMatrix::Describe(std::string& text) const {
  constexpr size_t kShownRows = 16;
  const size_t p = m_nInputChannels;
  if (m_matrix.size() != p * m_nOutputChannels || m_constants.size() != m_nOutputChannels) {
    text += "no matrix of these channel counts\n";
    return;
  }
  for (size_t j = 0; j < m_nOutputChannels && j < kShownRows; ++j) {
    std::string line = "output " + std::to_string(j) + ":";
    // Output j's weights are row j: p = 3, j = 1, i = 2 reads index 5.
    for (size_t i = 0; i < p; ++i) line += " " + icFloatText(m_matrix[j * p + i]);
    text += line + " + " + icFloatText(m_constants[j]) + "\n";
  }
  if (m_nOutputChannels > kShownRows) text += "...\n";
}

void CPxlMpeMatrix::Validate(icTagSignature sig, icReport& report, const CPxlProfile*) const {
  ValidateHead(sig, report);
  if (m_matrix.size() != size_t{m_nInputChannels} * m_nOutputChannels || m_constants.size() != m_nOutputChannels) {
    icAddTagFinding(report, icSeverity::kError, sig, Where() + "the matrix does not have the element's channel counts");
  }
}
