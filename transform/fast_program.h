// Precomputed paths: a transform's exact pipeline turned, when the transform is made, into a
// short program of single-precision operations that converts pixels in batches through the
// kernels of the best instruction set the machine has.
//
// How the program is made from the exact stages:
//  - every stage is taken apart into what it is made of: per-channel curves, affine maps
//    (matrices with offsets; the encodings of PCS values are affine too), colour lookup
//    tables; CIELAB to and from XYZ is an affine map, the CIELAB function on each channel and
//    another affine map. A stage of any other kind is evaluated exactly, pixel by pixel;
//  - neighbouring affine maps are joined into one (so a chain of matrix/TRC profiles is input
//    curves, one matrix and output curves), and identities are dropped;
//  - with 8-bit input, the curves that come first are folded into one table of 256 values per
//    channel;
//  - each curve becomes a table: a curve that is a table already keeps its entries; any other
//    is sampled at points spaced evenly in the logarithm of its input (fine near 0, where tone
//    curves are steep), for inputs from 0 up to icLogHigh and for negative inputs of the same
//    size; a curve the tables do not follow within 2e-6, and inputs beyond the tables,
//    are evaluated exactly;
//  - colour lookup tables keep their grid and samples, in single precision, and interpolate as
//    the exact stage does.
// The program is then run on a set of inputs beside the exact pipeline; if any output strays
// by more than icFastTolerance (relative to the larger of the exact value and 1), it is not
// used and the transform stays on its exact path. With 8-bit output, a pixel whose value in
// codes lies within the program's tie band of halfway between two codes is converted exactly,
// so that the codes are those of the exact path correctly rounded: the band is eight times the
// largest error in codes the check saw, at least icFastTieBandLeast and at most
// icFastTieBandMost (a tolerance of 8e-6 is 0.002 of a code). Where the program ends in monotone
// curves (or none), 8-bit codes are found instead from the value before those curves by the
// thresholds where each code steps up, found exactly on the curve when the program is made: the
// codes then carry only the error of what comes before, and a value within eight times that
// error of a threshold is converted exactly.
constexpr float icFastTieBandLeast = 0.0002f;
constexpr float icFastTieBandMost = 0.0025f;
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "transform/fast_kernels.h"
#include "transform/stage.h"

constexpr double icFastTolerance = 8e-6;

// How the colour samples of one end's pixels are laid out: sample type, the bytes from one
// pixel to the next, and for each colour channel where its sample starts in a pixel and the
// units of its samples (value in the pipeline's natural units = sample x scale + bias).
struct icFastLayout {
  enum Sample { k8, k16, kFloat };
  Sample sample = k8;
  size_t pixelBytes = 0;
  int channels = 0;
  size_t at[icMaxStageChannels] = {};
  double scale[icMaxStageChannels] = {};
  double bias[icMaxStageChannels] = {};
  // The range of each channel's values in natural units, for the inputs a program is checked
  // on (a float sample may hold values beyond it).
  double low[icMaxStageChannels] = {};
  double high[icMaxStageChannels] = {};
  // The extra channels (alpha and the like) and where their samples start.
  int extras = 0;
  size_t extraAt[icMaxStageChannels] = {};
};

class CPxlFastProgram {
 public:
  // The program of `pipeline` between pixels laid out as `in` and `out`, or null when no
  // precomputed path serves it within the tolerance.
  static std::shared_ptr<const CPxlFastProgram> Build(const CPxlPipeline& pipeline, const icFastLayout& in,
                                                      const icFastLayout& out);
  ~CPxlFastProgram();

  // Converts `rows` rows of `width` pixels at `in` to those at `out`, each row `inStride` and
  // `outStride` bytes after the last. The first extra channels of the output (as many as both
  // have) take the input's, their raw values times `extraFactor` stored as a colour sample is;
  // every other byte of `out` stays as it was. All of a batch's input is read before its output
  // is written, so a buffer converted in place (equal pixel sizes and strides) comes out right.
  void Run(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride, size_t width, size_t rows,
           double extraFactor) const;

  // The operations, one word each, for tests ("table8 matrix log log log", ...).
  std::string Describe() const;

  struct Op;
  struct Planes;
  struct Quantiser;

 private:
  CPxlFastProgram();
  // The values of the `n` (up to icFastBatch) pixels at `in` in natural units, channel by
  // channel, in `planes`.
  float* const* Evaluate(const uint8_t* in, size_t n, Planes& planes) const;
  void CopyExtras(const uint8_t* in, uint8_t* out, size_t n, double factor, Planes& planes) const;
  // Finds the pixels of the batch whose 8-bit output is near a tie, and their exact codes.
  size_t FindTies(const uint8_t* in, float* const* values, size_t n, Planes& planes) const;
  void WriteTies(uint8_t* out, size_t count, const Planes& planes) const;
  // The 8-bit codes of the batch through the quantisers; pixels near a threshold are found and
  // settled exactly as FindTies does. Returns the count of such pixels.
  size_t Quantise(const uint8_t* in, float* const* values, size_t n, Planes& planes) const;
  void SettleTies(const uint8_t* in, size_t count, Planes& planes) const;

  icFastLayout m_in;
  icFastLayout m_out;
  std::vector<std::vector<float>> m_inputTables;  // 8-bit input: 256 values per channel
  std::vector<Op> m_ops;
  const icFastKernels* m_kernels = nullptr;
  // The exact pipeline, for the 8-bit outputs that lie too close to halfway between two codes
  // for single precision to round them surely.
  CPxlPipeline m_exact;
  float m_tieBand = icFastTieBandMost;
  // With 8-bit output, where the last curves are monotone: each output channel's codes found
  // from the value before its last curve, by the thresholds where the code steps (see
  // Quantiser); empty otherwise.
  std::vector<Quantiser> m_quantisers;
  double m_quantiseBand = 0;  // relative distance from a threshold that counts as a tie
};
