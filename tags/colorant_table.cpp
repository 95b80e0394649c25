#include "tags/colorant_table.h"

void CPxlTagColorantTable::SetSize(icUInt16Number count, bool zeroNew) {
  (void)zeroNew;  // new entries are always value-initialised (zero)
  m_pData.resize(count, icColorantTableEntry{});
}

bool CPxlTagColorantTable::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number count;
  // An empty table is just the header, as writers make it; entries must all be present.
  if (size < kHeaderSize || !body.ReadHead(type, m_nReserved) || !body.Read32(&count, 1)) return false;
  if (count > kMaxCount || !body.HasValues(count, kEntrySize)) return false;
  m_pData.assign(count, icColorantTableEntry{});
  for (icColorantTableEntry& entry : m_pData) {
    if (!body.Read8(entry.name, kNameSize) || !body.Read16(entry.data, 3)) return false;
  }
  return true;
}

bool CPxlTagColorantTable::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number count = static_cast<icUInt32Number>(m_pData.size());
  if (!icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write32(&count, 1) != 1) return false;
  for (icColorantTableEntry& entry : m_pData) {
    if (stream->Write8(entry.name, kNameSize) != static_cast<int>(kNameSize) || stream->Write16(entry.data, 3) != 3) {
      return false;
    }
  }
  return true;
}
