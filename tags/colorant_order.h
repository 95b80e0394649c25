// colorantOrderType: the numbers of the colorants in the order in which they are printed.
#pragma once

#include <vector>

#include "tags/array_tag.h"

class CPxlTagColorantOrder : public CPxlArrayTagOf<CPxlTagColorantOrder, icUInt16Number, false> {
 public:
  static constexpr icTagTypeSignature kType = icSigColorantOrderType;
  static constexpr unsigned kHeaderSize = 12;  // type signature, reserved word, count
  static constexpr unsigned kMinSize = kHeaderSize;
  // The count is held in 16 bits; a tag that announces more colorants is refused.
  static constexpr icUInt32Number kMaxCount = 0xFFFF;

  // `count` zero colorant numbers.
  explicit CPxlTagColorantOrder(icUInt16Number count = 1) : m_pData(count, 0) {}
  // Bytes of the body after the announced colorant numbers are not read.
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

 private:
  friend CPxlArrayTagOf;
  std::vector<icUInt8Number> m_pData;  // never more than kMaxCount numbers
  static constexpr auto kEntries = &CPxlTagColorantOrder::m_pData;
};
