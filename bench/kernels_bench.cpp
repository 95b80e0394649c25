// The inner loops of the precomputed transforms, one kernel at a time, for every set of
// kernels this machine runs: values (pixels of one channel, or whole pixels for the colour
// tables) per second on whole batches of random inputs, so that each level's speed-up over
// the plain set shows. Google Benchmark's own switches apply (--benchmark_filter=AVX2 ...).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "transform/fast_kernels.h"

namespace {

// Each call of a kernel handles one whole batch of this many values, and the rate at the end
// counts exactly this many items per iteration.
constexpr size_t kN = icFastBatch;

// A fixed seed gives every kernel set and every run the same inputs, so the sets can be compared.
std::vector<float> Random(size_t count, float low, float high, uint32_t seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<float> spread(low, high);
  std::vector<float> out(count);
  for (float& x : out) x = spread(engine);
  return out;
}

// Everything the kernels read and write, made once.
struct Work {
  // 16 bytes per pixel leaves room for the widest stride the cases use, 12 bytes for a float
  // pixel.
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kN * 16);
  std::vector<float> table8 = Random(256, 0.0f, 1.0f, 1);
  std::vector<float> channels[4] = {Random(kN, 0, 1, 2), Random(kN, 0, 1, 3), Random(kN, 0, 1, 4),
                                    Random(kN, 0, 1, 5)};
  std::vector<float> outputs[4] = {std::vector<float>(kN), std::vector<float>(kN), std::vector<float>(kN),
                                   std::vector<float>(kN)};
  // These pointers point into this object's own vectors. A copy of Work would keep pointing at the
  // original's vectors, so only the one static instance is used.
  const float* in[4] = {channels[0].data(), channels[1].data(), channels[2].data(), channels[3].data()};
  float* out[4] = {outputs[0].data(), outputs[1].data(), outputs[2].data(), outputs[3].data()};
  std::vector<float> matrix = Random(9, -1, 2, 6);
  float offsets[3] = {0, 0, 0};
  std::vector<float> curve = Random(4096, 0, 1, 7);
  std::vector<float> logEntries;
  icLogTable log{};
  // Sized for the largest table: 4 inputs on a 17-point grid with 3 outputs is 17^4 * 3 = 250563
  // floats, more than the 33^3 * 3 = 107811 of the three-input table.
  std::vector<float> samples = Random(17 * 17 * 17 * 17 * 3, 0, 1, 8);
  std::vector<uint16_t> outside = std::vector<uint16_t>(kN);

  Work() {
    std::mt19937 engine(9);
    for (uint8_t& p : pixels) p = static_cast<uint8_t>(engine());
    // The table is pointed at only after the loop, because push_back may move the entries while
    // they are being added.
    for (size_t i = 0; i < icLogTableSize(8); ++i) logEntries.push_back(std::pow(icLogTablePoint(8, i), 1 / 2.4f));
    log = {logEntries.data(), 0.0f, 8};
  }

  // Strides are set from the last input to the first, 3 floats per grid point. For 3 inputs on
  // grid 17 they are 867, 51 and 3.
  icFloatClut Clut(int inputs, int grid, bool trilinear) const {
    icFloatClut c{};
    c.samples = samples.data();
    c.inputs = inputs;
    c.outputs = 3;
    c.trilinear = trilinear;
    uint32_t stride = 3;
    for (int k = inputs - 1; k >= 0; --k) {
      c.grid[k] = grid;
      c.strides[k] = stride;
      stride *= static_cast<uint32_t>(grid);
    }
    return c;
  }
};

using Kernel = std::function<void(const icFastKernels&, Work&)>;

struct Case {
  const char* name;
  Kernel run;
};

}  // namespace

int main(int argc, char** argv) {
  // Static so the registered lambdas can reach it without capturing it.
  static Work work;
  // The lambdas capture these tables by reference; they stay alive because the benchmarks run
  // before main returns.
  const icFloatClut tetra33 = work.Clut(3, 33, false), trilinear17 = work.Clut(3, 17, true);
  const icFloatClut four17 = work.Clut(4, 17, false);
  const Case cases[] = {
      {"unpack8", [](const icFastKernels& k, Work& w) { k.unpack8(w.pixels.data(), 3, 1, w.table8.data(), w.out[0], kN); }},
      {"unpack16", [](const icFastKernels& k, Work& w) { k.unpack16(w.pixels.data(), 6, 2, 1 / 65535.0f, 0, w.out[0], kN); }},
      {"unpackFloat", [](const icFastKernels& k, Work& w) { k.unpackFloat(w.pixels.data(), 12, 4, 1, 0, w.out[0], kN); }},
      {"pack8", [](const icFastKernels& k, Work& w) { k.pack8(w.in[0], 255, 0, w.pixels.data(), 3, 1, kN); }},
      {"pack16", [](const icFastKernels& k, Work& w) { k.pack16(w.in[0], 65535, 0, w.pixels.data(), 6, 2, kN); }},
      {"packFloat", [](const icFastKernels& k, Work& w) { k.packFloat(w.in[0], 1, 0, w.pixels.data(), 12, 4, kN); }},
      {"matrix3x3", [](const icFastKernels& k, Work& w) { k.matrix(w.matrix.data(), w.offsets, 3, 3, w.in, w.out, kN); }},
      {"uniform4096",
       [](const icFastKernels& k, Work& w) {
         // Resets the buffer to the same inputs before every call, so each iteration starts from
         // the same values; the copy counts in the measured time.
         w.outputs[0] = w.channels[0];
         k.uniform({w.curve.data(), 4096}, w.out[0], kN);
       }},
      {"logCurve8",
       [](const icFastKernels& k, Work& w) {
         w.outputs[0] = w.channels[0];
         // Keeps the returned count from being optimised away.
         benchmark::DoNotOptimize(k.logCurve(w.log, w.out[0], kN, w.outside.data()));
       }},
      {"clut3Tetrahedral33", [&](const icFastKernels& k, Work& w) { k.clut(tetra33, w.in, w.out, kN); }},
      {"clut3Trilinear17", [&](const icFastKernels& k, Work& w) { k.clut(trilinear17, w.in, w.out, kN); }},
      {"clut4x17", [&](const icFastKernels& k, Work& w) { k.clut(four17, w.in, w.out, kN); }},
  };
  for (const Case& c : cases) {
    // Registers each case once per kernel set, named case/set.
    for (int s = 0; s < icKernelSetCount(); ++s) {
      const icFastKernels& kernels = icKernelSet(s);
      const Kernel run = c.run;
      benchmark::RegisterBenchmark((std::string(c.name) + "/" + kernels.name).c_str(),
                                   [run, &kernels](benchmark::State& state) {
                                     for (auto _ : state) {
                                       run(kernels, work);
                                       // Makes the kernel's writes count as used, so the call is
                                       // not dropped.
                                       benchmark::ClobberMemory();
                                     }
                                     // Items are iterations × kN, so the rate reads as values per
                                     // second.
                                     state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kN));
                                   });
    }
  }
  // Initialize runs after registration, so the switches, such as the filter, apply to every case.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
