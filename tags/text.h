// textType: one plain byte string (the version 2 copyright).
#pragma once

#include <string>

#include "core/tag.h"

class CPxlTagText : public CPxlTag {
 public:
  static constexpr icTagTypeSignature kType = icSigTextType;
  static constexpr unsigned kHeaderSize = 8;  // type signature and reserved word

  CPxlTagText() = default;
  CPxlTagText(const CPxlTagText&) = default;
  CPxlTagText& operator=(const CPxlTagText&) = default;

  CPxlTag* NewCopy() const override { return new CPxlTagText(*this); }
  ~CPxlTagText() override = default;
  icTagTypeSignature GetType() const override { return kType; }
  const char* GetClassName() const override { return "CPxlTagText"; }
  // The text is the body's bytes up to the first 0 byte (all of them when none is 0).
  bool Read(unsigned int size, CPxlIO* stream) override;
  // Writes the text and one 0 byte.
  bool Write(CPxlIO* stream) override;

  // A copy of the 0-terminated `text`; null sets the empty text.
  void SetText(const char* text);
  const char* GetText() const { return m_szText.c_str(); }

 private:
  std::string m_szText;  // never holds a 0 byte
};
