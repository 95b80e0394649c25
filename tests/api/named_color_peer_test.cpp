// Named colour lists, colorant tables and colorant orders made by Little CMS, an independent
// writer. Tonix opens each image and serialises it again: each of these bodies it writes must
// be the one Little CMS wrote, byte for byte (named colour coordinates pass through floats on
// the way).
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <string>
#include <vector>

#include "api/api_test_util.h"
#include "support/lcms_image.h"

namespace tonix_test {
namespace {

using Image = std::vector<unsigned char>;

struct PeerCase {
  const char* why;
  double version;
  cmsColorSpaceSignature space;
  cmsUInt32Number deviceCoords;
  cmsUInt32Number colours;
};

// A named colour profile whose list holds `peer.colours` colours with assorted coordinates,
// and, when the colours have device coordinates, a colorant table and order of as many
// colorants; as Little CMS writes it, or empty when it refuses.
Image Write(const PeerCase& peer) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, peer.version);
  cmsSetDeviceClass(profile, cmsSigNamedColorClass);
  cmsSetColorSpace(profile, peer.space);
  cmsSetPCS(profile, cmsSigLabData);
  cmsNAMEDCOLORLIST* list = cmsAllocNamedColorList(nullptr, peer.colours, peer.deviceCoords, "Pre-", "-Suf");
  bool ok = list != nullptr;
  for (cmsUInt32Number i = 0; ok && i < peer.colours; ++i) {
    cmsUInt16Number pcs[3] = {static_cast<cmsUInt16Number>(i * 4099), 0xFFFF, static_cast<cmsUInt16Number>(i)};
    cmsUInt16Number device[cmsMAXCHANNELS] = {};
    for (cmsUInt32Number c = 0; c < peer.deviceCoords; ++c) {
      device[c] = static_cast<cmsUInt16Number>(0x8000 + i * 977 + c * 12345);
    }
    const std::string name = "Colour " + std::to_string(i);
    ok = cmsAppendNamedColor(list, name.c_str(), pcs, device) != 0;
  }
  ok = ok && cmsWriteTag(profile, cmsSigNamedColor2Tag, list);
  if (list != nullptr) cmsFreeNamedColorList(list);
  if (peer.deviceCoords > 0) {
    cmsNAMEDCOLORLIST* colorants = cmsAllocNamedColorList(nullptr, peer.deviceCoords, 0, "", "");
    cmsUInt8Number order[cmsMAXCHANNELS];
    std::fill(order, order + cmsMAXCHANNELS, cmsUInt8Number{0xFF});  // 0xFF ends the list
    for (cmsUInt32Number c = 0; ok && c < peer.deviceCoords; ++c) {
      cmsUInt16Number pcs[3] = {static_cast<cmsUInt16Number>(c * 9001), static_cast<cmsUInt16Number>(0x8000 - c),
                                0x7F7F};
      const std::string name = "Ink " + std::to_string(c);
      ok = cmsAppendNamedColor(colorants, name.c_str(), pcs, nullptr) != 0;
      order[c] = static_cast<cmsUInt8Number>(peer.deviceCoords - 1 - c);
    }
    ok = ok && cmsWriteTag(profile, cmsSigColorantTableTag, colorants) &&
         cmsWriteTag(profile, cmsSigColorantOrderTag, order);
    cmsFreeNamedColorList(colorants);
  }
  Image image = ok ? tonix_test::LittleCmsImage(profile) : Image{};
  cmsCloseProfile(profile);
  return image;
}

// The image Tonix serialises after reading `image`; empty when it does not read.
Image Reserialise(Image image) {
  int h = 0, size = 0;
  Image out;
  if (TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &h) == TONIX_OK &&
      TonixGetSize(h, &size) == TONIX_OK && size > 0) {
    out.resize(static_cast<size_t>(size));
    if (TonixGetBytes(h, out.data(), size) != TONIX_OK) out.clear();
  }
  if (h > 0) TonixClose(h);
  return out;
}

TEST(NamedColorPeer, LittleCmsNamedColoursAndColorantsAreWrittenBackExactly) {
  const PeerCase kCases[] = {
      {"version 4 CMYK, four device coordinates", 4.3, cmsSigCmykData, 4, 5},
      {"version 2 RGB, three device coordinates", 2.1, cmsSigRgbData, 3, 2},
      {"PCS coordinates only", 4.3, cmsSigCmykData, 0, 3},
      {"no colours yet: stays a list without colours", 4.3, cmsSigCmykData, 4, 0},
  };
  for (const PeerCase& peer : kCases) {
    SCOPED_TRACE(peer.why);
    const Image original = Write(peer);
    ASSERT_FALSE(original.empty()) << "Little CMS did not write the profile";
    const Image body = TagBytes(original, Sig("ncl2"));
    ASSERT_EQ(body.size(), 84u + peer.colours * (38u + 2u * peer.deviceCoords));
    ASSERT_EQ(Get32(body, 0), Sig("ncl2"));

    const Image table = TagBytes(original, Sig("clrt")), order = TagBytes(original, Sig("clro"));
    if (peer.deviceCoords > 0) {
      ASSERT_EQ(table.size(), 12u + 38u * peer.deviceCoords);
      ASSERT_EQ(order.size(), 12u + peer.deviceCoords);
    }

    const Image rewritten = Reserialise(original);
    ASSERT_FALSE(rewritten.empty());
    EXPECT_EQ(TagBytes(rewritten, Sig("ncl2")), body);
    EXPECT_EQ(TagBytes(rewritten, Sig("clrt")), table);
    EXPECT_EQ(TagBytes(rewritten, Sig("clro")), order);
  }
}

}  // namespace
}  // namespace tonix_test
