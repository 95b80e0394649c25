// Findings of the profile checker and the text helpers shared by Describe and Validate.
//
// A report is text, one finding per line:
//   "<severity>: <where>: <reason>\n"
// severity is "error" (a "shall" of the format is broken), "warning" (a "should" is broken,
// or a value will surprise a reader) or "note"; where is "header", "tag table" or a tag
// signature in quotes ('rXYZ'), optionally followed by more detail ('A2B0' CLUT).
#pragma once

#include <cstdint>
#include <string>

#include "core/types.h"

// What the checks of the profile, its tags and their elements find, in the order they find it.
using icReport = std::string;

enum class icSeverity : int { kNone = 0, kNote = 1, kWarning = 2, kError = 3 };

// "error", "warning", "note" ("" for kNone).
const char* icSeverityName(icSeverity severity);

// Appends one finding line to `report`.
void icAddFinding(icReport& report, icSeverity severity, const std::string& where, const std::string& reason);
// The same for a tag: where is the signature in quotes.
void icAddTagFinding(icReport& report, icSeverity severity, icTagSignature sig, const std::string& reason);

// The most severe finding in `report` (kNone when it has none).
icSeverity icWorstFinding(const icReport& report);

// A signature as four characters in quotes ('rXYZ'); bytes outside printable ASCII as \xNN.
std::string icSigText(uint32_t sig);

// Appends every line of `block` to `text`, each indented by `spaces` spaces.
void icAppendIndented(std::string& text, const std::string& block, int spaces);

// A number in the shortest form that reads back as the same double ("%.*g"), for accounts.
std::string icNumberText(double value);
// A single-precision value in the shortest form that reads back as the same float.
std::string icFloatText(float value);
