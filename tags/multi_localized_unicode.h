// multiLocalizedUnicodeType: a list of UTF-16 texts keyed by language and country (the
// version 4 description and copyright, and 'dscm').
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/class_of.h"
#include "core/body_reader.h"
#include "core/tag.h"

// `length` bytes of UTF-8 at `text` as UTF-16 code units in host order, into `units`; false,
// leaving `units` empty, when they are not valid UTF-8 (or no converter is at hand).
bool icUtf8ToUnits(const char* text, size_t length, std::vector<icUInt16Number>& units);
// `count` UTF-16 code units in host order as UTF-8, at most `limit` bytes of whole
// characters. The text stops before a unit sequence that is not valid UTF-16 (a lone
// surrogate). Without a converter each unit below 256 becomes the byte of that value and any
// other unit '?'.
std::string icUnitsToUtf8(const icUInt16Number* units, size_t count, size_t limit = SIZE_MAX);

// One localised text. Code units are held in host order; they are big-endian only in files.
class CPxlLocalizedUnicode {
 public:
  CPxlLocalizedUnicode() = default;
  CPxlLocalizedUnicode(const CPxlLocalizedUnicode&) = default;
  CPxlLocalizedUnicode& operator=(const CPxlLocalizedUnicode&) = default;
  CPxlLocalizedUnicode(CPxlLocalizedUnicode&&) noexcept = default;
  CPxlLocalizedUnicode& operator=(CPxlLocalizedUnicode&&) noexcept = default;
  virtual ~CPxlLocalizedUnicode() = default;

  // Copies the 0-terminated `units` (null sets the empty text) and sets both codes.
  void SetText(const icUInt16Number* units, icUInt16Number language, icUInt16Number country);
  // Takes `count` units that need not end in 0.
  void SetUnits(const icUInt16Number* units, size_t count);
  // Reads `count` units (that need not end in 0) at the reader's position; false, changing
  // nothing, when they are not all there.
  bool ReadUnits(CPxlBodyReader& body, uint64_t count);

  // A size bound for GetAnsi that always holds the whole text: 12 bytes per code unit.
  size_t GetAnsiSize() const { return 12 * GetLength(); }
  // Writes GetUtf8(size - 1) and one 0 byte, never more than `size` bytes in all (an empty
  // text writes just the 0 byte). Returns `buffer`, or null (writing nothing) when `buffer`
  // is null.
  char* GetAnsi(char* buffer, size_t size) const;
  // The text as UTF-8, as icUnitsToUtf8 gives it.
  std::string GetUtf8(size_t limit = SIZE_MAX) const { return icUnitsToUtf8(m_Text.data(), GetLength(), limit); }

  icUInt32Number GetLength() const { return static_cast<icUInt32Number>(m_Text.size() - 1); }
  const icUInt16Number* GetBuf() const { return m_Text.data(); }

  icUInt16Number m_nLanguageCode = 0;
  icUInt16Number m_nCountryCode = 0;

 private:
  std::vector<icUInt16Number> m_Text{0};  // the units and a final 0
};

class CPxlTagMultiLocalizedUnicode : public CPxlClassOf<CPxlTagMultiLocalizedUnicode, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigMultiLocalizedUnicodeType;
  static constexpr unsigned kHeaderSize = 16;  // type, reserved, record count, record size
  static constexpr unsigned kRecordSize = 12;
  // Records may share their texts; all texts together may be at most this many times the
  // tag's size, so that a hostile tag cannot make memory grow with the square of its size.
  static constexpr uint64_t kTextBudgetFactor = 16;

  // In the order read or added; held in one block, since a description in many languages
  // would otherwise cost an allocation per record.
  using Records = std::vector<CPxlLocalizedUnicode>;

  CPxlTagMultiLocalizedUnicode() = default;

  // Offsets count from the stream's position at the call.
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // The first record with both codes, or null.
  CPxlLocalizedUnicode* Find(icUInt16Number language, icUInt16Number country);
  // The bytes Write writes.
  uint64_t WrittenSize() const;

  // In the order read or added; the accessors count, walk, append to and erase from it.
  Records m_Strings;
};
