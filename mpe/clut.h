// The colour lookup table element ('clut'): a grid of single-precision samples over 1 to 16
// inputs. Its outputs are the samples as they are, not confined to [0, 1].
#pragma once

#include <memory>

#include "core/class_of.h"
#include "mpe/element.h"
#include "tags/clut.h"

class CPxlMpeCLUT : public CPxlClassOf<CPxlMpeCLUT, CPxlMultiProcessElement> {
 public:
  static constexpr icElemTypeSignature kType = icSigCLutElemType;
  // The head, then one grid-size byte for each of 16 inputs.
  static constexpr unsigned kGridHeadSize = kHeadSize + CPxlCLUT::kMaxInputs;

  CPxlMpeCLUT() = default;
  CPxlMpeCLUT(const CPxlMpeCLUT& other);
  CPxlMpeCLUT& operator=(const CPxlMpeCLUT& other);

  void Describe(std::string& text) const override;
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // Gives the element `clut` (owned from now on) and takes its channel counts.
  void SetCLUT(CPxlCLUT* clut);
  CPxlCLUT* GetCLUT() { return m_clut.get(); }

 private:
  std::unique_ptr<CPxlCLUT> m_clut;
};
