// The internal functions behind the lookup-table accessors: each takes the profile handle and
// the tag that its exported function fixes (signature and code for a tag of another type, from
// its family row), and returns a TonixError code.
#pragma once

#include "api/lut_families.h"
#include "api/registry.h"
#include "tags/mbb.h"
#include "tags/tag_lut_table.h"

namespace tonix_api {

// `found` (may be null) as a lookup-table tag (any of the four types), or null when it is of
// another type.
inline CPxlMBB* TonixAsLutTag(CPxlTag* found) {
  return found != nullptr && found->IsMBBType() ? dynamic_cast<CPxlMBB*>(found) : nullptr;
}

// The lookup-table tag under `sig`, or null when there is none or the tag is of another type.
inline CPxlMBB* TonixFindLutTag(CPxlProfile& profile, icTagSignature sig) {
  return TonixAsLutTag(profile.FindTag(sig));
}

// The same tag made the signature's own for an edit in place (other signatures that share it
// keep reading what they read). Ask for it only once the edit is sure to happen.
inline CPxlMBB* TonixEditLutTag(CPxlProfile& profile, icTagSignature sig) {
  if (TonixFindLutTag(profile, sig) == nullptr) return nullptr;
  return dynamic_cast<CPxlMBB*>(profile.FindTagToEdit(sig));
}

// The channel tables of lut8Type and lut16Type, for both routes that set them (the table
// setters and the curve slots): slot B holds the input tables, slot A the output tables, each
// a table of samples in [0, 1], all tables of a side equally long (256 entries in lut8Type, 2
// to 65535 in lut16Type). A table whose length differs from the side's is taken only when
// every other table of the side is an identity ramp; those become identity ramps of the new
// length. TONIX_OK when `count` values (0: the identity, as a ramp of the side's length) may
// go to `channel` of the slot, else TONIX_ERR_VALUE; `slot` and `channel` are checked by the
// caller.
int TonixCheckLutTable(const CPxlTagLutTable& tag, LutXtoYCurve slot, int channel, int count, const double* values);
// Puts the table that passed TonixCheckLutTable in place, in a tag that is the signature's
// own, making the side's curve set when missing.
void TonixPutLutTable(CPxlTagLutTable& tag, LutXtoYCurve slot, int channel, int count, const double* values);
// The nine elements by rows into the matrix object (made when missing) and the stored matrix
// of a lut8Type or lut16Type, from the same single-precision values: what its getters read
// and its writer writes stay one matrix.
void TonixPutLutTableMatrix(CPxlTagLutTable& tag, const double* matrix);
// TONIX_OK when every one of `count` matrix elements is one s15Fixed16 holds, else
// TONIX_ERR_VALUE.
int TonixCheckLutMatrix(const double* matrix, int count);

// Creation, information, CLUT entries, lut8/lut16 channel tables and matrix. A channel table
// is addressed by slot: B holds the input tables, A the output tables.
int TonixSetLutTagBasic(int h, TagTarget target, int inputs, const int* gridPoints, int outputs,
                        icTagTypeSignature type, int precision);
int TonixGetLutTagInfo(int h, TagTarget target, int* inputs, int* gridPoints, int* totalGridPoints, int* outputs,
                       icTagTypeSignature* type);
int TonixSetLutTagCLUTEntries(int h, TagTarget target, icColorSpaceSignature space, double* values);
int TonixSetLutTagCLUTEntry(int h, TagTarget target, icColorSpaceSignature space, int entry, double* values);
int TonixGetLutTagCLUTEntries(int h, TagTarget target, TonixLutSpace from, icColorSpaceSignature* space,
                              double* values);
int TonixGetLutTagCLUTEntry(int h, TagTarget target, TonixLutSpace from, int entry, icColorSpaceSignature* space,
                            double* values);
int TonixSetLutTagChannel(int h, TagTarget target, LutXtoYCurve slot, int channel, int count, double* values);
int TonixGetLutTagChannelSize(int h, TagTarget target, LutXtoYCurve slot, int channel, int* count);
int TonixGetLutTagChannel(int h, TagTarget target, LutXtoYCurve slot, int channel, double* values);
int TonixGetLutTagChannelEntry(int h, TagTarget target, LutXtoYCurve slot, int channel, int entry, double* value);
int TonixSetLutTagMatrix(int h, TagTarget target, const double* matrix);
int TonixGetLutTagMatrix(int h, TagTarget target, double* matrix);

// A, M and B curves and the 3x4 matrix.
int TonixGetXToYTagCurveInfo(int h, TagTarget target, LutXtoYCurve slot, int channel, int* count,
                             icTagTypeSignature* type);
int TonixGetXToYTagCurveGamma(int h, TagTarget target, LutXtoYCurve slot, int channel, double* gamma);
int TonixGetXToYTagCurveEntries(int h, TagTarget target, LutXtoYCurve slot, int channel, double* values);
int TonixGetXToYTagCurveEntry(int h, TagTarget target, LutXtoYCurve slot, int channel, int entry, double* value);
int TonixGetXToYTagCurveParams(int h, TagTarget target, LutXtoYCurve slot, int channel,
                               unsigned short* functionType, double* params);
int TonixGetXToYTagCurveParam(int h, TagTarget target, LutXtoYCurve slot, int channel, int param,
                              unsigned short* functionType, double* value);
int TonixSetLutXtoYTypeCurve(int h, TagTarget target, LutXtoYCurve slot, int channel, int count,
                             const double* values);
int TonixSetLutXtoYTypeParamCurve(int h, TagTarget target, LutXtoYCurve slot, int channel,
                                  unsigned short functionType, const double* params);
int TonixSetLutXtoYTypeMatrix(int h, TagTarget target, const double* matrix);
int TonixGetLutXtoYTypeMatrix(int h, TagTarget target, double* matrix);

}  // namespace tonix_api
