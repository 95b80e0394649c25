// Multi-process element tags made by Little CMS, an independent writer, reader and evaluator.
// Tonix reads each image, must find in each tag the elements Little CMS put in the pipeline,
// and must write the tag back byte for byte; Little CMS must read Tonix's image into
// pipelines that evaluate exactly as the original's; and Tonix's evaluation of each tag must
// agree with Little CMS's, element by element and over the whole chain.
//
// Little CMS writes a segmented curve's formula segments of its types 6, 7 and 8 as function
// types 0, 1 and 2, and a sampled segment (its type 0) as the points after the segment's
// start: the point at the start is the previous segment's value there.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/io.h"
#include "core/profile.h"
#include "mpe/tag_mpe.h"
#include "support/lcms_image.h"
#include "support/test_support.h"

namespace tonix_test {
namespace {

using Image = std::vector<unsigned char>;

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
const std::vector<Segment> kCurves[] = {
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

cmsToneCurve* Curve(const std::vector<Segment>& plan) {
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
cmsStage* Curves(cmsUInt32Number channels, size_t kind) {
  std::vector<cmsToneCurve*> curves;
  for (cmsUInt32Number i = 0; i < channels; ++i) curves.push_back(Curve(kCurves[(kind + i) % std::size(kCurves)]));
  cmsStage* stage = cmsStageAllocToneCurves(nullptr, channels, curves.data());
  for (cmsToneCurve* curve : curves) cmsFreeToneCurve(curve);
  return stage;
}

// `outputs` rows of `inputs` weights, and an offset per output unless `offsets` is false.
cmsStage* Matrix(cmsUInt32Number inputs, cmsUInt32Number outputs, bool offsets = true) {
  std::vector<double> weights, constants;
  for (cmsUInt32Number j = 0; j < outputs; ++j) {
    for (cmsUInt32Number i = 0; i < inputs; ++i) weights.push_back((i == j ? 0.7 : 0.1) + 0.05 * i - 0.15 * j);
    constants.push_back(0.02 * j - 0.03);
  }
  return cmsStageAllocMatrix(nullptr, outputs, inputs, weights.data(), offsets ? constants.data() : nullptr);
}

// Smooth but not multilinear samples, some below 0 and some above 1.
cmsInt32Number ClutSample(const cmsFloat32Number in[], cmsFloat32Number out[], void*) {
  out[0] = 1.4f * in[0] * in[1] - 0.2f;
  out[1] = in[1] * in[1] + 0.5f * in[2] - 0.1f * in[0];
  out[2] = 1.25f - in[2] + 0.6f * in[0] * in[2];
  return 1;
}

// A CLUT of three inputs and outputs, `grid` points along each input.
cmsStage* Clut(cmsUInt32Number grid) {
  cmsStage* stage = cmsStageAllocCLutFloat(nullptr, grid, 3, 3, nullptr);
  cmsStageSampleCLutFloat(stage, ClutSample, nullptr, 0);
  return stage;
}

cmsPipeline* Pipeline(cmsUInt32Number inputs, cmsUInt32Number outputs, std::initializer_list<cmsStage*> stages) {
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, inputs, outputs);
  for (cmsStage* stage : stages) cmsPipelineInsertStage(pipeline, cmsAT_END, stage);
  return pipeline;
}

struct TagCase {
  cmsTagSignature sig;
  cmsPipeline* (*build)();
};

struct PeerCase {
  const char* name;
  cmsColorSpaceSignature space;
  std::vector<TagCase> tags;
};

const PeerCase kCases[] = {
    {"RGB, three channels throughout",
     cmsSigRgbData,
     {{cmsSigDToB0Tag,
       [] {
         return Pipeline(3, 3, {Curves(3, 0), Matrix(3, 3), Clut(5), Curves(3, 2)});
       }},
      {cmsSigBToD0Tag,
       [] {
         return Pipeline(3, 3, {Curves(3, 1), Clut(3), Matrix(3, 3, false)});
       }}}},
    {"CMYK, matrices of four inputs and of four outputs",
     cmsSigCmykData,
     {{cmsSigDToB0Tag,
       [] {
         return Pipeline(4, 3, {Curves(4, 0), Matrix(4, 3), Clut(3), Curves(3, 1)});
       }},
      {cmsSigBToD0Tag,
       [] {
         return Pipeline(3, 4, {Clut(2), Matrix(3, 4), Curves(4, 2)});
       }}}},
};

struct StageInfo {
  cmsStageSignature type;
  cmsUInt32Number inputs, outputs;
  bool operator==(const StageInfo& o) const { return type == o.type && inputs == o.inputs && outputs == o.outputs; }
};

std::ostream& operator<<(std::ostream& os, const StageInfo& stage) {
  return os << std::hex << stage.type << std::dec << " " << stage.inputs << "->" << stage.outputs;
}

std::vector<StageInfo> Stages(const cmsPipeline* pipeline) {
  std::vector<StageInfo> stages;
  for (const cmsStage* s = cmsPipelineGetPtrToFirstStage(pipeline); s != nullptr; s = cmsStageNext(s)) {
    stages.push_back({cmsStageType(s), cmsStageInputChannels(s), cmsStageOutputChannels(s)});
  }
  return stages;
}

// Little CMS records every element of a multi-process element tag 8 bytes shorter than it
// is: each element runs on to the next one, or to the end of the tag for the last. Tonix
// reads such elements to their real end and writes their real sizes. The image with the
// sizes the elements really have; any other layout fails the test.
Image MendElementSizes(Image image) {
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
struct Made {
  Image image;                                 // as Little CMS wrote it
  Image mended;                                // with the element sizes mended
  std::vector<std::vector<StageInfo>> stages;  // in the order of the case's tags
};

Made Make(const PeerCase& peer) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, peer.space);
  cmsSetPCS(profile, cmsSigXYZData);
  Made made;
  bool ok = true;
  for (const TagCase& tag : peer.tags) {
    cmsPipeline* pipeline = tag.build();
    made.stages.push_back(Stages(pipeline));
    ok = cmsWriteTag(profile, tag.sig, pipeline) && ok;
    cmsPipelineFree(pipeline);
  }
  if (ok) made.image = LittleCmsImage(profile);
  if (!made.image.empty()) made.mended = MendElementSizes(made.image);
  cmsCloseProfile(profile);
  return made;
}

std::unique_ptr<CPxlProfile> ReadProfile(Image image) {
  auto profile = std::make_unique<CPxlProfile>();
  CPxlMemIO stream;
  if (!stream.Attach(image.data(), static_cast<unsigned>(image.size()), false) || !profile->Read(&stream)) {
    return nullptr;
  }
  return profile;
}

Image Serialise(CPxlProfile& profile) {
  Image image;
  return SerializePxlProfile(&profile, image) ? image : Image{};
}

// The body of the tag under `sig` in a profile image, or nothing.
Image TagBody(const Image& image, uint32_t sig) {
  for (uint32_t i = 0; i < Get32(image, 128); ++i) {
    const size_t row = 132 + 12 * size_t{i};
    if (Get32(image, row) != sig) continue;
    const auto offset = static_cast<long>(Get32(image, row + 4)), size = static_cast<long>(Get32(image, row + 8));
    return Image(image.begin() + offset, image.begin() + offset + size);
  }
  return {};
}

struct LcmsFree {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
  void operator()(cmsPipeline* pipeline) const { cmsPipelineFree(pipeline); }
};
using LcmsProfile = std::unique_ptr<void, LcmsFree>;
using LcmsPipeline = std::unique_ptr<cmsPipeline, LcmsFree>;

LcmsProfile Open(const Image& image) {
  return LcmsProfile(cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(image.size())));
}

const cmsPipeline* ReadPipeline(const LcmsProfile& profile, cmsTagSignature sig) {
  return static_cast<const cmsPipeline*>(cmsReadTag(profile.get(), sig));
}

const char* ClassOf(cmsStageSignature type) {
  switch (type) {
    case cmsSigCurveSetElemType:
      return "CPxlMpeCurveSet";
    case cmsSigMatrixElemType:
      return "CPxlMpeMatrix";
    case cmsSigCLutElemType:
      return "CPxlMpeCLUT";
    default:
      return "?";
  }
}

std::string SigText(uint32_t sig) {
  return {static_cast<char>(sig >> 24), static_cast<char>(sig >> 16), static_cast<char>(sig >> 8),
          static_cast<char>(sig)};
}

// Points on a grid along each channel: the break points of the curves, points between them
// and the CLUT nodes, and points outside [0, 1].
std::vector<std::vector<float>> Inputs(cmsUInt32Number channels) {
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

std::vector<float> Eval(const cmsPipeline* pipeline, const std::vector<float>& in) {
  std::vector<float> out(cmsPipelineOutputChannels(pipeline));
  cmsPipelineEvalFloat(in.data(), out.data(), pipeline);
  return out;
}

bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Within 1e-4, relative to Little CMS's value where that exceeds 1.
bool Close(float ours, float theirs) {
  return Same(ours, theirs) || std::fabs(ours - theirs) <= 1e-4f * std::max(1.0f, std::fabs(theirs));
}

std::string Text(const std::vector<float>& values) {
  std::ostringstream text;
  text.precision(7);
  for (size_t i = 0; i < values.size(); ++i) text << (i == 0 ? "(" : ", ") << values[i];
  return text.str() + ")";
}

// Outputs of one part of the chain that disagree: how many, and the first few.
struct Disagreements {
  explicit Disagreements(std::string name) : part(std::move(name)) {}

  std::string part;
  int count = 0;
  std::string first;

  void Check(const std::vector<float>& in, const std::vector<float>& ours, const std::vector<float>& theirs) {
    for (size_t c = 0; c < theirs.size(); ++c) {
      if (Close(ours[c], theirs[c])) continue;
      if (count++ < 5) {
        std::ostringstream line;
        line.precision(9);
        line << "\n  in " << Text(in) << " output " << c << ": Little CMS " << theirs[c] << ", Tonix " << ours[c];
        first += line.str();
      }
    }
  }
};

// Little CMS's images read as written; written back, each tag is the same bytes but for the
// element sizes, which become the elements' real sizes.
TEST(MpePeer, LittleCmsPipelinesReadAsTheirElementsAndWriteBackByteForByte) {
  for (const PeerCase& peer : kCases) {
    SCOPED_TRACE(peer.name);
    const Made made = Make(peer);
    ASSERT_FALSE(made.image.empty()) << "Little CMS did not write the profile";
    std::unique_ptr<CPxlProfile> profile = ReadProfile(made.image);
    ASSERT_NE(profile, nullptr);
    for (size_t t = 0; t < peer.tags.size(); ++t) {
      const uint32_t sig = peer.tags[t].sig;
      SCOPED_TRACE(SigText(sig));
      auto* tag = dynamic_cast<CPxlTagMultiProcessElement*>(profile->FindTag(sig));
      ASSERT_NE(tag, nullptr);
      EXPECT_TRUE(tag->IsSupported());
      const std::vector<StageInfo>& stages = made.stages[t];
      EXPECT_EQ(tag->NumInputChannels(), stages.front().inputs);
      EXPECT_EQ(tag->NumOutputChannels(), stages.back().outputs);
      ASSERT_EQ(tag->NumElements(), stages.size());
      size_t k = 0;
      for (const PxlMpeEntry& entry : *tag) {
        const StageInfo& stage = stages[k++];
        EXPECT_EQ(entry.element->GetType(), static_cast<icElemTypeSignature>(stage.type));
        EXPECT_STREQ(entry.element->GetClassName(), ClassOf(stage.type));
        EXPECT_EQ(entry.element->NumInputChannels(), stage.inputs);
        EXPECT_EQ(entry.element->NumOutputChannels(), stage.outputs);
      }
    }
    const Image rewritten = Serialise(*profile);
    ASSERT_FALSE(rewritten.empty());
    for (const TagCase& tag : peer.tags) {
      SCOPED_TRACE(SigText(tag.sig));
      const Image body = TagBody(made.mended, tag.sig);
      ASSERT_FALSE(body.empty());
      EXPECT_EQ(TagBody(rewritten, tag.sig), body);
    }
  }
}

TEST(MpePeer, LittleCmsReadsTheRewrittenTagsIntoPipelinesThatEvaluateAlike) {
  for (const PeerCase& peer : kCases) {
    SCOPED_TRACE(peer.name);
    const Made made = Make(peer);
    std::unique_ptr<CPxlProfile> profile = ReadProfile(made.image);
    ASSERT_NE(profile, nullptr);
    const Image rewritten = Serialise(*profile);
    const LcmsProfile original = Open(made.image), ours = Open(rewritten);
    ASSERT_NE(original, nullptr);
    ASSERT_NE(ours, nullptr);
    for (size_t t = 0; t < peer.tags.size(); ++t) {
      SCOPED_TRACE(SigText(peer.tags[t].sig));
      const cmsPipeline* a = ReadPipeline(original, peer.tags[t].sig);
      const cmsPipeline* b = ReadPipeline(ours, peer.tags[t].sig);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(Stages(b), made.stages[t]);
      int differing = 0;
      std::string first;
      for (const std::vector<float>& in : Inputs(cmsPipelineInputChannels(a))) {
        const std::vector<float> fa = Eval(a, in), fb = Eval(b, in);
        ASSERT_EQ(fa.size(), fb.size());
        for (size_t c = 0; c < fa.size(); ++c) {
          if (!Same(fa[c], fb[c]) && differing++ == 0) {
            first = "in " + Text(in) + " output " + std::to_string(c) + ": " + std::to_string(fa[c]) + " against " +
                    std::to_string(fb[c]);
          }
        }
      }
      EXPECT_EQ(differing, 0) << first;
    }
  }
}

// Little CMS interpolates a CLUT of three inputs tetrahedrally, so Tonix does too here.
// Each element gets the values Little CMS's previous stage gave, so a disagreement names the
// element it lies in; the whole chain is checked from the tag's own inputs.
TEST(MpePeer, EvaluationAgreesWithLittleCms) {
  for (const PeerCase& peer : kCases) {
    SCOPED_TRACE(peer.name);
    const Made made = Make(peer);
    std::unique_ptr<CPxlProfile> profile = ReadProfile(made.image);
    ASSERT_NE(profile, nullptr);
    const LcmsProfile original = Open(made.image);
    ASSERT_NE(original, nullptr);
    for (const TagCase& tagCase : peer.tags) {
      SCOPED_TRACE(SigText(tagCase.sig));
      auto* tag = dynamic_cast<CPxlTagMultiProcessElement*>(profile->FindTag(tagCase.sig));
      const cmsPipeline* pipeline = ReadPipeline(original, tagCase.sig);
      ASSERT_NE(tag, nullptr);
      ASSERT_NE(pipeline, nullptr);
      ASSERT_TRUE(tag->Begin(icElemInterpTetrahedral));

      // Each stage of Little CMS's pipeline on its own, beside the element it was read into.
      std::vector<LcmsPipeline> single;
      std::vector<CPxlMultiProcessElement*> elements;
      std::vector<Disagreements> parts;
      auto entry = tag->begin();
      for (cmsStage* s = cmsPipelineGetPtrToFirstStage(pipeline); s != nullptr; s = cmsStageNext(s), ++entry) {
        ASSERT_NE(entry, tag->end());
        single.emplace_back(cmsPipelineAlloc(nullptr, cmsStageInputChannels(s), cmsStageOutputChannels(s)));
        cmsPipelineInsertStage(single.back().get(), cmsAT_END, cmsStageDup(s));
        elements.push_back(entry->element);
        parts.emplace_back("element " + std::to_string(elements.size() - 1) + " (" + entry->element->GetClassName() +
                           ")");
      }
      parts.emplace_back("the whole tag");

      for (const std::vector<float>& in : Inputs(tag->NumInputChannels())) {
        std::vector<float> value = in;
        for (size_t k = 0; k < single.size(); ++k) {
          const std::vector<float> theirs = Eval(single[k].get(), value);
          std::vector<float> ours(theirs.size());
          elements[k]->Apply(ours.data(), value.data());
          parts[k].Check(value, ours, theirs);
          value = theirs;
        }
        std::vector<float> ours(tag->NumOutputChannels());
        tag->Apply(ours.data(), in.data());
        parts.back().Check(in, ours, Eval(pipeline, in));
      }
      for (const Disagreements& part : parts) {
        EXPECT_EQ(part.count, 0) << part.part << ":" << part.first;
      }
    }
  }
}

}  // namespace
}  // namespace tonix_test
