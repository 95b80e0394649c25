// dateTimeType: one date and time (year, month, day, hours, minutes, seconds).
#pragma once

#include "core/class_of.h"
#include "core/tag.h"

class CPxlTagDateTime : public CPxlClassOf<CPxlTagDateTime, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigDateTimeType;
  static constexpr unsigned kSize = 20;  // type signature, reserved word, six 16-bit fields

  CPxlTagDateTime() = default;

  // Bytes after the six fields (a longer tag) are ignored.
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  const icDateTime& GetValue() const { return m_DateTime; }
  void SetValue(const icDateTime& when) { m_DateTime = when; }

 private:
  icDateTime m_DateTime{0, 0, 0, 0, 0, 0};
};
