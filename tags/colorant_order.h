// colorantOrderType: the numbers of the colorants in the order in which they are printed.
#pragma once

#include <vector>

#include "core/tag.h"

class CPxlTagColorantOrder : public CPxlTag {
 public:
  static constexpr icTagTypeSignature kType = icSigColorantOrderType;
  static constexpr unsigned kHeaderSize = 12;  // type signature, reserved word, count
  static constexpr unsigned kMinSize = kHeaderSize;
  // The count is held in 16 bits; a tag that announces more colorants is refused.
  static constexpr icUInt32Number kMaxCount = 0xFFFF;

  // `count` zero colorant numbers.
  explicit CPxlTagColorantOrder(icUInt16Number count = 1) : m_pData(count, 0) {}
  CPxlTagColorantOrder(const CPxlTagColorantOrder&) = default;
  CPxlTagColorantOrder& operator=(const CPxlTagColorantOrder&) = default;

  CPxlTag* NewCopy() const override { return new CPxlTagColorantOrder(*this); }
  ~CPxlTagColorantOrder() override = default;
  icTagTypeSignature GetType() const override { return kType; }
  const char* GetClassName() const override { return "CPxlTagColorantOrder"; }
  // Bytes of the body after the announced colorant numbers are not read.
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // Resizes to `count` numbers, keeping the first ones; new numbers are zero.
  void SetSize(icUInt16Number count, bool zeroNew = true);
  icUInt16Number GetSize() const { return static_cast<icUInt16Number>(m_pData.size()); }
  icUInt8Number& operator[](icUInt16Number index) { return m_pData[index]; }
  const icUInt8Number& operator[](icUInt16Number index) const { return m_pData[index]; }

 private:
  std::vector<icUInt8Number> m_pData;  // never more than kMaxCount numbers
};
