/*
 * Reads, writes, describes and checks the measurement conditions as seven 32-bit values after the
 * eight-byte header. Read keeps every number exactly as stored and does no range checks. Describe
 * turns the codes into names through index tables. Validate only warns about codes beyond the
 * defined ranges.
 */
#include "tags/measurement.h"

#include "core/validate.h"
#include "tags/tag_report.h"

bool CPxlTagMeasurement::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number values[kValueCount];
  // The size is checked before anything is read, so a short tag fails without touching the fields;
  // any bytes after the seven values are skipped.
  if (size < kSize || !body.ReadHead(type, m_nReserved) || !body.Read32(values, kValueCount)) return false;
  m_nStdObserver = values[0];
  // The backing values are reinterpreted as signed s15Fixed16 with the same bits, and Write casts
  // them back, so a read-write round trip keeps them unchanged.
  m_Backing = icXYZNumber{static_cast<icS15Fixed16Number>(values[1]), static_cast<icS15Fixed16Number>(values[2]),
                          static_cast<icS15Fixed16Number>(values[3])};
  m_nGeometry = values[4];
  m_nFlare = values[5];
  m_nIlluminant = values[6];
  return true;
}

bool CPxlTagMeasurement::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number values[kValueCount] = {m_nStdObserver,
                                        static_cast<icUInt32Number>(m_Backing.X),
                                        static_cast<icUInt32Number>(m_Backing.Y),
                                        static_cast<icUInt32Number>(m_Backing.Z),
                                        m_nGeometry,
                                        m_nFlare,
                                        m_nIlluminant};
  // Write succeeds only when the header is written and all seven values are written.
  return icWriteTagHead(stream, GetType(), m_nReserved) && stream->Write32(values, kValueCount) == int{kValueCount};
}

namespace {

// The codes of the fields, each with its name; a code is its index.
const char* const kObservers[] = {"unknown", "CIE 1931 2 degree", "CIE 1964 10 degree"};
const char* const kGeometries[] = {"unknown", "0/45 or 45/0", "0/d or d/0"};

template <size_t N>
std::string CodeText(const char* const (&names)[N], icUInt32Number code) {
  // A code is its index into `names`. Anything at or past the end is shown by number: observer
  // code 5 gives "code 5".
  return code < N ? std::string(names[code]) : "code " + std::to_string(code);
}

}  // namespace

// Outside the anonymous namespace because the header declares it extern with nine entries; the
// other two tables are private to this file.
const char* const kStandardIlluminants[] = {"unknown", "D50", "D65", "D93", "F2", "D55", "A", "E", "F8"};

void CPxlTagMeasurement::Describe(std::string& text) const {
  text += "observer: " + CodeText(kObservers, m_nStdObserver) + "\n";
  text += "backing: " + icXYZText(m_Backing) + "\n";
  text += "geometry: " + CodeText(kGeometries, m_nGeometry) + "\n";
  // The flare is a fraction scaled by 65536, so dividing by 655.36 gives a percentage: 32768 shows
  // as 50%.
  text += "flare: " + icNumberText(m_nFlare / 655.36) + "%\n";
  text += "illuminant: " + CodeText(kStandardIlluminants, m_nIlluminant) + "\n";
}

void CPxlTagMeasurement::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  struct Field {
    const char* name;
    icUInt32Number value, high;
  };
  // The bounds are inclusive, so a flare of 0x10000 (100%) and illuminant 8, the last name in the
  // table, still pass.
  const Field fields[] = {{"observer", m_nStdObserver, 2},
                          {"geometry", m_nGeometry, 2},
                          {"flare", m_nFlare, 0x10000},
                          {"illuminant", m_nIlluminant, 8}};
  for (const Field& f : fields) {
    // Only a warning, because the values are still kept and written back as they are.
    if (f.value > f.high) {
      icAddTagFinding(report, icSeverity::kWarning, sig,
                      std::string(f.name) + " code " + std::to_string(f.value) + " is outside the defined codes");
    }
  }
}
