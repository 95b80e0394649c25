// dataType: a block of bytes, flagged as ASCII text or as binary data.
#pragma once

#include <vector>

#include "core/tag.h"

class CPxlTagData : public CPxlTag {
 public:
  static constexpr icTagTypeSignature kType = icSigDataType;
  static constexpr unsigned kHeaderSize = 12;  // type signature, reserved word, data flag
  static constexpr unsigned kMinSize = kHeaderSize + 1;
  // The data flags the format defines; other values are kept as read.
  static constexpr icUInt32Number kAsciiData = 0;
  static constexpr icUInt32Number kBinaryData = 1;

  // One zero byte.
  CPxlTagData() = default;
  CPxlTagData(const CPxlTagData&) = default;
  CPxlTagData& operator=(const CPxlTagData&) = default;

  CPxlTag* NewCopy() const override { return new CPxlTagData(*this); }
  ~CPxlTagData() override = default;
  icTagTypeSignature GetType() const override { return kType; }
  bool IsArrayType() const override { return m_Data.size() > 1; }
  const char* GetClassName() const override { return "CPxlTagData"; }
  // The data are all the bytes after the flag, at least one.
  bool Read(unsigned int size, CPxlIO* stream) override;
  // A tag without bytes is not written: it could not be read.
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // Resizes to `count` bytes, keeping the first ones; new bytes are zero.
  void SetSize(icUInt32Number count, bool zeroNew = true);
  icUInt32Number GetSize() const { return static_cast<icUInt32Number>(m_Data.size()); }
  icUInt8Number* GetData() { return m_Data.data(); }
  const icUInt8Number* GetData() const { return m_Data.data(); }

  icUInt32Number m_nDataFlag = kAsciiData;

 private:
  std::vector<icUInt8Number> m_Data = std::vector<icUInt8Number>(1, 0);
};
