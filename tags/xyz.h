// XYZType: one or more XYZ triples of s15Fixed16 numbers.
#pragma once

#include <vector>

#include "core/tag.h"

class CPxlTagXYZ : public CPxlTag {
 public:
  static constexpr icTagTypeSignature kType = icSigXYZType;
  static constexpr unsigned kHeaderSize = 8;  // type signature and reserved word
  static constexpr unsigned kEntrySize = 12;  // X, Y and Z, four bytes each
  static constexpr unsigned kMinSize = kHeaderSize + kEntrySize;

  // `count` zero entries; a request for 0 gives 1.
  explicit CPxlTagXYZ(icUInt32Number count = 1);
  CPxlTagXYZ(const CPxlTagXYZ&) = default;
  CPxlTagXYZ& operator=(const CPxlTagXYZ&) = default;

  CPxlTag* NewCopy() const override { return new CPxlTagXYZ(*this); }
  ~CPxlTagXYZ() override = default;
  icTagTypeSignature GetType() const override { return kType; }
  bool IsArrayType() const override { return m_XYZ.size() > 1; }
  const char* GetClassName() const override { return "CPxlTagXYZ"; }
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // Resizes to `count` entries, keeping the first ones; new entries are zero.
  void SetSize(icUInt32Number count, bool zeroNew = true);
  icUInt32Number GetSize() const { return static_cast<icUInt32Number>(m_XYZ.size()); }
  icXYZNumber& operator[](icUInt32Number index) { return m_XYZ[index]; }
  const icXYZNumber& operator[](icUInt32Number index) const { return m_XYZ[index]; }

 private:
  std::vector<icXYZNumber> m_XYZ;
};
