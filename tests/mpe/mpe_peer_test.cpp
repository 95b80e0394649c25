// Multi-process element tags made by Little CMS, an independent writer, reader and evaluator.
// Tonix reads each image, must find in each tag the elements Little CMS put in the pipeline,
// and must write the tag back byte for byte; Little CMS must read Tonix's image into
// pipelines that evaluate exactly as the original's. (The evaluation of the same tags by the
// transform engine is compared with Little CMS's in tests/transform/mpe_eval_test.cpp.)
#include <gtest/gtest.h>
#include <lcms2.h>

#include <memory>
#include <string>
#include <vector>

#include "core/io.h"
#include "core/profile.h"
#include "mpe/tag_mpe.h"
#include "support/lcms_mpe.h"
#include "support/test_support.h"

namespace tonix_test {
namespace {

using Image = std::vector<unsigned char>;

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

// Little CMS's images read as written; written back, each tag is the same bytes but for the
// element sizes, which become the elements' real sizes.
TEST(MpePeer, LittleCmsPipelinesReadAsTheirElementsAndWriteBackByteForByte) {
  for (const LcmsMpeCase& peer : kLcmsMpeCases) {
    SCOPED_TRACE(peer.name);
    const LcmsMpeImage made = MakeLcmsMpeImage(peer);
    ASSERT_FALSE(made.image.empty()) << "Little CMS did not write the profile";
    std::unique_ptr<CPxlProfile> profile = ReadPxlProfile(made.image);
    ASSERT_NE(profile, nullptr);
    for (size_t t = 0; t < peer.tags.size(); ++t) {
      const uint32_t sig = peer.tags[t].sig;
      SCOPED_TRACE(SigText(sig));
      auto* tag = dynamic_cast<CPxlTagMultiProcessElement*>(profile->FindTag(sig));
      ASSERT_NE(tag, nullptr);
      EXPECT_TRUE(tag->IsSupported());
      const std::vector<LcmsStageInfo>& stages = made.stages[t];
      EXPECT_EQ(tag->NumInputChannels(), stages.front().inputs);
      EXPECT_EQ(tag->NumOutputChannels(), stages.back().outputs);
      ASSERT_EQ(tag->NumElements(), stages.size());
      size_t k = 0;
      for (const PxlMpeEntry& entry : *tag) {
        const LcmsStageInfo& stage = stages[k++];
        EXPECT_EQ(entry.element->GetType(), static_cast<icElemTypeSignature>(stage.type));
        EXPECT_STREQ(entry.element->GetClassName(), ClassOf(stage.type));
        EXPECT_EQ(entry.element->NumInputChannels(), stage.inputs);
        EXPECT_EQ(entry.element->NumOutputChannels(), stage.outputs);
      }
    }
    const Image rewritten = Serialise(*profile);
    ASSERT_FALSE(rewritten.empty());
    for (const LcmsMpeTag& tag : peer.tags) {
      SCOPED_TRACE(SigText(tag.sig));
      const Image body = TagBody(made.mended, tag.sig);
      ASSERT_FALSE(body.empty());
      EXPECT_EQ(TagBody(rewritten, tag.sig), body);
    }
  }
}

TEST(MpePeer, LittleCmsReadsTheRewrittenTagsIntoPipelinesThatEvaluateAlike) {
  for (const LcmsMpeCase& peer : kLcmsMpeCases) {
    SCOPED_TRACE(peer.name);
    const LcmsMpeImage made = MakeLcmsMpeImage(peer);
    std::unique_ptr<CPxlProfile> profile = ReadPxlProfile(made.image);
    ASSERT_NE(profile, nullptr);
    const Image rewritten = Serialise(*profile);
    const LcmsProfile original = OpenLcms(made.image), ours = OpenLcms(rewritten);
    ASSERT_NE(original, nullptr);
    ASSERT_NE(ours, nullptr);
    for (size_t t = 0; t < peer.tags.size(); ++t) {
      SCOPED_TRACE(SigText(peer.tags[t].sig));
      const cmsPipeline* a = ReadLcmsPipeline(original, peer.tags[t].sig);
      const cmsPipeline* b = ReadLcmsPipeline(ours, peer.tags[t].sig);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(LcmsStages(b), made.stages[t]);
      int differing = 0;
      std::string first;
      for (const std::vector<float>& in : LcmsMpeInputs(cmsPipelineInputChannels(a))) {
        const std::vector<float> fa = EvalLcms(a, in), fb = EvalLcms(b, in);
        ASSERT_EQ(fa.size(), fb.size());
        for (size_t c = 0; c < fa.size(); ++c) {
          if (!SameFloat(fa[c], fb[c]) && differing++ == 0) {
            first = "in " + FloatsText(in) + " output " + std::to_string(c) + ": " + std::to_string(fa[c]) +
                    " against " + std::to_string(fb[c]);
          }
        }
      }
      EXPECT_EQ(differing, 0) << first;
    }
  }
}

}  // namespace
}  // namespace tonix_test
