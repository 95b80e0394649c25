// Each side's work on one profile, shared by the benchmarks that set Tonix beside Little CMS.
// Every function gives false on any failure.
#ifndef TONIX_BENCH_WORK_H
#define TONIX_BENCH_WORK_H

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <cstring>

#include "bench_support.h"
#include "tonix.h"

namespace tonix_bench {

// Opens the image in memory and closes it again.
inline bool TonixParse(Image& image) {
  int h = 0;
  const bool ok = TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &h) == TONIX_OK;
  TonixClose(h);
  return ok;
}

// cmsReadTag gives null for a tag of a type it does not know; that is no failure.
inline void LcmsReadEveryTag(cmsHPROFILE profile) {
  const cmsInt32Number count = cmsGetTagCount(profile);
  for (cmsInt32Number i = 0; i < count; ++i) {
    benchmark::DoNotOptimize(cmsReadTag(profile, cmsGetTagSignature(profile, static_cast<cmsUInt32Number>(i))));
  }
}

// Opens the image in memory, reads every tag, as a caller that edits a profile would, and
// closes it again.
inline bool LcmsParse(Image& image) {
  cmsHPROFILE profile = cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(image.size()));
  if (profile == nullptr) return false;
  LcmsReadEveryTag(profile);
  cmsCloseProfile(profile);
  return true;
}

// LcmsParse with the profile serialised into `out` before it closes: the size query, then the
// write (`out` grows as needed and is kept by the caller, so its allocation is paid once).
inline bool LcmsReserialise(Image& image, Image& out) {
  cmsHPROFILE profile = cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(image.size()));
  if (profile == nullptr) return false;
  LcmsReadEveryTag(profile);
  cmsUInt32Number size = 0;
  bool ok = cmsSaveProfileToMem(profile, nullptr, &size) && size > 0;
  if (ok && out.size() < size) out.resize(size);
  ok = ok && cmsSaveProfileToMem(profile, out.data(), &size);
  cmsCloseProfile(profile);
  return ok;
}

// Reads the description of the file at `path` the way a caller listing profiles would: the
// version 2 text, or the first localized record copied out.
inline bool TonixDescription(const char* path, char* text, uint32_t capacity) {
  TonixSummary* summary = nullptr;
  if (TonixSummaryCreate(path, &summary) != TONIX_OK) return false;
  bool ok = true;
  if (const char* v2 = TonixSummaryGetV2Desc(summary)) {
    const size_t n = strnlen(v2, capacity - 1);
    std::memcpy(text, v2, n);
    text[n] = '\0';
  } else {
    uint32_t size = capacity;
    ok = TonixSummaryGetV4DescByIndex(summary, 0, nullptr, nullptr, text, &size) == TONIX_OK;
  }
  TonixSummaryRelease(summary);
  return ok;
}

inline bool LcmsDescription(const char* path, char* text, uint32_t capacity) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path, "r");
  if (profile == nullptr) return false;
  const cmsUInt32Number n = cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, capacity);
  cmsCloseProfile(profile);
  return n > 0;
}

}  // namespace tonix_bench

#endif  // TONIX_BENCH_WORK_H
