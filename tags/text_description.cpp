#include "tags/text_description.h"

#include <cstring>

void CPxlTagTextDescription::SetText(const char* text) {
  m_szText.assign(text != nullptr ? text : "");
  m_nASCIISize = static_cast<icUInt32Number>(m_szText.size() + 1);
}

bool CPxlTagTextDescription::Read(unsigned int size, CPxlIO* stream) {
  if (stream == nullptr) return false;
  int start = stream->Tell();
  if (size < kMinSize || start < 0) {
    SetText(nullptr);
    return false;
  }
  const uint64_t end = static_cast<uint64_t>(start) + size;
  // Bytes of the tag after the stream's position (0 when the position is past the end).
  auto left = [&]() -> uint64_t {
    int here = stream->Tell();
    return here < 0 || static_cast<uint64_t>(here) > end ? 0 : end - static_cast<uint64_t>(here);
  };

  icUInt32Number head[3];
  if (stream->Read32(head, 3) != 3) return false;
  m_nReserved = head[1];
  const uint64_t ascii = head[2];
  if (ascii + kMinSize > size) return false;
  if (ascii > 0) {
    if (!stream->Holds(ascii)) return false;
    std::string bytes(static_cast<size_t>(ascii), '\0');
    int n = static_cast<int>(ascii);
    if (stream->Read8(&bytes[0], n) != n) return false;
    size_t zero = bytes.find('\0');
    if (zero != std::string::npos) {
      m_szText.assign(bytes, 0, zero);
      m_nASCIISize = static_cast<icUInt32Number>(zero + 1);
    } else {
      m_szText = std::move(bytes);
      m_nASCIISize = static_cast<icUInt32Number>(ascii);
    }
  } else {
    SetText(nullptr);
  }

  if (left() < kUnicodeHeadSize) return false;
  icUInt32Number unicodeHead[2];
  if (stream->Read32(unicodeHead, 2) != 2) return false;
  m_nUnicodeLanguageCode = unicodeHead[0];
  const uint64_t units = unicodeHead[1];
  if (units * 2 > left() || !stream->Holds(units * 2)) return false;
  m_Unicode.assign(static_cast<size_t>(units), 0);
  int n = static_cast<int>(units);
  if (n > 0 && stream->Read16(m_Unicode.data(), n) != n) return false;

  if (left() < kScriptHeadSize) return false;
  if (stream->Read16(&m_nScriptCode, 1) != 1 || stream->Read8(&m_nScriptSize, 1) != 1) return false;
  if (m_nScriptSize > kScriptDataSize || m_nScriptSize > left()) return false;
  // The 67 bytes may run past the tag's end; only the stream must supply them.
  return stream->Read8(m_szScriptText, kScriptDataSize) == static_cast<int>(kScriptDataSize);
}

bool CPxlTagTextDescription::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number head[3] = {GetType(), m_nReserved, m_nASCIISize};
  if (stream->Write32(head, 3) != 3) return false;
  int ascii = static_cast<int>(m_nASCIISize);
  if (ascii > 0 && stream->Write8(m_szText.data(), ascii) != ascii) return false;

  // A lone terminator is written as an empty Unicode part; any other unit is kept.
  bool hasUnicode = m_Unicode.size() > 1 || (m_Unicode.size() == 1 && m_Unicode[0] != 0);
  icUInt32Number unicodeHead[2] = {m_nUnicodeLanguageCode,
                                   hasUnicode ? static_cast<icUInt32Number>(m_Unicode.size()) : 0u};
  if (stream->Write32(unicodeHead, 2) != 2) return false;
  int units = static_cast<int>(unicodeHead[1]);
  if (units > 0 && stream->Write16(m_Unicode.data(), units) != units) return false;

  if (stream->Write16(&m_nScriptCode, 1) != 1 || stream->Write8(&m_nScriptSize, 1) != 1) return false;
  return stream->Write8(m_szScriptText, kScriptDataSize) == static_cast<int>(kScriptDataSize);
}
