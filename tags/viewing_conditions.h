// viewingConditionsType: the illuminant and surround of the viewing environment, and the
// illuminant's type.
#pragma once

#include "core/class_of.h"
#include "core/tag.h"

class CPxlTagViewingConditions : public CPxlClassOf<CPxlTagViewingConditions, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigViewingConditionsType;
  static constexpr unsigned kHeaderSize = 8;  // type signature and reserved word
  // Illuminant X, Y and Z, surround X, Y and Z, and the illuminant type, four bytes each.
  static constexpr unsigned kValueCount = 7;
  static constexpr unsigned kSize = kHeaderSize + 4 * kValueCount;

  CPxlTagViewingConditions() = default;

  // Bytes after the seven values are not part of the tag and are not kept.
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // The numbers as they stand in the file; all zero in a new tag.
  icXYZNumber m_Illuminant{0, 0, 0};  // s15Fixed16
  icXYZNumber m_Surround{0, 0, 0};    // s15Fixed16
  icUInt32Number m_nIlluminantType = 0;
};
