/*
 * Reads, writes, describes and checks the six numeric array tag types, using one template that is
 * instantiated here for each element type. Read and Write treat the body as the head plus a flat
 * run of big-endian numbers, and the count comes from the body's size. Describe and Validate work
 * on m_Num, and the two fixed-point types are decoded by dividing by 65536.
 */
#include "tags/num_array.h"

#include <cmath>
#include <string>

#include "core/validate.h"
#include "tags/tag_report.h"

namespace {

// Gives each array type the name of its class alias, which CPxlTagFixedNum also reports because it
// inherits GetClassName. Any other type gets the template's own name.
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
  // Only the branch that matches is compiled, and s15Fixed16 and u16Fixed16 elements are 4 bytes
  // wide, so they go through Write32.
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
bool CPxlTagNum<Element, Type>::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  // kMinSize requires one element, so a uInt16 array needs at least 10 bytes. A 19-byte uInt32 tag
  // gives (19 - 8) / 4 = 2 elements.
  if (size < kMinSize || !body.ReadHead(type, this->m_nReserved)) return false;
  // Bytes that do not fill a whole element at the end are not read.
  return body.ReadArray(m_Num, body.Left() / kElementSize);
}

template <class Element, icTagTypeSignature Type>
bool CPxlTagNum<Element, Type>::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  if (!icWriteTagHead(stream, this->GetType(), this->m_nReserved)) return false;
  int n = static_cast<int>(m_Num.size());
  // An empty array writes only the head; otherwise it succeeds only when every element was
  // written.
  return n == 0 || WriteElements(stream, m_Num.data(), n) == n;
}

namespace {

// Element `i` as a number: fixed-point types decoded.
template <class Element, icTagTypeSignature Type>
double ValueOf(const std::vector<Element>& values, size_t i) {
  if constexpr (Type == icSigS15Fixed16ArrayType || Type == icSigU16Fixed16ArrayType) {
    // 65536 is one unit, so a raw 0x00018000 reads as 1.5.
    return static_cast<double>(values[i]) / 65536.0;
  } else {
    return static_cast<double>(values[i]);
  }
}

}  // namespace

template <class Element, icTagTypeSignature Type>
void CPxlTagNum<Element, Type>::Describe(std::string& text) const {
  // At most 16 values are listed, and " ..." marks any that are left out.
  constexpr size_t kShown = 16;
  text += std::to_string(m_Num.size()) + (m_Num.size() == 1 ? " value:" : " values:");
  for (size_t i = 0; i < m_Num.size() && i < kShown; ++i) {
    if constexpr (Type == icSigUInt64ArrayType) {
      text += " " + std::to_string(m_Num[i]);
    } else if constexpr (Type == icSigS15Fixed16ArrayType || Type == icSigU16Fixed16ArrayType) {
      // The raw integer goes to icFixedText, not the value decoded by ValueOf.
      text += " " + icFixedText(static_cast<double>(m_Num[i]));
    } else {
      text += " " + icNumberText(ValueOf<Element, Type>(m_Num, i));
    }
  }
  text += m_Num.size() > kShown ? " ...\n" : "\n";
}

template <class Element, icTagTypeSignature Type>
void CPxlTagNum<Element, Type>::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  // The matrix checks below apply only to a chromaticAdaptationTag that holds s15Fixed16 numbers.
  if (sig != icSigChromaticAdaptationTag || Type != icSigS15Fixed16ArrayType) return;
  if (m_Num.size() != 9) {
    icAddTagFinding(report, icSeverity::kError, sig,
                    "holds " + std::to_string(m_Num.size()) + " values instead of a 3x3 matrix");
    return;
  }
  double m[9];
  for (size_t i = 0; i < 9; ++i) m[i] = ValueOf<Element, Type>(m_Num, i);
  // The determinant is expanded along the first row of the row-major 3x3 matrix. The identity
  // gives 1, and two equal rows give 0, which is reported.
  const double det =
      m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
  if (std::fabs(det) < 1e-6) icAddTagFinding(report, icSeverity::kError, sig, "the matrix is not invertible");
}

// These match the extern declarations in the header, so other files do not compile their own
// copies.
template class CPxlTagNum<icUInt8Number, icSigUInt8ArrayType>;
template class CPxlTagNum<icUInt16Number, icSigUInt16ArrayType>;
template class CPxlTagNum<icUInt32Number, icSigUInt32ArrayType>;
template class CPxlTagNum<icUInt64Number, icSigUInt64ArrayType>;
template class CPxlTagNum<icS15Fixed16Number, icSigS15Fixed16ArrayType>;
template class CPxlTagNum<icUInt32Number, icSigU16Fixed16ArrayType>;
template class CPxlTagFixedNum<icS15Fixed16Number, icSigS15Fixed16ArrayType>;
template class CPxlTagFixedNum<icUInt32Number, icSigU16Fixed16ArrayType>;
