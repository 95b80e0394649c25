// Colour transforms: a chain of profiles compiled into one pipeline of stages that maps the
// colours of the first profile's device space to those of the last one's. A transform holds
// copies of everything it needs and never changes after Build, so the profiles may change or
// close afterwards and any number of threads may evaluate one transform at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "transform/build_failure.h"
#include "transform/stage.h"

class CPxlProfile;

class CPxlColourTransform {
 public:
  // The transform through `profiles` (1 or more, in order) with `intent` and `flags`, or null
  // with `failure` filled. Every profile is read only during the call.
  static std::shared_ptr<const CPxlColourTransform> Build(const std::vector<const CPxlProfile*>& profiles, int intent,
                                                          unsigned flags, icBuildFailure& failure);

  // The colour spaces at either end and their channel counts. A named-colour profile at the
  // start takes one value, the colour's index.
  icColorSpaceSignature InputSpace() const { return m_inputSpace; }
  icColorSpaceSignature OutputSpace() const { return m_outputSpace; }
  int InputChannels() const { return m_pipeline.Inputs(); }
  int OutputChannels() const { return m_pipeline.Outputs(); }
  bool InputIsIndex() const { return m_inputIsIndex; }

  // Values in natural units at both ends: device values 0 to 1 in every device space,
  // Lab as L 0..100 with a and b in their own units, XYZ with the PCS white's Y at 1, a
  // colour index as its number. Nothing is clipped that the stages do not clip themselves.
  void Eval(const double* in, double* out) const { m_pipeline.Eval(in, out); }
  const CPxlPipeline& Pipeline() const { return m_pipeline; }

 private:
  CPxlColourTransform() = default;

  CPxlPipeline m_pipeline;
  icColorSpaceSignature m_inputSpace = 0;
  icColorSpaceSignature m_outputSpace = 0;
  bool m_inputIsIndex = false;
};
