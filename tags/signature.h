// signatureType: one four-character signature.
#pragma once

#include "core/class_of.h"
#include "core/tag.h"

// A signatureType tag whose single value is reached through GetValue and SetValue and checked by
// Validate against the tag it stands under.
class CPxlTagSignature : public CPxlClassOf<CPxlTagSignature, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigSignatureType;
  static constexpr unsigned kSize = 12;  // type signature, reserved word, the signature

  CPxlTagSignature() = default;

  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  icSignature GetValue() const { return m_nSig; }
  void SetValue(icSignature sig) { m_nSig = sig; }

 private:
  // Stays icSigUnknownType until Read or SetValue sets it.
  icSignature m_nSig = icSigUnknownType;
};
