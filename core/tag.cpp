/*
 * Gives the base tag its reserved-word check and implements the tag of unknown type, which keeps
 * everything after the type signature verbatim so Write puts back the bytes Read took in. Create
 * asks the process-wide factory list for the class of a type.
 */
#include "core/tag.h"

#include <algorithm>
#include <cstdio>

#include "core/validate.h"

CPxlTag* CPxlTag::Create(icTagTypeSignature type) {
  return CPxlTagCreator::GetInstance()->DoCreateTag(type);
}

void CPxlTag::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  (void)profile;
  icCheckReserved(sig, m_nReserved, "reserved bytes after the type", report);
}

void icCheckReserved(icTagSignature sig, icUInt32Number value, const char* what, icReport& report,
                     const std::string& where) {
  if (value != 0) icAddTagFinding(report, icSeverity::kWarning, sig, where + "non-zero " + what);
}

// ---- CPxlTagUnknown -----------------------------------------------------------------------

bool CPxlTagUnknown::Read(unsigned int size, CPxlIO* stream) {
  // Emptied and its memory released before any check, so a failed read leaves no bytes of an
  // earlier body behind.
  m_data.clear();
  m_data.shrink_to_fit();
  if (size < 4 || stream == nullptr) return false;
  if (stream->Read32(&m_nType, 1) != 1) return false;
  uint64_t rest = size - 4u;
  if (rest == 0) return true;
  // Checked before resize, so the buffer only grows to a length the stream says it can supply.
  if (!stream->Holds(rest)) return false;
  m_data.resize(static_cast<size_t>(rest));
  return stream->Read8(m_data.data(), static_cast<int>(rest)) == static_cast<int>(rest);
}

bool CPxlTagUnknown::Write(CPxlIO* stream) {
  icTagTypeSignature type = m_nType;
  if (stream->Write32(&type, 1) != 1) return false;
  if (m_data.empty()) return true;
  return stream->Write8(m_data.data(), static_cast<int>(m_data.size())) == static_cast<int>(m_data.size());
}

void CPxlTagUnknown::Describe(std::string& text) const {
  // The first four bytes of m_data are the reserved word, so the data passed for decoding starts
  // at offset 4.
  if (m_data.size() >= 4 && CPxlTagCreator::DescribeVerbatim(m_nType, m_data.data() + 4, m_data.size() - 4, text)) {
    return;
  }
  constexpr size_t kShown = 16;
  // A 24-byte m_data gives 20 data bytes: the first 16 are shown in hex and " ..." marks the rest;
  // m_data of 4 bytes or fewer gives 0 and no byte list.
  const size_t data = m_data.size() > 4 ? m_data.size() - 4 : 0;
  text += std::to_string(data) + " bytes of data after the reserved bytes";
  if (data > 0) text += ":";
  for (size_t i = 0; i < std::min(data, kShown); ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", m_data[4 + i]);
    text += hex;
  }
  if (data > kShown) text += " ...";
  text += "\n";
}

void CPxlTagUnknown::Validate(icTagSignature sig, icReport& report, const CPxlProfile*) const {
  icUInt32Number reserved = 0;
  // Rebuilds the reserved word most significant byte first from m_data's first four bytes; a
  // shorter body gives fewer bytes, and an empty one gives 0, so no warning.
  for (size_t i = 0; i < 4 && i < m_data.size(); ++i) reserved = (reserved << 8) | m_data[i];
  icCheckReserved(sig, reserved, "reserved bytes after the type", report);
  icAddTagFinding(report, icSeverity::kNote, sig,
                  "type " + icSigText(m_nType) + " is not known here: content not checked");
}
