// Description, copyright and 'dscm' texts by profile handle: textType and
// textDescriptionType as plain byte strings, multiLocalizedUnicodeType as UTF-8.
#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "api/registry.h"
#include "api/text_out.h"
#include "tags/multi_localized_unicode.h"
#include "tags/text.h"
#include "tags/text_description.h"

namespace tonix_api {
namespace {

// `text` as UTF-16 code units (without terminator). Text that is not valid UTF-8 is taken
// byte by byte: each byte one unit.
std::vector<icUInt16Number> Utf8ToUnits(const char* text) {
  const size_t length = std::strlen(text);
  std::vector<icUInt16Number> units;
  if (icUtf8ToUnits(text, length, units)) return units;
  units.resize(length);
  for (size_t i = 0; i < length; ++i) units[i] = static_cast<unsigned char>(text[i]);
  return units;
}

// ---- Lookups shared by each getter and its size query ---------------------------------------
//
// A lookup `lookup(profile, text)` returns the getter's result code once the handle is
// resolved and, on TONIX_OK, stores in `text` the bytes the getter writes before its final 0
// byte (TonixProfileText makes it a producer for the getters of text_out.h).

// The text of textType or the ASCII part of textDescriptionType under `sig`.
template <class Tag>
auto PlainText(icTagSignature sig) {
  return [sig](CPxlProfile& profile, std::string& text) -> int {
    Tag* tag = nullptr;
    if (int rc = TonixFindTagAs(profile, sig, tag)) return rc;
    text = tag->GetText();
    return TONIX_OK;
  };
}

// The multiLocalizedUnicodeType tag under `sig`, or null (none, or of another type).
CPxlTagMultiLocalizedUnicode* FindMluc(CPxlProfile& profile, icTagSignature sig) {
  return TonixFindTag<CPxlTagMultiLocalizedUnicode>(profile, sig);
}

// The first record with both codes.
auto MlucTextByLang(icTagSignature sig, icUInt16Number language, icUInt16Number country) {
  return [=](CPxlProfile& profile, std::string& text) -> int {
    CPxlTagMultiLocalizedUnicode* tag = FindMluc(profile, sig);
    const CPxlLocalizedUnicode* record = tag != nullptr ? tag->Find(language, country) : nullptr;
    if (record == nullptr) return TONIX_ERR_NO_TAG;
    text = record->GetUtf8();
    return TONIX_OK;
  };
}

// The record at `index` (0 = first); its codes go to the non-null code outputs.
auto MlucTextByIndex(icTagSignature sig, int index, icUInt16Number* language, icUInt16Number* country) {
  return [=](CPxlProfile& profile, std::string& text) -> int {
    CPxlTagMultiLocalizedUnicode* tag = FindMluc(profile, sig);
    if (tag == nullptr) return TONIX_ERR_NO_TAG;
    if (index < 0 || static_cast<size_t>(index) >= tag->m_Strings.size()) return TONIX_ERR_NO_TAG;
    const CPxlLocalizedUnicode& record = *std::next(tag->m_Strings.begin(), index);
    if (language != nullptr) *language = record.m_nLanguageCode;
    if (country != nullptr) *country = record.m_nCountryCode;
    text = record.GetUtf8();
    return TONIX_OK;
  };
}

// The getter: the lookup's text and a 0 byte into `buffer`; a null buffer receives nothing.
template <class Lookup>
int WriteText(int h, char* buffer, Lookup lookup) {
  return TonixWriteText(TonixProfileText(h, lookup), buffer);
}

// The size query: the bytes WriteText writes, 0 byte included.
template <class Lookup>
int MeasureText(int h, int* bytes, Lookup lookup) {
  return TonixMeasureText(TonixProfileText(h, lookup), bytes);
}

// ---- Setters and getters by signature ----------------------------------------------------

// Replaces the text of the tag of class `Tag` under `sig` (textType or the ASCII part of
// textDescriptionType); a tag of another class is replaced by a new one.
template <class Tag>
int SetPlainText(int h, icTagSignature sig, const char* text) {
  if (text == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    if (Tag* tag = TonixEditTag<Tag>(profile, sig)) {
      tag->SetText(text);
      return TONIX_OK;
    }
    std::unique_ptr<Tag> tag(new Tag);
    tag->SetText(text);
    return TonixReplaceTag(profile, sig, std::move(tag));
  });
}

template <class Tag>
int GetPlainText(int h, icTagSignature sig, char* buffer) {
  if (buffer == nullptr) return TONIX_ERR_FAILED;
  return WriteText(h, buffer, PlainText<Tag>(sig));
}

int TonixSetTextType(int h, icTagSignature sig, const char* text) { return SetPlainText<CPxlTagText>(h, sig, text); }
int TonixGetTextType(int h, icTagSignature sig, char* buffer) { return GetPlainText<CPxlTagText>(h, sig, buffer); }
int TonixGetTextTypeSize(int h, icTagSignature sig, int* bytes) {
  return MeasureText(h, bytes, PlainText<CPxlTagText>(sig));
}
int TonixSetTextDescType(int h, icTagSignature sig, const char* text) {
  return SetPlainText<CPxlTagTextDescription>(h, sig, text);
}
int TonixGetTextDescType(int h, icTagSignature sig, char* buffer) {
  return GetPlainText<CPxlTagTextDescription>(h, sig, buffer);
}
int TonixGetTextDescTypeSize(int h, icTagSignature sig, int* bytes) {
  return MeasureText(h, bytes, PlainText<CPxlTagTextDescription>(sig));
}

// Sets the text for the language and country, replacing the record's text or appending a
// record; a tag of another type under `sig` is replaced by a multiLocalizedUnicodeType tag.
int TonixSetMultiLocalizedUnicodeType(int h, icTagSignature sig, icUInt16Number language, icUInt16Number country,
                                      const char* text) {
  if (text == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    std::vector<icUInt16Number> units = Utf8ToUnits(text);
    std::unique_ptr<CPxlTagMultiLocalizedUnicode> fresh;
    auto* tag = TonixEditTag<CPxlTagMultiLocalizedUnicode>(profile, sig);
    if (tag == nullptr) {
      fresh.reset(new CPxlTagMultiLocalizedUnicode);
      tag = fresh.get();
    }
    if (CPxlLocalizedUnicode* record = tag->Find(language, country)) {
      record->SetUnits(units.data(), units.size());
    } else {
      CPxlLocalizedUnicode added;
      added.SetUnits(units.data(), units.size());
      added.m_nLanguageCode = language;
      added.m_nCountryCode = country;
      tag->m_Strings.push_back(std::move(added));
    }
    return fresh ? TonixReplaceTag(profile, sig, std::move(fresh)) : TONIX_OK;
  });
}

int TonixGetMultiLocalizedUnicodeTypeByLang(int h, icTagSignature sig, icUInt16Number language, icUInt16Number country,
                                            char* buffer) {
  if (buffer == nullptr) return TONIX_ERR_FAILED;
  return WriteText(h, buffer, MlucTextByLang(sig, language, country));
}
int TonixGetMultiLocalizedUnicodeTypeSizeByLang(int h, icTagSignature sig, icUInt16Number language,
                                                icUInt16Number country, int* bytes) {
  return MeasureText(h, bytes, MlucTextByLang(sig, language, country));
}

// Every output is optional.
int TonixGetMultiLocalizedUnicodeTypeByIndex(int h, icTagSignature sig, int index, icUInt16Number* language,
                                             icUInt16Number* country, char* buffer) {
  return WriteText(h, buffer, MlucTextByIndex(sig, index, language, country));
}
int TonixGetMultiLocalizedUnicodeTypeSizeByIndex(int h, icTagSignature sig, int index, int* bytes) {
  return MeasureText(h, bytes, MlucTextByIndex(sig, index, nullptr, nullptr));
}

int TonixGetNumTextInMultiLocalizedUnicodeType(int h, icTagSignature sig, int* count) {
  if (count == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTagMultiLocalizedUnicode* tag = FindMluc(profile, sig);
    if (tag == nullptr) return TONIX_ERR_NO_TAG;
    *count = static_cast<int>(tag->m_Strings.size());
    return TONIX_OK;
  });
}

// Removes the first record with both codes, if any; the tag stays even when left empty.
int TonixDeleteMultiLocalizedUnicodeType(int h, icTagSignature sig, icUInt16Number language, icUInt16Number country) {
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTagMultiLocalizedUnicode* tag = FindMluc(profile, sig);
    if (tag == nullptr) return TONIX_ERR_NO_TAG;
    auto matches = [&](const CPxlLocalizedUnicode& record) {
      return record.m_nLanguageCode == language && record.m_nCountryCode == country;
    };
    auto found = std::find_if(tag->m_Strings.begin(), tag->m_Strings.end(), matches);
    if (found == tag->m_Strings.end()) return TONIX_OK;
    // The record is there, so the tag changes: from here on it is this signature's own.
    const auto position = std::distance(tag->m_Strings.begin(), found);
    tag = TonixEditTag<CPxlTagMultiLocalizedUnicode>(profile, sig);
    tag->m_Strings.erase(std::next(tag->m_Strings.begin(), position));
    return TONIX_OK;
  });
}

}  // namespace
}  // namespace tonix_api

extern "C" {

// Version 2 texts: the tag word of the exported names, the tag, and the internal functions'
// word (TextType: textType; TextDescType: the ASCII part of textDescriptionType).
#define TONIX_V2_TEXTS(X)              \
  X(CPRT, icSigCopyrightTag, TextType) \
  X(DESC, icSigProfileDescriptionTag, TextDescType)

#define TONIX_DEFINE_V2_TEXT(Word, sig, Type)                                                                      \
  TONIX_API int TonixV2Set##Word##tag(int h, const char* text) { return tonix_api::TonixSet##Type(h, sig, text); } \
  TONIX_API int TonixV2Get##Word##tag(int h, char* buffer) { return tonix_api::TonixGet##Type(h, sig, buffer); }   \
  TONIX_API int TonixV2Get##Word##tagSize(int h, int* bytes) { return tonix_api::TonixGet##Type##Size(h, sig, bytes); }
TONIX_V2_TEXTS(TONIX_DEFINE_V2_TEXT)
#undef TONIX_DEFINE_V2_TEXT

// Localised texts: the prefix of the exported names (V4 or none), the tag word, the tag.
#define TONIX_MLUC_TEXTS(X)               \
  X(V4, DESC, icSigProfileDescriptionTag) \
  X(V4, CPRT, icSigCopyrightTag)          \
  X(, DSCM, icSigMetaDescriptionTag)

#define TONIX_DEFINE_MLUC_TEXT(Prefix, Word, sig)                                                             \
  TONIX_API int Tonix##Prefix##Set##Word##tag(int h, uint16_t language, uint16_t country, const char* text) { \
    return tonix_api::TonixSetMultiLocalizedUnicodeType(h, sig, language, country, text);                     \
  }                                                                                                           \
  TONIX_API int Tonix##Prefix##Get##Word##tagByIndex(int h, int index, uint16_t* language, uint16_t* country, \
                                                     char* buffer) {                                          \
    return tonix_api::TonixGetMultiLocalizedUnicodeTypeByIndex(h, sig, index, language, country, buffer);     \
  }                                                                                                           \
  TONIX_API int Tonix##Prefix##Get##Word##tagSizeByIndex(int h, int index, int* bytes) {                      \
    return tonix_api::TonixGetMultiLocalizedUnicodeTypeSizeByIndex(h, sig, index, bytes);                     \
  }                                                                                                           \
  TONIX_API int Tonix##Prefix##GetNum##Word##tag(int h, int* count) {                                         \
    return tonix_api::TonixGetNumTextInMultiLocalizedUnicodeType(h, sig, count);                              \
  }
TONIX_MLUC_TEXTS(TONIX_DEFINE_MLUC_TEXT)
#undef TONIX_DEFINE_MLUC_TEXT

// The version 4 description and copyright are also read by language and deleted.
#define TONIX_V4_TEXTS(X)             \
  X(DESC, icSigProfileDescriptionTag) \
  X(CPRT, icSigCopyrightTag)

#define TONIX_DEFINE_V4_TEXT(Word, sig)                                                                   \
  TONIX_API int TonixV4Get##Word##tagByLang(int h, uint16_t language, uint16_t country, char* buffer) {   \
    return tonix_api::TonixGetMultiLocalizedUnicodeTypeByLang(h, sig, language, country, buffer);         \
  }                                                                                                       \
  TONIX_API int TonixV4Get##Word##tagSizeByLang(int h, uint16_t language, uint16_t country, int* bytes) { \
    return tonix_api::TonixGetMultiLocalizedUnicodeTypeSizeByLang(h, sig, language, country, bytes);      \
  }                                                                                                       \
  TONIX_API int TonixV4Delete##Word##tag(int h, uint16_t language, uint16_t country) {                    \
    return tonix_api::TonixDeleteMultiLocalizedUnicodeType(h, sig, language, country);                    \
  }
TONIX_V4_TEXTS(TONIX_DEFINE_V4_TEXT)
#undef TONIX_DEFINE_V4_TEXT

}  // extern "C"
