/*
 * Reads, writes, prints and checks the date-time tag: six 16-bit fields after the tag head, which
 * Unpack copies into an icDateTime in the order year, month, day, hours, minutes, seconds. Write
 * packs them back in that same order. Validate warns about each field outside its usual range.
 */
#include "tags/date_time.h"

#include <cstdio>

#include "core/validate.h"

namespace {

// The six fields in file order.
void Unpack(const icUInt16Number (&fields)[6], icDateTime& when) {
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
  // A body shorter than kSize (20) is refused; only the first 20 bytes are read, however long the
  // tag is.
  if (size < kSize || !body.ReadHead(type, m_nReserved) || !body.Read16(fields, 6)) return false;
  // m_DateTime changes only after all six fields have read, so a failed read leaves it as it was.
  Unpack(fields, m_DateTime);
  return true;
}

bool CPxlTagDateTime::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  // The fields are listed in the order Unpack expects, so a value that is read and then written
  // keeps its place.
  icUInt16Number fields[6] = {m_DateTime.year,  m_DateTime.month,   m_DateTime.day,
                              m_DateTime.hours, m_DateTime.minutes, m_DateTime.seconds};
  return icWriteTagHead(stream, GetType(), m_nReserved) && stream->Write16(fields, 6) == 6;
}

void CPxlTagDateTime::Describe(std::string& text) const {
  const icDateTime& d = m_DateTime;
  char line[64];
  // The widths are minimums: a field larger than its width, such as month 123, prints in full and
  // the line is not cut.
  std::snprintf(line, sizeof line, "%04u-%02u-%02u %02u:%02u:%02u\n", unsigned{d.year}, unsigned{d.month},
                unsigned{d.day}, unsigned{d.hours}, unsigned{d.minutes}, unsigned{d.seconds});
  text += line;
}

void CPxlTagDateTime::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  const icDateTime& d = m_DateTime;
  struct Field {
    const char* name;
    unsigned value, low, high;
  };
  // The year is not checked, and day accepts up to 31 in every month, so 30 February passes.
  const Field fields[] = {{"month", d.month, 1, 12},
                          {"day", d.day, 1, 31},
                          {"hours", d.hours, 0, 23},
                          {"minutes", d.minutes, 0, 59},
                          {"seconds", d.seconds, 0, 59}};
  for (const Field& f : fields) {
    // Each field out of range gets its own warning; month 0, for example, gives "month 0 is
    // outside 1 to 12".
    if (f.value < f.low || f.value > f.high) {
      icAddTagFinding(report, icSeverity::kWarning, sig,
                      std::string(f.name) + " " + std::to_string(f.value) + " is outside " + std::to_string(f.low) +
                          " to " + std::to_string(f.high));
    }
  }
}
