/*
 * Builds findings, merges reports, picks the worst severity and turns findings into text. A report
 * is rendered one line a finding, while a single fault becomes a line with no severity. Both use
 * the same place text and tag-table row prefix. Signatures, numbers and indented blocks get their
 * own text helpers, which the describe and validate output share.
 */
#include "core/validate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* icSeverityName(icSeverity severity) {
  // Indexed by the enum's underlying value; any value outside 0 to 3 becomes a size_t past the
  // bound and gives "".
  static const char* const kNames[] = {"", "note", "warning", "error"};
  const auto at = static_cast<size_t>(severity);
  return at < sizeof kNames / sizeof kNames[0] ? kNames[at] : "";
}

// Leaves sig and type at 0 and offset at icNoOffset, so the text names only the place.
icFinding icMakeError(icPlace place, std::string reason) {
  icFinding finding;
  finding.severity = icSeverity::kError;
  finding.place = place;
  finding.reason = std::move(reason);
  return finding;
}

void icAddFinding(icReport& report, icSeverity severity, icPlace place, const std::string& reason, icSignature sig) {
  icFinding finding;
  finding.severity = severity;
  finding.place = place;
  finding.sig = sig;
  finding.reason = reason;
  report.push_back(std::move(finding));
}

void icAddTagFinding(icReport& report, icSeverity severity, icTagSignature sig, const std::string& reason) {
  icAddFinding(report, severity, icPlace::kTag, reason, sig);
}

void icAppendReport(icReport& report, const icReport& more) { report.insert(report.end(), more.begin(), more.end()); }

icSeverity icWorstFinding(const icReport& report) {
  icSeverity worst = icSeverity::kNone;
  // Scoped enums compare by underlying value, so kError beats kWarning beats kNote; an empty
  // report stays kNone.
  for (const icFinding& finding : report) worst = std::max(worst, finding.severity);
  return worst;
}

namespace {

// "header", "tag table", "'A2B0'" or "'A2B0' ('mft2')", "image"; "" for kNone.
std::string WhereText(const icFinding& finding) {
  switch (finding.place) {
    case icPlace::kHeader:
      return "header";
    case icPlace::kTagTable:
      return "tag table";
    case icPlace::kTag:
      // A type is named only where one was set, so a tag read back shows its signature alone.
      return finding.type != 0 ? icSigText(finding.sig) + " (" + icSigText(finding.type) + ")"
                               : icSigText(finding.sig);
    case icPlace::kImage:
      return "image";
    case icPlace::kNone:
      break;
  }
  return "";
}

// The reason, after the row of the tag table it is about.
std::string Subject(const icFinding& finding) {
  // A row's signature leads the reason only for tag-table findings; a finding about the whole
  // table has sig 0 and gets nothing.
  return finding.place == icPlace::kTagTable && finding.sig != 0 ? icSigText(finding.sig) + " " : std::string();
}

}  // namespace

std::string icReportText(const icReport& report) {
  std::string text;
  for (const icFinding& finding : report) {
    text += icSeverityName(finding.severity);
    text += ": ";
    text += WhereText(finding);
    text += ": ";
    text += Subject(finding);
    // The offset comes between the place and the reason: "error: tag table: at offset 132, the
    // count is too large".
    if (finding.offset != icNoOffset) text += "at offset " + std::to_string(finding.offset) + ", ";
    text += finding.reason;
    text += '\n';
  }
  return text;
}

std::string icFaultText(const icFinding& fault) {
  // An empty reason means no fault, whatever the place or offset.
  if (fault.reason.empty()) return "";
  std::string text = WhereText(fault);
  if (fault.offset != icNoOffset) text += " at offset " + std::to_string(fault.offset);
  // A kNone place with no offset leaves the text empty, so no ": " is added and the reason stands
  // alone.
  if (!text.empty()) text += ": ";
  return text + Subject(fault) + fault.reason;
}

std::string icSigText(uint32_t sig) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    unsigned char c = static_cast<unsigned char>(sig >> shift);
    // Backslash and quote are escaped too, so a quote inside the signature can't be mistaken for
    // the closing quote.
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'') {
      text += static_cast<char>(c);
    } else {
      char escaped[8];
      // "\xNN" is four characters plus the terminator, so eight bytes leave room.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      text += escaped;
    }
  }
  return text + "'";
}

void icAppendIndented(std::string& text, const std::string& block, int spaces) {
  size_t line = 0;
  // A trailing newline ends the loop with line equal to the size, so "a\n" gives one indented
  // line, not two; an empty block appends nothing.
  while (line < block.size()) {
    size_t end = block.find('\n', line);
    size_t stop = end == std::string::npos ? block.size() : end;
    text.append(static_cast<size_t>(spaces), ' ');
    text.append(block, line, stop - line);
    text += '\n';
    if (end == std::string::npos) break;
    line = end + 1;
  }
}

std::string icNumberText(double value) {
  char text[64];
  for (int digits = 1; digits <= 17; ++digits) {
    // The precision rises until strtod reads the text back as the same double; 17 significant
    // digits always round-trip, so the loop ends with an exact form. For 0.1, "%.1g" already reads
    // back.
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  // A number of ordinary size reads better without an exponent: 160, not 1.6e+02.
  const double magnitude = std::fabs(value);
  // For 160, "%.2g" gives "1.6e+02"; the fixed form then tries 0 decimals, "160", which reads back
  // and replaces it.
  if (std::strchr(text, 'e') != nullptr && magnitude >= 1e-4 && magnitude < 1e15) {
    for (int decimals = 0; decimals <= 20; ++decimals) {
      std::snprintf(text, sizeof text, "%.*f", decimals, value);
      if (std::strtod(text, nullptr) == value) break;
    }
  }
  return text;
}

std::string icFloatText(float value) {
  char text[32];
  // strtof compares at float precision, and 9 significant digits always round-trip a float.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}
