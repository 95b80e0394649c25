// measurementType: the conditions under which the profile's data were measured (observer,
// backing, geometry, flare and illuminant).
#pragma once

#include "core/class_of.h"
#include "core/tag.h"

// The names of the standard illuminant codes 0 to 8 (measurement and viewing conditions).
extern const char* const kStandardIlluminants[9];

class CPxlTagMeasurement : public CPxlClassOf<CPxlTagMeasurement, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigMeasurementType;
  static constexpr unsigned kHeaderSize = 8;  // type signature and reserved word
  // Observer, backing X, Y and Z, geometry, flare and illuminant, four bytes each.
  static constexpr unsigned kValueCount = 7;
  static constexpr unsigned kSize = kHeaderSize + 4 * kValueCount;

  CPxlTagMeasurement() = default;

  // Bytes after the seven values are not part of the tag and are not kept.
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // The numbers as they stand in the file; codes are not checked.
  icUInt32Number m_nStdObserver = 0;
  icXYZNumber m_Backing{0, 0, 0};  // s15Fixed16
  icUInt32Number m_nGeometry = 0;
  icUInt32Number m_nFlare = 0;
  icUInt32Number m_nIlluminant = 0;
};
