#include "check/profile_check.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "core/convert.h"
#include "core/profile_id.h"
#include "core/signatures.h"
#include "core/validate.h"
#include "tags/num_array.h"
#include "tags/tag_report.h"
#include "tags/xyz.h"

namespace {


struct ClassRow {
  icProfileClassSignature sig;
  const char* name;
};
constexpr ClassRow kClasses[] = {{icSigInputClass, "input"},        {icSigDisplayClass, "display"},
                                 {icSigOutputClass, "output"},      {icSigLinkClass, "device link"},
                                 {icSigColorSpaceClass, "colour space"}, {icSigAbstractClass, "abstract"},
                                 {icSigNamedColorClass, "named colour"}};

// The name of a profile class, or null for a signature that is not one.
const char* ClassName(icProfileClassSignature sig) {
  for (const ClassRow& row : kClasses) {
    if (row.sig == sig) return row.name;
  }
  return nullptr;
}

const char* const kIntentNames[] = {"perceptual", "media-relative colorimetric", "saturation",
                                    "ICC-absolute colorimetric"};

bool IsPcs(icColorSpaceSignature space) { return space == icSigXYZData || space == icSigLabData; }

// True for the colour spaces of two to fifteen unnamed colorants ('2CLR' to 'FCLR').
bool IsColorantSpace(icColorSpaceSignature space) { return (space & 0xFFFFFFu) == 0x434C52u; }

int Major(icUInt32Number version) { return static_cast<int>(version >> 24); }
int Minor(icUInt32Number version) { return static_cast<int>((version >> 20) & 0xF); }

std::string VersionText(icUInt32Number version) {
  return std::to_string(Major(version)) + "." + std::to_string(Minor(version)) + "." +
         std::to_string((version >> 16) & 0xF);
}

std::string Hex(uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

// The D50 white of the PCS.
constexpr double kD50[3] = {0.9642, 1.0, 0.8249};
// How far a header illuminant may be from D50, in units of the s15Fixed16 encoding: the
// values D50 rounds to either way, and no further.
constexpr double kIlluminantUnits = 1.5;
// How far a sum or product of encoded XYZ values may be from the white it should give: the
// rounding of each value the result is made of, with a little room.
constexpr double kXyzTolerance = 4.0 / 65536.0;
// How far the chromaticity of a media white may be from D50's before the white is taken for
// one of another illuminant (paper whites measured under D50 stay well within it).
constexpr double kChromaticityTolerance = 0.01;

struct Xyz {
  double v[3];
};

Xyz ToXyz(const icXYZNumber& n) { return Xyz{{icFtoD(n.X), icFtoD(n.Y), icFtoD(n.Z)}}; }

// A value to five decimals, enough to show the differences the checks report.
std::string Short(double value) { return icNumberText(std::round(value * 1e5) / 1e5); }

std::string XyzText(const Xyz& xyz) {
  return "X " + Short(xyz.v[0]) + ", Y " + Short(xyz.v[1]) + ", Z " + Short(xyz.v[2]);
}

bool Near(const Xyz& a, const Xyz& b, double tolerance) {
  for (int i = 0; i < 3; ++i) {
    if (!(std::fabs(a.v[i] - b.v[i]) <= tolerance)) return false;
  }
  return true;
}

// The chromaticity x, y; false for a colour whose X + Y + Z is not positive.
bool Chromaticity(const Xyz& xyz, double& x, double& y) {
  const double sum = xyz.v[0] + xyz.v[1] + xyz.v[2];
  if (!(sum > 0)) return false;
  x = xyz.v[0] / sum;
  y = xyz.v[1] / sum;
  return true;
}

// ---- The bytes: header ----------------------------------------------------------------------

// Checks the header of an image of at least a header's length; false when the image is not
// a profile at all (nothing after the magic is worth checking then).
bool CheckHeader(const unsigned char* d, size_t length, icReport& out) {
  const icHeaderLayout& h = icLayoutAt<icHeaderLayout>(d);
  const icSignature magic = icLoad32(h.magic);
  if (magic != icMagicNumber) {
    icAddFinding(out, icSeverity::kError, icPlace::kHeader, "the magic is " + icSigText(magic) + ", not 'acsp': not a profile");
    return false;
  }
  const uint32_t size = icLoad32(h.size);
  if (size != length) {
    icAddFinding(out, icSeverity::kError, icPlace::kHeader,
                 "the size field says " + std::to_string(size) + " bytes, the image has " + std::to_string(length));
  }

  const icUInt32Number version = icLoad32(h.version);
  const int major = Major(version);
  if (major != 2 && major != 4) {
    icAddFinding(out, icSeverity::kError, icPlace::kHeader,
                 "version " + VersionText(version) + " is not a version of the format (2.0 to 2.4, 4.0 to 4.4)");
  } else if (Minor(version) > 4) {
    icAddFinding(out, icSeverity::kWarning, icPlace::kHeader,
                 "version " + VersionText(version) + " is newer than the versions known here (" +
                     std::to_string(major) + ".0 to " + std::to_string(major) + ".4)");
  }
  if ((version & 0xFFFFu) != 0) {
    icAddFinding(out, icSeverity::kError, icPlace::kHeader, "the reserved bytes 10 and 11 of the version field are not zero");
  }

  const icProfileClassSignature profileClass = icLoad32(h.deviceClass);
  const icColorSpaceSignature space = icLoad32(h.colorSpace);
  const icColorSpaceSignature pcs = icLoad32(h.pcs);
  if (ClassName(profileClass) == nullptr) {
    icAddFinding(out, icSeverity::kError, icPlace::kHeader, "profile class " + icSigText(profileClass) + " is not a class");
  }
  if (icColorSpaceChannels(space) == 0) {
    icAddFinding(out, icSeverity::kError, icPlace::kHeader, "colour space " + icSigText(space) + " is not a colour space");
  } else if (profileClass == icSigAbstractClass && !IsPcs(space)) {
    icAddFinding(out, icSeverity::kError, icPlace::kHeader,
                 "an abstract profile maps PCS values, but its colour space is " + icSigText(space));
  }
  if (profileClass == icSigLinkClass) {
    if (icColorSpaceChannels(pcs) == 0) {
      icAddFinding(out, icSeverity::kError, icPlace::kHeader,
                   "the output colour space (PCS field) " + icSigText(pcs) + " is not a colour space");
    }
  } else if (!IsPcs(pcs)) {
    icAddFinding(out, icSeverity::kError, icPlace::kHeader, "the PCS " + icSigText(pcs) + " is neither 'XYZ ' nor 'Lab '");
  }

  const icDateTimeLayout& date = h.date;
  const unsigned month = icLoad16(date.month), day = icLoad16(date.day), hours = icLoad16(date.hours),
                 minutes = icLoad16(date.minutes), seconds = icLoad16(date.seconds);
  const unsigned year = icLoad16(date.year);
  if (year == 0 && month == 0 && day == 0 && hours == 0 && minutes == 0 && seconds == 0) {
    icAddFinding(out, icSeverity::kNote, icPlace::kHeader, "the creation date is not set (all zero)");
  } else if (month < 1 || month > 12 || day < 1 || day > 31 || hours > 23 || minutes > 59 || seconds > 59) {
    icAddFinding(out, icSeverity::kWarning, icPlace::kHeader, "the creation date is not a date and time of day");
  }

  const uint32_t intent = icLoad32(h.renderingIntent);
  if (intent > 3) {
    icAddFinding(out, icSeverity::kError, icPlace::kHeader,
                 "rendering intent " + std::to_string(intent) + " is outside 0 to 3");
  }

  bool d50 = true;
  Xyz illuminant{};
  const uint8_t* const components[3] = {h.illuminant.X, h.illuminant.Y, h.illuminant.Z};
  for (int i = 0; i < 3; ++i) {
    const auto raw = static_cast<int32_t>(icLoad32(components[i]));
    illuminant.v[i] = raw / 65536.0;
    if (!(std::fabs(raw - kD50[i] * 65536.0) <= kIlluminantUnits)) d50 = false;
  }
  if (!d50) {
    icAddFinding(out, icSeverity::kError, icPlace::kHeader,
                 "the PCS illuminant is " + XyzText(illuminant) + ", not D50 (X 0.9642, Y 1, Z 0.8249)");
  }

  icProfileID id;
  std::copy(std::begin(h.profileId), std::end(h.profileId), id.ID8);
  if (version < kProfileIDVersion) {
    if (!icIsZeroProfileID(id)) {
      icAddFinding(out, icSeverity::kError, icPlace::kHeader,
                   "the reserved bytes 84 to 99 are not zero (a profile ID needs version 2.4 or later)");
    }
  } else if (icIsZeroProfileID(id)) {
    if (major >= 4) icAddFinding(out, icSeverity::kNote, icPlace::kHeader, "the profile carries no profile ID");
  } else {
    icProfileID computed;
    if (icComputeProfileID(d, length, computed) && !std::equal(id.ID8, id.ID8 + 16, computed.ID8)) {
      icAddFinding(out, icSeverity::kError, icPlace::kHeader, "the profile ID is not the MD5 digest of the image");
    }
  }

  if (std::any_of(std::begin(h.reserved), std::end(h.reserved), [](unsigned char b) { return b != 0; })) {
    icAddFinding(out, icSeverity::kError, icPlace::kHeader, "the reserved bytes 100 to 127 are not zero");
  }
  return true;
}

// ---- The bytes: tag table -------------------------------------------------------------------

struct TableRow {
  icTagSignature sig;
  uint64_t offset;
  uint64_t size;
  bool broken = false;  // an error was reported for this row
};

// Reads the tag table and checks where its bodies lie; false when the table itself does not
// fit in the image. `rows` receives the rows.
bool CheckTable(const unsigned char* d, size_t length, icReport& out, std::vector<TableRow>& rows) {
  const int major = icLayoutAt<icHeaderLayout>(d).version[0];
  uint32_t count = 0;
  const bool whole = icReadTagTable(icByteCursor(d, length), count, [&](uint32_t i, const icTagEntry& e) {
    if (i == 0) rows.reserve(count);
    rows.push_back(TableRow{e.sig, e.offset, e.size});
  });
  if (!whole) {
    icAddFinding(out, icSeverity::kError, icPlace::kTagTable,
                 length < kTagEntriesAt
                     ? std::string("the image ends before the tag count")
                     : "the table of " + std::to_string(count) + " entries runs past the end of the image");
    return false;
  }
  const uint64_t tableEnd = kTagEntriesAt + kTagEntryBytes * uint64_t{count};

  const auto flag = [&](TableRow& row, icSeverity severity, const std::string& reason) {
    icAddFinding(out, severity, icPlace::kTagTable, reason, row.sig);
    if (severity == icSeverity::kError) row.broken = true;
  };
  // Signatures seen, for duplicates: sorted copies keep this linear-logarithmic.
  std::vector<std::pair<icTagSignature, size_t>> bySig;
  for (size_t i = 0; i < rows.size(); ++i) bySig.emplace_back(rows[i].sig, i);
  std::stable_sort(bySig.begin(), bySig.end(),
                   [](const std::pair<icTagSignature, size_t>& a, const std::pair<icTagSignature, size_t>& b) {
                     return a.first < b.first;
                   });
  std::vector<bool> duplicate(rows.size(), false);
  for (size_t k = 1; k < bySig.size(); ++k) {
    if (bySig[k].first == bySig[k - 1].first) duplicate[bySig[k].second] = true;
  }

  for (size_t i = 0; i < rows.size(); ++i) {
    TableRow& row = rows[i];
    const std::string at = "at offset " + std::to_string(row.offset);
    if (duplicate[i]) flag(row, icSeverity::kError, "appears more than once in the table");
    if (row.offset % 4 != 0) {
      flag(row, major >= 4 ? icSeverity::kError : icSeverity::kWarning, "starts " + at + ", not on a 4-byte boundary");
    }
    if (row.size == 0) {
      flag(row, icSeverity::kError, "has an empty body");
    } else if (row.offset < tableEnd) {
      flag(row, icSeverity::kError, "starts " + at + ", inside the header or the tag table");
    } else if (row.offset + row.size > length) {
      flag(row, icSeverity::kError,
           "runs past the end of the image (" + std::to_string(row.size) + " bytes " + at + ", the image has " +
               std::to_string(length) + ")");
    }
  }

  // The bodies that lie inside the image, by offset, then size: equal neighbours share one
  // body; any other body that starts before the furthest end so far overlaps that one.
  std::vector<size_t> order;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].size != 0 && rows[i].offset >= tableEnd && rows[i].offset + rows[i].size <= length) {
      order.push_back(i);
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return rows[a].offset != rows[b].offset ? rows[a].offset < rows[b].offset : rows[a].size < rows[b].size;
  });
  uint64_t furthest = tableEnd;
  size_t furthestRow = rows.size();
  for (size_t k = 0; k < order.size(); ++k) {
    TableRow& row = rows[order[k]];
    if (k > 0) {
      const TableRow& previous = rows[order[k - 1]];
      if (previous.offset == row.offset && previous.size == row.size) continue;  // a shared body
    }
    if (row.offset < furthest && furthestRow < rows.size()) {
      const TableRow& other = rows[furthestRow];
      flag(row, icSeverity::kError,
           "overlaps the body of " + icSigText(other.sig) + " (" + std::to_string(row.size) + " bytes at offset " +
               std::to_string(row.offset) + ", " + std::to_string(other.size) + " bytes at offset " +
               std::to_string(other.offset) + ") without sharing it");
    } else if (furthestRow < rows.size()) {
      // The pad bytes after the previous body, up to the next 4-byte boundary.
      const uint64_t padEnd = std::min<uint64_t>((furthest + 3) & ~uint64_t{3}, row.offset);
      if (std::any_of(d + furthest, d + padEnd, [](unsigned char b) { return b != 0; })) {
        icAddFinding(out, icSeverity::kWarning, icPlace::kTagTable,
                     "the pad bytes after the body of " + icSigText(rows[furthestRow].sig) + " are not zero");
      }
    }
    if (row.offset + row.size > furthest) {
      furthest = row.offset + row.size;
      furthestRow = order[k];
    }
  }
  if (furthestRow < rows.size()) {
    const uint64_t padEnd = std::min<uint64_t>((furthest + 3) & ~uint64_t{3}, length);
    if (std::any_of(d + furthest, d + padEnd, [](unsigned char b) { return b != 0; })) {
      icAddFinding(out, icSeverity::kWarning, icPlace::kTagTable,
                   "the pad bytes after the body of " + icSigText(rows[furthestRow].sig) + " are not zero");
    }
  }
  if (length % 4 != 0 && major >= 4) {
    icAddFinding(out, icSeverity::kError, icPlace::kTagTable,
                 "the image is " + std::to_string(length) + " bytes long, not padded to a multiple of 4");
  }
  return true;
}

// ---- The model ------------------------------------------------------------------------------

const CPxlTag* FindTag(const CPxlProfile& profile, icTagSignature sig) {
  for (const PxlTagEntry& entry : profile.m_Tags) {
    if (entry.sig == sig) return entry.tag;
  }
  return nullptr;
}

// The first XYZ value of the XYZType tag under `sig`.
bool FindXyz(const CPxlProfile& profile, icTagSignature sig, Xyz& xyz) {
  const auto* tag = dynamic_cast<const CPxlTagXYZ*>(FindTag(profile, sig));
  if (tag == nullptr || tag->GetType() != icSigXYZType || tag->GetSize() == 0) return false;
  xyz = ToXyz((*tag)[0]);
  return true;
}

bool Has(const CPxlProfile& profile, icTagSignature sig) { return FindTag(profile, sig) != nullptr; }

// The tags a profile of some class needs for one way of describing its device: a model.
struct Model {
  const char* name;
  std::vector<icTagSignature> tags;
};

const Model kMatrixModel{"matrix/TRC",
                         {icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag, icSigRedTRCTag,
                          icSigGreenTRCTag, icSigBlueTRCTag}};
const Model kGrayModel{"monochrome", {icSigGrayTRCTag}};
const Model kInputLutModel{"lookup-table", {icSigAToB0Tag}};
const Model kTwoWayLutModel{"lookup-table", {icSigAToB0Tag, icSigBToA0Tag}};
const Model kOutputLutModel{
    "lookup-table",
    {icSigAToB0Tag, icSigAToB1Tag, icSigAToB2Tag, icSigBToA0Tag, icSigBToA1Tag, icSigBToA2Tag, icSigGamutTag}};

// The models a profile of this class and colour space may follow; empty when the class
// names none.
std::vector<const Model*> Models(icProfileClassSignature profileClass, icColorSpaceSignature space) {
  const int channels = icColorSpaceChannels(space);
  const bool gray = channels == 1, three = channels == 3;
  switch (profileClass) {
    case icSigInputClass:
      if (gray) return {&kGrayModel, &kInputLutModel};
      if (three) return {&kMatrixModel, &kInputLutModel};
      return {&kInputLutModel};
    case icSigDisplayClass:
      if (gray) return {&kGrayModel, &kTwoWayLutModel};
      if (three) return {&kMatrixModel, &kTwoWayLutModel};
      return {&kTwoWayLutModel};
    case icSigOutputClass:
      if (gray) return {&kGrayModel, &kOutputLutModel};
      return {&kOutputLutModel};
    case icSigColorSpaceClass:
      return {&kTwoWayLutModel};
    case icSigLinkClass:
    case icSigAbstractClass:
      return {&kInputLutModel};
    default:
      return {};
  }
}

// The tags a profile of its class and version needs that it lacks.
void CheckRequiredTags(const CPxlProfile& profile, icReport& out) {
  const icProfileHeader& h = profile.m_Header;
  const char* className = ClassName(h.deviceClass);
  if (className == nullptr) return;  // reported with the header
  const std::string kind = std::string("a version ") + std::to_string(Major(h.version)) + " " + className + " profile";
  const auto missing = [&](icTagSignature sig, const std::string& why) {
    icAddFinding(out, icSeverity::kError, icPlace::kTagTable, "is missing: " + why, sig);
  };
  const auto need = [&](icTagSignature sig) {
    if (!Has(profile, sig)) missing(sig, kind + " needs it");
  };
  need(icSigProfileDescriptionTag);
  need(icSigCopyrightTag);
  if (h.deviceClass != icSigLinkClass) need(icSigMediaWhitePointTag);
  if (h.deviceClass == icSigLinkClass) need(icSigProfileSequenceDescTag);
  if (h.deviceClass == icSigNamedColorClass) need(icSigNamedColor2Tag);

  // The model: the one the profile follows most closely is the one whose tags are missing.
  // (Without a known colour space there is no telling which model applies.)
  const std::vector<const Model*> models =
      icColorSpaceChannels(h.colorSpace) != 0 ? Models(h.deviceClass, h.colorSpace) : std::vector<const Model*>{};
  const Model* closest = nullptr;
  size_t closestMissing = SIZE_MAX;
  for (const Model* model : models) {
    size_t absent = 0;
    for (icTagSignature sig : model->tags) absent += Has(profile, sig) ? 0 : 1;
    if (absent < closestMissing) {
      closest = model;
      closestMissing = absent;
    }
  }
  if (closest != nullptr && closestMissing > 0) {
    for (icTagSignature sig : closest->tags) {
      if (!Has(profile, sig)) missing(sig, kind + " of the " + closest->name + " model needs it");
    }
  }

  if (Major(h.version) < 4) return;
  // Version 4 profiles of unnamed colorants name them.
  if ((h.deviceClass == icSigOutputClass || h.deviceClass == icSigLinkClass) && IsColorantSpace(h.colorSpace)) {
    need(icSigColorantTableTag);
  }
  if (h.deviceClass == icSigLinkClass && IsColorantSpace(h.pcs)) need(icSigColorantTableOutTag);
  // A media white of another chromaticity than D50 says the data were measured under another
  // white: the adaptation to D50 must come with them.
  Xyz white{};
  double wx = 0, wy = 0, dx = 0, dy = 0;
  if (h.deviceClass != icSigLinkClass && !Has(profile, icSigChromaticAdaptationTag) &&
      FindXyz(profile, icSigMediaWhitePointTag, white) && Chromaticity(white, wx, wy) &&
      Chromaticity(Xyz{{kD50[0], kD50[1], kD50[2]}}, dx, dy) &&
      (std::fabs(wx - dx) > kChromaticityTolerance || std::fabs(wy - dy) > kChromaticityTolerance)) {
    missing(icSigChromaticAdaptationTag, "the media white (x " + Short(wx) + ", y " + Short(wy) +
                                             ") is not D50, so the adaptation to D50 must be given");
  }
}

// The type signatures of the list in core/signatures.h, by their position there.
constexpr icTagTypeSignature kTypeSigs[] = {
#define TONIX_TYPE_SIG(id, a, b, c, d, name) icSig##id##Type,
    TONIX_TAG_TYPES(TONIX_TYPE_SIG)
#undef TONIX_TYPE_SIG
};

std::string TypeSetText(icTagTypeSet set) {
  std::string text;
  for (int id = 0; id < kTagTypeCount; ++id) {
    if ((set & icTypeBit(static_cast<icTagTypeId>(id))) == 0) continue;
    if (!text.empty()) text += ", ";
    text += icSigText(kTypeSigs[id]);
  }
  return text;
}

// Whether the signature and its type belong to the profile's version.
void CheckSignature(const PxlTagEntry& entry, int major, icReport& out) {
  const icTagSigInfo* row = icFindTagSig(entry.sig);
  if (row == nullptr) {
    icAddTagFinding(out, icSeverity::kNote, entry.sig,
                    "a tag signature this library does not know (a private tag, or one of a later version)");
    return;
  }
  const int version = major >= 4 ? 4 : 2;
  const icTagTypeSet allowed = version == 4 ? row->v4Types : row->v2Types;
  if (allowed == 0) {
    icAddTagFinding(out, icSeverity::kNote, entry.sig, "not a tag of version " + std::to_string(version) + " profiles");
    return;
  }
  const icTagTypeSignature type = entry.tag->GetType();
  if (!icTypeInSet(allowed, type)) {
    icAddTagFinding(out, icSeverity::kError, entry.sig,
                    "type " + icSigText(type) + " is not allowed for this signature in version " +
                        std::to_string(version) + " (allowed: " + TypeSetText(allowed) + ")");
  }
}

// What no single tag sees: relations between the colorants, the white, the black and the
// adaptation. Findings go to the tag they are about (`add(sig, severity, reason)`).
template <class Add>
void CheckRelations(const CPxlProfile& profile, icReport& headerOut, Add&& add) {
  const icProfileHeader& h = profile.m_Header;
  // The PCS illuminant is D50 whatever the header says (a header that differs is reported).
  const Xyz illuminant{{kD50[0], kD50[1], kD50[2]}};
  Xyz red{}, green{}, blue{}, white{}, black{};
  const bool colorants = FindXyz(profile, icSigRedColorantTag, red) && FindXyz(profile, icSigGreenColorantTag, green) &&
                         FindXyz(profile, icSigBlueColorantTag, blue);
  const bool hasWhite = FindXyz(profile, icSigMediaWhitePointTag, white);

  if (colorants) {
    Xyz sum{};
    for (int i = 0; i < 3; ++i) sum.v[i] = red.v[i] + green.v[i] + blue.v[i];
    if (!Near(sum, illuminant, kXyzTolerance)) {
      add(icSigRedColorantTag, icSeverity::kWarning,
          "the colorants 'rXYZ' + 'gXYZ' + 'bXYZ' sum to " + XyzText(sum) + ", not the PCS illuminant " +
              XyzText(illuminant));
    }
    // The matrix/TRC model computes XYZ; a Lab PCS leaves it without a meaning.
    const bool matrixOnly = !Has(profile, icSigAToB0Tag) && Has(profile, icSigRedTRCTag);
    if (matrixOnly && (h.deviceClass == icSigInputClass || h.deviceClass == icSigDisplayClass) && h.pcs == icSigLabData) {
      icAddFinding(headerOut, icSeverity::kError, icPlace::kHeader,
                   "the PCS is 'Lab ', but the profile follows the matrix/TRC model, which gives 'XYZ '");
    }
  }

  if (hasWhite && h.deviceClass == icSigDisplayClass && !Near(white, illuminant, kXyzTolerance)) {
    if (Major(h.version) >= 4) {
      add(icSigMediaWhitePointTag, icSeverity::kError,
          "a version 4 display profile's media white must be the PCS illuminant (D50), not " + XyzText(white));
    }
    // The white is the display's own: the adaptation must take it to D50.
    const auto* chad = dynamic_cast<const CPxlTagS15Fixed16*>(FindTag(profile, icSigChromaticAdaptationTag));
    if (chad != nullptr && chad->GetType() == icSigS15Fixed16ArrayType && chad->GetSize() >= 9) {
      Xyz adapted{};
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) adapted.v[r] += icFtoD((*chad)[3 * r + c]) * white.v[c];
      }
      if (!Near(adapted, illuminant, kXyzTolerance * 4)) {
        add(icSigChromaticAdaptationTag, icSeverity::kWarning,
            "takes the media white " + XyzText(white) + " to " + XyzText(adapted) + ", not to the PCS illuminant");
      }
    }
  }

  if (hasWhite && FindXyz(profile, icSigMediaBlackPointTag, black) && !(black.v[1] < white.v[1])) {
    add(icSigMediaBlackPointTag, icSeverity::kWarning,
        "the media black (Y " + Short(black.v[1]) + ") is not darker than the media white (Y " + Short(white.v[1]) +
            ")");
  }
}

}  // namespace

icReport icCheckProfileImage(const unsigned char* data, size_t length) {
  icReport header, table;
  const auto joined = [&] {
    icAppendReport(header, table);
    return header;
  };
  if (data == nullptr || length < kProfileHeaderSize) {
    icAddFinding(header, icSeverity::kError, icPlace::kHeader,
                 "the image is shorter than a header (" + std::to_string(length) + " bytes, a header has 128)");
    return header;
  }
  if (length > static_cast<size_t>(INT_MAX)) {
    icAddFinding(header, icSeverity::kError, icPlace::kHeader, "the image is larger than a profile can be (2 GiB)");
    return header;
  }
  if (!CheckHeader(data, length, header)) return header;
  std::vector<TableRow> rows;
  if (!CheckTable(data, length, table, rows)) return joined();

  CPxlMemIO stream;
  CPxlProfile profile;
  stream.Attach(const_cast<unsigned char*>(data), static_cast<unsigned>(length), false);
  if (!profile.Read(&stream)) {
    const icFinding& failure = profile.ReadFailure();
    // A body the table checks already found broken is not reported a second time.
    const bool known = std::any_of(rows.begin(), rows.end(), [&](const TableRow& row) {
      return row.broken && row.sig == failure.sig && static_cast<int64_t>(row.offset) == failure.offset;
    });
    if (!known) (failure.place == icPlace::kHeader ? header : table).push_back(failure);
    return joined();
  }

  CheckRequiredTags(profile, table);
  std::vector<icReport> tags(profile.m_Tags.size());
  const int major = Major(profile.m_Header.version);
  // A body shared by several entries is checked once for each signature of the format it
  // sits under (what a tag checks depends on its signature), and once for all others: a
  // table of many entries pointing at one large body costs no more than its distinct roles.
  std::set<std::pair<const CPxlTag*, icTagSignature>> checked;
  size_t i = 0;
  for (const PxlTagEntry& entry : profile.m_Tags) {
    CheckSignature(entry, major, tags[i]);
    const icTagSignature role = icFindTagSig(entry.sig) != nullptr ? entry.sig : 0;
    if (checked.insert({entry.tag, role}).second) entry.tag->Validate(entry.sig, tags[i], &profile);
    ++i;
  }
  CheckRelations(profile, header, [&](icTagSignature sig, icSeverity severity, const std::string& reason) {
    size_t at = 0;
    for (const PxlTagEntry& entry : profile.m_Tags) {
      if (entry.sig == sig) break;
      ++at;
    }
    if (at < tags.size()) icAddTagFinding(tags[at], severity, sig, reason);
  });
  icReport report = joined();
  for (const icReport& findings : tags) icAppendReport(report, findings);
  return report;
}

// ---- The account ----------------------------------------------------------------------------

namespace {

std::string SigWithName(icSignature sig, const char* name) {
  return name != nullptr ? icSigText(sig) + " (" + name + ")" : icSigText(sig);
}

std::string TypeName(icTagTypeSignature type) {
  const icTagTypeInfo* row = icFindTagType(type);
  return row != nullptr && row->name != nullptr ? row->name : icSigText(type);
}

std::string TwoDigits(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u", value % 100u);
  return text;
}

void Field(std::string& text, const char* name, const std::string& value) {
  text += "  ";
  text += name;
  text += ": ";
  text += value;
  text += '\n';
}

}  // namespace

std::string icDescribeProfile(const CPxlProfile& profile) {
  const icProfileHeader& h = profile.m_Header;
  std::string text = "header\n";
  Field(text, "size", std::to_string(h.size) + " bytes");
  Field(text, "preferred CMM", icSigText(h.cmmId));
  Field(text, "version", VersionText(h.version));
  Field(text, "profile class", SigWithName(h.deviceClass, ClassName(h.deviceClass)));
  Field(text, "colour space", icSigText(h.colorSpace));
  Field(text, "PCS", icSigText(h.pcs));
  Field(text, "created",
        std::to_string(h.date.year) + "-" + TwoDigits(h.date.month) + "-" + TwoDigits(h.date.day) + " " +
            TwoDigits(h.date.hours) + ":" + TwoDigits(h.date.minutes) + ":" + TwoDigits(h.date.seconds) + " UTC");
  Field(text, "magic", icSigText(h.magic));
  Field(text, "platform", icSigText(h.platform));
  Field(text, "flags",
        Hex(h.flags, 8) + ((h.flags & 1) ? ", embedded" : ", not embedded") +
            ((h.flags & 2) ? ", not to be used independently" : ", may be used independently"));
  Field(text, "manufacturer", icSigText(h.manufacturer));
  Field(text, "model", Hex(h.model, 8));
  Field(text, "attributes",
        Hex(h.attributes, 16) + ((h.attributes & 1) ? ", transparency" : ", reflective") +
            ((h.attributes & 2) ? ", matte" : ", glossy") + ((h.attributes & 4) ? ", negative" : ", positive") +
            ((h.attributes & 8) ? ", black and white" : ", colour"));
  Field(text, "rendering intent",
        std::to_string(h.renderingIntent) +
            (h.renderingIntent < 4 ? std::string(" (") + kIntentNames[h.renderingIntent] + ")" : std::string()));
  Field(text, "illuminant", XyzText(ToXyz(h.illuminant)));
  Field(text, "creator", icSigText(h.creator));
  std::string id;
  for (uint8_t b : h.profileID.ID8) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", b);
    id += hex;
  }
  Field(text, "profile ID", icIsZeroProfileID(h.profileID) ? "none (all zero)" : id);

  // The first entry of each body.
  std::map<const CPxlTag*, const PxlTagEntry*> first;
  for (const PxlTagEntry& entry : profile.m_Tags) first.emplace(entry.tag, &entry);
  const auto firstWith = [&](const CPxlTag* tag) { return first.at(tag); };
  text += "tag table: " + std::to_string(profile.m_Tags.size()) + " tags\n";
  for (const PxlTagEntry& entry : profile.m_Tags) {
    std::string row = "  " + icSigText(entry.sig) + " " +
                      (entry.tag != nullptr ? icSigText(entry.tag->GetType()) : std::string("(none)")) + ", offset " +
                      std::to_string(entry.offset) + ", " + std::to_string(entry.size) + " bytes";
    const PxlTagEntry* owner = firstWith(entry.tag);
    if (owner != &entry) row += ", shared with " + icSigText(owner->sig);
    text += row + '\n';
  }
  for (const PxlTagEntry& entry : profile.m_Tags) {
    if (entry.tag == nullptr) continue;
    text += icSigText(entry.sig) + " " + TypeName(entry.tag->GetType()) + ", " + std::to_string(entry.size) + " bytes";
    const PxlTagEntry* owner = firstWith(entry.tag);
    if (owner != &entry) {
      text += ": the body of " + icSigText(owner->sig) + "\n";
      continue;
    }
    text += '\n';
    std::string account;
    entry.tag->Describe(account);
    icAppendIndented(text, account, 2);
  }
  return text;
}
