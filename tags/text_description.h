// textDescriptionType: the version 2 description, an ASCII part, a Unicode part and a
// ScriptCode part.
#pragma once

#include <string>
#include <vector>

#include "core/class_of.h"
#include "core/tag.h"

class CPxlTagTextDescription : public CPxlClassOf<CPxlTagTextDescription, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigTextDescriptionType;
  static constexpr unsigned kMinSize = 12;          // type signature, reserved word, ASCII count
  static constexpr unsigned kUnicodeHeadSize = 8;   // language code and count
  static constexpr unsigned kScriptHeadSize = 3;    // ScriptCode code and count
  static constexpr unsigned kScriptDataSize = 67;

  CPxlTagTextDescription() = default;

  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // Replaces the ASCII part by a copy of `text` (null sets the empty text); the Unicode and
  // ScriptCode parts stay as they are.
  void SetText(const char* text);
  const char* GetText() const { return m_szText.c_str(); }

  icUInt32Number GetAsciiCount() const { return m_nASCIISize; }
  icUInt32Number GetUnicodeLanguage() const { return m_nUnicodeLanguageCode; }
  // Code units as held, without the terminator added in memory.
  const std::vector<icUInt16Number>& GetUnicode() const { return m_Unicode; }
  icUInt16Number GetScriptCode() const { return m_nScriptCode; }
  icUInt8Number GetScriptCount() const { return m_nScriptSize; }
  const icUInt8Number* GetScriptData() const { return m_szScriptText; }

 private:
  // The ASCII bytes as carried: the text and its terminator, or (read from a tag whose ASCII
  // part has no 0 byte) exactly the bytes read. c_str() always adds a terminator in memory.
  std::string m_szText;
  icUInt32Number m_nASCIISize = 1;  // bytes carried, terminator included
  icUInt32Number m_nUnicodeLanguageCode = 0;
  std::vector<icUInt16Number> m_Unicode;  // the units carried (the count held is at least 1)
  icUInt16Number m_nScriptCode = 0;
  icUInt8Number m_nScriptSize = 0;
  icUInt8Number m_szScriptText[kScriptDataSize] = {};
};
