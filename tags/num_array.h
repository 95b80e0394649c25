// The numeric array types: uInt8, uInt16, uInt32, uInt64, s15Fixed16 and u16Fixed16 arrays.
// A body is the type signature, the reserved word and a flat run of equal-sized numbers;
// the count follows from the tag's size.
#pragma once

#include <vector>

#include "tags/array_tag.h"

template <class Element, icTagTypeSignature Type>
class CPxlTagNum : public CPxlArrayTagOf<CPxlTagNum<Element, Type>, icUInt32Number> {
 public:
  using ElementType = Element;
  static constexpr icTagTypeSignature kType = Type;
  static constexpr unsigned kHeaderSize = 8;  // type signature and reserved word
  static constexpr unsigned kElementSize = sizeof(Element);
  static constexpr unsigned kMinSize = kHeaderSize + kElementSize;  // at least one element

  // `count` zero entries; a request for 0 gives 1.
  explicit CPxlTagNum(icUInt32Number count = 1) : m_Num(count == 0 ? 1 : count, Element{0}) {}
  const char* GetClassName() const override;
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

 protected:
  friend CPxlArrayTagOf<CPxlTagNum, icUInt32Number>;
  std::vector<Element> m_Num;
  static constexpr auto kEntries = &CPxlTagNum::m_Num;
};

// The same array of raw integers, marked as fixed-point numbers (decode with icFtoD,
// encode with icDtoF).
template <class Element, icTagTypeSignature Type>
class CPxlTagFixedNum : public CPxlTagNum<Element, Type> {
 public:
  explicit CPxlTagFixedNum(icUInt32Number count = 1) : CPxlTagNum<Element, Type>(count) {}
  CPxlTag* NewCopy() const override { return new CPxlTagFixedNum(*this); }
};

// The six array types; no other instances exist.
using CPxlTagUInt8 = CPxlTagNum<icUInt8Number, icSigUInt8ArrayType>;
using CPxlTagUInt16 = CPxlTagNum<icUInt16Number, icSigUInt16ArrayType>;
using CPxlTagUInt32 = CPxlTagNum<icUInt32Number, icSigUInt32ArrayType>;
using CPxlTagUInt64 = CPxlTagNum<icUInt64Number, icSigUInt64ArrayType>;
using CPxlTagS15Fixed16 = CPxlTagFixedNum<icS15Fixed16Number, icSigS15Fixed16ArrayType>;
using CPxlTagU16Fixed16 = CPxlTagFixedNum<icUInt32Number, icSigU16Fixed16ArrayType>;

extern template class CPxlTagNum<icUInt8Number, icSigUInt8ArrayType>;
extern template class CPxlTagNum<icUInt16Number, icSigUInt16ArrayType>;
extern template class CPxlTagNum<icUInt32Number, icSigUInt32ArrayType>;
extern template class CPxlTagNum<icUInt64Number, icSigUInt64ArrayType>;
extern template class CPxlTagNum<icS15Fixed16Number, icSigS15Fixed16ArrayType>;
extern template class CPxlTagNum<icUInt32Number, icSigU16Fixed16ArrayType>;
extern template class CPxlTagFixedNum<icS15Fixed16Number, icSigS15Fixed16ArrayType>;
extern template class CPxlTagFixedNum<icUInt32Number, icSigU16Fixed16ArrayType>;
