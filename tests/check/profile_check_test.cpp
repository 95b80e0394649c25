// The profile checker on hostile tables, and the text of a read failure.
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

}  // namespace
}  // namespace tonix_test
