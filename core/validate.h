// Faults and findings, and the text helpers shared by Describe and Validate.
//
// Every fault the library tells of is an icFinding: a severity, a place (the header, the tag
// table, a tag or the image as a whole), the signature of the tag it is about, where in the
// image it lies and a short reason. Readers, writers and checks hand records on; only the
// exported functions turn them into text.
//
// A check report is a list of findings. As text it is one finding a line:
//   "<severity>: <where>: <reason>\n"
// severity is "error" (a "shall" of the format is broken), "warning" (a "should" is broken,
// or a value will surprise a reader) or "note"; where is "header", "tag table" or a tag
// signature in quotes ('rXYZ'). A finding of the tag table about one of its rows names the
// row's signature before the reason; a finding with an offset says "at offset N, " there.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/types.h"

enum class icSeverity : int { kNone = 0, kNote = 1, kWarning = 2, kError = 3 };

// What a finding is about.
enum class icPlace : int {
  kNone,      // nothing in the image: the reason says it all (a file that does not open)
  kImage,     // the image as a whole
  kHeader,    // the 128-byte header
  kTagTable,  // the tag table, or one of its rows (then `sig` names the row)
  kTag,       // the tag under `sig`
};

// The offset of a finding that has none.
constexpr int64_t icNoOffset = -1;

// One fault or finding.
struct icFinding {
  icSeverity severity = icSeverity::kNone;
  icPlace place = icPlace::kNone;
  icSignature sig = 0;            // the tag, or the row of the tag table; 0 for none
  int64_t offset = icNoOffset;    // from the start of the image; icNoOffset for none
  std::string reason;             // short, without a final full stop; empty: no fault
  icTagTypeSignature type = 0;    // the type of the tag, where that matters (a write); 0 for none
};

// An error at `place` for `reason`, without signature or offset.
icFinding icMakeError(icPlace place, std::string reason);

// What the checks of the profile, its tags and their elements find, in the order they find it.
using icReport = std::vector<icFinding>;

// "error", "warning", "note" ("" for kNone).
const char* icSeverityName(icSeverity severity);

// Appends one finding to `report`; `sig` names the row of the tag table it is about.
void icAddFinding(icReport& report, icSeverity severity, icPlace place, const std::string& reason,
                  icSignature sig = 0);
// The same for a tag.
void icAddTagFinding(icReport& report, icSeverity severity, icTagSignature sig, const std::string& reason);
// Appends the findings of `more` to `report`.
void icAppendReport(icReport& report, const icReport& more);

// The most severe finding in `report` (kNone when it has none).
icSeverity icWorstFinding(const icReport& report);

// A report as text, one finding a line.
std::string icReportText(const icReport& report);
// A fault as text: "<where> at offset N: <reason>" ("'A2B0' at offset 1234: the body is
// empty"), without " at offset N" when it has no offset, and the bare reason when the place
// is kNone. A tag with a type is "'A2B0' ('mft2')"; "" when the reason is empty.
std::string icFaultText(const icFinding& fault);

// The library's own exception (besides the standard ones a failed allocation raises): a fault
// and the result code that the exported call meeting it answers. It never crosses the
// exported interface.
class icFault : public std::exception {
 public:
  icFault(int code, icFinding finding) : code_(code), finding_(std::move(finding)) {}
  int Code() const { return code_; }
  const icFinding& Finding() const { return finding_; }
  const char* what() const noexcept override { return finding_.reason.c_str(); }

 private:
  int code_;
  icFinding finding_;
};

// A signature as four characters in quotes ('rXYZ'); bytes outside printable ASCII as \xNN.
std::string icSigText(uint32_t sig);

// Appends every line of `block` to `text`, each indented by `spaces` spaces.
void icAppendIndented(std::string& text, const std::string& block, int spaces);

// A number in the shortest form that reads back as the same double ("%.*g"), for accounts.
std::string icNumberText(double value);
// A single-precision value in the shortest form that reads back as the same float.
std::string icFloatText(float value);
