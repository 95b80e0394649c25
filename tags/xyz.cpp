/*
 * Reads, writes, describes and checks the XYZType tag, an array of s15Fixed16 XYZ triples held in
 * m_XYZ as three 32-bit words each. Read sizes the array from the bytes left after the head, Write
 * emits every triple, and Validate requires exactly one triple under single-value signatures.
 */
#include "tags/xyz.h"

#include <cstdio>

#include "tags/tag_report.h"

CPxlTagXYZ::CPxlTagXYZ(icUInt32Number count) : m_XYZ(count == 0 ? 1 : count, icXYZNumber{0, 0, 0}) {}

bool CPxlTagXYZ::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  if (size < kMinSize || !body.ReadHead(type, m_nReserved)) return false;
  // Whole 12-byte triples only: 36 bytes after the head give 3 triples, and any shorter remainder
  // is ignored.
  const uint64_t count = body.Left() / kEntrySize;
  if (!body.Has(count * kEntrySize)) return false;
  SetSize(static_cast<icUInt32Number>(count), true);
  return body.Read32(m_XYZ.data(), count * 3);
}

bool CPxlTagXYZ::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  if (!icWriteTagHead(stream, GetType(), m_nReserved)) return false;
  int values = static_cast<int>(m_XYZ.size() * 3);
  // An empty array writes only the head.
  return values == 0 || stream->Write32(m_XYZ.data(), values) == values;
}

void CPxlTagXYZ::Describe(std::string& text) const {
  constexpr size_t kShown = 16;
  const bool many = m_XYZ.size() > 1;
  for (size_t i = 0; i < m_XYZ.size() && i < kShown; ++i) {
    const icXYZNumber& v = m_XYZ[i];
    std::string line = many ? std::to_string(i) + ": " : std::string();
    line += icXYZText(v);
    // For a D50 white of 0.9642, 1.0 and 0.8249 the sum is 2.7891, giving x 0.3457 and y 0.3585. A
    // zero or negative sum skips the chromaticity, so nothing divides by zero.
    const double sum = (static_cast<double>(v.X) + v.Y + v.Z) / 65536.0;
    if (sum > 0) {
      char xy[64];
      std::snprintf(xy, sizeof xy, " (x %.4f, y %.4f)", v.X / 65536.0 / sum, v.Y / 65536.0 / sum);
      line += xy;
    }
    text += line + "\n";
  }
  if (m_XYZ.size() > kShown) text += "... " + std::to_string(m_XYZ.size()) + " values in all\n";
}

void CPxlTagXYZ::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  // These six tags must hold exactly one XYZ value; other signatures accept any count.
  constexpr icTagSignature kSingle[] = {icSigMediaWhitePointTag, icSigMediaBlackPointTag, icSigRedColorantTag,
                                        icSigGreenColorantTag,   icSigBlueColorantTag,    icSigLuminanceTag};
  for (icTagSignature single : kSingle) {
    if (sig == single && m_XYZ.size() != 1) {
      icAddTagFinding(report, icSeverity::kError, sig,
                      "holds " + std::to_string(m_XYZ.size()) + " XYZ values, not one");
    }
  }
}
