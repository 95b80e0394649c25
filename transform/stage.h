// The evaluation of profiles: stages compiled from tags, and pipelines of stages. A stage
// holds copies of what it needs and never changes after it is made, so one stage or
// pipeline may be evaluated from any number of threads at once; the tags it came from stay
// data and may change or go away afterwards.
#pragma once

#include <memory>
#include <vector>

// The most channels a value between two stages has.
constexpr int icMaxStageChannels = 16;

// A value the tags store as an unsigned 8- or 16-bit number n, from the value they hold it as
// (single-precision n / 65535 or n / 255, which is 257 n / 65535): the nearest n / 65535 in
// [0, 1], exact at double precision. NaN gives 0.
double icStoredSample(double value);

class CPxlStage {
 public:
  CPxlStage(int inputs, int outputs) : m_nInputs(inputs), m_nOutputs(outputs) {}
  virtual ~CPxlStage() = default;
  CPxlStage(const CPxlStage&) = delete;
  CPxlStage& operator=(const CPxlStage&) = delete;

  int Inputs() const { return m_nInputs; }
  int Outputs() const { return m_nOutputs; }
  // Maps Inputs() values of `in` to Outputs() values of `out`; `in` and `out` do not alias.
  virtual void Eval(const double* in, double* out) const = 0;
  // A short name of what the stage does ("curves", "matrix", "clut", ...), for tests and
  // descriptions.
  virtual const char* Kind() const = 0;

 private:
  int m_nInputs;
  int m_nOutputs;
};

using icStagePtr = std::shared_ptr<const CPxlStage>;

// Stages run one after another. Appending checks that the channel counts meet; an empty
// pipeline of n channels passes its values through.
class CPxlPipeline {
 public:
  explicit CPxlPipeline(int channels = 0) : m_nInputs(channels), m_nOutputs(channels) {}

  int Inputs() const { return m_nInputs; }
  int Outputs() const { return m_nOutputs; }
  bool Empty() const { return m_stages.empty(); }
  const std::vector<icStagePtr>& Stages() const { return m_stages; }

  // False, changing nothing, when the stage's inputs differ from Outputs() (unless the
  // pipeline is empty and has no channels yet) or a count lies outside 1 to
  // icMaxStageChannels.
  bool Append(icStagePtr stage);
  bool Append(const CPxlPipeline& next);
  bool Prepend(icStagePtr stage);

  // Maps Inputs() values of `in` to Outputs() values of `out` (which may alias `in`).
  void Eval(const double* in, double* out) const;

 private:
  int m_nInputs;
  int m_nOutputs;
  std::vector<icStagePtr> m_stages;
};
