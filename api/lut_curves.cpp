// The A, M and B curves and the 3x4 matrix of the lookup-table tags.
#include "api/lut_internal.h"

int TonixGetXToYTagCurveInfo(int h, icTagSignature sig, LutXtoYCurve slot, int channel, int* count, icTagTypeSignature* type) {
  (void)h;
  (void)sig;
  (void)slot;
  (void)channel;
  (void)count;
  (void)type;
  return TONIX_ERR_FAILED;
}

int TonixGetXToYTagCurveGamma(int h, icTagSignature sig, LutXtoYCurve slot, int channel, double* gamma) {
  (void)h;
  (void)sig;
  (void)slot;
  (void)channel;
  (void)gamma;
  return TONIX_ERR_FAILED;
}

int TonixGetXToYTagCurveEntries(int h, icTagSignature sig, LutXtoYCurve slot, int channel, double* values) {
  (void)h;
  (void)sig;
  (void)slot;
  (void)channel;
  (void)values;
  return TONIX_ERR_FAILED;
}

int TonixGetXToYTagCurveEntry(int h, icTagSignature sig, LutXtoYCurve slot, int channel, int entry, double* value) {
  (void)h;
  (void)sig;
  (void)slot;
  (void)channel;
  (void)entry;
  (void)value;
  return TONIX_ERR_FAILED;
}

int TonixGetXToYTagCurveParams(int h, icTagSignature sig, LutXtoYCurve slot, int channel, unsigned short* functionType, double* params) {
  (void)h;
  (void)sig;
  (void)slot;
  (void)channel;
  (void)functionType;
  (void)params;
  return TONIX_ERR_FAILED;
}

int TonixGetXToYTagCurveParam(int h, icTagSignature sig, LutXtoYCurve slot, int channel, int param, unsigned short* functionType, double* value) {
  (void)h;
  (void)sig;
  (void)slot;
  (void)channel;
  (void)param;
  (void)functionType;
  (void)value;
  return TONIX_ERR_FAILED;
}

int TonixSetLutXtoYTypeCurve(int h, icTagSignature sig, LutXtoYCurve slot, int channel, int count, const double* values) {
  (void)h;
  (void)sig;
  (void)slot;
  (void)channel;
  (void)count;
  (void)values;
  return TONIX_ERR_FAILED;
}

int TonixSetLutXtoYTypeParamCurve(int h, icTagSignature sig, LutXtoYCurve slot, int channel, unsigned short functionType, const double* params) {
  (void)h;
  (void)sig;
  (void)slot;
  (void)channel;
  (void)functionType;
  (void)params;
  return TONIX_ERR_FAILED;
}

int TonixSetLutXtoYTypeMatrix(int h, icTagSignature sig, const double* matrix) {
  (void)h;
  (void)sig;
  (void)matrix;
  return TONIX_ERR_FAILED;
}

int TonixGetLutXtoYTypeMatrix(int h, icTagSignature sig, double* matrix) {
  (void)h;
  (void)sig;
  (void)matrix;
  return TONIX_ERR_FAILED;
}
