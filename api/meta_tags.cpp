// The metadata dictionary ('meta', dictType) by profile handle: names and values in UTF-8.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/registry.h"
#include "api/text_out.h"
#include "tags/dict.h"

namespace tonix_api {
namespace {

using Units = std::vector<icUInt16Number>;

// `text` as UTF-16 units into `units`; TONIX_ERR_VALUE when it is not valid UTF-8.
int ToUnits(const char* text, Units& units) {
  return icUtf8ToUnits(text, std::strlen(text), units) ? TONIX_OK : TONIX_ERR_VALUE;
}

std::string ToUtf8(const icDictText& text) { return text ? icUnitsToUtf8(text->data(), text->size()) : std::string(); }

// ---- Lookups shared by each getter and its size query ---------------------------------------
//
// A lookup `lookup(profile, text)` returns the getter's result code once the handle is resolved
// and, on TONIX_OK, stores in `text` the bytes the getter writes before its final 0 byte
// (TonixProfileText makes it a producer for the getters of text_out.h).

auto NameAt(int index) {
  return [index](CPxlProfile& profile, std::string& text) -> int {
    CPxlTagDict* dict = nullptr;
    if (int rc = TonixFindTagAs(profile, icSigMetadataTag, dict)) return rc;
    if (index < 0 || static_cast<size_t>(index) >= dict->m_Entries.size()) return TONIX_ERR_INDEX;
    text = ToUtf8(dict->m_Entries[static_cast<size_t>(index)].name);
    return TONIX_OK;
  };
}

// The value of the first entry named `name`; an absent value reads as "".
auto ValueOf(const char* name) {
  return [name](CPxlProfile& profile, std::string& text) -> int {
    CPxlTagDict* dict = nullptr;
    if (int rc = TonixFindTagAs(profile, icSigMetadataTag, dict)) return rc;
    Units units;
    if (int rc = ToUnits(name, units)) return rc;
    const CPxlDictEntry* entry = dict->Find(units);
    if (entry == nullptr) return TONIX_ERR_NO_TAG;
    text = ToUtf8(entry->value);
    return TONIX_OK;
  };
}

// ---- Edits ----------------------------------------------------------------------------------

int SetValue(CPxlProfile& profile, const char* name, const char* value) {
  CPxlTagDict* dict = nullptr;
  const int found = TonixFindTagAs(profile, icSigMetadataTag, dict);
  if (found == TONIX_ERR_TAG_TYPE) return found;
  Units nameUnits, valueUnits;
  if (int rc = ToUnits(name, nameUnits)) return rc;
  if (int rc = ToUnits(value, valueUnits)) return rc;
  if (nameUnits.empty()) return TONIX_ERR_VALUE;

  const CPxlDictEntry* named = dict != nullptr ? dict->Find(nameUnits) : nullptr;
  if (named != nullptr && named->value && *named->value == valueUnits) {
    return TONIX_OK;  // the value it has: nothing changes, and a shared body stays shared
  }
  // The edit is made on a copy, which replaces the tag's entries only once it is known to be
  // writable: a refused call changes nothing.
  std::unique_ptr<CPxlTagDict> edited(dict != nullptr ? new CPxlTagDict(*dict) : new CPxlTagDict);
  if (named == nullptr) {
    CPxlDictEntry added;
    added.name = std::move(nameUnits);
    added.value = std::move(valueUnits);
    edited->m_Entries.push_back(std::move(added));
  } else {
    CPxlDictEntry& entry = edited->m_Entries[static_cast<size_t>(named - dict->m_Entries.data())];
    entry.value = std::move(valueUnits);
    entry.displayValue = CPxlDictDisplay();  // it showed the old value
  }
  if (edited->WrittenSize() > static_cast<uint64_t>(INT_MAX)) return TONIX_ERR_VALUE;
  if (dict == nullptr) return TonixReplaceTag(profile, icSigMetadataTag, std::move(edited));
  CPxlTagDict* own = TonixEditTag<CPxlTagDict>(profile, icSigMetadataTag);
  own->m_Entries.swap(edited->m_Entries);
  return TONIX_OK;
}

int DeleteEntry(CPxlProfile& profile, const char* name) {
  CPxlTagDict* dict = nullptr;
  if (int rc = TonixFindTagAs(profile, icSigMetadataTag, dict)) return rc;
  Units units;
  if (int rc = ToUnits(name, units)) return rc;
  if (dict->Find(units) == nullptr) return TONIX_ERR_NO_TAG;
  // The entry is there, so the tag changes: from here on it is this signature's own.
  CPxlTagDict* own = TonixEditTag<CPxlTagDict>(profile, icSigMetadataTag);
  std::vector<CPxlDictEntry>& entries = own->m_Entries;
  const auto named = [&](const CPxlDictEntry& e) { return e.IsNamed(units); };
  entries.erase(std::remove_if(entries.begin(), entries.end(), named), entries.end());
  return TONIX_OK;
}

}  // namespace
}  // namespace tonix_api

extern "C" {

TONIX_API int TonixGetMetaCount(int h, int* count) {
  if (count == nullptr) return TONIX_ERR_FAILED;
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTagDict* dict = nullptr;
    if (int rc = tonix_api::TonixFindTagAs(profile, icSigMetadataTag, dict)) return rc;
    *count = static_cast<int>(dict->m_Entries.size());
    return TONIX_OK;
  });
}

TONIX_API int TonixGetMetaNameSize(int h, int index, int* bytes) {
  return tonix_api::TonixMeasureText(tonix_api::TonixProfileText(h, tonix_api::NameAt(index)), bytes);
}

TONIX_API int TonixGetMetaName(int h, int index, char* name, int size) {
  return tonix_api::TonixCopyText(tonix_api::TonixProfileText(h, tonix_api::NameAt(index)), name, size);
}

TONIX_API int TonixGetMetaValueSize(int h, const char* name, int* bytes) {
  if (name == nullptr) return TONIX_ERR_FAILED;
  return tonix_api::TonixMeasureText(tonix_api::TonixProfileText(h, tonix_api::ValueOf(name)), bytes);
}

TONIX_API int TonixGetMetaValue(int h, const char* name, char* value, int size) {
  if (name == nullptr) return TONIX_ERR_FAILED;
  return tonix_api::TonixCopyText(tonix_api::TonixProfileText(h, tonix_api::ValueOf(name)), value, size);
}

TONIX_API int TonixSetMetaValue(int h, const char* name, const char* value) {
  if (name == nullptr || value == nullptr) return TONIX_ERR_FAILED;
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) { return tonix_api::SetValue(profile, name, value); });
}

TONIX_API int TonixDeleteMetaEntry(int h, const char* name) {
  if (name == nullptr) return TONIX_ERR_FAILED;
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) { return tonix_api::DeleteEntry(profile, name); });
}

}  // extern "C"
