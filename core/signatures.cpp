/*
 * Builds the type and tag-signature tables from the header's X-macro lists, one row per entry in
 * list order, and answers lookups by linear scan. Each finder returns a pointer into a static
 * table, or null when no row matches.
 */
#include "core/signatures.h"

namespace {

const icTagTypeInfo kTagTypes[] = {
#define TONIX_TYPE_ROW(id, a, b, c, d, name) {icSig##id##Type, name},
    TONIX_TAG_TYPES(TONIX_TYPE_ROW)
#undef TONIX_TYPE_ROW
};

const icTagSigInfo kTagSigs[] = {
#define TONIX_TAG_ROW(id, a, b, c, d, name, v2, v4, role) {icSig##id##Tag, name, v2, v4, icColorSpaceRole::role},
    TONIX_TAG_SIGNATURES(TONIX_TAG_ROW)
#undef TONIX_TAG_ROW
};

}  // namespace

const icTagTypeInfo* icFindTagType(icTagTypeSignature type) {
  for (const icTagTypeInfo& row : kTagTypes) {
    if (row.sig == type) return &row;
  }
  return nullptr;
}

const icTagSigInfo* icFindTagSig(icTagSignature sig) {
  for (const icTagSigInfo& row : kTagSigs) {
    if (row.sig == sig) return &row;
  }
  return nullptr;
}

const icTagSigInfo* icTagSigRows::begin() const { return kTagSigs; }
const icTagSigInfo* icTagSigRows::end() const { return kTagSigs + sizeof(kTagSigs) / sizeof(kTagSigs[0]); }

bool icTypeInSet(icTagTypeSet set, icTagTypeSignature type) {
  for (int id = 0; id < kTagTypeCount; ++id) {
    // Index id equals kTagType<id> because the enum and kTagTypes expand the same list in the same
    // order; a type absent from the list gives false whatever bits set holds.
    if (kTagTypes[id].sig == type) return (set & icTypeBit(static_cast<icTagTypeId>(id))) != 0;
  }
  return false;
}

const char* icElemTypeName(icElemTypeSignature type) {
#define TONIX_ELEM_NAME(id, a, b, c, d, name) \
  if (type == icSig##id##ElemType) return name;
  TONIX_ELEM_TYPES(TONIX_ELEM_NAME)
#undef TONIX_ELEM_NAME
  return nullptr;
}
