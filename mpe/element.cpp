#include "mpe/element.h"

#include <algorithm>

#include "core/body_reader.h"
#include "core/tag.h"
#include "core/validate.h"
#include "mpe/acs.h"
#include "mpe/clut.h"
#include "mpe/curve_set.h"
#include "mpe/matrix.h"

namespace {

// Types without a row here are held as CPxlMpeUnknown. A new element type is one class
// and one row.
template <class T>
constexpr icFactoryRow<CPxlMultiProcessElement> Row() {
  return icRowOf<CPxlMultiProcessElement, T>();
}

const icFactoryRow<CPxlMultiProcessElement> kElementTypes[] = {
    Row<CPxlMpeBAcs>(), Row<CPxlMpeEAcs>(), Row<CPxlMpeCLUT>(), Row<CPxlMpeCurveSet>(), Row<CPxlMpeMatrix>(),
};

}  // namespace

CPxlMultiProcessElement* CPxlMultiProcessElement::Create(icElemTypeSignature sig) {
  return CPxlMpeCreator::GetInstance()->DoCreateElement(sig);
}

bool CPxlMultiProcessElement::ReadHead(CPxlIO* stream, icElemTypeSignature& type) {
  icUInt16Number channels[2];
  if (stream == nullptr || stream->Read32(&type, 1) != 1 || stream->Read32(&m_nReserved, 1) != 1 ||
      stream->Read16(channels, 2) != 2) {
    return false;
  }
  m_nInputChannels = channels[0];
  m_nOutputChannels = channels[1];
  return true;
}

bool CPxlMultiProcessElement::WriteHead(CPxlIO* stream, icElemTypeSignature type) {
  icUInt16Number channels[2] = {m_nInputChannels, m_nOutputChannels};
  return stream != nullptr && stream->Write32(&type, 1) == 1 && stream->Write32(&m_nReserved, 1) == 1 &&
         stream->Write16(channels, 2) == 2;
}

// ---- CPxlMpeUnknown -------------------------------------------------------------------------

bool CPxlMpeUnknown::Read(unsigned int size, CPxlIO* stream) {
  m_data.clear();
  CPxlBodyReader body(stream, size);
  if (size < kHeadSize || !ReadHead(stream, m_sig)) return false;
  return body.ReadArray(m_data, size - kHeadSize);
}

bool CPxlMpeUnknown::Write(CPxlIO* stream) {
  const int n = static_cast<int>(m_data.size());
  return WriteHead(stream, m_sig) && (n == 0 || stream->Write8(m_data.data(), n) == n);
}

void CPxlMpeUnknown::Apply(icFloatNumber* out, const icFloatNumber*) const {
  std::fill(out, out + m_nOutputChannels, icFloatNumber{0});
}

void CPxlMpeUnknown::Describe(std::string& text) const {
  text += std::to_string(m_data.size()) + " bytes of data of a type not known here\n";
}

void CPxlMpeUnknown::Validate(icTagSignature sig, std::string& report, const CPxlProfile*) const {
  ValidateHead(sig, report);
  icAddTagFinding(report, icSeverity::kNote, sig, Where() + "type not known here: the transform cannot be evaluated");
}

std::string CPxlMultiProcessElement::Where() const { return "element " + icSigText(GetType()) + ": "; }

void CPxlMultiProcessElement::ValidateHead(icTagSignature sig, std::string& report) const {
  icCheckReserved(sig, m_nReserved, "reserved bytes", report, Where());
}

// ---- CPxlBasicMpeFactory --------------------------------------------------------------------

CPxlMultiProcessElement* CPxlBasicMpeFactory::CreateElement(icElemTypeSignature sig) {
  CPxlMultiProcessElement* element = icCreateFromRows(kElementTypes, sig);
  return element != nullptr ? element : new CPxlMpeUnknown;
}

bool CPxlBasicMpeFactory::GetElementSigName(std::string& text, icElemTypeSignature sig) {
  const char* name = icElemTypeName(sig);
  if (name == nullptr) return false;
  text = name;
  return true;
}
