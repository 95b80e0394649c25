// XYZType: one or more XYZ triples of s15Fixed16 numbers.
#pragma once

#include <vector>

#include "tags/array_tag.h"

class CPxlTagXYZ : public CPxlArrayTagOf<CPxlTagXYZ, icUInt32Number> {
 public:
  static constexpr icTagTypeSignature kType = icSigXYZType;
  static constexpr unsigned kHeaderSize = 8;  // type signature and reserved word
  static constexpr unsigned kEntrySize = 12;  // X, Y and Z, four bytes each
  static constexpr unsigned kMinSize = kHeaderSize + kEntrySize;

  // `count` zero entries; a request for 0 gives 1.
  explicit CPxlTagXYZ(icUInt32Number count = 1);
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

 private:
  friend CPxlArrayTagOf;
  std::vector<icXYZNumber> m_XYZ;
  static constexpr auto kEntries = &CPxlTagXYZ::m_XYZ;
};
