// The profile checker on hostile tables, and the texts of findings and failures.
#include "check/profile_check.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace tonix_test {
namespace {

// Numbers a file announces are checked against the bytes present, in 64 bits: a count or a
// body that cannot fit is reported, never followed.
TEST(ProfileCheck, HostileTablesAreReportedNotFollowed) {
  struct Case {
    const char* name;
    size_t field;  // where the value goes
    uint32_t value;
    const char* finding;
  } cases[] = {
      {"tag count of 2^32 - 1", 128, 0xFFFFFFFFu, "error: tag table: the table of 4294967295 entries runs past"},
      {"offset that wraps in 32 bits", 136, 0xFFFFFFF0u, "error: tag table: 'wtpt' runs past the end of the image"},
      {"size that wraps in 32 bits", 140, 0xFFFFFFF0u, "error: tag table: 'wtpt' runs past the end of the image"},
  };
  const std::vector<unsigned char> image =
      BuildProfile({{Sig("wtpt"), Body(Sig("XYZ "), {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D})}});
  for (const Case& c : cases) {
    std::vector<unsigned char> broken = image;
    Put32(broken, c.field, c.value);
    const std::string report = icReportText(icCheckProfileImage(broken.data(), broken.size()));
    EXPECT_NE(report.find(c.finding), std::string::npos) << c.name << "\n" << report;
  }
}

// A read failure as the profile records it: an error at a place, a signature and an offset.
icFinding ReadFailure(icPlace place, uint32_t sig, int64_t offset, const char* reason) {
  return icFinding{icSeverity::kError, place, sig, offset, reason};
}

TEST(ProfileCheck, ReadFailureText) {
  EXPECT_EQ(icFaultText(ReadFailure(icPlace::kTag, icSig('A', '2', 'B', '0'), 1234, "the body is empty")),
            "'A2B0' at offset 1234: the body is empty");
  EXPECT_EQ(icFaultText(ReadFailure(icPlace::kHeader, 0, 36, "not a profile")), "header at offset 36: not a profile");
  EXPECT_EQ(icFaultText(ReadFailure(icPlace::kTagTable, 0, 128, "the tag table runs past the end of the image")),
            "tag table at offset 128: the tag table runs past the end of the image");
}

// A finding is a record until the exported functions render it: as a line of a check report,
// or as the text of a read or write failure. The worst severity comes from the records.
TEST(ProfileCheck, FindingsRenderAsTheExportedTexts) {
  const uint32_t a2b0 = icSig('A', '2', 'B', '0');
  struct Case {
    icFinding finding;
    const char* line;  // null: never a line of a check report
    const char* fault;
  } cases[] = {
      {{icSeverity::kNote, icPlace::kHeader, 0, icNoOffset, "the profile carries no profile ID"},
       "note: header: the profile carries no profile ID\n", "header: the profile carries no profile ID"},
      {{icSeverity::kError, icPlace::kTagTable, icSig('r', 'X', 'Y', 'Z'), icNoOffset, "has an empty body"},
       "error: tag table: 'rXYZ' has an empty body\n", "tag table: 'rXYZ' has an empty body"},
      {{icSeverity::kError, icPlace::kTag, a2b0, 1234, "the body is empty"},
       "error: 'A2B0': at offset 1234, the body is empty\n", "'A2B0' at offset 1234: the body is empty"},
      {{icSeverity::kError, icPlace::kTag, a2b0, icNoOffset, "a side has no tables", icSig('m', 'f', 't', '2')},
       "error: 'A2B0' ('mft2'): a side has no tables\n", "'A2B0' ('mft2'): a side has no tables"},
      {{icSeverity::kError, icPlace::kImage, 0, icNoOffset, "the stream refused a write"},
       "error: image: the stream refused a write\n", "image: the stream refused a write"},
      {icMakeError(icPlace::kNone, "cannot open: not a regular file"), nullptr, "cannot open: not a regular file"},
      {icFinding(), nullptr, ""},
  };
  icReport all;
  std::string lines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(icFaultText(c.finding), c.fault);
    EXPECT_EQ(icWorstFinding({c.finding}), c.finding.severity);
    if (c.line == nullptr) continue;
    EXPECT_EQ(icReportText({c.finding}), c.line);
    all.push_back(c.finding);
    lines += c.line;
  }
  EXPECT_EQ(icReportText(all), lines);
  EXPECT_EQ(icWorstFinding(all), icSeverity::kError);
  EXPECT_EQ(icWorstFinding({}), icSeverity::kNone);
}

}  // namespace
}  // namespace tonix_test
