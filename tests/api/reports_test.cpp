// Accounts and check reports: a base profile that passes, a copy per rule broken once, the
// installed profiles, the profiles this library and Little CMS make, and the calling
// conventions of the report functions.

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>

#include "api/api_test_util.h"
#include "api/corpus.h"
#include "example_display.h"
#include "support/lcms_image.h"

namespace tonix_test {
namespace {

// Passed as the first two arguments of the version 4 text setters; the 'description without
// English' case deletes the 'desc' record under this same pair, and the check then reports that no
// English text is left.
constexpr uint16_t kEn = 0x656E, kUS = 0x5553;

// Splits a report into one string per finding. std::getline drops each trailing newline, so an
// empty report gives no lines and a report of two findings, each ending in a newline, gives two
// entries.
std::vector<std::string> Lines(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The report of `image` through TonixValidateBytes, and its worst severity.
std::string ValidateBytes(const std::vector<unsigned char>& image, int* worst = nullptr) {
  // Two-call protocol: the size query gives the bytes the report needs, terminator included, and
  // the string is made exactly that large. The size test checks that count against what the getter
  // writes.
  int bytes = 0;
  EXPECT_EQ(TonixGetValidateBytesSize(image.data(), static_cast<int>(image.size()), &bytes), TONIX_OK);
  std::string report(static_cast<size_t>(bytes), '\0');
  // -1 is not a severity, so a call that never sets it shows up as out of range in the tests that
  // check the bounds.
  int severity = -1;
  EXPECT_EQ(TonixValidateBytes(image.data(), static_cast<int>(image.size()), &report[0], bytes, &severity), TONIX_OK);
  // Cuts the string at its first NUL, dropping the terminator the library wrote, so comparisons
  // against literal reports match; an empty report leaves an empty string.
  report.resize(std::strlen(report.c_str()));
  if (worst != nullptr) *worst = severity;
  return report;
}

// Same protocol as ValidateBytes, but it checks the image the open handle would save. worst is
// passed straight through and may be null.
std::string Validate(int h, int* worst = nullptr) {
  int bytes = 0;
  EXPECT_EQ(TonixGetValidateSize(h, &bytes), TONIX_OK);
  std::string report(static_cast<size_t>(bytes), '\0');
  EXPECT_EQ(TonixValidate(h, &report[0], bytes, worst), TONIX_OK);
  report.resize(std::strlen(report.c_str()));
  return report;
}

// Text of the header, the tag table and each tag of the handle, read with the same size-then-fill
// protocol.
std::string Describe(int h) {
  int bytes = 0;
  EXPECT_EQ(TonixGetDescribeSize(h, &bytes), TONIX_OK);
  std::string text(static_cast<size_t>(bytes), '\0');
  EXPECT_EQ(TonixDescribe(h, &text[0], bytes), TONIX_OK);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// ---- The image and its edits ----------------------------------------------------------------

struct Entry {
  // Signature, body offset and body size as the row stores them, each a 32-bit word read with
  // Get32.
  uint32_t sig, offset, size;
  size_t row;  // where the entry sits in the image
};

// Scans the tag table. The count sits at byte 128, just after the 128-byte header, and 12-byte
// rows start at 132, so row 2 is at 156. A missing signature records a failure and returns an
// all-zero entry, so the caller's arithmetic still runs.
Entry FindEntry(const std::vector<unsigned char>& image, uint32_t sig) {
  const uint32_t count = Get32(image, 128);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t row = 132 + 12 * size_t{i};
    if (Get32(image, row) == sig) return Entry{sig, Get32(image, row + 4), Get32(image, row + 8), row};
  }
  ADD_FAILURE() << "no tag " << sig;
  return Entry{};
}

// Makes the size field and, from version 2.4 on, the profile ID those of the image again, so
// that an edit breaks only what it means to break.
void SealID(std::vector<unsigned char>& image) {
  // Below 2.4, bytes 84 to 99 are reserved, so nothing is written and they stay as they are. The
  // 'profile ID bytes before 2.4' case relies on this.
  if (Get32(image, 8) < 0x02400000) return;
  // The digest is taken over the image as it stands, so this must run after every other change,
  // the size field included.
  const std::vector<unsigned char> id = IdDigestOf(image);
  std::copy(id.begin(), id.end(), image.begin() + 84);
}

// The size is written first and the ID second, so the ID is computed over the final header.
void Seal(std::vector<unsigned char>& image) {
  Put32(image, 0, static_cast<uint32_t>(image.size()));
  SealID(image);
}

// Moves the body of the tag under `sig`, the last body of the image, `by` bytes further; the
// image is padded to a multiple of 4 again.
void MoveLastBody(std::vector<unsigned char>& image, uint32_t sig, uint32_t by) {
  // Inserting zeros at the body's offset pushes that body `by` bytes on. Because it is the last
  // body, no other row needs changing, only its own offset. With by = 2 the length becomes 4k + 2,
  // and the loop adds two zeros. The size field is left to Seal.
  Entry e = FindEntry(image, sig);
  image.insert(image.begin() + e.offset, by, 0);
  Put32(image, e.row + 4, e.offset + by);
  while (image.size() % 4 != 0) image.push_back(0);
}

// ---- The base profile -------------------------------------------------------------------------

// A version 4.2 (or 2.2) matrix/TRC display profile that keeps every rule: D50 white, sRGB
// colorants adapted to D50 summing to it, gamma curves, and a 'dscm' to duplicate or rename.
int NewBase(int version) {
  int h = 0;
  EXPECT_EQ(TonixCreate(&h), TONIX_OK);
  // Any version other than 4 builds the 2.2 profile; the cases pass only 4 or 2.
  const bool v4 = version == 4;
  EXPECT_EQ(TonixSetVersion(h, v4 ? 4.2 : 2.2), TONIX_OK);
  EXPECT_EQ(TonixSetProfClass(h, static_cast<int>(Sig("mntr"))), TONIX_OK);
  EXPECT_EQ(TonixSetColorSpace(h, static_cast<int>(Sig("RGB "))), TONIX_OK);
  EXPECT_EQ(TonixSetPCS(h, static_cast<int>(Sig("XYZ "))), TONIX_OK);
  if (v4) {
    // Version 4 takes the localized text setters and version 2 the plain ones. The type cases
    // break exactly this pairing by calling the other setter.
    EXPECT_EQ(TonixV4SetDESCtag(h, kEn, kUS, "Base display"), TONIX_OK);
    EXPECT_EQ(TonixV4SetCPRTtag(h, kEn, kUS, "No copyright"), TONIX_OK);
  } else {
    EXPECT_EQ(TonixV2SetDESCtag(h, "Base display"), TONIX_OK);
    EXPECT_EQ(TonixV2SetCPRTtag(h, "No copyright"), TONIX_OK);
  }
  // The header illuminant, the white point and the colorant sum all agree on D50. This keeps the
  // base free of the white and sum findings that the relation cases provoke.
  EXPECT_EQ(TonixSetWTPTtagD50(h), TONIX_OK);
  // The three columns sum to X 0.9642, Y 1.0000, Z 0.8249, the D50 white. Raising red X by 0.01 is
  // all the 'colorant sum' case does.
  EXPECT_EQ(TonixSetRedXYZtag(h, 0.4360, 0.2225, 0.0139), TONIX_OK);
  EXPECT_EQ(TonixSetGreenXYZtag(h, 0.3851, 0.7169, 0.0971), TONIX_OK);
  EXPECT_EQ(TonixSetBlueXYZtag(h, 0.1431, 0.0606, 0.7139), TONIX_OK);
  EXPECT_EQ(TonixSetRedTRCtagGamma(h, 2.2), TONIX_OK);
  EXPECT_EQ(TonixSetGreenTRCtagGamma(h, 2.2), TONIX_OK);
  EXPECT_EQ(TonixSetBlueTRCtagGamma(h, 2.2), TONIX_OK);
  // 'dscm' exists only in version 4, where it is the last body. The misaligned, past-the-end,
  // padding and truncation checks target it; version 2 targets 'bTRC' instead.
  if (v4) {
    EXPECT_EQ(TonixSetDSCMtag(h, kEn, kUS, "Base display for the checks"), TONIX_OK);
  }
  return h;
}

// SerialisedImage gives the bytes the handle would save. Sealing then writes the size and, from
// 2.4, the ID, so the version 4 base carries an ID and shows no 'no profile ID' note.
std::vector<unsigned char> Image(int h) {
  std::vector<unsigned char> image = SerialisedImage(h);
  Seal(image);
  return image;
}

// D65, and the Bradford adaptation from it to D50.
const double kD65[3] = {0.95047, 1.0, 1.08883};
// Sets 'wtpt' to D65 and 'chad' to the Bradford matrix from D65, as computed by the library. A
// version 4 display still breaks the media white rule with this pairing.
void SetD65WithAdaptation(int h) {
  double chad[9];
  EXPECT_EQ(TonixGetChromaticAdaptationTransformsByBradford(chad, kD65[0], kD65[1], kD65[2]), TONIX_OK);
  EXPECT_EQ(TonixSetWTPTtag(h, kD65[0], kD65[1], kD65[2]), TONIX_OK);
  EXPECT_EQ(TonixSetCHADtag(h, chad), TONIX_OK);
}

// One expected report line: it must start with "severity: where: " and contain reason somewhere
// after that prefix.
struct Finding {
  const char* severity;
  const char* where;
  const char* reason;  // a part of the reason
};

// One broken rule. The base of `version` goes through edit, is saved and sealed by Image, then
// patch runs, and the image is sealed again when seal is true. Cases that damage the size field or
// the ID set seal to false so that the final Seal does not repair them.
struct BrokenCase {
  const char* name;
  int version;                                             // of the base profile
  std::function<void(int h)> edit;                         // through the interface, before the save
  std::function<void(std::vector<unsigned char>&)> patch;  // on the saved image, which is sealed after
  std::vector<Finding> expected;
  bool seal = true;
};

// No-op steps for cases that break a rule only through the interface or only in the bytes.
const auto kNoEdit = [](int) {};
const auto kNoPatch = [](std::vector<unsigned char>&) {};
// Returns a patch that writes a four-character signature at byte `at`. The array is held by
// reference, so it must outlive the patch, as string literals do.
auto SetSig(size_t at, const char (&sig)[5]) {
  return [at, &sig](std::vector<unsigned char>& image) { Put32(image, at, Sig(sig)); };
}
// Returns a patch that writes one 32-bit word at byte `at`, used for header fields such as the
// version at 8 and the rendering intent at 64.
auto SetWord(size_t at, uint32_t value) {
  return [at, value](std::vector<unsigned char>& image) { Put32(image, at, value); };
}
// Sets a field of the tag table row of `sig`: 0 the signature, 4 the offset, 8 the size.
auto SetRow(uint32_t sig, size_t field,
            std::function<uint32_t(const Entry&, const std::vector<unsigned char>&)> value) {
  // The row is looked up in the saved image when the patch runs, after any edit has shaped the
  // layout. value receives the entry as found there, together with the whole image.
  return [=](std::vector<unsigned char>& image) {
    Entry e = FindEntry(image, sig);
    Put32(image, e.row + field, value(e, image));
  };
}

// Built once, on the first call. Header patches write at fixed offsets: 36 the 'acsp' magic, 8 the
// version (5.0 an error, 4.7 only a warning), 12 class, 16 colour space, 20 PCS, 64 intent, 76
// illuminant, 84 to 99 the ID, 100 to 127 reserved. Each case lists every finding it must produce,
// and no others may appear.
const std::vector<BrokenCase>& BrokenCases() {
  static const std::vector<BrokenCase> cases = {
      // Header.
      {"magic", 4, kNoEdit, SetSig(36, "acsq"), {{"error", "header", "not 'acsp'"}}},
      {"size field",
       4,
       kNoEdit,
       [](std::vector<unsigned char>& image) {
         // Four bytes beyond the length the size field records. The ID is refreshed but the size
         // is not, and seal is false so the final Seal does not set it again.
         image.insert(image.end(), 4, 0);
         SealID(image);
       },
       {{"error", "header", "the size field says"}},
       false},
      {"unknown version", 4, kNoEdit, SetWord(8, 0x05000000), {{"error", "header", "version 5.0.0"}}},
      {"newer minor version", 4, kNoEdit, SetWord(8, 0x04700000), {{"warning", "header", "version 4.7.0"}}},
      {"profile class", 4, kNoEdit, SetSig(12, "mntx"), {{"error", "header", "profile class 'mntx'"}}},
      {"colour space", 4, kNoEdit, SetSig(16, "RGBX"), {{"error", "header", "colour space 'RGBX'"}}},
      {"PCS", 4, kNoEdit, SetSig(20, "RGB "), {{"error", "header", "the PCS 'RGB '"}}},
      {"abstract profile of device values",
       4,
       [](int h) {
         // The class becomes 'abst' while the colour space stays 'RGB '. The identity 'mAB ' table
         // provides an A2B0, so the colour space mismatch is the only finding.
         TonixSetProfClass(h, static_cast<int>(Sig("abst")));
         int grid[3] = {2, 2, 2};
         TonixSetAToB0TagBasic(h, 3, grid, 3, Sig("mAB "), 1);
         for (int channel = 0; channel < 3; ++channel) {
           TonixSetAToB0TagACurveIdentityInLutAtoBType(h, channel);
           TonixSetAToB0TagBCurveIdentityInLutAtoBType(h, channel);
         }
       },
       kNoPatch,
       {{"error", "header", "an abstract profile maps PCS values, but its colour space is 'RGB '"}}},
      {"creation date",
       4,
       kNoEdit,
       [](std::vector<unsigned char>& image) { image[27] = 13; },
       {{"warning", "header", "creation date"}}},
      {"rendering intent", 4, kNoEdit, SetWord(64, 7), {{"error", "header", "rendering intent 7"}}},
      {"illuminant", 4, kNoEdit, SetWord(76, 0x0000E666), {{"error", "header", "not D50"}}},
      {"reserved bytes",
       4,
       kNoEdit,
       [](std::vector<unsigned char>& image) { image[110] = 1; },
       {{"error", "header", "reserved bytes 100 to 127"}}},
      {"profile ID",
       4,
       kNoEdit,
       [](std::vector<unsigned char>& image) { image[90] ^= 0xFF; },
       {{"error", "header", "profile ID"}},
       false},
      {"no profile ID",
       4,
       kNoEdit,
       [](std::vector<unsigned char>& image) { std::fill(&image[84], &image[100], 0); },
       {{"note", "header", "no profile ID"}},
       false},
      {"profile ID bytes before 2.4",
       2,
       kNoEdit,
       [](std::vector<unsigned char>& image) { image[90] = 1; },
       {{"error", "header", "reserved bytes 84 to 99"}}},
      // Tag table.
      {"misaligned body, version 4",
       4,
       kNoEdit,
       [](std::vector<unsigned char>& image) { MoveLastBody(image, Sig("dscm"), 2); },
       {{"error", "tag table", "not on a 4-byte boundary"}}},
      {"misaligned body, version 2",
       2,
       kNoEdit,
       [](std::vector<unsigned char>& image) { MoveLastBody(image, Sig("bTRC"), 2); },
       {{"warning", "tag table", "not on a 4-byte boundary"}}},
      {"body past the end",
       4,
       kNoEdit,
       SetRow(Sig("dscm"), 8, [](const Entry& e, const std::vector<unsigned char>&) { return e.size + 64; }),
       {{"error", "tag table", "'dscm' runs past the end"}}},
      {"body in the header",
       4,
       kNoEdit,
       SetRow(Sig("dscm"), 4, [](const Entry&, auto&) { return 64u; }),
       {{"error", "tag table", "inside the header"}}},
      {"empty body",
       4,
       kNoEdit,
       SetRow(Sig("dscm"), 8, [](const Entry&, auto&) { return 0u; }),
       {{"error", "tag table", "empty body"}}},
      {"partial overlap",
       4,
       kNoEdit,
       SetRow(Sig("rTRC"), 8,
              [](const Entry& e, const std::vector<unsigned char>& image) {
                // The new size of rTRC reaches 4 bytes past the start of gTRC's body, so the two
                // bodies share 4 bytes without one containing the other. This needs gTRC's body to
                // lie after rTRC's.
                return FindEntry(image, Sig("gTRC")).offset - e.offset + 4;
              }),
       {{"error", "tag table", "overlaps"}}},
      {"duplicate signature",
       4,
       kNoEdit,
       SetRow(Sig("dscm"), 0, [](const Entry&, auto&) { return Sig("desc"); }),
       {{"error", "tag table", "'desc' appears more than once"}}},
      {"non-zero padding",
       4,
       kNoEdit,
       [](std::vector<unsigned char>& image) {
         // The assertion requires the body of 'dscm' to end 2 bytes short of a 4-byte boundary, so
         // the byte right after it is padding. Writing 0xAA there breaks only the zero-padding
         // rule.
         Entry e = FindEntry(image, Sig("dscm"));
         ASSERT_EQ(e.size % 4, 2u);
         image[e.offset + e.size] = 0xAA;
       },
       {{"warning", "tag table", "pad bytes after the body of 'dscm'"}}},
      {"length not a multiple of 4",
       4,
       kNoEdit,
       [](std::vector<unsigned char>& image) {
         // Cutting the image at the end of the last body drops its pad bytes. The final Seal
         // writes the shorter length into the size field, so only the padding rule is broken.
         Entry e = FindEntry(image, Sig("dscm"));
         image.resize(e.offset + e.size);
         ASSERT_NE(image.size() % 4, 0u);
       },
       {{"error", "tag table", "not padded to a multiple of 4"}}},
      {"private signature",
       4,
       kNoEdit,
       SetRow(Sig("dscm"), 0, [](const Entry&, auto&) { return Sig("zzzz"); }),
       {{"note", "'zzzz'", "a tag signature this library does not know"}}},
      // Required tags.
      {"display without copyright",
       4,
       [](int h) { TonixDeleteTag(h, static_cast<int>(Sig("cprt"))); },
       kNoPatch,
       {{"error", "tag table", "'cprt' is missing"}}},
      {"display without a TRC",
       2,
       [](int h) { TonixDeleteTag(h, static_cast<int>(Sig("gTRC"))); },
       kNoPatch,
       {{"error", "tag table", "'gTRC' is missing: a version 2 display profile of the matrix/TRC model"}}},
      {"display without a white",
       2,
       [](int h) { TonixDeleteTag(h, static_cast<int>(Sig("wtpt"))); },
       kNoPatch,
       {{"error", "tag table", "'wtpt' is missing"}}},
      {"output without lookup tables",
       4,
       [](int h) { TonixSetProfClass(h, static_cast<int>(Sig("prtr"))); },
       kNoPatch,
       {{"error", "tag table", "'A2B0' is missing"},
        {"error", "tag table", "'A2B1' is missing"},
        {"error", "tag table", "'A2B2' is missing"},
        {"error", "tag table", "'B2A0' is missing"},
        {"error", "tag table", "'B2A1' is missing"},
        {"error", "tag table", "'B2A2' is missing"},
        {"error", "tag table", "'gamt' is missing"}}},
      {"device link without sequence",
       4,
       [](int h) { TonixSetProfClass(h, static_cast<int>(Sig("link"))); },
       kNoPatch,
       {{"error", "tag table", "'pseq' is missing"}, {"error", "tag table", "'A2B0' is missing"}}},
      {"named colour without colours",
       4,
       [](int h) { TonixSetProfClass(h, static_cast<int>(Sig("nmcl"))); },
       kNoPatch,
       {{"error", "tag table", "'ncl2' is missing"}}},
      {"input with another white and no adaptation",
       4,
       [](int h) {
         // A scanner-class profile with a D65 white and no 'chad'. The matrix/TRC tags stay, and
         // only the adaptation tag is reported missing.
         TonixSetProfClass(h, static_cast<int>(Sig("scnr")));
         TonixSetWTPTtag(h, kD65[0], kD65[1], kD65[2]);
       },
       kNoPatch,
       {{"error", "tag table", "'chad' is missing"}}},
      // Types.
      {"type of version 4 in version 2",
       2,
       [](int h) { TonixV4SetDESCtag(h, kEn, kUS, "Base display"); },
       kNoPatch,
       {{"error", "'desc'", "type 'mluc' is not allowed for this signature in version 2"}}},
      {"type of version 2 in version 4",
       4,
       [](int h) { TonixV2SetCPRTtag(h, "No copyright"); },
       kNoPatch,
       {{"error", "'cprt'", "type 'text' is not allowed for this signature in version 4"}}},
      // Relations between tags.
      {"colorant sum",
       4,
       [](int h) { TonixSetRedXYZtag(h, 0.4460, 0.2225, 0.0139); },
       kNoPatch,
       {{"warning", "'rXYZ'", "sum to"}}},
      {"black brighter than white",
       4,
       [](int h) { TonixSetBKPTtag(h, 0.9642, 1.0, 0.8249); },
       kNoPatch,
       {{"warning", "'bkpt'", "not darker"}}},
      {"version 4 display white",
       4,
       SetD65WithAdaptation,
       kNoPatch,
       {{"error", "'wtpt'", "media white must be the PCS illuminant"}}},
      {"adaptation that misses D50",
       2,
       [](int h) {
         // On the version 2 base, the white becomes D65 and 'chad' an identity. The identity maps
         // D65 to itself rather than to D50, which gives a warning, not an error.
         const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
         TonixSetWTPTtag(h, kD65[0], kD65[1], kD65[2]);
         TonixSetCHADtag(h, identity);
       },
       kNoPatch,
       {{"warning", "'chad'", "not to the PCS illuminant"}}},
      // Tag content (the tags' own checks).
      {"channel count",
       4,
       [](int h) {
         // The A2B0 is built with 4 where the 3-channel case uses 3, so its channels no longer
         // match the three of 'RGB '.
         int grid[4] = {2, 2, 2, 2};
         TonixSetAToB0TagBasic(h, 4, grid, 3, Sig("mft2"), 0);
       },
       kNoPatch,
       {{"error", "'A2B0'", "'RGB '"}}},
      {"CLUT grid of one point",
       4,
       [](int h) {
         // A valid 3-channel lut16 with a grid of 2 is written first; the patch then shrinks its
         // grid in the saved bytes.
         int grid[3] = {2, 2, 2};
         TonixSetAToB0TagBasic(h, 3, grid, 3, Sig("mft2"), 0);
       },
       [](std::vector<unsigned char>& image) {
         // A lut16 with one grid point: the CLUT shrinks from 8 entries to one, and the
         // tables after it move up.
         Entry e = FindEntry(image, Sig("A2B0"));
         // Byte 10 of a lut16 body holds the grid-point count. Setting it to 1 turns the 2x2x2
         // CLUT of 8 entries into a single entry.
         image[e.offset + 10] = 1;
         // The input tables start at byte 52 and take 2 * 2 * 3 = 12 bytes, so the CLUT starts at
         // offset + 64.
         const size_t clut = e.offset + 52 + 2 * 2 * 3;  // after the input tables
         // Keeps the first CLUT entry, 3 outputs of 2 bytes = 6 bytes, and erases the other 7
         // entries, 42 bytes, from byte 6 to byte 48 of the CLUT.
         image.erase(image.begin() + clut + 3 * 2, image.begin() + clut + 8 * 3 * 2);
         // The row's size shrinks by the same 42 bytes, so the table still describes the body
         // exactly.
         Put32(image, e.row + 8, e.size - 7 * 3 * 2);
         const uint32_t count = Get32(image, 128);
         // Every body that starts after A2B0 has moved up by 42 bytes, so its row offset is
         // lowered to match.
         for (uint32_t i = 0; i < count; ++i) {
           const size_t row = 132 + 12 * size_t{i};
           if (Get32(image, row + 4) > e.offset) Put32(image, row + 4, Get32(image, row + 4) - 7 * 3 * 2);
         }
         while (image.size() % 4 != 0) image.push_back(0);
       },
       {{"error", "'A2B0'", "does not read as 'mft2'"}}},
      {"metadata dictionary before version 4.3",
       4,
       [](int h) { TonixSetMetaValue(h, "vendor", "ACME"); },
       kNoPatch,
       {{"warning", "'meta'", "belongs to version 4.3 and later, and this profile is version 4.2"}}},
      {"metadata dictionary in version 2",
       2,
       [](int h) { TonixSetMetaValue(h, "vendor", "ACME"); },
       kNoPatch,
       {{"note", "'meta'", "not a tag of version 2 profiles"}, {"warning", "'meta'", "belongs to version 4.3"}}},
      {"metadata dictionary with a name twice",
       4,
       [](int h) {
         // Two entries named "a" and "b" are saved, so that the patch can turn the second name
         // into the first.
         TonixSetMetaValue(h, "a", "1");
         TonixSetMetaValue(h, "b", "2");
       },
       [](std::vector<unsigned char>& image) {
         // Raises the header version to 4.4.0, so 'meta' draws no version finding and the repeated
         // name is the only one.
         Put32(image, 8, 0x04400000);
         Entry e = FindEntry(image, Sig("meta"));
         // The body is a 16-byte head, then one 16-byte record per entry, then the strings "a",
         // "1" and "b" at two bytes each. Byte 5 after the records is therefore the character of
         // "b", and it becomes "a".
         image[e.offset + 16 + 2 * 16 + 5] = 'a';  // "b", after the records, "a" and "1"
       },
       {{"warning", "'meta'", "entry 1 repeats the name \"a\" of entry 0"}}},
      {"non-monotonic TRC",
       4,
       [](int h) {
         // 0.5 followed by 0.3 makes the green curve fall once while both ends stay at 0 and 1;
         // red and blue keep their gamma.
         const double table[5] = {0, 0.5, 0.3, 0.8, 1};
         TonixSetGreenTRCtagEntries(h, 5, table);
       },
       kNoPatch,
       {{"warning", "'gTRC'", "not monotonic"}}},
      {"singular adaptation",
       4,
       [](int h) {
         // The second row repeats the first, so the determinant is 0 and the matrix has no
         // inverse.
         const double singular[9] = {1, 0, 0, 1, 0, 0, 0, 0, 1};
         TonixSetCHADtag(h, singular);
       },
       kNoPatch,
       {{"error", "'chad'", "not invertible"}}},
      {"description without English",
       4,
       [](int h) {
         // A record is added under another pair, and then the pair the base used is deleted, so
         // 'desc' keeps text but none of it under kEn and kUS.
         TonixV4SetDESCtag(h, 0x6465, 0x4445, "Basisanzeige");
         TonixV4DeleteDESCtag(h, kEn, kUS);
       },
       kNoPatch,
       {{"warning", "'desc'", "English"}}},
  };
  return cases;
}

// The sealed base image; the handle is closed once its bytes have been taken.
std::vector<unsigned char> BaseImage(int version) {
  int h = NewBase(version);
  std::vector<unsigned char> image = Image(h);
  TonixClose(h);
  return image;
}

// Both bases must give an empty report and the NONE severity. Every broken case depends on this to
// show only its own finding.
TEST(Validate, BaseProfilesHaveNoFinding) {
  for (int version : {4, 2}) {
    int worst = -1;
    EXPECT_EQ(ValidateBytes(BaseImage(version), &worst), "") << "version " << version;
    EXPECT_EQ(worst, TONIX_SEVERITY_NONE);
  }
}

TEST(Validate, EachBrokenRuleIsReportedAloneWithItsSeverity) {
  // Indexed by rank: 0 note, 1 warning, 2 error, as computed from each expected severity string.
  const int ranks[] = {TONIX_SEVERITY_NOTE, TONIX_SEVERITY_WARNING, TONIX_SEVERITY_ERROR};
  for (const BrokenCase& c : BrokenCases()) {
    SCOPED_TRACE(c.name);
    int h = NewBase(c.version);
    // Edit through the interface, then save and seal, then patch the bytes, then seal again unless
    // the case keeps its damage.
    c.edit(h);
    std::vector<unsigned char> image = Image(h);
    TonixClose(h);
    c.patch(image);
    if (c.seal) Seal(image);
    int worst = -1;
    const std::string report = ValidateBytes(image, &worst);
    const std::vector<std::string> lines = Lines(report);
    // Exactly as many lines as expected findings, so an extra finding caused by the edit fails the
    // case even when all the expected ones appear.
    EXPECT_EQ(lines.size(), c.expected.size()) << report;
    int expectedWorst = TONIX_SEVERITY_NONE;
    for (const Finding& f : c.expected) {
      const std::string prefix = std::string(f.severity) + ": " + f.where + ": ";
      const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        // A line matches when it begins with the exact prefix and contains the reason anywhere.
        // For {"error", "header", "not 'acsp'"} the prefix is "error: header: ".
        return line.compare(0, prefix.size(), prefix) == 0 && line.find(f.reason) != std::string::npos;
      });
      EXPECT_TRUE(found) << prefix << "..." << f.reason << " not in\n" << report;
      const int rank = std::string(f.severity) == "error" ? 2 : std::string(f.severity) == "warning" ? 1 : 0;
      // The worst reported severity must be the highest expected one. std::max on the constants
      // relies on note < warning < error.
      expectedWorst = std::max(expectedWorst, ranks[rank]);
    }
    EXPECT_EQ(worst, expectedWorst) << report;
  }
}

// The same image checked through a handle: what the profile would save is what is checked.
TEST(Validate, HandleChecksTheImageItWouldSave) {
  Handle h;
  int base = NewBase(4);
  // Not sealed: this is the image exactly as the library saves it, which for version 4 carries no
  // ID, hence the note.
  std::vector<unsigned char> image = SerialisedImage(base);
  TonixClose(base);
  int opened = 0;
  ASSERT_EQ(TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &opened), TONIX_OK);
  int worst = -1;
  // A version 4 profile saved by the library carries no profile ID.
  EXPECT_EQ(Validate(opened, &worst), "note: header: the profile carries no profile ID\n");
  EXPECT_EQ(worst, TONIX_SEVERITY_NOTE);
  // An edit shows at once.
  ASSERT_EQ(TonixDeleteTag(opened, static_cast<int>(Sig("cprt"))), TONIX_OK);
  EXPECT_NE(Validate(opened, &worst).find("error: tag table: 'cprt' is missing"), std::string::npos);
  EXPECT_EQ(worst, TONIX_SEVERITY_ERROR);
  TonixClose(opened);
}

TEST(Validate, ImagesThatDoNotReadSayWhichTagWhereAndWhy) {
  std::vector<unsigned char> image = BaseImage(4);
  // Overwrites the type signature at the start of the rTRC body. The report gives the offset
  // stored in the row.
  Entry e = FindEntry(image, Sig("rTRC"));
  Put32(image, e.offset, Sig("mft2"));  // a curve body announced as a lut16
  Seal(image);
  const std::string report = ValidateBytes(image);
  // rfind from position 0 can only match at the start, so this checks that the report begins with
  // the line.
  EXPECT_EQ(
      report.rfind("error: 'rTRC': at offset " + std::to_string(e.offset) + ", the body does not read as 'mft2'", 0),
      0u)
      << report;
  EXPECT_EQ(Lines(report).size(), 1u) << report;

  // 40 bytes are shorter than the 128-byte header, and the report states both lengths.
  EXPECT_EQ(ValidateBytes(std::vector<unsigned char>(40, 0)),
            "error: header: the image is shorter than a header (40 bytes, a header has 128)\n");
  // 130 bytes hold the header and only two bytes of the four-byte tag count at 128. Seal makes the
  // size field say 130, so the count is the part that cannot be read.
  std::vector<unsigned char> headerOnly(image.begin(), image.begin() + 130);
  Seal(headerOnly);
  EXPECT_NE(ValidateBytes(headerOnly).find("error: tag table: the image ends before the tag count"), std::string::npos);
}

// Every prefix of an image and every byte of it overwritten: a report each time, an error in
// it whenever the image does not read.
TEST(Validate, DamagedImagesGiveReports) {
  const std::vector<unsigned char> image = BaseImage(4);
  // The rule for any damaged image: a severity within NONE..ERROR, and an error whenever the
  // library refuses to create a profile from the same bytes.
  auto check = [](const std::vector<unsigned char>& damaged) {
    int worst = -1;
    const std::string report = ValidateBytes(damaged, &worst);
    EXPECT_GE(worst, TONIX_SEVERITY_NONE);
    EXPECT_LE(worst, TONIX_SEVERITY_ERROR);
    std::vector<unsigned char> copy = damaged;
    int h = 0;
    if (TonixCreateWithBytes(copy.data(), static_cast<int>(copy.size()), &h) != TONIX_OK) {
      EXPECT_EQ(worst, TONIX_SEVERITY_ERROR) << report;
    }
    TonixClose(h);
  };
  // Every length from 1 byte up to one byte short of the full image, so a cut can land inside the
  // header, the table or any body.
  for (size_t length = 1; length < image.size(); ++length) {
    check(std::vector<unsigned char>(image.begin(), image.begin() + length));
  }
  // One byte inverted at a time with the rest left as it was, so each damage appears alone.
  for (size_t at = 0; at < image.size(); ++at) {
    std::vector<unsigned char> damaged = image;
    damaged[at] ^= 0xFF;
    check(damaged);
  }
}

TEST(Describe, HeaderTableAndEveryTag) {
  int h = NewBase(4);
  // 'gTRC' and 'bTRC' share the body of 'rTRC' once read back.
  std::vector<unsigned char> image = SerialisedImage(h);
  TonixClose(h);
  // gTRC's row is pointed at rTRC's body, so two rows name one body. The text must say so from
  // both sides: 'the body of' on gTRC and 'shared with' on the other row.
  Entry r = FindEntry(image, Sig("rTRC")), g = FindEntry(image, Sig("gTRC"));
  Put32(image, g.row + 4, r.offset);
  int opened = 0;
  ASSERT_EQ(TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &opened), TONIX_OK);
  const std::string text = Describe(opened);
  // '10 tags' counts desc, cprt, wtpt, the three XYZ tags, the three TRC tags and dscm; a row is
  // counted even when its body is shared.
  for (const char* part :
       {"header\n", "  version: 4.2.0\n", "  profile class: 'mntr' (display)\n", "  colour space: 'RGB '\n",
        "  PCS: 'XYZ '\n", "  rendering intent: 0 (perceptual)\n", "  illuminant: X 0.9642, Y 1, Z 0.82491\n",
        "  profile ID: none (all zero)\n", "tag table: 10 tags\n", "'rTRC' curveType, 16 bytes\n",
        "'gTRC' curveType, 16 bytes: the body of 'rTRC'\n", "'desc' multiLocalizedUnicodeType, "}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << " not in\n" << text;
  }
  EXPECT_NE(text.find(", 16 bytes, shared with 'rTRC'\n"), std::string::npos) << text;
  TonixClose(opened);
}

// ---- Calling conventions ----------------------------------------------------------------------

TEST(Reports, SizeQueriesTellWhatTheGettersWrite) {
  int h = NewBase(4);
  // With 'cprt' gone, every size exceeds a lone terminator, as the assert on bytes requires.
  TonixDeleteTag(h, static_cast<int>(Sig("cprt")));  // so that the report is not empty
  // The sealed save of the edited handle, so both validate paths check the same profile.
  const std::vector<unsigned char> image = Image(h);
  struct Pair {
    const char* name;
    std::function<int(int*)> size;
    std::function<int(char*, int)> get;
  } pairs[] = {
      {"describe", [&](int* b) { return TonixGetDescribeSize(h, b); },
       [&](char* t, int n) { return TonixDescribe(h, t, n); }},
      {"validate", [&](int* b) { return TonixGetValidateSize(h, b); },
       [&](char* t, int n) { return TonixValidate(h, t, n, nullptr); }},
      {"validate bytes",
       [&](int* b) { return TonixGetValidateBytesSize(image.data(), static_cast<int>(image.size()), b); },
       [&](char* t, int n) { return TonixValidateBytes(image.data(), static_cast<int>(image.size()), t, n, nullptr); }},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.name);
    int bytes = 0;
    ASSERT_EQ(p.size(&bytes), TONIX_OK);
    ASSERT_GT(bytes, 1);
    // Eight '#' guard bytes past the reported size expose any write beyond it.
    std::vector<char> buffer(static_cast<size_t>(bytes) + 8, '#');
    ASSERT_EQ(p.get(buffer.data(), bytes), TONIX_OK);
    // The size counts the terminator: strlen is one less, and the byte just past stays '#'.
    EXPECT_EQ(std::strlen(buffer.data()) + 1, static_cast<size_t>(bytes));
    EXPECT_EQ(buffer[static_cast<size_t>(bytes)], '#');
    // One byte short: nothing written.
    std::vector<char> small(static_cast<size_t>(bytes), '#');
    // bytes - 1 is one byte short of the report with its terminator. The call must refuse and
    // leave every byte of the buffer unchanged.
    EXPECT_EQ(p.get(small.data(), bytes - 1), TONIX_ERR_SMALL_BUFFER);
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](char c) { return c == '#'; }));
    // A null buffer, a negative length and a null size pointer are refused with FAILED, not
    // SMALL_BUFFER.
    EXPECT_EQ(p.get(nullptr, bytes), TONIX_ERR_FAILED);
    EXPECT_EQ(p.get(buffer.data(), -1), TONIX_ERR_FAILED);
    EXPECT_EQ(p.size(nullptr), TONIX_ERR_FAILED);
  }
  // A worst severity is left alone when the report does not fit.
  int worst = 77;
  char tiny[4];
  // A 4-byte buffer cannot hold the report of the missing 'cprt'. The call fails, and the sentinel
  // 77 must survive it.
  EXPECT_EQ(TonixValidate(h, tiny, sizeof tiny, &worst), TONIX_ERR_SMALL_BUFFER);
  EXPECT_EQ(worst, 77);
  TonixClose(h);
}

TEST(Reports, RefusedArguments) {
  char text[64];
  int bytes = 0, worst = 0;
  // kNoProfile is passed as the handle; with every other argument valid, each call answers
  // TONIX_ERR_HANDLE.
  EXPECT_EQ(TonixDescribe(kNoProfile, text, sizeof text), TONIX_ERR_HANDLE);
  EXPECT_EQ(TonixGetDescribeSize(kNoProfile, &bytes), TONIX_ERR_HANDLE);
  EXPECT_EQ(TonixValidate(kNoProfile, text, sizeof text, &worst), TONIX_ERR_HANDLE);
  EXPECT_EQ(TonixGetValidateSize(kNoProfile, &bytes), TONIX_ERR_HANDLE);
  // Null pointers come before the handle.
  EXPECT_EQ(TonixDescribe(kNoProfile, nullptr, 10), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixGetValidateSize(kNoProfile, nullptr), TONIX_ERR_FAILED);
  // Four zero bytes, valid as a pointer, so only the negative length is wrong in the call that
  // follows.
  const unsigned char image[4] = {};
  EXPECT_EQ(TonixValidateBytes(nullptr, 4, text, sizeof text, &worst), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixValidateBytes(image, -1, text, sizeof text, &worst), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixGetValidateBytesSize(nullptr, 4, &bytes), TONIX_ERR_FAILED);
  // The read-failure getters take no handle, and a null buffer is refused there too.
  EXPECT_EQ(TonixGetReadFailure(nullptr, 10), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixGetReadFailureSize(nullptr), TONIX_ERR_FAILED);
}

TEST(Reports, ReadFailureOfTheLastCreateOrOpen) {
  TempDir dir;
  std::vector<unsigned char> image = BaseImage(4);
  Entry last = FindEntry(image, Sig("dscm"));
  // Keeps only the first 8 bytes of the last body, 'dscm': the table is intact, but that body is
  // cut short.
  std::vector<unsigned char> truncated(image.begin(), image.begin() + last.offset + 8);
  WriteFile(dir.Path("truncated.icc"), truncated);
  int h = 0;
  EXPECT_EQ(TonixOpen(dir.Path("truncated.icc").c_str(), &h), TONIX_ERR_FAILED);
  // A prefix test: the message must begin with the tag and the offset from its row, followed by
  // the reason.
  EXPECT_EQ(ReadFailure().rfind("'dscm' at offset " + std::to_string(last.offset) + ": ", 0), 0u) << ReadFailure();

  // Paths that name no profile file: refused at once, with what they are; a pipe without a
  // writer does not hold the call, nor does the summary reader wait on it.
  ASSERT_EQ(::mkfifo(dir.Path("pipe.icc").c_str(), 0600), 0);
  WriteFile(dir.Path("empty.icc"), {});
  // dir.Path("") names the directory itself. Each path must fail with exactly its reason, both
  // through TonixOpen and through the summary reader.
  const std::pair<std::string, std::string> paths[] = {
      {"missing.icc", "cannot open: No such file or directory"},
      {"", "cannot open: the path names a folder"},
      {"pipe.icc", "cannot open: not a regular file"},
      {"empty.icc", "the file is empty"},
  };
  for (const auto& [name, reason] : paths) {
    EXPECT_EQ(TonixOpen(dir.Path(name).c_str(), &h), TONIX_ERR_FAILED) << name;
    EXPECT_EQ(ReadFailure(), reason) << name;
    TonixSummary* summary = nullptr;
    EXPECT_EQ(TonixSummaryCreate(dir.Path(name).c_str(), &summary), TONIX_ERR_FAILED) << name;
    // Released only if the failing call still handed out a summary.
    if (summary != nullptr) TonixSummaryRelease(summary);
  }

  WriteFile(dir.Path("good.icc"), image);
  ASSERT_EQ(TonixOpen(dir.Path("good.icc").c_str(), &h), TONIX_OK);
  // A successful open clears the previous failure, so the text always reflects the last create or
  // open.
  EXPECT_EQ(ReadFailure(), "");
  TonixClose(h);

  std::vector<unsigned char> noMagic = image;
  // Zeroes the magic at byte 36; the failure names the header and that offset.
  Put32(noMagic, 36, 0);
  ASSERT_EQ(TonixCreateWithBytes(noMagic.data(), static_cast<int>(noMagic.size()), &h), TONIX_ERR_FAILED);
  TonixClose(h);
  EXPECT_EQ(ReadFailure(), "header at offset 36: not a profile: the header lacks the signature 'acsp'");
  // A successful create, like a successful open, resets the failure text to empty.
  ASSERT_EQ(TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &h), TONIX_OK);
  TonixClose(h);
  EXPECT_EQ(ReadFailure(), "");

  // Too small a buffer: nothing written.
  ASSERT_EQ(TonixOpen(dir.Path("missing.icc").c_str(), &h), TONIX_ERR_FAILED);
  char small[8];
  std::memset(small, '#', sizeof small);
  EXPECT_EQ(TonixGetReadFailure(small, sizeof small), TONIX_ERR_SMALL_BUFFER);
  EXPECT_EQ(small[0], '#');
}

// ---- Real profiles ----------------------------------------------------------------------------

TEST(Reports, EveryInstalledProfileIsDescribedAndValidated) {
  const std::vector<CorpusProfile> corpus = InstalledCorpus();
  // One slot per severity, indexed by the worst severity of each report: 0 none, 1 note, 2
  // warning, 3 error, the order in which the properties are recorded.
  int counts[4] = {};
  for (const CorpusProfile& profile : corpus) {
    SCOPED_TRACE(profile.name);
    int worst = -1;
    const std::string report = ValidateBytes(profile.image, &worst);
    ASSERT_GE(worst, TONIX_SEVERITY_NONE);
    ++counts[worst];
    int h = 0;
    std::vector<unsigned char> bytes = profile.image;
    // A file the library refuses must have both a located read failure and an error in its report.
    // A file it reads must describe to non-empty text and validate through its handle.
    if (TonixCreateWithBytes(bytes.data(), static_cast<int>(bytes.size()), &h) != TONIX_OK) {
      // A refused file says which tag, where and why, and so does its report.
      const std::string why = ReadFailure();
      EXPECT_NE(why.find(" at offset "), std::string::npos) << why;
      EXPECT_NE(report.find("error: "), std::string::npos) << report;
      TonixClose(h);
      continue;
    }
    EXPECT_EQ(ReadFailure(), "");
    EXPECT_FALSE(Describe(h).empty());
    int saved = -1;
    // Only the success of the call, asserted inside Validate, is checked; the severity is not
    // compared.
    Validate(h, &saved);
    TonixClose(h);
  }
  // The totals are recorded as test properties, not asserted.
  RecordProperty("profiles", static_cast<int>(corpus.size()));
  RecordProperty("worst_none", counts[0]);
  RecordProperty("worst_note", counts[1]);
  RecordProperty("worst_warning", counts[2]);
  RecordProperty("worst_error", counts[3]);
}

// Profiles of this library's own making and of Little CMS's keep every "shall".
// The image a profile of this library would be saved as.
std::vector<unsigned char> Saved(int h) {
  // An h of 0 or less means the create call gave no handle, and the empty image then fails the
  // caller's non-empty assert.
  std::vector<unsigned char> image = h > 0 ? SerialisedImage(h) : std::vector<unsigned char>{};
  TonixClose(h);
  return image;
}

std::vector<unsigned char> Template(int (*create)(int*)) {
  int h = 0;
  // Any result other than TONIX_OK yields an empty image.
  return create(&h) == TONIX_OK ? Saved(h) : std::vector<unsigned char>{};
}

std::vector<unsigned char> Display(int version) {
  // A display profile of the example data, with both black-level arguments set on.
  return Saved(TonixExtCreateDisplayProfile(version, "Example monitor", "No copyright", TONIX_EXT_BLACK_LEVEL_ON,
                                            TONIX_EXT_BLACK_LEVEL_ON, ExampleDisplayData()));
}

// The image Little CMS writes, as it writes it.
std::vector<unsigned char> FromLittleCms(cmsHPROFILE profile, double version) {
  // A null profile from a failed Little CMS create gives an empty image, which the caller's assert
  // reports.
  if (profile == nullptr) return {};
  // The version is set before writing, so the header carries 4.3 or 2.1.
  cmsSetProfileVersion(profile, version);
  std::vector<unsigned char> image = LittleCmsImage(profile);
  cmsCloseProfile(profile);
  return image;
}

cmsHPROFILE LittleCmsGray() {
  // A gamma 2.2 curve on the D50 white. The caller owns the returned profile, and FromLittleCms
  // closes it.
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
  cmsFreeToneCurve(gamma);
  return profile;
}

struct Made {
  const char* name;
  std::function<std::vector<unsigned char>()> make;
  // Each listed line must appear verbatim, and any error line must be among them; since no list
  // holds an error, any error fails.
  std::vector<std::string> expected;  // the findings it is known to have (never an error)
};

TEST(Reports, ProfilesOfThisLibraryAndLittleCmsHaveNoError) {
  // The templates' colorants sum to 0.60001 in each of X, Y and Z, short of the D50 white, hence
  // the warning. Saved unsealed, the version 4 template also carries no ID.
  const Made made[] = {
      {"version 4 template",
       [] { return Template(TonixV4CreateVelaProfile); },
       {"note: header: the profile carries no profile ID",
        "warning: 'rXYZ': the colorants 'rXYZ' + 'gXYZ' + 'bXYZ' sum to X 0.60001, Y 0.60001, Z 0.60001, not the PCS "
        "illuminant "
        "X 0.9642, Y 1, Z 0.8249"}},
      {"version 2 template",
       [] { return Template(TonixV2CreateVelaProfile); },
       {"warning: 'rXYZ': the colorants 'rXYZ' + 'gXYZ' + 'bXYZ' sum to X 0.60001, Y 0.60001, Z 0.60001, not the PCS "
        "illuminant "
        "X 0.9642, Y 1, Z 0.8249"}},
      {"version 4 display profile", [] { return Display(TONIX_EXT_VERSION_4_2); }, {}},
      {"version 2 display profile", [] { return Display(TONIX_EXT_VERSION_2_2); }, {}},
      {"Little CMS sRGB, version 4.3", [] { return FromLittleCms(cmsCreate_sRGBProfile(), 4.3); }, {}},
      {"Little CMS sRGB, version 2.1", [] { return FromLittleCms(cmsCreate_sRGBProfile(), 2.1); }, {}},
      {"Little CMS gray, version 4.3", [] { return FromLittleCms(LittleCmsGray(), 4.3); }, {}},
      {"Little CMS gray, version 2.1", [] { return FromLittleCms(LittleCmsGray(), 2.1); }, {}},
      {"Little CMS Lab, version 4.3", [] { return FromLittleCms(cmsCreateLab4Profile(nullptr), 4.3); }, {}},
      {"Little CMS Lab, version 2.1", [] { return FromLittleCms(cmsCreateLab2Profile(nullptr), 2.1); }, {}},
  };
  for (const Made& m : made) {
    SCOPED_TRACE(m.name);
    const std::vector<unsigned char> image = m.make();
    ASSERT_FALSE(image.empty());
    const std::string report = ValidateBytes(image);
    std::vector<std::string> lines = Lines(report);
    for (const std::string& line : lines) {
      // Only errors are held to the list; notes and warnings beyond the expected ones pass.
      if (line.rfind("error: ", 0) == 0) {
        EXPECT_NE(std::find(m.expected.begin(), m.expected.end(), line), m.expected.end()) << line;
      }
    }
    // Each expected line must appear verbatim, so any change of wording or of a number in the
    // report fails here.
    for (const std::string& line : m.expected) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << " not in\n" << report;
    }
  }  // The profiles Little CMS makes for the tag types the installed files lack, as it wrote them.
  // They carry the tags they show, not every tag their class requires.
  for (const CorpusProfile& profile : LittleCmsCorpus()) {
    SCOPED_TRACE(profile.name);
    // A line about a missing required tag is passed over whatever its severity; every other line
    // must not begin with "error: ".
    for (const std::string& line : Lines(ValidateBytes(profile.image))) {
      if (line.find("' is missing: ") == std::string::npos) {
        EXPECT_NE(line.rfind("error: ", 0), 0u) << line;
      }
    }
  }
}

}  // namespace
}  // namespace tonix_test
