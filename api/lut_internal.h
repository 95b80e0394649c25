// The internal functions behind the lookup-table accessors: each takes the profile handle and
// the tag signature that its exported function fixes, and returns a TonixError code.
#pragma once

#include "api/lut_families.h"
#include "api/registry.h"
#include "tags/mbb.h"

// The lookup-table tag (any of the four types) under `sig`, or null when there is none or
// the tag is of another type.
inline CPxlMBB* TonixFindLutTag(CPxlProfile& profile, icTagSignature sig) {
  CPxlTag* found = profile.FindTag(sig);
  return found != nullptr && found->IsMBBType() ? dynamic_cast<CPxlMBB*>(found) : nullptr;
}

// The same tag made the signature's own for an edit in place (other signatures that share it
// keep reading what they read). Ask for it only once the edit is sure to happen.
inline CPxlMBB* TonixEditLutTag(CPxlProfile& profile, icTagSignature sig) {
  if (TonixFindLutTag(profile, sig) == nullptr) return nullptr;
  return dynamic_cast<CPxlMBB*>(profile.FindTagToEdit(sig));
}

// Creation, information, CLUT entries, lut8/lut16 channel tables and matrix.
int TonixSetLutTagBasic(int h, icTagSignature sig, int inputs, const int* gridPoints, int outputs,
                        icTagTypeSignature type, int precision);
int TonixGetLutTagInfo(int h, icTagSignature sig, int* inputs, int* gridPoints, int* totalGridPoints, int* outputs,
                       icTagTypeSignature* type);
int TonixSetLutTagCLUTEntriesInLutType(int h, icTagSignature sig, icColorSpaceSignature space, double* values);
int TonixSetLutTagCLUTEntryInLutType(int h, icTagSignature sig, icColorSpaceSignature space, int entry,
                                     double* values);
int TonixGetLutTagCLUTEntriesInLutType(int h, icTagSignature sig, TonixLutSpace from, icColorSpaceSignature* space,
                                       double* values);
int TonixGetLutTagCLUTEntryInLutType(int h, icTagSignature sig, TonixLutSpace from, int entry,
                                     icColorSpaceSignature* space, double* values);
int TonixSetLutTagInputChannelInLutType(int h, icTagSignature sig, int channel, int count, double* values);
int TonixSetLutTagOutputChannelInLutType(int h, icTagSignature sig, int channel, int count, double* values);
int TonixGetLutTagNumInputChannelEntriesInLutType(int h, icTagSignature sig, int channel, int* count);
int TonixGetLutTagNumOutputChannelEntriesInLutType(int h, icTagSignature sig, int channel, int* count);
int TonixGetLutTagInputChannelEntriesInLutType(int h, icTagSignature sig, int channel, double* values);
int TonixGetLutTagOutputChannelEntriesInLutType(int h, icTagSignature sig, int channel, double* values);
int TonixGetLutTagInputChannelEntryInLutType(int h, icTagSignature sig, int channel, int entry, double* value);
int TonixGetLutTagOutputChannelEntryInLutType(int h, icTagSignature sig, int channel, int entry, double* value);
int TonixSetLutTagMatrixInLutType(int h, icTagSignature sig, const double* matrix);
int TonixGetLutTagMatrixInLutType(int h, icTagSignature sig, double* matrix);

// A, M and B curves and the 3x4 matrix.
int TonixGetXToYTagCurveInfo(int h, icTagSignature sig, LutXtoYCurve slot, int channel, int* count,
                             icTagTypeSignature* type);
int TonixGetXToYTagCurveGamma(int h, icTagSignature sig, LutXtoYCurve slot, int channel, double* gamma);
int TonixGetXToYTagCurveEntries(int h, icTagSignature sig, LutXtoYCurve slot, int channel, double* values);
int TonixGetXToYTagCurveEntry(int h, icTagSignature sig, LutXtoYCurve slot, int channel, int entry, double* value);
int TonixGetXToYTagCurveParams(int h, icTagSignature sig, LutXtoYCurve slot, int channel,
                               unsigned short* functionType, double* params);
int TonixGetXToYTagCurveParam(int h, icTagSignature sig, LutXtoYCurve slot, int channel, int param,
                              unsigned short* functionType, double* value);
int TonixSetLutXtoYTypeCurve(int h, icTagSignature sig, LutXtoYCurve slot, int channel, int count,
                             const double* values);
int TonixSetLutXtoYTypeParamCurve(int h, icTagSignature sig, LutXtoYCurve slot, int channel,
                                  unsigned short functionType, const double* params);
int TonixSetLutXtoYTypeMatrix(int h, icTagSignature sig, const double* matrix);
int TonixGetLutXtoYTypeMatrix(int h, icTagSignature sig, double* matrix);
