/*
 * Holds the matrix of the lookup-table tags and applies it. Apply transforms one three-channel
 * pixel in place, and IsIdentity tests it. FromFixed and ToFixed keep each element's
 * s15Fixed16Number value, so an unchanged element is written back with its exact bytes.
 */
#include "tags/matrix.h"

#include "tags/curve.h"

CPxlMatrix::CPxlMatrix(bool useOffsets)
    : m_e{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, m_bUseOffsets(useOffsets) {}

void CPxlMatrix::Apply(icFloatNumber* pixel) const {
  // The inputs are copied first because the results overwrite the same pixel.
  const icFloatNumber p0 = pixel[0], p1 = pixel[1], p2 = pixel[2];
  icFloatNumber r0 = m_e[0] * p0 + m_e[1] * p1 + m_e[2] * p2;
  icFloatNumber r1 = m_e[3] * p0 + m_e[4] * p1 + m_e[5] * p2;
  icFloatNumber r2 = m_e[6] * p0 + m_e[7] * p1 + m_e[8] * p2;
  if (m_bUseOffsets) {
    r0 += m_e[9];
    r1 += m_e[10];
    r2 += m_e[11];
  }
  pixel[0] = r0;
  pixel[1] = r1;
  pixel[2] = r2;
}

bool CPxlMatrix::IsIdentity() const {
  if (m_bUseOffsets && (m_e[9] != 0.0f || m_e[10] != 0.0f || m_e[11] != 0.0f)) return false;
  if (!IsUnity(m_e[0]) || !IsUnity(m_e[4]) || !IsUnity(m_e[8])) return false;
  return m_e[1] == 0.0f && m_e[2] == 0.0f && m_e[3] == 0.0f && m_e[5] == 0.0f && m_e[6] == 0.0f && m_e[7] == 0.0f;
}

void CPxlMatrix::FromFixed(const icS15Fixed16Number* values, int count) {
  // At most 12 elements are set; with a smaller count, the rest keep their identity values.
  for (int i = 0; i < count && i < 12; ++i) {
    m_fixed[i] = values[i];
    m_e[i] = icFtoD(values[i]);
  }
}

icS15Fixed16Number CPxlMatrix::ToFixed(int i) const {
  // Any element changed since FromFixed is rounded anew from its current value.
  return m_e[i] == icFtoD(m_fixed[i]) ? m_fixed[i] : icDtoF(m_e[i]);
}
