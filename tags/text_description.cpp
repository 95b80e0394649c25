/*
 * Holds a textDescriptionType in three parts, read and written in this order: an ASCII string, a
 * language-tagged run of 16-bit units, and a ScriptCode part of 67 bytes. m_nASCIISize records the
 * ASCII byte count as stored, including the terminator when there is one. Write uses it to decide
 * how many bytes of the string to emit, and Validate compares it with the string length to spot a
 * missing terminator. Describe turns the Unicode units into UTF-8 through CPxlLocalizedUnicode.
 */
#include "tags/text_description.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/validate.h"
#include "tags/multi_localized_unicode.h"
#include "tags/tag_report.h"

void CPxlTagTextDescription::SetText(const char* text) {
  m_szText.assign(text != nullptr ? text : "");
  m_nASCIISize = static_cast<icUInt32Number>(m_szText.size() + 1);
}

bool CPxlTagTextDescription::Read(unsigned int size, CPxlIO* stream) {
  if (stream == nullptr) return false;
  CPxlBodyReader body(stream, size);
  if (size < kMinSize || !body.IsValid()) {
    icNoteReadFailure("the body is shorter than the smallest textDescriptionType");
    // The text is reset so a failed read does not leave the previous ASCII text behind.
    SetText(nullptr);
    return false;
  }

  icTagTypeSignature type;
  icUInt32Number asciiCount = 0;
  if (!body.ReadHead(type, m_nReserved) || !body.Read32(&asciiCount, 1)) return false;
  const uint64_t ascii = asciiCount;
  if (ascii > 0) {
    // The count is checked against the body before the buffer is allocated.
    if (!body.Has(ascii)) return false;
    std::string bytes(static_cast<size_t>(ascii), '\0');
    if (!body.Read8(&bytes[0], ascii)) return false;
    size_t zero = bytes.find('\0');
    // With a 0 at offset 4 of 10 bytes the text keeps 4 bytes and the size becomes 5; the rest is
    // dropped. Without any 0 the size equals the count, one less than the text length plus one,
    // which Validate reports.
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

  icUInt32Number unicodeHead[2];
  if (!body.Read32(unicodeHead, 2)) return false;
  m_nUnicodeLanguageCode = unicodeHead[0];
  // m_Unicode keeps every unit read, terminator included; Describe trims trailing zeros for
  // display and Write keeps them.
  if (!body.ReadArray(m_Unicode, unicodeHead[1])) return false;

  if (!body.Read16(&m_nScriptCode, 1) || !body.Read8(&m_nScriptSize, 1)) return false;
  // The count may not exceed the 67-byte field or the bytes left in the body.
  if (m_nScriptSize > kScriptDataSize || m_nScriptSize > body.Left()) {
    icNoteReadFailure("the ScriptCode count exceeds its 67 bytes or the body");
    return false;
  }
  // The 67 bytes may run past the tag's end; only the stream must supply them.
  if (stream->Read8(m_szScriptText, kScriptDataSize) != static_cast<int>(kScriptDataSize)) {
    icNoteReadFailure("the 67 bytes of the ScriptCode part run past the end of the image");
    return false;
  }
  return true;
}

bool CPxlTagTextDescription::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number asciiCount = m_nASCIISize;
  if (!icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write32(&asciiCount, 1) != 1) return false;
  int ascii = static_cast<int>(m_nASCIISize);
  // When m_nASCIISize is the length plus one, the last byte written is the 0 that std::string
  // keeps after its data; without a terminator exactly the stored bytes are written.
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

void CPxlTagTextDescription::Describe(std::string& text) const {
  text += "ASCII: " + icQuotedText(m_szText) + "\n";
  // The Unicode part's count includes its terminator.
  size_t units = m_Unicode.size();
  while (units > 0 && m_Unicode[units - 1] == 0) --units;
  if (units > 0) {
    CPxlLocalizedUnicode unicode;
    unicode.SetUnits(m_Unicode.data(), units);
    std::string head = "Unicode";
    if (m_nUnicodeLanguageCode != 0) {
      char code[32];
      std::snprintf(code, sizeof code, ", language 0x%08X", m_nUnicodeLanguageCode);
      head += code;
    }
    text += head + ": " + icQuotedText(unicode.GetUtf8()) + "\n";
  }
  if (m_nScriptSize > 0) {
    // The shown text is limited to the count and to the 67 bytes, then cut at the first 0.
    const size_t n = m_nScriptSize < kScriptDataSize ? m_nScriptSize : kScriptDataSize;
    std::string script(reinterpret_cast<const char*>(m_szScriptText), n);
    script.erase(std::find(script.begin(), script.end(), '\0'), script.end());
    text += "ScriptCode " + std::to_string(m_nScriptCode) + ": " + icQuotedText(script) + "\n";
  }
}

void CPxlTagTextDescription::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  if (m_szText.empty()) icAddTagFinding(report, icSeverity::kWarning, sig, "the ASCII description is empty");
  if (!icIsAscii(m_szText)) {
    icAddTagFinding(report, icSeverity::kWarning, sig,
                    "the ASCII description holds bytes above 7 bits, which readers decode differently");
  }
  // Read and SetText both make this the length plus one, except when the stored ASCII bytes had no
  // 0.
  if (m_nASCIISize != m_szText.size() + 1) {
    icAddTagFinding(report, icSeverity::kError, sig, "the ASCII description lacks its terminating 0 byte");
  }
}
