#include "tags/data.h"

#include <climits>

void CPxlTagData::SetSize(icUInt32Number count, bool zeroNew) {
  (void)zeroNew;  // new bytes are always value-initialised (zero)
  if (count == m_Data.size()) return;
  m_Data.resize(count, 0);
}

bool CPxlTagData::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number flag;
  std::vector<icUInt8Number> data;
  if (size < kMinSize || !body.ReadHead(type, m_nReserved) || !body.Read32(&flag, 1) ||
      !body.ReadArray(data, body.Left())) {
    return false;
  }
  m_nDataFlag = flag;
  m_Data.swap(data);
  return true;
}

bool CPxlTagData::Write(CPxlIO* stream) {
  if (stream == nullptr || m_Data.empty() || m_Data.size() > static_cast<size_t>(INT_MAX)) return false;
  const int n = static_cast<int>(m_Data.size());
  return icWriteTagHead(stream, GetType(), m_nReserved) && stream->Write32(&m_nDataFlag, 1) == 1 &&
         stream->Write8(m_Data.data(), n) == n;
}
