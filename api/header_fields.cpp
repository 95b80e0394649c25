// Header fields and the tag directory, read and set by profile handle.
#include <iterator>

#include "api/registry.h"
#include "core/convert.h"

namespace tonix_api {
namespace {

// Getters with a required out-pointer check it before the handle.
template <class Out, class Body>
int GetField(int h, Out* out, Body&& body) {
  if (out == nullptr) return TONIX_ERR_FAILED;
  // The body only copies a header field into *out, so once the profile is found the getter reports
  // TONIX_OK.
  return WithProfile(h, [&](CPxlProfile& profile) {
    body(profile.m_Header, *out);
    return TONIX_OK;
  });
}

// Pairs a version number as callers pass it with the packed header value that TonixGetVersion
// decodes back to it.
struct VersionCode {
  double version;
  uint32_t field;
};
// Only these five versions can be set; TonixSetVersion rejects any other value with
// TONIX_ERR_VALUE and leaves the header unchanged.
constexpr VersionCode kVersions[] = {
    {2.0, 0x02000000}, {2.1, 0x02100000}, {2.2, 0x02200000}, {4.0, 0x04000000}, {4.2, 0x04200000},
};

// The directory entry at `index` into the outputs that are not null; TONIX_ERR_NO_TAG for an
// index outside the directory.
int TagInfoAt(int h, int index, int* sig, int* type, int* offset, int* size) {
  return WithProfile(h, [&](CPxlProfile& profile) {
    // The negative test runs first, and the || stops there, so an index such as -1 never reaches
    // the size_t cast, where it would become a huge unsigned value.
    if (index < 0 || static_cast<size_t>(index) >= profile.m_Tags.size()) return TONIX_ERR_NO_TAG;
    // std::next moves from the first entry to the one at `index`, so on a container without random
    // access the cost grows with the index.
    const PxlTagEntry& entry = *std::next(profile.m_Tags.begin(), index);
    if (sig != nullptr) *sig = static_cast<int>(entry.sig);
    // A directory entry with no tag object reports type 0 rather than failing.
    if (type != nullptr) *type = entry.tag != nullptr ? static_cast<int>(entry.tag->GetType()) : 0;
    if (offset != nullptr) *offset = static_cast<int>(entry.offset);
    if (size != nullptr) *size = static_cast<int>(entry.size);
    return TONIX_OK;
  });
}

}  // namespace
}  // namespace tonix_api

extern "C" {

// Header fields held as a plain 32-bit number, each with a setter and a getter.
#define TONIX_HEADER_INT_FIELDS(X) \
  X(CMMType, cmmId)                \
  X(ProfClass, deviceClass)        \
  X(ColorSpace, colorSpace)        \
  X(PCS, pcs)                      \
  X(Platform, platform)            \
  X(Manufacturer, manufacturer)    \
  X(Model, model)                  \
  X(RenderingIntent, renderingIntent) \
  X(Creator, creator)

// Each row yields a setter and a getter. The setter stores the caller's int as uint32_t, and the
// getter casts back, so the same 32 bits travel both ways; for example, -1 is stored as 0xFFFFFFFF
// and read back as -1.
#define TONIX_DEFINE_INT_FIELD(Name, field)                                            \
  TONIX_API int TonixSet##Name(int h, int value) {                                     \
    return tonix_api::WithProfile(h, [&](CPxlProfile& profile) {                       \
      profile.m_Header.field = static_cast<uint32_t>(value);                           \
      return TONIX_OK;                                                                 \
    });                                                                                \
  }                                                                                    \
  TONIX_API int TonixGet##Name(int h, int* value) {                                    \
    return tonix_api::GetField(h, value, [](const icProfileHeader& header, int& out) { \
      out = static_cast<int>(header.field);                                            \
    });                                                                                \
  }
// For example, the row X(PCS, pcs) defines TonixSetPCS and TonixGetPCS, which work on
// m_Header.pcs.
TONIX_HEADER_INT_FIELDS(TONIX_DEFINE_INT_FIELD)
#undef TONIX_DEFINE_INT_FIELD

TONIX_API int TonixGetSize(int h, int* size) {
  return tonix_api::GetField(h, size,
                             [](const icProfileHeader& header, int& out) { out = static_cast<int>(header.size); });
}

TONIX_API int TonixGetMagic(int h, int* sig) {
  return tonix_api::GetField(h, sig,
                             [](const icProfileHeader& header, int& out) { out = static_cast<int>(header.magic); });
}

TONIX_API int TonixSetVersion(int h, double version) {
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) {
    // The getter rounds through single precision, so a value matches a version when it
    // rounds to the same float: whatever the getter returned can be set again.
    for (const tonix_api::VersionCode& code : tonix_api::kVersions) {
      if (icNarrowToFloat(version) == static_cast<float>(code.version)) {
        profile.m_Header.version = code.field;
        return TONIX_OK;
      }
    }
    // No entry matched, so the header's version is left as it was.
    return TONIX_ERR_VALUE;
  });
}

TONIX_API int TonixGetVersion(int h, double* version) {
  return tonix_api::GetField(h, version, [](const icProfileHeader& header, double& out) {
    uint32_t v = header.version;
    // The top nibble is the tens digit, the next nibble is the units digit, and the next two
    // nibbles are tenths and hundredths. For example, 0x04200000 gives 0*10 + 4, then + 2/10, then
    // + 0/100, which is 4.2.
    double decoded = ((v >> 24) & 0xF) + (v >> 28) * 10.0;
    decoded += ((v >> 20) & 0xF) / 10.0;
    decoded += ((v >> 16) & 0xF) / 100.0;
    // The value is rounded to float on purpose, so that TonixSetVersion's float comparison accepts
    // exactly what this getter returns.
    out = static_cast<double>(static_cast<float>(decoded));
  });
}

TONIX_API int TonixSetDateTime(int h, icDateTimeNumber when) {
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) {
    // The six date and time members are copied one by one, because the caller's icDateTimeNumber
    // and the header's icDateTime are separate types.
    profile.m_Header.date = {when.year, when.month, when.day, when.hours, when.minutes, when.seconds};
    return TONIX_OK;
  });
}

TONIX_API int TonixGetDateTime(int h, icDateTimeNumber* when) {
  return tonix_api::GetField(h, when, [](const icProfileHeader& header, icDateTimeNumber& out) {
    const icDateTime& d = header.date;
    out = {d.year, d.month, d.day, d.hours, d.minutes, d.seconds};
  });
}

TONIX_API int TonixSetCurrentDateTime(int h) {
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) {
    profile.m_Header.date = icCurrentDateTime();
    return TONIX_OK;
  });
}

TONIX_API int TonixSetFlags(int h, bool embedded, bool dependent) {
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) {
    // The whole flags word is replaced, so any bit other than bits 0 and 1 is cleared. For
    // example, embedded=true and dependent=false store 1.
    profile.m_Header.flags = (embedded ? 1u : 0u) | (dependent ? 2u : 0u);
    return TONIX_OK;
  });
}

TONIX_API int TonixGetFlags(int h, bool* embedded, bool* dependent) {
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) {
    uint32_t flags = profile.m_Header.flags;
    // Either output may be null, and that flag is then skipped.
    if (embedded != nullptr) *embedded = (flags & 1u) != 0;
    if (dependent != nullptr) *dependent = (flags & 2u) != 0;
    return TONIX_OK;
  });
}

TONIX_API int TonixSetAttributes(int h, bool transparency, bool matte, bool negative, bool blackWhite) {
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) {
    uint64_t low = (transparency ? 1u : 0u) | (matte ? 2u : 0u) | (negative ? 4u : 0u) | (blackWhite ? 8u : 0u);
    // Only bits 0 to 3 are set from the arguments. Bits 4 to 31 are cleared and the upper 32 bits
    // are kept. For example, with attributes 0x1_0000_00F0 and matte only, the result is
    // 0x1_0000_0002.
    profile.m_Header.attributes = (profile.m_Header.attributes & 0xFFFFFFFF00000000ull) | low;
    return TONIX_OK;
  });
}

TONIX_API int TonixGetAttributes(int h, bool* transparency, bool* matte, bool* negative, bool* blackWhite) {
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) {
    uint64_t bits = profile.m_Header.attributes;
    bool* outs[4] = {transparency, matte, negative, blackWhite};
    for (int i = 0; i < 4; ++i) {
      // Bit i goes to outs[i], in the same order the setter packs them: transparency is bit 0 and
      // blackWhite is bit 3.
      if (outs[i] != nullptr) *outs[i] = ((bits >> i) & 1u) != 0;
    }
    return TONIX_OK;
  });
}

TONIX_API int TonixGetIlluminantXYZ(int h, double* x, double* y, double* z) {
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) {
    const icXYZNumber& white = profile.m_Header.illuminant;
    // icFtoD turns each stored component into a double; any null output is skipped.
    if (x != nullptr) *x = icFtoD(white.X);
    if (y != nullptr) *y = icFtoD(white.Y);
    if (z != nullptr) *z = icFtoD(white.Z);
    return TONIX_OK;
  });
}

TONIX_API int TonixGetProfileID(int h, unsigned char id[16]) {
  // A null buffer fails before the handle is looked up. Otherwise all 16 bytes of the profile ID
  // are copied.
  if (id == nullptr) return TONIX_ERR_FAILED;
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) {
    for (int i = 0; i < 16; ++i) id[i] = profile.m_Header.profileID.ID8[i];
    return TONIX_OK;
  });
}

// ---- Tag directory --------------------------------------------------------------------------

TONIX_API int TonixGetNumTag(int h, int* count) {
  if (count == nullptr) return TONIX_ERR_FAILED;
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) {
    *count = static_cast<int>(profile.m_Tags.size());
    return TONIX_OK;
  });
}

TONIX_API int TonixGetTagInfo(int h, int index, int* sig, int* type, int* offset, int* size) {
  // Every output is optional; pass null for any field that is not needed.
  return tonix_api::TagInfoAt(h, index, sig, type, offset, size);
}

TONIX_API int TonixGetTagTypeByTagIndex(int h, int index, int* type) {
  // This reads only the type from the same bounds-checked entry. A null `type` is not rejected;
  // the call just writes nothing.
  return tonix_api::TagInfoAt(h, index, nullptr, type, nullptr, nullptr);
}

TONIX_API int TonixGetTagTypeByTagSig(int h, int sig, int* type) {
  if (type == nullptr) return TONIX_ERR_FAILED;
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) {
    CPxlTag* tag = profile.FindTag(static_cast<icTagSignature>(sig));
    // An absent signature gives TONIX_ERR_NO_TAG, the same code an out-of-range index gives above.
    if (tag == nullptr) return TONIX_ERR_NO_TAG;
    *type = static_cast<int>(tag->GetType());
    return TONIX_OK;
  });
}

TONIX_API int TonixDeleteTag(int h, int sig) {
  return tonix_api::WithProfile(h, [&](CPxlProfile& profile) {
    // Nothing returned by DeleteTag is checked, so the call reports TONIX_OK whether or not the
    // signature was present.
    profile.DeleteTag(static_cast<icTagSignature>(sig));
    return TONIX_OK;
  });
}

}  // extern "C"
