/* The summary reader used from C: this translation unit is compiled as C. */
#include <stddef.h>

#include "tonix.h"

int tonix_c_summary_tag_count(const char* path);

/* The number of tags of the profile at `path`, or -1 when it does not summarise. */
int tonix_c_summary_tag_count(const char* path) {
  TonixSummary* summary = NULL;
  TonixHeader header;
  uint32_t count = 0;
  if (TonixSummaryCreate(path, &summary) != TONIX_OK) return -1;
  header = TonixSummaryGetHeader(summary);
  if (header.magic != 0x61637370u || TonixSummaryGetTagInfo(summary, NULL, &count) != TONIX_OK) count = 0;
  TonixSummaryRelease(summary);
  return (int)count;
}
