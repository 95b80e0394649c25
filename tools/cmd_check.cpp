// tonix check: the check report of each profile, with its profile identifier recomputed and
// compared with the one stored.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "tools/commands.h"

namespace tonix_tool {

namespace {

constexpr const char* kSeverityNames[] = {"none", "note", "warning", "error"};

struct Finding {
  std::string severity, where, reason;
};

// The report's "<severity>: <where>: <reason>" lines. `where` is "header", "tag table" or a
// signature in quotes, which may itself hold ": " only inside the quotes.
std::vector<Finding> Findings(const std::string& report) {
  std::vector<Finding> findings;
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    Finding f;
    size_t first = line.find(": ");
    if (first == std::string::npos) {
      findings.push_back({"note", "", line});
      continue;
    }
    f.severity = line.substr(0, first);
    size_t whereEnd = first + 2;
    if (whereEnd < line.size() && line[whereEnd] == '\'') {
      size_t close = line.find('\'', whereEnd + 1);
      whereEnd = close == std::string::npos ? whereEnd : close + 1;
    }
    size_t second = line.find(": ", whereEnd);
    if (second == std::string::npos) {
      f.reason = line.substr(first + 2);
    } else {
      f.where = line.substr(first + 2, second - first - 2);
      f.reason = line.substr(second + 2);
    }
    findings.push_back(f);
  }
  return findings;
}

// The profile identifier: what is stored against what the image's digest says. Versions
// before 2.4 have no identifier.
struct IdCheck {
  std::string status;  // "matches", "differs", "none", "undefined" or "unreadable"
  std::string stored, computed, reason;
  std::string line;  // none for a file that is not a profile: its report says so
};

IdCheck CheckId(const ProfileFile& file) {
  IdCheck c;
  ProfileId id{};
  if (!ComputeProfileId(file, &id, &c.reason)) {
    c.status = "unreadable";
    if (file.notProfile.empty()) c.line = "profile ID: not computed: " + c.reason;
    return c;
  }
  c.computed = HexText(id.computed, 16);
  if (!id.defined) {
    c.status = "undefined";
    c.line = "profile ID: none before version 2.4";
    return c;
  }
  if (id.storedIsZero) {
    c.status = "none";
    c.line = "profile ID: none stored (the digest is " + c.computed + ")";
    return c;
  }
  c.stored = HexText(id.stored, 16);
  c.status = id.matches ? "matches" : "differs";
  c.line = id.matches ? "profile ID: " + c.stored + " matches"
                      : "profile ID: " + c.stored + " does not match the digest " + c.computed;
  return c;
}

// The report's own verdict on the identifier, which the identifier's line gives instead when
// no digest can be made of the image.
bool IsDigestFinding(const Finding& f) {
  return f.where == "header" && f.reason.rfind("the profile ID is not the MD5 digest", 0) == 0;
}

// The findings on a file: the library's report of the image read, with what the tool knows
// beyond it: a file that is not a profile, bytes after the profile's end. Sets *why when no
// report can be made.
void FileFindings(const ProfileFile& file, const IdCheck& id, std::vector<Finding>* findings, std::string* why) {
  if (!file.notProfile.empty()) {
    *findings = {{"error", "header", file.notProfile}};
    return;
  }
  const unsigned char* data = file.image.data();
  const int length = static_cast<int>(file.image.size());
  std::string report;
  if (!ReadLibraryText([&](int* bytes) { return TonixGetValidateBytesSize(data, length, bytes); },
                       [&](char* text, int size) { return TonixValidateBytes(data, length, text, size, nullptr); },
                       &report)) {
    *why = "the check report cannot be made";
    return;
  }
  *findings = Findings(report);
  if (id.status == "unreadable") {
    findings->erase(std::remove_if(findings->begin(), findings->end(), IsDigestFinding), findings->end());
  }
  // A whole image read from a longer file: the report cannot see the bytes after it.
  if (file.image.size() == file.headerSize && file.fileSize > file.headerSize) {
    findings->insert(findings->begin(), {"error", "header", file.SizeMismatch()});
  }
}

std::string CountText(int count, const char* what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

int RunCheck(const std::vector<std::string>& args, bool json) {
  bool failed = false, problem = false;
  std::vector<std::string> paths = ExpandProfilePaths(args, &failed);
  Json all = Json::array();
  for (const std::string& path : paths) {
    ProfileFile file;
    IdCheck id;
    std::vector<Finding> findings;
    std::string why;
    if (ReadProfileFile(path, &file, &why)) {
      id = CheckId(file);
      FileFindings(file, id, &findings, &why);
    }
    if (!why.empty()) {
      Fail(path, why);
      failed = true;
      if (json) all.push_back({{"file", path}, {"error", why}});
      continue;
    }
    int counts[4] = {0, 0, 0, 0};
    int worst = 0;
    for (const Finding& f : findings) {
      for (int s = 1; s < 4; ++s) {
        if (f.severity == kSeverityNames[s]) {
          ++counts[s];
          worst = std::max(worst, s);
        }
      }
    }
    problem = problem || worst == 3;
    if (json) {
      Json list = Json::array();
      for (const Finding& f : findings)
        list.push_back({{"severity", f.severity}, {"where", f.where}, {"reason", f.reason}});
      Json idJson = {{"status", id.status},
                     {"stored", id.stored.empty() ? Json(nullptr) : Json(id.stored)},
                     {"computed", id.computed.empty() ? Json(nullptr) : Json(id.computed)}};
      if (!id.reason.empty()) idJson["reason"] = id.reason;
      all.push_back({{"file", path}, {"worst", kSeverityNames[worst]}, {"findings", list}, {"profileId", idJson}});
      continue;
    }
    std::string text = path + ": ";
    if (worst == 0) {
      text += "no findings";
    } else {
      const char* names[] = {"", "note", "warning", "error"};
      bool any = false;
      for (int s = 3; s >= 1; --s) {
        if (counts[s] == 0) continue;
        text += (any ? ", " : "") + CountText(counts[s], names[s]);
        any = true;
      }
    }
    text += "\n";
    for (const Finding& f : findings) {
      text += "  " + f.severity + ": " + (f.where.empty() ? "" : f.where + ": ") + f.reason + "\n";
    }
    if (!id.line.empty()) text += "  " + id.line + "\n";
    Print(text);
  }
  if (json) PrintJson(all);
  return failed ? kExitFailure : problem ? kExitProblem : kExitOk;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int* status) {
  CLI::App* command = app.add_subcommand(
      "check",
      "Check profiles (or folders of them) against the format's rules and their stored IDs; exit status 1 on an "
      "error");
  command->footer(
      "A folder stands for every .icc and .icm file under it. Exit status: 0 when no profile has an error, 1 when "
      "one has, 2 when a file cannot be read.");
  auto files = std::make_shared<std::vector<std::string>>();
  auto json = std::make_shared<bool>(false);
  command->add_option("FILE", *files, "Profiles or folders of profiles")->required();
  command->add_flag("--json", *json, "Print a JSON array, one object per file");
  command->callback([=] { *status = RunCheck(*files, *json); });
}

}  // namespace tonix_tool
