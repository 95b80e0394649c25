// Colorant, white point, black point and luminance (XYZType), the chromatic adaptation
// matrix (s15Fixed16ArrayType) and the video card gamma tag, by profile handle.
#include <cmath>
#include <memory>

#include "api/registry.h"
#include "api/xyz_values.h"
#include "core/convert.h"
#include "tags/num_array.h"
#include "tags/vcgt.h"
#include "tags/xyz.h"

namespace tonix_api {

int TonixCheckXYZ(icTagSignature sig, double x, double y, double z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return TONIX_ERR_VALUE;
  if (sig == icSigLuminanceTag) return TONIX_OK;
  const bool inRange = x >= -1.0 && x <= 2.0 && y >= 0.0 && y <= 1.0 && z >= -1.0 && z <= 2.0;
  return inRange ? TONIX_OK : TONIX_ERR_VALUE;
}

namespace {

// A finite double narrowed to single precision and encoded as s15Fixed16. Values far
// outside the encoding are brought into float range first; the encoding saturates them.
icS15Fixed16Number EncodeFixed(double value) {
  constexpr double kBeyond = 65536.0;
  if (value > kBeyond) value = kBeyond;
  if (value < -kBeyond) value = -kBeyond;
  return icDtoF(static_cast<icFloatNumber>(value));
}

double DecodeFixed(icS15Fixed16Number raw) { return static_cast<double>(icFtoD(raw)); }

// Replaces the tag under `sig` by a one-entry XYZType tag holding (X, Y, Z). Values are
// checked before the handle, and the new tag is complete before the old one goes, so a
// refused call keeps the old tag.
int TonixSetXYZtype(int h, icTagSignature sig, double x, double y, double z) {
  if (int rc = TonixCheckXYZ(sig, x, y, z)) return rc;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    std::unique_ptr<CPxlTagXYZ> tag(new CPxlTagXYZ(1));
    icXYZNumber& entry = (*tag)[0];
    entry.X = EncodeFixed(x);
    entry.Y = EncodeFixed(y);
    entry.Z = EncodeFixed(z);
    return TonixReplaceTag(profile, sig, std::move(tag));
  });
}

int TonixGetXYZtype(int h, icTagSignature sig, int index, double* x, double* y, double* z) {
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTagXYZ* tag = nullptr;
    if (int rc = TonixFindTagAs(profile, sig, tag)) return rc;
    if (index < 0 || static_cast<icUInt32Number>(index) >= tag->GetSize()) return TONIX_ERR_NO_TAG;
    const icXYZNumber& entry = (*tag)[static_cast<icUInt32Number>(index)];
    if (x != nullptr) *x = DecodeFixed(entry.X);
    if (y != nullptr) *y = DecodeFixed(entry.Y);
    if (z != nullptr) *z = DecodeFixed(entry.Z);
    return TONIX_OK;
  });
}

// Replaces the tag under `sig` by an s15Fixed16ArrayType tag of `count` values. A count
// below 1 or a value that is not finite gives TONIX_ERR_VALUE and changes nothing: an
// empty array could not be read back.
int TonixSetS15Fixed16ArrayType(int h, icTagSignature sig, int count, const double* values) {
  if (values == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    if (count < 1) return TONIX_ERR_VALUE;
    for (int i = 0; i < count; ++i) {
      if (!std::isfinite(values[i])) return TONIX_ERR_VALUE;
    }
    std::unique_ptr<CPxlTagS15Fixed16> tag(new CPxlTagS15Fixed16(1));
    tag->SetSize(static_cast<icUInt32Number>(count), true);
    for (int i = 0; i < count; ++i) (*tag)[static_cast<icUInt32Number>(i)] = EncodeFixed(values[i]);
    return TonixReplaceTag(profile, sig, std::move(tag));
  });
}

// The first `count` values of the s15Fixed16ArrayType tag under `sig` into `values`, in order;
// an array with fewer values gives TONIX_ERR_INDEX once those it has are written.
int TonixGetS15Fixed16ArrayType(int h, icTagSignature sig, int count, double* values) {
  if (values == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTagS15Fixed16* tag = nullptr;
    if (int rc = TonixFindTagAs(profile, sig, tag)) return rc;
    for (int i = 0; i < count; ++i) {
      if (static_cast<icUInt32Number>(i) >= tag->GetSize()) return TONIX_ERR_INDEX;
      values[i] = DecodeFixed((*tag)[static_cast<icUInt32Number>(i)]);
    }
    return TONIX_OK;
  });
}

}  // namespace
}  // namespace tonix_api

extern "C" {

// The XYZType tags, each with a setter and a getter of its first entry.
#define TONIX_XYZ_TAGS(X)                    \
  X(RedXYZ, icSigRedColorantTag)       \
  X(GreenXYZ, icSigGreenColorantTag)     \
  X(BlueXYZ, icSigBlueColorantTag)      \
  X(WTPT, icSigMediaWhitePointTag)         \
  X(BKPT, icSigMediaBlackPointTag)         \
  X(LUMI, icSigLuminanceTag)

#define TONIX_DEFINE_XYZ_TAG(Name, sig)                                       \
  TONIX_API int TonixSet##Name##tag(int h, double x, double y, double z) {    \
    return tonix_api::TonixSetXYZtype(h, sig, x, y, z);                       \
  }                                                                           \
  TONIX_API int TonixGet##Name##tag(int h, double* x, double* y, double* z) { \
    return tonix_api::TonixGetXYZtype(h, sig, 0, x, y, z);                    \
  }
TONIX_XYZ_TAGS(TONIX_DEFINE_XYZ_TAG)
#undef TONIX_DEFINE_XYZ_TAG

TONIX_API int TonixSetWTPTtagD50(int h) {
  return tonix_api::TonixSetXYZtype(h, icSigMediaWhitePointTag, icD50XYZ[0], icD50XYZ[1], icD50XYZ[2]);
}

TONIX_API int TonixSetCHADtag(int h, const double matrix[9]) {
  return tonix_api::TonixSetS15Fixed16ArrayType(h, icSigChromaticAdaptationTag, 9, matrix);
}

TONIX_API int TonixGetCHADtag(int h, double matrix[9]) {
  return tonix_api::TonixGetS15Fixed16ArrayType(h, icSigChromaticAdaptationTag, 9, matrix);
}

TONIX_API int TonixSetVCGTTagLiner(int h) {
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) -> int {
    return tonix_api::TonixReplaceTag(profile, icSigVideoCardGammaTag, std::unique_ptr<CPxlTag>(new CPxlTagVcgt));
  });
}

}  // extern "C"
