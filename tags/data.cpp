/*
 * Reads, writes, describes and checks the data tag, which is a 32-bit flag followed by raw bytes.
 * Read collects the bytes in a local vector and stores the flag and the bytes only after the whole
 * body has read. Write refuses a tag with no bytes. Describe shows ASCII text up to the first zero
 * byte, or else the first bytes in hex. Validate reports flags other than the two defined ones,
 * and ASCII data that has bytes above 7 bits.
 */
#include "tags/data.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "core/validate.h"
#include "tags/tag_report.h"

bool CPxlTagData::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number flag;
  std::vector<icUInt8Number> data;
  // Requiring kMinSize (13) guarantees at least one byte after the flag, and ReadArray then takes
  // everything left in the body.
  if (size < kMinSize || !body.ReadHead(type, m_nReserved) || !body.Read32(&flag, 1) ||
      !body.ReadArray(data, body.Left())) {
    return false;
  }
  m_nDataFlag = flag;
  m_Data.swap(data);
  return true;
}

bool CPxlTagData::Write(CPxlIO* stream) {
  // Write8 takes an int count, so a larger vector could not be written in one call.
  if (stream == nullptr || m_Data.empty() || m_Data.size() > static_cast<size_t>(INT_MAX)) return false;
  const int n = static_cast<int>(m_Data.size());
  return icWriteTagHead(stream, GetType(), m_nReserved) && stream->Write32(&m_nDataFlag, 1) == 1 &&
         stream->Write8(m_Data.data(), n) == n;
}

void CPxlTagData::Describe(std::string& text) const {
  if (m_nDataFlag == kAsciiData) {
    // The text stops at the first zero byte, or takes every byte when there is none, while the
    // count shows the full size.
    std::string ascii(m_Data.begin(), std::find(m_Data.begin(), m_Data.end(), icUInt8Number{0}));
    text += "ASCII data, " + std::to_string(m_Data.size()) + " bytes: " + icQuotedText(ascii) + "\n";
    return;
  }
  text += (m_nDataFlag == kBinaryData ? std::string("binary data") : "data flag " + std::to_string(m_nDataFlag)) +
          ", " + std::to_string(m_Data.size()) + " bytes:";
  // At most 16 bytes are shown; 20 bytes, for example, give 16 hex pairs followed by " ...".
  for (size_t i = 0; i < m_Data.size() && i < 16; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", m_Data[i]);
    text += hex;
  }
  text += m_Data.size() > 16 ? " ...\n" : "\n";
}

void CPxlTagData::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  if (m_nDataFlag != kAsciiData && m_nDataFlag != kBinaryData) {
    icAddTagFinding(report, icSeverity::kWarning, sig,
                    "data flag " + std::to_string(m_nDataFlag) + " is neither ASCII nor binary");
  } else if (m_nDataFlag == kAsciiData && !icIsAscii(std::string(m_Data.begin(), m_Data.end()))) {
    icAddTagFinding(report, icSeverity::kError, sig, "ASCII data holds bytes above 7 bits");
  }
}
