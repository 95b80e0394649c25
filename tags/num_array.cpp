#include "tags/num_array.h"

namespace {

const char* ClassNameOf(icTagTypeSignature type) {
  switch (type) {
    case icSigUInt8ArrayType: return "CPxlTagUInt8";
    case icSigUInt16ArrayType: return "CPxlTagUInt16";
    case icSigUInt32ArrayType: return "CPxlTagUInt32";
    case icSigUInt64ArrayType: return "CPxlTagUInt64";
    case icSigS15Fixed16ArrayType: return "CPxlTagS15Fixed16";
    case icSigU16Fixed16ArrayType: return "CPxlTagU16Fixed16";
    default: return "CPxlTagNum";
  }
}

// Writes `count` big-endian numbers of the element's width in one call.
template <class Element>
int WriteElements(CPxlIO* stream, Element* values, int count) {
  if constexpr (sizeof(Element) == 1) return stream->Write8(values, count);
  if constexpr (sizeof(Element) == 2) return stream->Write16(values, count);
  if constexpr (sizeof(Element) == 4) return stream->Write32(values, count);
  if constexpr (sizeof(Element) == 8) return stream->Write64(values, count);
}

}  // namespace

template <class Element, icTagTypeSignature Type>
const char* CPxlTagNum<Element, Type>::GetClassName() const {
  return ClassNameOf(Type);
}

template <class Element, icTagTypeSignature Type>
void CPxlTagNum<Element, Type>::SetSize(icUInt32Number count, bool zeroNew) {
  (void)zeroNew;  // new entries are always value-initialised (zero)
  if (count == m_Num.size()) return;
  m_Num.resize(count, Element{0});
}

template <class Element, icTagTypeSignature Type>
bool CPxlTagNum<Element, Type>::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  if (size < kMinSize || !body.ReadHead(type, this->m_nReserved)) return false;
  // Bytes that do not fill a whole element at the end are not read.
  return body.ReadArray(m_Num, body.Left() / kElementSize);
}

template <class Element, icTagTypeSignature Type>
bool CPxlTagNum<Element, Type>::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  if (!icWriteTagHead(stream, GetType(), this->m_nReserved)) return false;
  int n = static_cast<int>(m_Num.size());
  return n == 0 || WriteElements(stream, m_Num.data(), n) == n;
}

template class CPxlTagNum<icUInt8Number, icSigUInt8ArrayType>;
template class CPxlTagNum<icUInt16Number, icSigUInt16ArrayType>;
template class CPxlTagNum<icUInt32Number, icSigUInt32ArrayType>;
template class CPxlTagNum<icUInt64Number, icSigUInt64ArrayType>;
template class CPxlTagNum<icS15Fixed16Number, icSigS15Fixed16ArrayType>;
template class CPxlTagNum<icUInt32Number, icSigU16Fixed16ArrayType>;
template class CPxlTagFixedNum<icS15Fixed16Number, icSigS15Fixed16ArrayType>;
template class CPxlTagFixedNum<icUInt32Number, icSigU16Fixed16ArrayType>;
