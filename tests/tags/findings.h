// Helpers for the tests of the tag and element checks: a tag's findings, as text, in a profile
// of given colour spaces, its account, and the expectation of exactly one finding.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "core/profile.h"
#include "core/tag.h"
#include "core/validate.h"

namespace tonix_test {

// The header fields the tag checks read.
struct Header {
  uint32_t space = icSig('R', 'G', 'B', ' ');
  uint32_t pcs = icSigXYZData;
};

inline std::string Findings(const CPxlTag& tag, uint32_t sig, Header h = {}) {
  CPxlProfile profile;
  profile.m_Header.colorSpace = h.space;
  profile.m_Header.pcs = h.pcs;
  icReport report;
  tag.Validate(sig, report, &profile);
  return icReportText(report);
}

inline std::string Account(const CPxlTag& tag) {
  std::string text;
  tag.Describe(text);
  return text;
}

// The report holds exactly one finding, of `severity`, under `sig`, whose reason has `word`;
// kNone: no finding at all.
inline void ExpectOnly(const std::string& report, icSeverity severity, uint32_t sig, const std::string& word) {
  SCOPED_TRACE(report);
  if (severity == icSeverity::kNone) {
    EXPECT_EQ(report, "");
    return;
  }
  ASSERT_EQ(std::count(report.begin(), report.end(), '\n'), 1);
  EXPECT_EQ(report.rfind(std::string(icSeverityName(severity)) + ": " + icSigText(sig) + ": ", 0), 0u);
  EXPECT_NE(report.find(word), std::string::npos);
}

}  // namespace tonix_test
