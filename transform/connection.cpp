/*
 * Joins the PCS side of one profile to the next. It finds tags by signature and works out a media
 * white, which it reads back through the inverse of 'chad' when that tag is present. It also
 * builds per-channel affine XYZ maps, one scaling whites and one mapping black to black, which
 * compose with Then. icAppendPcsConnection turns such a map into a diagonal matrix stage with
 * offsets, converting Lab to XYZ before it and back after it.
 */
#include "transform/connection.h"

#include <cmath>

#include "core/colour.h"
#include "core/convert.h"
#include "core/profile.h"
#include "core/signatures.h"
#include "tags/num_array.h"
#include "tags/xyz.h"
#include "transform/basic_stages.h"

namespace {


// The first entry of an XYZ tag under `sig`, false when there is none.
bool ReadXyz(const CPxlProfile& profile, icTagSignature sig, double xyz[3]) {
  const CPxlTag* tag = icFindTag(profile, sig);
  if (tag == nullptr || tag->GetType() != icSigXYZType) return false;
  // The tag's type is checked first, so this cast only ever sees an XYZ tag.
  const auto& entries = static_cast<const CPxlTagXYZ&>(*tag);
  if (entries.GetSize() < 1) return false;
  xyz[0] = icFtoD(entries[0].X);
  xyz[1] = icFtoD(entries[0].Y);
  xyz[2] = icFtoD(entries[0].Z);
  // The sum is finite only when all three values are, so a NaN or infinity in any of them makes
  // this false.
  return std::isfinite(xyz[0] + xyz[1] + xyz[2]);
}

// The nine numbers of 'chad', false when there is no such matrix.
bool ReadChad(const CPxlProfile& profile, icMatrix3& chad) {
  const CPxlTag* tag = icFindTag(profile, icSigChromaticAdaptationTag);
  if (tag == nullptr || tag->GetType() != icSigS15Fixed16ArrayType) return false;
  const auto& numbers = static_cast<const CPxlTagS15Fixed16&>(*tag);
  if (numbers.GetSize() < 9) return false;
  for (icUInt32Number i = 0; i < 9; ++i) chad.m[i] = icFtoD(numbers[i]);
  return true;
}

}  // namespace

bool icIsPcs(icColorSpaceSignature space) { return space == icSigLabData || space == icSigXYZData; }

const CPxlTag* icFindTag(const CPxlProfile& profile, icTagSignature sig) {
  for (const PxlTagEntry& entry : profile.m_Tags) {
    if (entry.sig == sig) return entry.tag;
  }
  return nullptr;
}

void icMediaWhite(const CPxlProfile& profile, double white[3]) {
  for (int c = 0; c < 3; ++c) white[c] = icD50[c];
  const icProfileHeader& header = profile.m_Header;
  // Version 2 and 3 display profiles keep D50 whatever their media white tag holds.
  if ((header.version >> 24) < 4 && header.deviceClass == icSigDisplayClass) return;
  double stored[3] = {0.0, 0.0, 0.0};
  // The negated test also rejects a NaN Y, leaving D50 in place.
  if (!ReadXyz(profile, icSigMediaWhitePointTag, stored) || !(stored[1] > 0.0)) return;
  icMatrix3 chad{};
  if (ReadChad(profile, chad)) {
    icMatrix3 undo{};
    // A 'chad' that cannot be inverted keeps D50 rather than using the adapted value.
    if (!chad.Invert(undo)) return;
    undo.Apply(stored, stored);
    if (!(stored[1] > 0.0) || !std::isfinite(stored[0] + stored[1] + stored[2])) return;
  }
  // White is written only after every check passes, so each failure above leaves D50.
  for (int c = 0; c < 3; ++c) white[c] = stored[c];
}

bool icXyzAffine::IsIdentity() const {
  for (int c = 0; c < 3; ++c) {
    if (scale[c] != 1.0 || offset[c] != 0.0) return false;
  }
  return true;
}

// This map is applied first, then next: a scale of 2 and offset of 1, followed by a scale of 3 and
// offset of 0.5, gives a scale of 6 and an offset of 3.5.
icXyzAffine icXyzAffine::Then(const icXyzAffine& next) const {
  icXyzAffine both;
  for (int c = 0; c < 3; ++c) {
    both.scale[c] = next.scale[c] * scale[c];
    both.offset[c] = next.scale[c] * offset[c] + next.offset[c];
  }
  return both;
}

void icXyzAffine::Apply(const double in[3], double out[3]) const {
  for (int c = 0; c < 3; ++c) out[c] = scale[c] * in[c] + offset[c];
}

icXyzAffine icWhiteScale(const double from[3], const double to[3]) {
  icXyzAffine map;
  for (int c = 0; c < 3; ++c) map.scale[c] = from[c] / to[c];
  return map;
}

icXyzAffine icBlackPointMap(const double sourceBlack[3], const double destinationBlack[3]) {
  icXyzAffine map;
  for (int c = 0; c < 3; ++c) {
    // The line through (source black, destination black) and (white, white).
    double span = icD50[c] - sourceBlack[c];
    // A span that is about zero, or NaN, falls back to the identity map for all three channels.
    if (!(std::fabs(span) > 1e-12)) return icXyzAffine();
    map.scale[c] = (icD50[c] - destinationBlack[c]) / span;
    // With Y of white 1, a source black of 0.01 and a destination black of 0.03, the scale is 0.97
    // / 0.99 ≈ 0.9798 and the offset ≈ 0.0202. The source black then lands on 0.03 and white stays
    // at 1.
    map.offset[c] = destinationBlack[c] - map.scale[c] * sourceBlack[c];
  }
  return map;
}

bool icAppendPcsConnection(CPxlPipeline& pipeline, icColorSpaceSignature from, icColorSpaceSignature to,
                           const icXyzAffine& map) {
  if (!icIsPcs(from) || !icIsPcs(to) || pipeline.Outputs() != 3) return false;
  // The pipeline is left untouched when it is already in the right space and there is no map to
  // apply.
  if (from == to && map.IsIdentity()) return true;
  CPxlPipeline joint;
  // The map works on XYZ, so Lab is converted before it and back after it.
  if (from == icSigLabData) joint.Append(icMakeLabToXyzStage());
  if (!map.IsIdentity()) {
    const icMatrix3 scale = icMatrix3::Diagonal(map.scale[0], map.scale[1], map.scale[2]);
    joint.Append(icMakeMatrixStage(scale, map.offset));
  }
  if (to == icSigLabData) joint.Append(icMakeXyzToLabStage());
  return pipeline.Append(joint);
}
