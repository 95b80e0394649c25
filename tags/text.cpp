#include "tags/text.h"

#include <algorithm>
#include <vector>

void CPxlTagText::SetText(const char* text) { m_szText.assign(text != nullptr ? text : ""); }

bool CPxlTagText::Read(unsigned int size, CPxlIO* stream) {
  m_szText.clear();
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  std::vector<char> bytes;
  if (size < kHeaderSize || !body.ReadHead(type, m_nReserved) || !body.ReadArray(bytes, body.Left())) return false;
  m_szText.assign(bytes.begin(), std::find(bytes.begin(), bytes.end(), '\0'));
  return true;
}

bool CPxlTagText::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  if (!icWriteTagHead(stream, GetType(), m_nReserved)) return false;
  int n = static_cast<int>(m_szText.size() + 1);  // with the 0 byte of c_str()
  return stream->Write8(m_szText.data(), n) == n;
}
