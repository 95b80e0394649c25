// Lookup-table tags made by Little CMS, an independent writer and reader. Tonix opens each
// image and serialises it again: every lookup-table body it writes must hold what Little CMS
// wrote, byte for byte (see Parts for the one freedom, the order of the elements), and Little
// CMS must read Tonix's image into pipelines that evaluate exactly as those of the original.
//
// What Little CMS writes decides the cases. lutAtoBType: B curves; M curves, matrix, B
// curves; A curves, CLUT, B curves; or all five. lutBtoAType: the mirror images. It refuses
// A and B curves without a CLUT, so that layout is not covered here. Its CLUTs are 16-bit
// unless the pipeline is flagged to be saved in 8 bits. A version 2 profile gets lut16Type,
// or lut8Type when flagged so (only with tables of 256 entries). For lut16Type it stores the
// entry count of the first table of a side but writes every table at its own length, so
// tables of different lengths would make a tag that no reader can follow: every table of a
// side has the same count here.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <string>
#include <vector>

#include "api/api_test_util.h"
#include "support/lcms_image.h"

namespace tonix_test {
namespace {

using Image = std::vector<unsigned char>;

// A tabulated curve of `entries` samples, its shape set by `kind`.
cmsToneCurve* Table(int kind, int entries) {
  std::vector<cmsUInt16Number> samples(static_cast<size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    const double x = static_cast<double>(i) / (entries - 1);
    samples[static_cast<size_t>(i)] =
        static_cast<cmsUInt16Number>(std::lround(65535.0 * std::pow(x, 0.6 + 0.4 * kind)));
  }
  return cmsBuildTabulatedToneCurve16(nullptr, static_cast<cmsUInt32Number>(entries), samples.data());
}

// Curves of several kinds in turn: parametric of each of the five function types, then a
// tabulated one of an odd entry count (so that it needs padding).
cmsToneCurve* CurveOfKind(int kind) {
  static const double kParams[5][7] = {{2.2},
                                       {2.4, 1.1, -0.1},
                                       {1.8, 1.0, 0.0, 0.05},
                                       {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045},
                                       {2.2, 0.9, 0.1, 0.5, 0.08, 0.01, 0.02}};
  kind %= 6;
  if (kind == 5) return Table(kind, 5);
  return cmsBuildParametricToneCurve(nullptr, kind + 1, kParams[kind]);
}

// One curve per channel: mixed kinds starting at `kind` when `entries` is 0, otherwise
// tables of `entries` samples.
cmsStage* Curves(int channels, int kind, int entries = 0) {
  std::vector<cmsToneCurve*> curves;
  for (int i = 0; i < channels; ++i) curves.push_back(entries == 0 ? CurveOfKind(kind + i) : Table(kind + i, entries));
  cmsStage* stage = cmsStageAllocToneCurves(nullptr, static_cast<cmsUInt32Number>(channels), curves.data());
  for (cmsToneCurve* curve : curves) cmsFreeToneCurve(curve);
  return stage;
}

// A 3x3 matrix, with offsets or without.
cmsStage* Matrix(bool offsets) {
  static const double kMatrix[9] = {0.5, 0.25, 0.125, -0.2, 1.1, 0.1, 0.05, -0.3, 0.9};
  static const double kOffsets[3] = {0.01, -0.02, 0.03};
  return cmsStageAllocMatrix(nullptr, 3, 3, kMatrix, offsets ? kOffsets : nullptr);
}

int Sample(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const cmsUInt32Number outputs = *static_cast<cmsUInt32Number*>(cargo);
  for (cmsUInt32Number c = 0; c < outputs; ++c) {
    out[c] = static_cast<cmsUInt16Number>(in[0] * (c + 1) + in[1] / 3 + in[2] / 7 + 4099 * c);
  }
  return 1;
}

// A CLUT of `grid` points along each input (one size for every input when it has one entry),
// filled with samples that differ from point to point and from output to output.
cmsStage* Clut(cmsUInt32Number inputs, cmsUInt32Number outputs, std::vector<cmsUInt32Number> grid) {
  grid.resize(inputs, grid.back());
  cmsStage* stage = cmsStageAllocCLut16bitGranular(nullptr, grid.data(), inputs, outputs, nullptr);
  cmsStageSampleCLut16bit(stage, Sample, &outputs, 0);
  return stage;
}

cmsPipeline* Pipeline(cmsUInt32Number inputs, cmsUInt32Number outputs, std::initializer_list<cmsStage*> stages,
                      bool eightBit = false) {
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, inputs, outputs);
  for (cmsStage* stage : stages) cmsPipelineInsertStage(pipeline, cmsAT_END, stage);
  cmsPipelineSetSaveAs8bitsFlag(pipeline, eightBit);
  return pipeline;
}

struct Tag {
  cmsTagSignature sig;
  cmsPipeline* pipeline;
};

// An output profile holding `tags`, as Little CMS writes it; empty when it refuses.
Image Write(double version, cmsColorSpaceSignature space, cmsColorSpaceSignature pcs, std::initializer_list<Tag> tags) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, version);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, space);
  cmsSetPCS(profile, pcs);
  bool ok = true;
  for (const Tag& tag : tags) {
    ok = cmsWriteTag(profile, tag.sig, tag.pipeline) && ok;
    cmsPipelineFree(tag.pipeline);
  }
  Image image = ok ? tonix_test::LittleCmsImage(profile) : Image{};
  cmsCloseProfile(profile);
  return image;
}

struct PeerCase {
  const char* name;
  Image (*build)();
};

const PeerCase kCases[] = {
    {"v4 RGB, every element, 16-bit CLUT with a grid size per input",
     [] {
       return Write(4.2, cmsSigRgbData, cmsSigLabData,
                    {{cmsSigAToB0Tag,
                      Pipeline(3, 3, {Curves(3, 0), Clut(3, 3, {2, 3, 4}), Curves(3, 3), Matrix(true), Curves(3, 5)})},
                     {cmsSigBToA0Tag,
                      Pipeline(3, 3, {Curves(3, 4), Matrix(true), Curves(3, 1), Clut(3, 3, {3}), Curves(3, 2)})}});
     }},
    {"v4 CMYK, every element, 8-bit CLUT",
     [] {
       return Write(
           4.2, cmsSigCmykData, cmsSigLabData,
           {{cmsSigAToB0Tag,
             Pipeline(4, 3, {Curves(4, 2), Clut(4, 3, {3}), Curves(3, 5), Matrix(true), Curves(3, 0)}, true)},
            {cmsSigBToA0Tag,
             Pipeline(3, 4, {Curves(3, 3), Matrix(true), Curves(3, 5), Clut(3, 4, {2, 3, 2}), Curves(4, 1)}, true)}});
     }},
    {"v4 RGB, elements absent",
     [] {
       return Write(4.2, cmsSigRgbData, cmsSigXYZData,
                    {{cmsSigAToB0Tag, Pipeline(3, 3, {Curves(3, 3)})},  // the last curve padded
                     {cmsSigAToB1Tag, Pipeline(3, 3, {Curves(3, 1), Matrix(true), Curves(3, 4)})},
                     {cmsSigAToB2Tag, Pipeline(3, 3, {Curves(3, 5), Clut(3, 3, {2}), Curves(3, 2)}, true)},
                     {cmsSigBToA0Tag, Pipeline(3, 3, {Curves(3, 0)})},
                     {cmsSigBToA1Tag, Pipeline(3, 3, {Curves(3, 2), Matrix(false), Curves(3, 5)})},
                     {cmsSigBToA2Tag, Pipeline(3, 3, {Curves(3, 3), Clut(3, 3, {3, 2, 2}), Curves(3, 5)})}});
     }},
    {"v2 RGB, lut16 and lut8",
     [] {
       return Write(2.1, cmsSigRgbData, cmsSigLabData,
                    {{cmsSigAToB0Tag, Pipeline(3, 3, {Curves(3, 0, 5), Clut(3, 3, {3}), Curves(3, 2, 9)})},
                     {cmsSigBToA0Tag, Pipeline(3, 3, {Curves(3, 1, 256), Clut(3, 3, {2}), Curves(3, 3, 256)}, true)},
                     // A matrix on RGB input: the format reserves it for XYZ input, but a
                     // reader may still apply it, so it is written back as read.
                     {cmsSigAToB1Tag,
                      Pipeline(3, 3, {Matrix(false), Curves(3, 0, 5), Clut(3, 3, {3}), Curves(3, 2, 9)})}});
     }},
    // With XYZ input the lut16Type and lut8Type matrix is in use.
    {"v2 CMYK with an XYZ PCS, lut8 and lut16 with a matrix",
     [] {
       return Write(
           2.1, cmsSigCmykData, cmsSigXYZData,
           {{cmsSigAToB0Tag, Pipeline(4, 3, {Curves(4, 0, 256), Clut(4, 3, {2}), Curves(3, 2, 256)}, true)},
            {cmsSigBToA0Tag, Pipeline(3, 4, {Matrix(false), Curves(3, 1, 7), Clut(3, 4, {3}), Curves(4, 3, 2)})},
            {cmsSigBToA1Tag,
             Pipeline(3, 4, {Matrix(false), Curves(3, 1, 256), Clut(3, 4, {2}), Curves(4, 3, 256)}, true)}});
     }},
};

// The parts of a lookup-table body to compare. lut8Type and lut16Type have one layout: the
// whole body. lutAtoBType and lutBtoAType find their elements through offsets, and the two
// writers lay them out in different orders (Little CMS: A curves, CLUT, M curves, matrix, B
// curves; Tonix: in the order of the offsets, B curves first), so these are the fields before
// the offsets and each element's bytes, from its offset up to the next element or the end of
// the body (its padding included), in the order of the offsets; empty for an absent element.
std::vector<Image> Parts(const Image& body) {
  const uint32_t type = Get32(body, 0);
  if (type != Sig("mAB ") && type != Sig("mBA ")) return {body};
  std::vector<Image> parts{Image(body.begin(), body.begin() + 12)};
  std::vector<size_t> offsets;
  for (size_t at = 12; at < 32; at += 4) offsets.push_back(Get32(body, at));
  for (size_t start : offsets) {
    size_t end = body.size();
    for (size_t other : offsets) {
      if (other > start && other < end) end = other;
    }
    parts.push_back(start == 0 ? Image()
                               : Image(body.begin() + static_cast<long>(start), body.begin() + static_cast<long>(end)));
  }
  return parts;
}

bool IsLookupTable(const Image& body) {
  if (body.size() < 4) return false;
  const uint32_t type = Get32(body, 0);
  return type == Sig("mft1") || type == Sig("mft2") || type == Sig("mAB ") || type == Sig("mBA ");
}

// The image Tonix serialises after reading `image`.
Image Reserialise(Image image) {
  int h = 0, size = 0;
  EXPECT_EQ(TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &h), TONIX_OK);
  EXPECT_EQ(TonixGetSize(h, &size), TONIX_OK);
  Image out(static_cast<size_t>(size));
  EXPECT_EQ(TonixGetBytes(h, out.data(), size), TONIX_OK);
  TonixClose(h);
  return out;
}

// Inputs on a grid of five points along each channel, the points between the nodes of the
// small CLUTs included.
std::vector<std::vector<float>> GridInputs(cmsUInt32Number channels) {
  std::vector<std::vector<float>> points(1);
  for (cmsUInt32Number c = 0; c < channels; ++c) {
    std::vector<std::vector<float>> next;
    for (const auto& point : points) {
      for (float v : {0.0f, 0.3f, 0.5f, 0.8f, 1.0f}) {
        next.push_back(point);
        next.back().push_back(v);
      }
    }
    points.swap(next);
  }
  return points;
}

// Little CMS evaluates the pipelines of `sig` in both images alike, in floating point and in
// 16 bits.
void ExpectSameEvaluation(cmsHPROFILE original, cmsHPROFILE rewritten, cmsTagSignature sig) {
  auto* a = static_cast<cmsPipeline*>(cmsReadTag(original, sig));
  auto* b = static_cast<cmsPipeline*>(cmsReadTag(rewritten, sig));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(cmsPipelineInputChannels(a), cmsPipelineInputChannels(b));
  ASSERT_EQ(cmsPipelineOutputChannels(a), cmsPipelineOutputChannels(b));
  const cmsUInt32Number outputs = cmsPipelineOutputChannels(a);
  int differing = 0;
  std::string first;
  for (const std::vector<float>& in : GridInputs(cmsPipelineInputChannels(a))) {
    float fa[cmsMAXCHANNELS] = {}, fb[cmsMAXCHANNELS] = {};
    cmsUInt16Number in16[cmsMAXCHANNELS] = {}, wa[cmsMAXCHANNELS] = {}, wb[cmsMAXCHANNELS] = {};
    for (size_t c = 0; c < in.size(); ++c) in16[c] = static_cast<cmsUInt16Number>(std::lround(in[c] * 65535.0f));
    cmsPipelineEvalFloat(in.data(), fa, a);
    cmsPipelineEvalFloat(in.data(), fb, b);
    cmsPipelineEval16(in16, wa, a);
    cmsPipelineEval16(in16, wb, b);
    for (cmsUInt32Number c = 0; c < outputs; ++c) {
      if (fa[c] == fb[c] && wa[c] == wb[c]) continue;
      if (differing++ == 0) {
        first = "output " + std::to_string(c) + " at input 0 = " + std::to_string(in[0]) + ": " +
                std::to_string(fa[c]) + " against " + std::to_string(fb[c]);
      }
    }
  }
  EXPECT_EQ(differing, 0) << first;
}

TEST(LutPeer, LittleCmsLookupTablesAreWrittenBackAndEvaluateAlike) {
  for (const PeerCase& peer : kCases) {
    SCOPED_TRACE(peer.name);
    const Image original = peer.build();
    ASSERT_FALSE(original.empty()) << "Little CMS did not write the profile";
    const Image rewritten = Reserialise(original);
    ASSERT_FALSE(rewritten.empty());

    cmsHPROFILE a = cmsOpenProfileFromMem(original.data(), static_cast<cmsUInt32Number>(original.size()));
    cmsHPROFILE b = cmsOpenProfileFromMem(rewritten.data(), static_cast<cmsUInt32Number>(rewritten.size()));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    int tables = 0;
    for (uint32_t i = 0; i < Get32(original, 128); ++i) {
      const uint32_t sig = Get32(original, 132 + 12 * i);
      const Image body = TagBytes(original, sig);
      if (!IsLookupTable(body)) continue;
      ++tables;
      SCOPED_TRACE(std::string(body.begin(), body.begin() + 4) + " under " +
                   std::string(original.begin() + 132 + 12 * i, original.begin() + 136 + 12 * i));
      // Little CMS writes the exact layout, each element padded as Tonix pads it, and no
      // bytes after it: the sizes are equal, and only the order of the elements may differ.
      const Image written = TagBytes(rewritten, sig);
      EXPECT_EQ(written.size(), body.size());
      EXPECT_EQ(Parts(written), Parts(body));
      ExpectSameEvaluation(a, b, static_cast<cmsTagSignature>(sig));
    }
    EXPECT_GT(tables, 0);
    cmsCloseProfile(a);
    cmsCloseProfile(b);
  }
}

}  // namespace
}  // namespace tonix_test
