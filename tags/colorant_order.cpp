#include "tags/colorant_order.h"

void CPxlTagColorantOrder::SetSize(icUInt16Number count, bool zeroNew) {
  (void)zeroNew;  // new numbers are always value-initialised (zero)
  m_pData.resize(count, 0);
}

bool CPxlTagColorantOrder::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number count;
  if (size < kMinSize || !body.ReadHead(type, m_nReserved) || !body.Read32(&count, 1)) return false;
  if (count > kMaxCount) return false;
  return body.ReadArray(m_pData, count);
}

bool CPxlTagColorantOrder::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number count = static_cast<icUInt32Number>(m_pData.size());
  if (!icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write32(&count, 1) != 1) return false;
  const int n = static_cast<int>(count);
  return n == 0 || stream->Write8(m_pData.data(), n) == n;
}
