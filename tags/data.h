// dataType: a block of bytes, flagged as ASCII text or as binary data.
#pragma once

#include <vector>

#include "tags/array_tag.h"

class CPxlTagData : public CPxlArrayTagOf<CPxlTagData, icUInt32Number> {
 public:
  static constexpr icTagTypeSignature kType = icSigDataType;
  static constexpr unsigned kHeaderSize = 12;  // type signature, reserved word, data flag
  static constexpr unsigned kMinSize = kHeaderSize + 1;
  // The data flags the format defines; other values are kept as read.
  static constexpr icUInt32Number kAsciiData = 0;
  static constexpr icUInt32Number kBinaryData = 1;

  // One zero byte.
  CPxlTagData() = default;
  // The data are all the bytes after the flag, at least one.
  bool Read(unsigned int size, CPxlIO* stream) override;
  // A tag without bytes is not written: it could not be read.
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  icUInt8Number* GetData() { return m_Data.data(); }
  const icUInt8Number* GetData() const { return m_Data.data(); }

  icUInt32Number m_nDataFlag = kAsciiData;

 private:
  friend CPxlArrayTagOf;
  std::vector<icUInt8Number> m_Data = std::vector<icUInt8Number>(1, 0);
  static constexpr auto kEntries = &CPxlTagData::m_Data;
};
