/*
 * Keeps a textType body as a std::string plus whether the body read had a terminating 0 byte. Read
 * sets that flag, SetText sets it back to true because Write always appends a 0, and Validate
 * reports a missing terminator as an error.
 */
#include "tags/text.h"

#include <algorithm>
#include <vector>

#include "core/validate.h"
#include "tags/tag_report.h"

void CPxlTagText::SetText(const char* text) {
  m_szText.assign(text != nullptr ? text : "");
  m_bTerminated = true;
}

bool CPxlTagText::Read(unsigned int size, CPxlIO* stream) {
  // Cleared first so a failed read leaves an empty text rather than the old one.
  m_szText.clear();
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  std::vector<char> bytes;
  if (size < kHeaderSize || !body.ReadHead(type, m_nReserved) || !body.ReadArray(bytes, body.Left())) return false;
  // Bytes after the first 0 are dropped and are not kept for writing.
  const auto zero = std::find(bytes.begin(), bytes.end(), '\0');
  m_szText.assign(bytes.begin(), zero);
  m_bTerminated = zero != bytes.end();
  return true;
}

bool CPxlTagText::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  if (!icWriteTagHead(stream, GetType(), m_nReserved)) return false;
  int n = static_cast<int>(m_szText.size() + 1);  // with the 0 byte of c_str()
  return stream->Write8(m_szText.data(), n) == n;
}

void CPxlTagText::Describe(std::string& text) const { text += icQuotedText(m_szText) + "\n"; }

void CPxlTagText::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  if (!icIsAscii(m_szText)) icAddTagFinding(report, icSeverity::kWarning, sig, "text holds bytes above 7 bits, which readers decode differently");
  if (!m_bTerminated) icAddTagFinding(report, icSeverity::kError, sig, "text lacks its terminating 0 byte");
}
