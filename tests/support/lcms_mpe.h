// Multi-process element tags made by Little CMS, an independent writer, reader and evaluator,
// for the tests that read them (tests/mpe) and those that evaluate them (tests/transform): the
// pipelines of each case, the profile image Little CMS saves them to, and the points they are
// evaluated at.
//
// Little CMS writes a segmented curve's formula segments of its types 6, 7 and 8 as function
// types 0, 1 and 2, and a sampled segment (its type 0) as the points after the segment's
// start: the point at the start is the previous segment's value there.
#pragma once

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/io.h"
#include "core/profile.h"
#include "support/lcms_image.h"
#include "support/test_support.h"

namespace tonix_test {

namespace lcms_mpe {

// The open ends of the first and last segments of a curve.
constexpr float kOpenEnd = 1e22f;

struct Segment {
  float end;                   // the upper break point; unused for the last segment
  int type;                    // Little CMS's formula type 6, 7 or 8, or 0 for samples
  std::vector<double> params;  // of a formula
  std::vector<float> points;   // of samples: evenly spaced from the start to the end, the
                               // first one the previous segment's value at the start
};

// Curves over the whole real line, of every segment kind. Inputs below 0 reach the negative
// bases and logarithm arguments of the first segments; inputs above 1 reach the last ones.
// Each sampled segment starts where the curve is not 0.
inline const std::vector<Segment> kCurves[] = {
    // 0.25 log10(4x + 1) + 0.05; samples; 2^(x - 1)
    {{0.0f, 7, {1.0, 0.25, 4.0, 1.0, 0.05}, {}},
     {1.0f, 0, {}, {0.05f, 0.1f, 0.3f, 0.45f, 0.7f, 0.8f, 1.0f}},
     {0.0f, 8, {1.0, 2.0, 1.0, -1.0, 0.0}, {}}},
    // An sRGB-like decoding: x / 12.92; ((x + 0.055) / 1.055)^2.4
    {{0.04045f, 6, {1.0, 1 / 12.92, 0.0, 0.0}, {}}, {0.0f, 6, {2.4, 1 / 1.055, 0.055 / 1.055, 0.0}, {}}},
    // 0.2 * 10^(x - 0.25) - 0.1; samples; log10(9 x^2.2 + 1)
    {{0.25f, 8, {0.2, 10.0, 1.0, -0.25, -0.1}, {}},
     {0.75f, 0, {}, {0.1f, 0.2f, 0.5f, 0.55f}},
     {0.0f, 7, {2.2, 1.0, 9.0, 1.0, 0.0}, {}}},
    // One segment: (0.9 x + 0.1)^1.8 + 0.02
    {{0.0f, 6, {1.8, 0.9, 0.1, 0.02}, {}}},
};

inline cmsToneCurve* Curve(const std::vector<Segment>& plan) {
  std::vector<cmsCurveSegment> segments(plan.size());
  float start = -kOpenEnd;
  for (size_t j = 0; j < plan.size(); ++j) {
    cmsCurveSegment& s = segments[j];
    s = cmsCurveSegment{};
    s.x0 = start;
    s.x1 = j + 1 == plan.size() ? kOpenEnd : plan[j].end;
    s.Type = plan[j].type;
    std::copy(plan[j].params.begin(), plan[j].params.end(), s.Params);
    s.nGridPoints = static_cast<cmsUInt32Number>(plan[j].points.size());
    // Little CMS copies the points.
    s.SampledPoints = plan[j].points.empty() ? nullptr : const_cast<float*>(plan[j].points.data());
    start = s.x1;
  }
  return cmsBuildSegmentedToneCurve(nullptr, static_cast<cmsUInt32Number>(segments.size()), segments.data());
}

// One curve per channel, the kinds in turn from `kind`.
inline cmsStage* Curves(cmsUInt32Number channels, size_t kind) {
  std::vector<cmsToneCurve*> curves;
  for (cmsUInt32Number i = 0; i < channels; ++i) curves.push_back(Curve(kCurves[(kind + i) % std::size(kCurves)]));
  cmsStage* stage = cmsStageAllocToneCurves(nullptr, channels, curves.data());
  for (cmsToneCurve* curve : curves) cmsFreeToneCurve(curve);
  return stage;
}

// `outputs` rows of `inputs` weights, and an offset per output unless `offsets` is false.
inline cmsStage* Matrix(cmsUInt32Number inputs, cmsUInt32Number outputs, bool offsets = true) {
  std::vector<double> weights, constants;
  for (cmsUInt32Number j = 0; j < outputs; ++j) {
    for (cmsUInt32Number i = 0; i < inputs; ++i) weights.push_back((i == j ? 0.7 : 0.1) + 0.05 * i - 0.15 * j);
    constants.push_back(0.02 * j - 0.03);
  }
  return cmsStageAllocMatrix(nullptr, outputs, inputs, weights.data(), offsets ? constants.data() : nullptr);
}

// Smooth but not multilinear samples, some below 0 and some above 1.
inline cmsInt32Number ClutSample(const cmsFloat32Number in[], cmsFloat32Number out[], void*) {
  out[0] = 1.4f * in[0] * in[1] - 0.2f;
  out[1] = in[1] * in[1] + 0.5f * in[2] - 0.1f * in[0];
  out[2] = 1.25f - in[2] + 0.6f * in[0] * in[2];
  return 1;
}

// A CLUT of three inputs and outputs, `grid` points along each input.
inline cmsStage* Clut(cmsUInt32Number grid) {
  cmsStage* stage = cmsStageAllocCLutFloat(nullptr, grid, 3, 3, nullptr);
  cmsStageSampleCLutFloat(stage, ClutSample, nullptr, 0);
  return stage;
}

inline cmsPipeline* Pipeline(cmsUInt32Number inputs, cmsUInt32Number outputs, std::initializer_list<cmsStage*> stages) {
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, inputs, outputs);
  for (cmsStage* stage : stages) cmsPipelineInsertStage(pipeline, cmsAT_END, stage);
  return pipeline;
}

inline cmsPipeline* RgbToPcs() { return Pipeline(3, 3, {Curves(3, 0), Matrix(3, 3), Clut(5), Curves(3, 2)}); }
inline cmsPipeline* PcsToRgb() { return Pipeline(3, 3, {Curves(3, 1), Clut(3), Matrix(3, 3, false)}); }
inline cmsPipeline* CmykToPcs() { return Pipeline(4, 3, {Curves(4, 0), Matrix(4, 3), Clut(3), Curves(3, 1)}); }
inline cmsPipeline* PcsToCmyk() { return Pipeline(3, 4, {Clut(2), Matrix(3, 4), Curves(4, 2)}); }

}  // namespace lcms_mpe

struct LcmsMpeTag {
  cmsTagSignature sig;
  cmsPipeline* (*build)();
};

struct LcmsMpeCase {
  const char* name;
  cmsColorSpaceSignature space;
  std::vector<LcmsMpeTag> tags;
};

inline const LcmsMpeCase kLcmsMpeCases[] = {
    {"RGB, three channels throughout",
     cmsSigRgbData,
     {{cmsSigDToB0Tag, lcms_mpe::RgbToPcs}, {cmsSigBToD0Tag, lcms_mpe::PcsToRgb}}},
    {"CMYK, matrices of four inputs and of four outputs",
     cmsSigCmykData,
     {{cmsSigDToB0Tag, lcms_mpe::CmykToPcs}, {cmsSigBToD0Tag, lcms_mpe::PcsToCmyk}}},
};

struct LcmsStageInfo {
  cmsStageSignature type;
  cmsUInt32Number inputs, outputs;
  bool operator==(const LcmsStageInfo& o) const {
    return type == o.type && inputs == o.inputs && outputs == o.outputs;
  }
};

inline std::ostream& operator<<(std::ostream& os, const LcmsStageInfo& stage) {
  return os << std::hex << stage.type << std::dec << " " << stage.inputs << "->" << stage.outputs;
}

inline std::vector<LcmsStageInfo> LcmsStages(const cmsPipeline* pipeline) {
  std::vector<LcmsStageInfo> stages;
  for (const cmsStage* s = cmsPipelineGetPtrToFirstStage(pipeline); s != nullptr; s = cmsStageNext(s)) {
    stages.push_back({cmsStageType(s), cmsStageInputChannels(s), cmsStageOutputChannels(s)});
  }
  return stages;
}

// Little CMS records every element of a multi-process element tag 8 bytes shorter than it
// is: each element runs on to the next one, or to the end of the tag for the last. Tonix
// reads such elements to their real end and writes their real sizes. The image with the
// sizes the elements really have; any other layout fails the test.
inline std::vector<unsigned char> MendElementSizes(std::vector<unsigned char> image) {
  for (uint32_t i = 0; i < Get32(image, 128); ++i) {
    const size_t row = 132 + 12 * size_t{i};
    const size_t tag = Get32(image, row + 4);
    if (Get32(image, tag) != Sig("mpet")) continue;
    const uint32_t count = Get32(image, tag + 12);
    for (uint32_t k = 0; k < count; ++k) {
      const size_t entry = tag + 16 + 8 * size_t{k};
      const uint32_t end = k + 1 < count ? Get32(image, entry + 8) : Get32(image, row + 8);
      EXPECT_EQ(Get32(image, entry) + Get32(image, entry + 4) + 8, end) << "element " << k;
      Put32(image, entry + 4, end - Get32(image, entry));
    }
  }
  return image;
}

// A Little CMS profile image of one case, and the stages of each of its pipelines.
struct LcmsMpeImage {
  std::vector<unsigned char> image;                // as Little CMS wrote it
  std::vector<unsigned char> mended;               // with the element sizes mended
  std::vector<std::vector<LcmsStageInfo>> stages;  // in the order of the case's tags
};

inline LcmsMpeImage MakeLcmsMpeImage(const LcmsMpeCase& peer) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, peer.space);
  cmsSetPCS(profile, cmsSigXYZData);
  LcmsMpeImage made;
  bool ok = true;
  for (const LcmsMpeTag& tag : peer.tags) {
    cmsPipeline* pipeline = tag.build();
    made.stages.push_back(LcmsStages(pipeline));
    ok = cmsWriteTag(profile, tag.sig, pipeline) && ok;
    cmsPipelineFree(pipeline);
  }
  if (ok) made.image = LittleCmsImage(profile);
  if (!made.image.empty()) made.mended = MendElementSizes(made.image);
  cmsCloseProfile(profile);
  return made;
}

// The image read as our profile; null when it does not read.
inline std::unique_ptr<CPxlProfile> ReadPxlProfile(std::vector<unsigned char> image) {
  auto profile = std::make_unique<CPxlProfile>();
  CPxlMemIO stream;
  if (!stream.Attach(image.data(), static_cast<unsigned>(image.size()), false) || !profile->Read(&stream)) {
    return nullptr;
  }
  return profile;
}

struct LcmsFree {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
  void operator()(cmsPipeline* pipeline) const { cmsPipelineFree(pipeline); }
};
using LcmsProfile = std::unique_ptr<void, LcmsFree>;
using LcmsPipeline = std::unique_ptr<cmsPipeline, LcmsFree>;

inline LcmsProfile OpenLcms(const std::vector<unsigned char>& image) {
  return LcmsProfile(cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(image.size())));
}

inline const cmsPipeline* ReadLcmsPipeline(const LcmsProfile& profile, cmsTagSignature sig) {
  return static_cast<const cmsPipeline*>(cmsReadTag(profile.get(), sig));
}

inline std::string SigText(uint32_t sig) {
  return {static_cast<char>(sig >> 24), static_cast<char>(sig >> 16), static_cast<char>(sig >> 8),
          static_cast<char>(sig)};
}

// Points on a grid along each channel: the break points of the curves, points between them
// and the CLUT nodes, and points outside [0, 1].
inline std::vector<std::vector<float>> LcmsMpeInputs(cmsUInt32Number channels) {
  static const float kValues[] = {-0.75f, -0.1f, 0.0f, 0.04045f, 0.2f, 0.25f, 0.5f,
                                  0.62f,  0.75f, 0.9f, 1.0f,     1.3f, 2.0f};
  std::vector<std::vector<float>> points(1);
  for (cmsUInt32Number c = 0; c < channels; ++c) {
    std::vector<std::vector<float>> next;
    for (const auto& point : points) {
      for (float v : kValues) {
        next.push_back(point);
        next.back().push_back(v);
      }
    }
    points.swap(next);
  }
  return points;
}

inline std::vector<float> EvalLcms(const cmsPipeline* pipeline, const std::vector<float>& in) {
  std::vector<float> out(cmsPipelineOutputChannels(pipeline));
  cmsPipelineEvalFloat(in.data(), out.data(), pipeline);
  return out;
}

inline bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

inline std::string FloatsText(const std::vector<float>& values) {
  std::ostringstream text;
  text.precision(7);
  for (size_t i = 0; i < values.size(); ++i) text << (i == 0 ? "(" : ", ") << values[i];
  return text.str() + ")";
}

}  // namespace tonix_test
