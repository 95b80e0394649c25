#include "tags/xyz.h"

CPxlTagXYZ::CPxlTagXYZ(icUInt32Number count) : m_XYZ(count == 0 ? 1 : count, icXYZNumber{0, 0, 0}) {}

void CPxlTagXYZ::SetSize(icUInt32Number count, bool zeroNew) {
  (void)zeroNew;  // new entries are always value-initialised (zero)
  if (count == m_XYZ.size()) return;
  m_XYZ.resize(count, icXYZNumber{0, 0, 0});
}

bool CPxlTagXYZ::Read(unsigned int size, CPxlIO* stream) {
  if (size < kMinSize || stream == nullptr) return false;
  icUInt32Number head[2];
  if (stream->Read32(head, 2) != 2) return false;
  m_nReserved = head[1];
  uint64_t count = (uint64_t{size} - kHeaderSize) / kEntrySize;
  if (!stream->Holds(count * kEntrySize)) return false;
  SetSize(static_cast<icUInt32Number>(count), true);
  int values = static_cast<int>(count * 3);
  return stream->Read32(m_XYZ.data(), values) == values;
}

bool CPxlTagXYZ::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number head[2] = {GetType(), m_nReserved};
  if (stream->Write32(head, 2) != 2) return false;
  int values = static_cast<int>(m_XYZ.size() * 3);
  return values == 0 || stream->Write32(m_XYZ.data(), values) == values;
}
