#include "api/builtin_profiles.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/registry.h"
#include "core/colour.h"
#include "core/convert.h"
#include "core/profile_id.h"
#include "core/signatures.h"
#include "tags/multi_localized_unicode.h"
#include "tags/num_array.h"
#include "tags/tag_curve.h"
#include "tags/tag_lut_ab.h"
#include "tags/tag_lut_table.h"
#include "tags/tag_parametric_curve.h"
#include "tags/text.h"
#include "tags/text_description.h"
#include "tags/xyz.h"

namespace tonix_api {
namespace {

constexpr icUInt32Number kVersion4 = 0x04300000;
constexpr icUInt32Number kVersion2 = 0x02100000;
// A fixed creation date: a built-in profile is the same image every time it is made.
constexpr icDateTime kCreated = {2025, 1, 1, 0, 0, 0};

// A tone curve as a parametric function: its type and parameters (g, a, b, c, d, ...).
struct ToneCurve {
  icUInt16Number type;
  double params[7];
};

// The piecewise curve of sRGB, which Display P3 shares.
constexpr ToneCurve kSrgbCurve = {3, {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045}};
// The inverse of the BT.2020 transfer function V = alpha L^0.45 - (alpha - 1) above beta and
// 4.5 L below, with its precise constants.
constexpr double kBt2020Alpha = 1.09929682680944;
constexpr double kBt2020Beta = 0.018053968510807;
constexpr ToneCurve kBt2020Curve = {
    3, {1.0 / 0.45, 1.0 / kBt2020Alpha, (kBt2020Alpha - 1.0) / kBt2020Alpha, 1.0 / 4.5, 4.5 * kBt2020Beta}};
constexpr ToneCurve kLinearCurve = {0, {1.0}};

// A display: its primaries and white as CIE xy chromaticities, and the tone curve of its
// channels. The white is D65 for all of them.
struct Display {
  double primaries[3][2];
  ToneCurve curve;
};
constexpr double kD65xy[2] = {0.3127, 0.3290};
constexpr Display kSrgb = {{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}, kSrgbCurve};
constexpr Display kDisplayP3 = {{{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}}, kSrgbCurve};
constexpr Display kRec2020 = {{{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}}, kBt2020Curve};
constexpr Display kSrgbLinear = {{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}, kLinearCurve};

// An abstract profile mapping a PCS space onto itself.
enum class Identity { kLabV4, kLabV2, kXyz };

// Every built-in: its name, its description, and what it is made from.
struct Builtin {
  const char* name;
  const char* description;
  const Display* display;  // null for an abstract profile
  Identity identity;
};
constexpr Builtin kBuiltins[] = {
    {"srgb", "sRGB built-in", &kSrgb, Identity::kLabV4},
    {"display-p3", "Display P3 built-in", &kDisplayP3, Identity::kLabV4},
    {"rec2020", "Rec. 2020 built-in", &kRec2020, Identity::kLabV4},
    {"srgb-linear", "Linear sRGB built-in", &kSrgbLinear, Identity::kLabV4},
    {"lab", "Lab D50 built-in", nullptr, Identity::kLabV4},
    {"lab-v2", "Lab D50 version 2 built-in", nullptr, Identity::kLabV2},
    {"xyz", "XYZ D50 built-in", nullptr, Identity::kXyz},
};

icS15Fixed16Number Fixed(double value) { return icDtoF(static_cast<icFloatNumber>(value)); }

// XYZ with Y = 1 of the chromaticity (x, y).
void XyzOf(const double xy[2], double xyz[3]) {
  xyz[0] = xy[0] / xy[1];
  xyz[1] = 1.0;
  xyz[2] = (1.0 - xy[0] - xy[1]) / xy[1];
}

std::unique_ptr<CPxlTag> XyzTag(const double xyz[3]) {
  std::unique_ptr<CPxlTagXYZ> tag(new CPxlTagXYZ(1));
  (*tag)[0] = icXYZNumber{Fixed(xyz[0]), Fixed(xyz[1]), Fixed(xyz[2])};
  return tag;
}

std::unique_ptr<CPxlProfile> NewProfile(icUInt32Number version, icProfileClassSignature profileClass,
                                        icColorSpaceSignature space, icColorSpaceSignature pcs,
                                        const Builtin& builtin) {
  std::unique_ptr<CPxlProfile> profile(new CPxlProfile);
  profile->InitHeader();
  icProfileHeader& header = profile->m_Header;
  header.version = version;
  header.deviceClass = profileClass;
  header.colorSpace = space;
  header.pcs = pcs;
  header.date = kCreated;
  const bool version4 = version >= 0x04000000;
  TonixAttachTag(*profile, {icSigProfileDescriptionTag}, TonixTextTag(builtin.description, version4, true));
  TonixAttachTag(*profile, {icSigCopyrightTag}, TonixTextTag(kTonixFreeCopyright, version4, false));
  TonixAttachTag(*profile, {icSigMediaWhitePointTag}, XyzTag(icD50));
  return profile;
}

// A display of D65 white adapted to D50 with the Bradford transform: 'chad' holds the
// adaptation, the colorant tags the adapted primaries, the TRC tags one shared curve.
std::unique_ptr<CPxlProfile> MakeDisplay(const Builtin& builtin) {
  const Display& display = *builtin.display;
  std::unique_ptr<CPxlProfile> profile = NewProfile(kVersion4, icSigDisplayClass, icSigRgbData, icSigXYZData, builtin);
  double white[3];
  XyzOf(kD65xy, white);
  // The primaries as columns, each scaled so that the three add up to the white.
  icMatrix3 primaries{};
  for (int j = 0; j < 3; ++j) {
    double xyz[3];
    XyzOf(display.primaries[j], xyz);
    for (int i = 0; i < 3; ++i) primaries.m[3 * i + j] = xyz[i];
  }
  icMatrix3 inverse{};
  if (!primaries.Invert(inverse)) throw std::logic_error("the primaries of a built-in profile are singular");
  double scale[3];
  inverse.Apply(white, scale);
  const icMatrix3 adaptation = icBradfordAdaptation(white, icD50);
  const icMatrix3 colorants = adaptation * primaries * icMatrix3::Diagonal(scale[0], scale[1], scale[2]);

  std::unique_ptr<CPxlTagS15Fixed16> chad(new CPxlTagS15Fixed16(9));
  for (icUInt32Number k = 0; k < 9; ++k) (*chad)[k] = Fixed(adaptation.m[k]);
  TonixAttachTag(*profile, {icSigChromaticAdaptationTag}, std::move(chad));
  const icTagSignature colorantSigs[3] = {icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag};
  for (int j = 0; j < 3; ++j) {
    const double column[3] = {colorants.m[j], colorants.m[3 + j], colorants.m[6 + j]};
    TonixAttachTag(*profile, {colorantSigs[j]}, XyzTag(column));
  }
  std::unique_ptr<CPxlTagParametricCurve> curve(new CPxlTagParametricCurve);
  curve->SetFunctionType(display.curve.type);
  for (int k = 0; k < curve->GetNumParam(); ++k) curve->GetParams()[k] = Fixed(display.curve.params[k]);
  TonixAttachTag(*profile, {icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag}, std::move(curve));
  return profile;
}

// A lutAtoBType or lutBtoAType of three identity B curves and nothing else: exact for every
// value the encoding holds.
template <class Lut>
std::unique_ptr<CPxlTag> IdentityCurvesLut() {
  std::unique_ptr<Lut> lut(new Lut);
  lut->Init(3, 3);
  for (auto& slot : *lut->NewCurvesB()) slot.reset(new CPxlTagCurve(0));
  return lut;
}

// A lut16Type identity: two-entry tables on both sides and a grid of two points per input
// whose corners hold their own coordinates, which trilinear and tetrahedral interpolation
// both reproduce exactly.
std::unique_ptr<CPxlTag> IdentityLut16() {
  std::unique_ptr<CPxlTagLut16> lut(new CPxlTagLut16);
  lut->Init(3, 3);
  for (CPxlCurveSet* side : {lut->NewCurvesB(), lut->NewCurvesA()}) {
    for (auto& slot : *side) {
      std::unique_ptr<CPxlTagCurve> ramp(new CPxlTagCurve);
      ramp->SetSize(2, icInitIdentity);
      slot = std::move(ramp);
    }
  }
  CPxlCLUT* clut = lut->NewCLUT(2);
  if (clut == nullptr || clut->NumSamples() != 24) throw std::logic_error("the identity grid was not made");
  icFloatNumber* samples = clut->GetData();
  for (unsigned point = 0; point < 8; ++point) {
    for (unsigned c = 0; c < 3; ++c) samples[3 * point + c] = static_cast<icFloatNumber>((point >> (2 - c)) & 1u);
  }
  for (int k = 0; k < 9; ++k) lut->m_XYZMatrix[k] = k % 4 == 0 ? Fixed(1.0) : 0;
  return lut;
}

// An abstract profile of D50 Lab or XYZ whose A2B0 and B2A0 map every value onto itself.
std::unique_ptr<CPxlProfile> MakeIdentity(const Builtin& builtin) {
  const bool version4 = builtin.identity != Identity::kLabV2;
  const icColorSpaceSignature space = builtin.identity == Identity::kXyz ? icSigXYZData : icSigLabData;
  std::unique_ptr<CPxlProfile> profile =
      NewProfile(version4 ? kVersion4 : kVersion2, icSigAbstractClass, space, space, builtin);
  if (version4) {
    TonixAttachTag(*profile, {icSigAToB0Tag}, IdentityCurvesLut<CPxlTagLutAtoB>());
    TonixAttachTag(*profile, {icSigBToA0Tag}, IdentityCurvesLut<CPxlTagLutBtoA>());
  } else {
    TonixAttachTag(*profile, {icSigAToB0Tag}, IdentityLut16());
    TonixAttachTag(*profile, {icSigBToA0Tag}, IdentityLut16());
  }
  return profile;
}

}  // namespace

void TonixAttachTag(CPxlProfile& profile, std::initializer_list<icTagSignature> sigs, std::unique_ptr<CPxlTag> tag) {
  CPxlTag* shared = tag.get();
  for (icTagSignature sig : sigs) {
    if (!profile.AttachTag(sig, shared)) throw std::logic_error("a profile the library makes names a tag twice");
    tag.release();  // the profile owns it from its first signature on
    profile.TellColorSpaces(sig, *shared);
  }
}

std::unique_ptr<CPxlTag> TonixTextTag(const char* text, bool version4, bool description) {
  if (version4) {
    std::vector<icUInt16Number> units;
    if (!icUtf8ToUnits(text, std::strlen(text), units)) throw std::runtime_error("no text converter");
    std::unique_ptr<CPxlTagMultiLocalizedUnicode> tag(new CPxlTagMultiLocalizedUnicode);
    CPxlLocalizedUnicode record;
    record.SetUnits(units.data(), units.size());
    record.m_nLanguageCode = icSig(0, 0, 'e', 'n');
    record.m_nCountryCode = icSig(0, 0, 'U', 'S');
    tag->m_Strings.push_back(std::move(record));
    return tag;
  }
  if (description) {
    std::unique_ptr<CPxlTagTextDescription> tag(new CPxlTagTextDescription);
    tag->SetText(text);
    return tag;
  }
  std::unique_ptr<CPxlTagText> tag(new CPxlTagText);
  tag->SetText(text);
  return tag;
}

void TonixIdentifyProfile(CPxlProfile& profile) {
  // Identified as a saved image would be: the digest of the image it writes.
  if (profile.m_Header.version < kProfileIDVersion) return;
  std::vector<unsigned char> image;
  icFinding why;
  if (!SerializePxlProfile(&profile, image, &why) ||
      !icComputeProfileID(image.data(), image.size(), profile.m_Header.profileID)) {
    throw std::logic_error("a profile the library made does not serialise: " + why.reason);
  }
}

std::unique_ptr<CPxlProfile> TonixMakeBuiltinProfile(const char* name) {
  for (const Builtin& builtin : kBuiltins) {
    if (std::strcmp(name, builtin.name) != 0) continue;
    std::unique_ptr<CPxlProfile> profile = builtin.display ? MakeDisplay(builtin) : MakeIdentity(builtin);
    TonixIdentifyProfile(*profile);
    return profile;
  }
  return nullptr;
}

}  // namespace tonix_api

extern "C" {

TONIX_API int TonixCreateBuiltinProfile(int* profile, const char* name) {
  return tonix_api::TonixGuard([&]() -> int {
    if (profile == nullptr || name == nullptr) return TONIX_ERR_FAILED;
    std::unique_ptr<CPxlProfile> made = tonix_api::TonixMakeBuiltinProfile(name);
    if (!made) return TONIX_ERR_VALUE;
    return tonix_api::TonixRegisterProfile(std::move(made), profile) ? TONIX_OK : TONIX_ERR_FAILED;
  });
}

}  // extern "C"
