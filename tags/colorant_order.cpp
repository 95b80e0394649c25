/*
 * Reads, writes, describes and checks a colorantOrderType tag: a 12-byte header ending in a 32-bit
 * count, then one byte per colorant number. Validate warns when the numbers are not each of 0 to
 * count - 1 exactly once, or when their count differs from the profile's colour space.
 */
#include "tags/colorant_order.h"

#include "core/profile.h"
#include "core/validate.h"
#include "tags/tag_report.h"

bool CPxlTagColorantOrder::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number count;
  if (size < kMinSize || !body.ReadHead(type, m_nReserved) || !body.Read32(&count, 1)) return false;
  // Counts above 0xFFFF are refused before ReadArray is asked for them.
  if (count > kMaxCount) return false;
  return body.ReadArray(m_pData, count);
}

bool CPxlTagColorantOrder::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number count = static_cast<icUInt32Number>(m_pData.size());
  if (!icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write32(&count, 1) != 1) return false;
  const int n = static_cast<int>(count);
  // An empty order is written as the header and count alone.
  return n == 0 || stream->Write8(m_pData.data(), n) == n;
}

void CPxlTagColorantOrder::Describe(std::string& text) const {
  text += std::to_string(m_pData.size()) + " colorants, first printed first:";
  for (size_t i = 0; i < m_pData.size() && i < 32; ++i) text += " " + std::to_string(m_pData[i]);
  text += m_pData.size() > 32 ? " ...\n" : "\n";
}

void CPxlTagColorantOrder::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  std::vector<bool> seen(m_pData.size(), false);
  for (icUInt8Number n : m_pData) {
    // For example, {0, 2} fails because 2 is not below the count of 2, and {1, 1} fails on the
    // second 1. The loop stops at the first failure, so at most one warning is given.
    if (n >= m_pData.size() || seen[n]) {
      icAddTagFinding(report, icSeverity::kWarning, sig, "the colorant numbers are not each of 0 to count - 1 once");
      break;
    }
    seen[n] = true;
  }
  if (profile == nullptr) return;
  const int channels = icColorSpaceChannels(profile->m_Header.colorSpace);
  if (channels != 0 && m_pData.size() != static_cast<size_t>(channels)) {
    icAddTagFinding(report, icSeverity::kWarning, sig,
                    std::to_string(m_pData.size()) + " colorants do not fit the colour space " +
                        icSigText(profile->m_Header.colorSpace));
  }
}
