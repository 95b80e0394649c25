// The colour lookup table element ('clut'): a grid of single-precision samples over 1 to 16
// inputs, interpolated without clipping the outputs.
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
  bool Begin(icElemInterp interpolation, CPxlTagMultiProcessElement* tag) override;
  // Inputs are clipped to [0, 1]; outputs are the interpolated samples as they are.
  void Apply(icFloatNumber* out, const icFloatNumber* in) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // Gives the element `clut` (owned from now on) and takes its channel counts.
  void SetCLUT(CPxlCLUT* clut);
  CPxlCLUT* GetCLUT() { return m_clut.get(); }

 private:
  // Interpolating 1, 2 or more than 6 inputs uses scratch space of the table: one caller
  // at a time.
  std::unique_ptr<CPxlCLUT> m_clut;
  icElemInterp m_interpolation = icElemInterpLinear;
};
