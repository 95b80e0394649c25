// The getters of a profile summary and its release. They only read the summary.
#include <cstring>

#include "summary/summary.h"

namespace {

using tonix_summary::DescMluc;

// Language, country and UTF-8 text of record `index` through the pointers given.
int GetMlucRecordData(const DescMluc& records, uint32_t index, uint16_t* language, uint16_t* country, char* text,
                      uint32_t* size) {
  // An index at or past the record count fails before any pointer is written.
  if (index >= records.size()) return TONIX_ERR_INDEX;
  const tonix_summary::MlucRecord& record = records.records[index];
  if (language != nullptr) *language = record.language;
  if (country != nullptr) *country = record.country;
  // With `size` null only the language and country are returned.
  if (size == nullptr) return TONIX_OK;
  // The stored text is followed by a 0 byte, which is copied too: a 5-byte text needs 6.
  const uint64_t needed = uint64_t(record.textSize) + 1;
  // A null `text` is a size query: `*size` receives the bytes needed, the 0 byte included.
  if (text == nullptr) {
    *size = static_cast<uint32_t>(needed);  // texts are far below 4 GiB
    return TONIX_OK;
  }
  if (*size < needed) return TONIX_ERR_SMALL_BUFFER;
  std::memcpy(text, records.Text(record), needed);
  return TONIX_OK;
}

}  // namespace

extern "C" {

// Deleting null does nothing, so a null summary is accepted.
TONIX_API void TonixSummaryRelease(TonixSummary* summary) { delete summary; }

TONIX_API TonixHeader TonixSummaryGetHeader(const TonixSummary* summary) {
  // A null summary gives an all-zero header.
  if (summary == nullptr) return TonixHeader{};
  return summary->header;
}

TONIX_API int TonixSummaryGetTagInfo(const TonixSummary* summary, TonixTagInfo* tags, uint32_t* count) {
  if (summary == nullptr) return TONIX_ERR_FAILED;
  const size_t have = summary->tags.size();
  // Two-call use: a null `tags` only reports the tag count, then a buffer of that many entries is
  // filled.
  if (tags == nullptr) {
    if (count != nullptr) *count = static_cast<uint32_t>(have);
    return TONIX_OK;
  }
  if (count == nullptr) return TONIX_ERR_FAILED;
  if (*count < have) return TONIX_ERR_SMALL_BUFFER;
  if (have != 0) std::memcpy(tags, summary->tags.data(), have * sizeof(TonixTagInfo));
  return TONIX_OK;
}

TONIX_API const char* TonixSummaryGetV2Desc(const TonixSummary* summary) {
  // The pointer stays valid until the summary is released; any description type other than 'desc'
  // gives null.
  if (summary == nullptr || summary->descType != tonix_summary::kSigDesc) return nullptr;
  return summary->v2Text.c_str();
}

TONIX_API uint32_t TonixSummaryGetV4DescNum(const TonixSummary* summary) {
  // Zero also when an 'mluc' description holds no records.
  if (summary == nullptr || summary->descType != tonix_summary::kSigMluc) return 0;
  return static_cast<uint32_t>(summary->v4Desc.size());
}

TONIX_API int TonixSummaryGetV4DescByIndex(const TonixSummary* summary, uint32_t index, uint16_t* language,
                                           uint16_t* country, char* text, uint32_t* size) {
  if (summary == nullptr || summary->descType != tonix_summary::kSigMluc) return TONIX_ERR_FAILED;
  return GetMlucRecordData(summary->v4Desc, index, language, country, text, size);
}

TONIX_API uint32_t TonixSummaryGetDscmNum(const TonixSummary* summary) {
  // Unlike the description getters, these do not depend on `descType`.
  if (summary == nullptr) return 0;
  return static_cast<uint32_t>(summary->dscmRecords.size());
}

TONIX_API int TonixSummaryGetDscmByIndex(const TonixSummary* summary, uint32_t index, uint16_t* language,
                                         uint16_t* country, char* text, uint32_t* size) {
  if (summary == nullptr) return TONIX_ERR_FAILED;
  return GetMlucRecordData(summary->dscmRecords, index, language, country, text, size);
}

}  // extern "C"
