/*
 * Builds and runs pipelines of stages whose channel counts must chain. Each Append or Prepend
 * checks that the new stage meets the pipeline's open end, and Eval passes values through the
 * stages in order.
 */
#include "transform/stage.h"

#include <algorithm>
#include <cmath>

namespace {

bool CountFits(int n) { return n >= 1 && n <= icMaxStageChannels; }

}  // namespace

// Clamps to 0..1, with a NaN giving 0, and rounds to the nearest 16-bit step: 0.25 gives 16383.75,
// stored as 16384 / 65535.
double icStoredSample(double value) {
  if (!(value > 0.0)) return 0.0;
  if (value >= 1.0) return 1.0;
  return std::nearbyint(value * 65535.0) / 65535.0;
}

bool CPxlPipeline::Append(icStagePtr stage) {
  if (!stage || !CountFits(stage->Inputs()) || !CountFits(stage->Outputs())) return false;
  // A pipeline counts as fresh only with no stages and no channel count; a pass-through that was
  // given a count must be matched by the new stage.
  bool fresh = m_stages.empty() && m_nOutputs == 0;
  if (!fresh && stage->Inputs() != m_nOutputs) return false;
  if (fresh) m_nInputs = stage->Inputs();
  m_nOutputs = stage->Outputs();
  m_stages.push_back(std::move(stage));
  return true;
}

bool CPxlPipeline::Append(const CPxlPipeline& next) {
  bool fresh = m_stages.empty() && m_nOutputs == 0;
  if (next.m_stages.empty()) {
    // A pass-through: it joins anything of its channel count, and nothing of no channels.
    if (next.m_nOutputs == 0) return true;
    if (fresh) m_nInputs = m_nOutputs = next.m_nOutputs;
    return next.m_nOutputs == m_nOutputs;
  }
  if (!fresh && next.m_nInputs != m_nOutputs) return false;
  if (fresh) m_nInputs = next.m_nInputs;
  m_nOutputs = next.m_nOutputs;
  m_stages.insert(m_stages.end(), next.m_stages.begin(), next.m_stages.end());
  return true;
}

bool CPxlPipeline::Prepend(icStagePtr stage) {
  if (!stage || !CountFits(stage->Inputs()) || !CountFits(stage->Outputs())) return false;
  bool fresh = m_stages.empty() && m_nOutputs == 0;
  if (!fresh && stage->Outputs() != m_nInputs) return false;
  if (fresh) m_nOutputs = stage->Outputs();
  m_nInputs = stage->Inputs();
  m_stages.insert(m_stages.begin(), std::move(stage));
  return true;
}

void CPxlPipeline::Eval(const double* in, double* out) const {
  double a[icMaxStageChannels], b[icMaxStageChannels];
  if (m_stages.empty()) {
    std::copy(in, in + m_nInputs, a);
    std::copy(a, a + m_nOutputs, out);
    return;
  }
  std::copy(in, in + m_nInputs, a);
  double* from = a;
  double* to = b;
  // Two buffers alternate as source and destination, so after the loop `from` holds the last
  // stage's outputs.
  for (const icStagePtr& stage : m_stages) {
    stage->Eval(from, to);
    std::swap(from, to);
  }
  std::copy(from, from + m_nOutputs, out);
}
