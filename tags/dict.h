// dictType ('dict'): the metadata dictionary calibration and colour-management software keep
// in a profile ('meta'): entries of a name and a value, UTF-16 texts, each optionally with a
// display name and a display value in several languages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/class_of.h"
#include "core/tag.h"
#include "tags/multi_localized_unicode.h"

// A name or value: UTF-16 code units in host order, or no text at all (null), which is not the
// same as an empty text.
using icDictText = std::optional<std::vector<icUInt16Number>>;

// A display name or display value: absent, a multiLocalizedUnicodeType body, or (where the bytes
// found there do not read as one) those bytes, kept so that they are written back as found.
struct CPxlDictDisplay {
  std::optional<CPxlTagMultiLocalizedUnicode> texts;
  std::optional<std::vector<icUInt8Number>> bytes;

  bool IsPresent() const { return texts.has_value() || bytes.has_value(); }
  // The bytes the writer writes for it.
  uint64_t WrittenSize() const;
};

struct CPxlDictEntry {
  icDictText name;
  icDictText value;
  CPxlDictDisplay displayName;
  CPxlDictDisplay displayValue;

  // True when the name has exactly these units; an absent name counts as the empty one.
  bool IsNamed(const std::vector<icUInt16Number>& units) const { return name ? *name == units : units.empty(); }
};

class CPxlTagDict : public CPxlClassOf<CPxlTagDict, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigDictType;
  // Layout: type signature, reserved word, entry count, record length, then one record per
  // entry of 2, 3 or 4 (offset, size) pairs: name, value, display name, display value. Offsets
  // count from the start of the tag; an offset and size both 0 stand for an absent part. Names
  // and values are UTF-16BE without terminator; display texts are multiLocalizedUnicodeType
  // bodies.
  static constexpr unsigned kHeadSize = 16;
  static constexpr unsigned kPairSize = 8;
  static constexpr unsigned kShortRecord = 16;  // name and value
  static constexpr unsigned kNamedRecord = 24;  // and the display name
  static constexpr unsigned kFullRecord = 32;   // and the display value
  // Entries may share their bytes. All parts together may take at most this many times the
  // tag's size when held, so that a table pointing many times at one large text cannot make
  // memory grow with the square of the tag's size.
  static constexpr uint64_t kBudgetFactor = CPxlTagMultiLocalizedUnicode::kTextBudgetFactor;

  CPxlTagDict() = default;

  // Refuses, saying why, a body whose counts, offsets or sizes do not fit it, whose parts
  // overlap the record table or each other (other than several parts at one place and of one
  // size), or whose names or values have an odd number of bytes; all before anything is set
  // aside for them.
  bool Read(unsigned int size, CPxlIO* stream) override;
  // The head, the records (of the smallest length that holds every entry's parts), then for each
  // entry in order its name and value back to back, and its display name and display value each
  // from a 4-byte boundary. An empty text lies where the next part would start.
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // The record length the writer uses: 16, or 24 when an entry has a display name, or 32 when
  // one has a display value.
  unsigned RecordLength() const;
  // The bytes Write writes (more than INT_MAX cannot be written).
  uint64_t WrittenSize() const;
  // The first entry named `name` (IsNamed), or null.
  const CPxlDictEntry* Find(const std::vector<icUInt16Number>& name) const;

  // In the order read or added.
  std::vector<CPxlDictEntry> m_Entries;
};
