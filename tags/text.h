// textType: one plain byte string (the version 2 copyright).
#pragma once

#include <string>

#include "core/class_of.h"
#include "core/tag.h"

class CPxlTagText : public CPxlClassOf<CPxlTagText, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigTextType;
  static constexpr unsigned kHeaderSize = 8;  // type signature and reserved word

  CPxlTagText() = default;

  // The text is the body's bytes up to the first 0 byte (all of them when none is 0).
  bool Read(unsigned int size, CPxlIO* stream) override;
  // Writes the text and one 0 byte.
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // A copy of the 0-terminated `text`; null sets the empty text.
  void SetText(const char* text);
  const char* GetText() const { return m_szText.c_str(); }
  // False when the body read had no 0 byte after the text.
  bool IsTerminated() const { return m_bTerminated; }

 private:
  std::string m_szText;  // never holds a 0 byte
  bool m_bTerminated = true;
};
