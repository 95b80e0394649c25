/*
 * Holds one four-byte signature in a tag whose body is the type signature, a reserved word and the
 * value. Read and Write move those three fields, and Validate adds warnings when the value is not
 * one expected for the tag it stands under: a known technology for the technology tag, and the one
 * reference medium gamut for the two rendering intent gamut tags.
 */
#include "tags/signature.h"

#include "core/validate.h"

bool CPxlTagSignature::Read(unsigned int size, CPxlIO* stream) {
  if (stream == nullptr) {
    m_nSig = icSigUnknownType;
    return false;
  }
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  // The 12-byte size check comes first; the type signature read here is not compared with this
  // tag's type, so a different type is not refused.
  return size >= kSize && body.ReadHead(type, m_nReserved) && body.Read32(&m_nSig, 1);
}

bool CPxlTagSignature::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  return icWriteTagHead(stream, GetType(), m_nReserved) && stream->Write32(&m_nSig, 1) == 1;
}

namespace {

// The technologies a 'tech' tag may name.
constexpr icSignature kTechnologies[] = {
    icSig('f', 's', 'c', 'n'), icSig('d', 'c', 'a', 'm'), icSig('r', 's', 'c', 'n'), icSig('i', 'j', 'e', 't'),
    icSig('t', 'w', 'a', 'x'), icSig('e', 'p', 'h', 'o'), icSig('e', 's', 't', 'a'), icSig('d', 's', 'u', 'b'),
    icSig('r', 'p', 'h', 'o'), icSig('f', 'p', 'r', 'n'), icSig('v', 'i', 'd', 'm'), icSig('v', 'i', 'd', 'c'),
    icSig('p', 'j', 't', 'v'), icSig('C', 'R', 'T', ' '), icSig('P', 'M', 'D', ' '), icSig('A', 'M', 'D', ' '),
    icSig('K', 'P', 'C', 'D'), icSig('i', 'm', 'g', 's'), icSig('g', 'r', 'a', 'v'), icSig('o', 'f', 'f', 's'),
    icSig('s', 'i', 'l', 'k'), icSig('f', 'l', 'e', 'x'), icSig('m', 'p', 'f', 's'), icSig('m', 'p', 'f', 'r'),
    icSig('d', 'm', 'p', 'c'), icSig('d', 'c', 'p', 'j')};

// The reference medium gamut of 'rig0' and 'rig2'.
constexpr icSignature kPerceptualReferenceMediumGamut = icSig('p', 'r', 'm', 'g');

}  // namespace

void CPxlTagSignature::Describe(std::string& text) const { text += icSigText(m_nSig) + "\n"; }

void CPxlTagSignature::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  if (sig == icSigTechnologyTag) {
    bool known = false;
    // A linear scan over all 26 technology signatures, with no early exit.
    for (icSignature tech : kTechnologies) known = known || tech == m_nSig;
    if (!known) icAddTagFinding(report, icSeverity::kWarning, sig, "unknown technology " + icSigText(m_nSig));
  }
  // Both gamut tags accept only the same reference medium gamut signature.
  if ((sig == icSigPerceptualRenderingIntentGamutTag || sig == icSigSaturationRenderingIntentGamutTag) &&
      m_nSig != kPerceptualReferenceMediumGamut) {
    icAddTagFinding(report, icSeverity::kWarning, sig, "unknown reference medium gamut " + icSigText(m_nSig));
  }
}
