#include "tags/date_time.h"

namespace {

// The six fields in file order.
void Unpack(const icUInt16Number (&fields)[6], icDateTimeNumber& when) {
  when.year = fields[0];
  when.month = fields[1];
  when.day = fields[2];
  when.hours = fields[3];
  when.minutes = fields[4];
  when.seconds = fields[5];
}

}  // namespace

bool CPxlTagDateTime::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt16Number fields[6];
  if (size < kSize || !body.ReadHead(type, m_nReserved) || !body.Read16(fields, 6)) return false;
  Unpack(fields, m_DateTime);
  return true;
}

bool CPxlTagDateTime::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt16Number fields[6] = {m_DateTime.year,  m_DateTime.month,   m_DateTime.day,
                              m_DateTime.hours, m_DateTime.minutes, m_DateTime.seconds};
  return icWriteTagHead(stream, GetType(), m_nReserved) && stream->Write16(fields, 6) == 6;
}
