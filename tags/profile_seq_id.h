// profileSequenceIdentifierType ('psid'): the profile IDs and descriptions of the profiles
// that were combined into this one, found through a table of (offset, size) pairs.
#pragma once

#include <list>
#include <vector>

#include "core/class_of.h"
#include "core/tag.h"
#include "tags/multi_localized_unicode.h"

// Where one element of a tag lies: its offset from the start of the tag and its size.
// One profile of the sequence: its ID and its description.
class CPxlProfileIdDesc {
 public:
  static constexpr unsigned kIdSize = 16;

  // Reads an entry of `size` bytes at the stream's position: the ID, then a complete
  // multiLocalizedUnicodeType tag whose offsets count from the byte after the ID.
  bool Read(unsigned int size, CPxlIO* stream);
  bool Write(CPxlIO* stream);

  icProfileID m_profileID = {};
  CPxlTagMultiLocalizedUnicode m_desc;
};

class CPxlTagProfileSequenceId : public CPxlClassOf<CPxlTagProfileSequenceId, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigProfileSequenceIdType;
  // Layout: type signature, reserved word, entry count, one (offset, size) pair per entry,
  // then the entries, each followed by zero bytes up to a multiple of 4 (not counted in its
  // size).
  static constexpr unsigned kHeadSize = 12;
  static constexpr unsigned kPositionSize = 8;
  // Entries may share their bytes. All descriptions together may take at most this many
  // times the tag's size when written, so that a table pointing many times at one large
  // description cannot make memory or time grow with the square of the tag's size.
  static constexpr uint64_t kBudgetFactor = CPxlTagMultiLocalizedUnicode::kTextBudgetFactor;

  using Entries = std::list<CPxlProfileIdDesc>;

  CPxlTagProfileSequenceId() = default;

  bool Read(unsigned int size, CPxlIO* stream) override;
  // Entries in list order, one after another from the end of the table.
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  Entries m_Entries;
};
