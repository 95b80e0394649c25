/*
 * Reads, writes, describes and checks the viewingConditionsType tag: seven big-endian 32-bit words
 * after the type and reserved word. The first six are the illuminant and surround XYZ, kept as the
 * raw s15Fixed16 bit patterns; the seventh is the illuminant type code.
 */
#include "tags/viewing_conditions.h"

#include "core/validate.h"
#include "tags/measurement.h"
#include "tags/tag_report.h"

namespace {

// The cast gives the word its signed s15Fixed16 value, so 0xFFFF0000 becomes -65536, that is -1.0.
icXYZNumber XyzFrom(const icUInt32Number* values) {
  return icXYZNumber{static_cast<icS15Fixed16Number>(values[0]), static_cast<icS15Fixed16Number>(values[1]),
                     static_cast<icS15Fixed16Number>(values[2])};
}

void XyzTo(const icXYZNumber& xyz, icUInt32Number* values) {
  values[0] = static_cast<icUInt32Number>(xyz.X);
  values[1] = static_cast<icUInt32Number>(xyz.Y);
  values[2] = static_cast<icUInt32Number>(xyz.Z);
}

}  // namespace

bool CPxlTagViewingConditions::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number values[kValueCount];
  // The type word is read but not compared. If the values cannot be read, the XYZ fields stay
  // unchanged, though ReadHead may already have replaced m_nReserved.
  if (size < kSize || !body.ReadHead(type, m_nReserved) || !body.Read32(values, kValueCount)) return false;
  m_Illuminant = XyzFrom(values);
  m_Surround = XyzFrom(values + 3);
  m_nIlluminantType = values[6];
  return true;
}

bool CPxlTagViewingConditions::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number values[kValueCount];
  XyzTo(m_Illuminant, values);
  XyzTo(m_Surround, values + 3);
  values[6] = m_nIlluminantType;
  return icWriteTagHead(stream, GetType(), m_nReserved) && stream->Write32(values, kValueCount) == int{kValueCount};
}

void CPxlTagViewingConditions::Describe(std::string& text) const {
  text += "illuminant: " + icXYZText(m_Illuminant) + "\n";
  text += "surround: " + icXYZText(m_Surround) + "\n";
  text += "illuminant type: ";
  // Codes 0 to 8 index the nine names; Validate warns for the same codes that this line shows as
  // numbers.
  text += m_nIlluminantType < 9 ? std::string(kStandardIlluminants[m_nIlluminantType])
                                : "code " + std::to_string(m_nIlluminantType);
  text += "\n";
}

void CPxlTagViewingConditions::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  if (m_nIlluminantType > 8) {
    icAddTagFinding(report, icSeverity::kWarning, sig,
                    "illuminant type code " + std::to_string(m_nIlluminantType) + " is outside the defined codes");
  }
}
