#include "core/validate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* icSeverityName(icSeverity severity) {
  switch (severity) {
    case icSeverity::kError:
      return "error";
    case icSeverity::kWarning:
      return "warning";
    case icSeverity::kNote:
      return "note";
    case icSeverity::kNone:
      break;
  }
  return "";
}

void icAddFinding(icReport& report, icSeverity severity, const std::string& where, const std::string& reason) {
  report += icSeverityName(severity);
  report += ": ";
  report += where;
  report += ": ";
  report += reason;
  report += '\n';
}

void icAddTagFinding(icReport& report, icSeverity severity, icTagSignature sig, const std::string& reason) {
  icAddFinding(report, severity, icSigText(sig), reason);
}

icSeverity icWorstFinding(const icReport& report) {
  icSeverity worst = icSeverity::kNone;
  size_t line = 0;
  while (line < report.size()) {
    for (icSeverity s : {icSeverity::kError, icSeverity::kWarning, icSeverity::kNote}) {
      const std::string prefix = std::string(icSeverityName(s)) + ": ";
      if (report.compare(line, prefix.size(), prefix) == 0 && s > worst) worst = s;
    }
    size_t end = report.find('\n', line);
    if (end == std::string::npos) break;
    line = end + 1;
  }
  return worst;
}

std::string icSigText(uint32_t sig) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    unsigned char c = static_cast<unsigned char>(sig >> shift);
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'') {
      text += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      text += escaped;
    }
  }
  return text + "'";
}

void icAppendIndented(std::string& text, const std::string& block, int spaces) {
  size_t line = 0;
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
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  // A number of ordinary size reads better without an exponent: 160, not 1.6e+02.
  const double magnitude = std::fabs(value);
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
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}
