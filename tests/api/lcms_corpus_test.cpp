// The profiles Little CMS makes for the corpus: each one is saved, reads back in Little CMS
// tag by tag, and opens in Tonix; and between them they hold every tag type the installed
// profiles lack, in each version it exists in.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "api/api_test_util.h"
#include "api/corpus.h"

namespace tonix_test {
namespace {

using Image = std::vector<unsigned char>;

uint16_t Get16(const Image& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]); }

// The bodies of the tags of a profile image, as laid out in its directory.
std::vector<Image> TagBodies(const Image& image) {
  std::vector<Image> bodies;
  for (uint32_t i = 0; i < Get32(image, 128); ++i) {
    const size_t row = 132 + 12 * size_t{i};
    const auto offset = static_cast<long>(Get32(image, row + 4)), size = static_cast<long>(Get32(image, row + 8));
    bodies.emplace_back(image.begin() + offset, image.begin() + offset + size);
  }
  return bodies;
}

bool Any(const Image&) { return true; }

// A lutAtoB or lutBtoA body with all five elements: B curves, matrix, M curves, CLUT, A curves.
bool EveryElement(const Image& body) {
  for (size_t at = 12; at <= 28; at += 4) {
    if (Get32(body, at) == 0) return false;
  }
  return true;
}

bool Contains(const Image& body, const char (&sig)[5]) {
  const Image wanted(sig, sig + 4);
  return std::search(body.begin(), body.end(), wanted.begin(), wanted.end()) != body.end();
}

// Curve sets of formula and sampled segments, a matrix and a CLUT among the elements.
bool EveryElementKind(const Image& body) {
  return Contains(body, "cvst") && Contains(body, "parf") && Contains(body, "samf") && Contains(body, "matf") &&
         Contains(body, "clut");
}

// Records for en-US, de-DE, fr-FR and ja-JP, with text beyond ASCII.
bool FourLocales(const Image& body) {
  std::set<std::string> locales;
  bool beyondAscii = false;
  for (uint32_t i = 0; i < Get32(body, 8); ++i) {
    const size_t record = 16 + 12 * size_t{i};
    locales.insert(std::string(body.begin() + static_cast<long>(record), body.begin() + static_cast<long>(record) + 4));
    const uint32_t length = Get32(body, record + 4), offset = Get32(body, record + 8);
    for (uint32_t at = 0; at + 1 < length; at += 2) beyondAscii = beyondAscii || Get16(body, offset + at) >= 0x80;
  }
  return beyondAscii && locales == std::set<std::string>{"enUS", "deDE", "frFR", "jaJP"};
}

// A version 2 text description whose Unicode part goes beyond ASCII.
bool UnicodeBeyondAscii(const Image& body) {
  const size_t unicode = 12 + Get32(body, 8);
  for (uint32_t i = 0; i < Get32(body, unicode + 4); ++i) {
    if (Get16(body, unicode + 8 + 2 * size_t{i}) >= 0x80) return true;
  }
  return false;
}

template <uint16_t kFunction>
bool ParametricFunction(const Image& body) {
  return Get16(body, 8) == kFunction;
}

struct Wanted {
  const char* what;
  uint32_t type;
  int version;  // the header's major version
  bool (*fits)(const Image& body);
};

const Wanted kWanted[] = {
    {"lutAtoB with every element", Sig("mAB "), 4, EveryElement},
    {"lutBtoA with every element", Sig("mBA "), 4, EveryElement},
    {"lutAtoB with some elements", Sig("mAB "), 4, [](const Image& body) { return !EveryElement(body); }},
    {"multi-process elements", Sig("mpet"), 4, EveryElementKind},
    {"named colours, version 2", Sig("ncl2"), 2, Any},
    {"named colours, version 4", Sig("ncl2"), 4, Any},
    {"profile sequence description, version 2", Sig("pseq"), 2, Any},
    {"profile sequence description, version 4", Sig("pseq"), 4, Any},
    {"profile sequence identifier", Sig("psid"), 4, Any},
    {"colorant table, version 2", Sig("clrt"), 2, Any},
    {"colorant table, version 4", Sig("clrt"), 4, Any},
    {"colorant order, version 2", Sig("clro"), 2, Any},
    {"colorant order, version 4", Sig("clro"), 4, Any},
    {"measurement, version 2", Sig("meas"), 2, Any},
    {"measurement, version 4", Sig("meas"), 4, Any},
    {"viewing conditions, version 2", Sig("view"), 2, Any},
    {"viewing conditions, version 4", Sig("view"), 4, Any},
    {"date and time, version 2", Sig("dtim"), 2, Any},
    {"date and time, version 4", Sig("dtim"), 4, Any},
    {"texts in four locales", Sig("mluc"), 4, FourLocales},
    {"text description beyond ASCII, version 2", Sig("desc"), 2, UnicodeBeyondAscii},
    {"parametric function 0", Sig("para"), 4, ParametricFunction<0>},
    {"parametric function 1", Sig("para"), 4, ParametricFunction<1>},
    {"parametric function 2", Sig("para"), 4, ParametricFunction<2>},
    {"parametric function 3", Sig("para"), 4, ParametricFunction<3>},
    {"parametric function 4", Sig("para"), 4, ParametricFunction<4>},
};

TEST(LittleCmsCorpus, EveryProfileReadsBackInLittleCmsAndOpensInTonix) {
  const std::vector<CorpusProfile> corpus = LittleCmsCorpus();
  ASSERT_FALSE(corpus.empty());
  std::set<std::string> names;
  for (const CorpusProfile& made : corpus) {
    SCOPED_TRACE(made.name);
    EXPECT_EQ(made.name.rfind("lcms:", 0), 0u);
    EXPECT_TRUE(names.insert(made.name).second) << "the name is taken";
    EXPECT_TRUE(made.generated);
    ASSERT_FALSE(made.image.empty()) << "Little CMS did not make it";
    ASSERT_EQ(Get32(made.image, 0), made.image.size());
    cmsHPROFILE profile = cmsOpenProfileFromMem(made.image.data(), static_cast<cmsUInt32Number>(made.image.size()));
    ASSERT_NE(profile, nullptr);
    const cmsInt32Number count = cmsGetTagCount(profile);
    EXPECT_EQ(static_cast<uint32_t>(count), Get32(made.image, 128));
    for (cmsInt32Number i = 0; i < count; ++i) {
      const cmsTagSignature sig = cmsGetTagSignature(profile, static_cast<cmsUInt32Number>(i));
      EXPECT_NE(cmsReadTag(profile, sig), nullptr) << "tag " << std::hex << sig;
    }
    cmsCloseProfile(profile);
    Image copy = made.image;
    int h = 0;
    EXPECT_EQ(TonixCreateWithBytes(copy.data(), static_cast<int>(copy.size()), &h), TONIX_OK);
    if (h > 0) TonixClose(h);
  }
}

TEST(LittleCmsCorpus, HoldsEveryTagTypeTheInstalledProfilesLack) {
  const std::vector<CorpusProfile> corpus = LittleCmsCorpus();
  for (const Wanted& wanted : kWanted) {
    bool found = false;
    for (const CorpusProfile& made : corpus) {
      if (made.image.size() < 132 || made.image[8] != wanted.version) continue;
      for (const Image& body : TagBodies(made.image))
        found = found || (Get32(body, 0) == wanted.type && wanted.fits(body));
    }
    EXPECT_TRUE(found) << wanted.what;
  }
}

}  // namespace
}  // namespace tonix_test
