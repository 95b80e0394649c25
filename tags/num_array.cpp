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

// Reads or writes `count` big-endian numbers of the element's width in one call.
template <class Element>
int ReadElements(CPxlIO* stream, Element* values, int count) {
  if constexpr (sizeof(Element) == 1) return stream->Read8(values, count);
  if constexpr (sizeof(Element) == 2) return stream->Read16(values, count);
  if constexpr (sizeof(Element) == 4) return stream->Read32(values, count);
  if constexpr (sizeof(Element) == 8) return stream->Read64(values, count);
}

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
  if (size < kMinSize || stream == nullptr) return false;
  icUInt32Number head[2];
  if (stream->Read32(head, 2) != 2) return false;
  this->m_nReserved = head[1];
  // Bytes that do not fill a whole element at the end are not read.
  uint64_t count = (uint64_t{size} - kHeaderSize) / kElementSize;
  if (!stream->Holds(count * kElementSize)) return false;
  SetSize(static_cast<icUInt32Number>(count), true);
  int n = static_cast<int>(count);
  return ReadElements(stream, m_Num.data(), n) == n;
}

template <class Element, icTagTypeSignature Type>
bool CPxlTagNum<Element, Type>::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number head[2] = {GetType(), this->m_nReserved};
  if (stream->Write32(head, 2) != 2) return false;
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
