// Creation, information, CLUT entries, channel tables and matrix of the lookup-table tags.
#include "api/lut_internal.h"

int TonixSetLutTagBasic(int h, icTagSignature sig, int inputs, const int* gridPoints, int outputs, icTagTypeSignature type, int precision) {
  (void)h;
  (void)sig;
  (void)inputs;
  (void)gridPoints;
  (void)outputs;
  (void)type;
  (void)precision;
  return TONIX_ERR_FAILED;
}

int TonixGetLutTagInfo(int h, icTagSignature sig, int* inputs, int* gridPoints, int* totalGridPoints, int* outputs, icTagTypeSignature* type) {
  (void)h;
  (void)sig;
  (void)inputs;
  (void)gridPoints;
  (void)totalGridPoints;
  (void)outputs;
  (void)type;
  return TONIX_ERR_FAILED;
}

int TonixSetLutTagCLUTEntriesInLutType(int h, icTagSignature sig, icColorSpaceSignature space, double* values) {
  (void)h;
  (void)sig;
  (void)space;
  (void)values;
  return TONIX_ERR_FAILED;
}

int TonixSetLutTagCLUTEntryInLutType(int h, icTagSignature sig, icColorSpaceSignature space, int entry, double* values) {
  (void)h;
  (void)sig;
  (void)space;
  (void)entry;
  (void)values;
  return TONIX_ERR_FAILED;
}

int TonixGetLutTagCLUTEntriesInLutType(int h, icTagSignature sig, TonixLutSpace from, icColorSpaceSignature* space, double* values) {
  (void)h;
  (void)sig;
  (void)from;
  (void)space;
  (void)values;
  return TONIX_ERR_FAILED;
}

int TonixGetLutTagCLUTEntryInLutType(int h, icTagSignature sig, TonixLutSpace from, int entry, icColorSpaceSignature* space, double* values) {
  (void)h;
  (void)sig;
  (void)from;
  (void)entry;
  (void)space;
  (void)values;
  return TONIX_ERR_FAILED;
}

int TonixSetLutTagInputChannelInLutType(int h, icTagSignature sig, int channel, int count, double* values) {
  (void)h;
  (void)sig;
  (void)channel;
  (void)count;
  (void)values;
  return TONIX_ERR_FAILED;
}

int TonixSetLutTagOutputChannelInLutType(int h, icTagSignature sig, int channel, int count, double* values) {
  (void)h;
  (void)sig;
  (void)channel;
  (void)count;
  (void)values;
  return TONIX_ERR_FAILED;
}

int TonixGetLutTagNumInputChannelEntriesInLutType(int h, icTagSignature sig, int channel, int* count) {
  (void)h;
  (void)sig;
  (void)channel;
  (void)count;
  return TONIX_ERR_FAILED;
}

int TonixGetLutTagNumOutputChannelEntriesInLutType(int h, icTagSignature sig, int channel, int* count) {
  (void)h;
  (void)sig;
  (void)channel;
  (void)count;
  return TONIX_ERR_FAILED;
}

int TonixGetLutTagInputChannelEntriesInLutType(int h, icTagSignature sig, int channel, double* values) {
  (void)h;
  (void)sig;
  (void)channel;
  (void)values;
  return TONIX_ERR_FAILED;
}

int TonixGetLutTagOutputChannelEntriesInLutType(int h, icTagSignature sig, int channel, double* values) {
  (void)h;
  (void)sig;
  (void)channel;
  (void)values;
  return TONIX_ERR_FAILED;
}

int TonixGetLutTagInputChannelEntryInLutType(int h, icTagSignature sig, int channel, int entry, double* value) {
  (void)h;
  (void)sig;
  (void)channel;
  (void)entry;
  (void)value;
  return TONIX_ERR_FAILED;
}

int TonixGetLutTagOutputChannelEntryInLutType(int h, icTagSignature sig, int channel, int entry, double* value) {
  (void)h;
  (void)sig;
  (void)channel;
  (void)entry;
  (void)value;
  return TONIX_ERR_FAILED;
}

int TonixSetLutTagMatrixInLutType(int h, icTagSignature sig, const double* matrix) {
  (void)h;
  (void)sig;
  (void)matrix;
  return TONIX_ERR_FAILED;
}

int TonixGetLutTagMatrixInLutType(int h, icTagSignature sig, double* matrix) {
  (void)h;
  (void)sig;
  (void)matrix;
  return TONIX_ERR_FAILED;
}
