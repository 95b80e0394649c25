#include "tags/xyz.h"

CPxlTagXYZ::CPxlTagXYZ(icUInt32Number count) : m_XYZ(count == 0 ? 1 : count, icXYZNumber{0, 0, 0}) {}

void CPxlTagXYZ::SetSize(icUInt32Number count, bool zeroNew) {
  (void)zeroNew;  // new entries are always value-initialised (zero)
  if (count == m_XYZ.size()) return;
  m_XYZ.resize(count, icXYZNumber{0, 0, 0});
}

bool CPxlTagXYZ::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  if (size < kMinSize || !body.ReadHead(type, m_nReserved)) return false;
  const uint64_t count = body.Left() / kEntrySize;
  if (!body.Has(count * kEntrySize)) return false;
  SetSize(static_cast<icUInt32Number>(count), true);
  return body.Read32(m_XYZ.data(), count * 3);
}

bool CPxlTagXYZ::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  if (!icWriteTagHead(stream, GetType(), m_nReserved)) return false;
  int values = static_cast<int>(m_XYZ.size() * 3);
  return values == 0 || stream->Write32(m_XYZ.data(), values) == values;
}
