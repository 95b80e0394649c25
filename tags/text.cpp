#include "tags/text.h"

#include <cstring>
#include <vector>

void CPxlTagText::SetText(const char* text) { m_szText.assign(text != nullptr ? text : ""); }

bool CPxlTagText::Read(unsigned int size, CPxlIO* stream) {
  m_szText.clear();
  if (size < kHeaderSize || stream == nullptr) return false;
  icUInt32Number head[2];
  if (stream->Read32(head, 2) != 2) return false;
  m_nReserved = head[1];
  uint64_t length = uint64_t{size} - kHeaderSize;
  if (length == 0) return true;
  if (!stream->Holds(length)) return false;
  std::vector<char> bytes(static_cast<size_t>(length));
  int n = static_cast<int>(length);
  if (stream->Read8(bytes.data(), n) != n) return false;
  const void* zero = std::memchr(bytes.data(), 0, bytes.size());
  size_t kept = zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - bytes.data()) : bytes.size();
  m_szText.assign(bytes.data(), kept);
  return true;
}

bool CPxlTagText::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number head[2] = {GetType(), m_nReserved};
  if (stream->Write32(head, 2) != 2) return false;
  int n = static_cast<int>(m_szText.size() + 1);  // with the 0 byte of c_str()
  return stream->Write8(m_szText.data(), n) == n;
}
