// tonix dump: every tag of a profile with its type and decoded content, as the library's account
// of the profile gives them.
#include <cstdio>
#include <memory>
#include <sstream>

#include "tools/commands.h"

namespace tonix_tool {

namespace {

// One tag as the table lists it.
struct TagEntry {
  int signature = 0, type = 0, offset = 0, size = 0;
};

std::vector<TagEntry> TagTable(int h) {
  int count = 0;
  TonixGetNumTag(h, &count);
  std::vector<TagEntry> tags;
  for (int i = 0; i < count; ++i) {
    TagEntry t;
    if (TonixGetTagInfo(h, i, &t.signature, &t.type, &t.offset, &t.size) == TONIX_OK) tags.push_back(t);
  }
  return tags;
}

// The account as JSON: the header's "name: value" lines as an object, and per tag its table
// entry, its heading and its content lines (unindented), then the metadata dictionary. The
// account lists the tags in table order, one section each.
Json AccountJson(const std::string& path, const std::string& account, const std::vector<TagEntry>& table,
                 const Json& meta) {
  Json header = Json::object();
  Json tags = Json::array();
  enum { kNone, kHeader, kTable, kTag } section = kNone;
  std::istringstream lines(account);
  std::string line;
  size_t tag = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    if (line[0] != ' ') {
      if (line == "header") {
        section = kHeader;
      } else if (line.rfind("tag table", 0) == 0) {
        section = kTable;
      } else {
        section = kTag;
        Json entry = {{"heading", line}};
        if (tag < table.size()) {
          const TagEntry& t = table[tag];
          entry = {{"signature", SigText(t.signature)},
                   {"type", SigText(t.type)},
                   {"offset", t.offset},
                   {"size", t.size},
                   {"heading", line}};
        }
        entry["content"] = Json::array();
        tags.push_back(entry);
        ++tag;
      }
      continue;
    }
    // Content is indented by two blanks under its heading.
    const std::string content = line.substr(line.size() > 1 && line[1] == ' ' ? 2 : 1);
    if (section == kHeader) {
      size_t colon = content.find(": ");
      if (colon != std::string::npos) header[content.substr(0, colon)] = content.substr(colon + 2);
    } else if (section == kTag) {
      tags.back()["content"].push_back(content);
    }
  }
  return {{"file", path}, {"header", header}, {"tags", tags}, {"meta", meta}};
}

int RunDump(const std::string& path, bool json) {
  Profile profile;
  std::string why;
  if (!OpenProfile(path, &profile, &why)) {
    Fail(path, why);
    return kExitFailure;
  }
  const int h = profile.get();
  std::string account;
  if (!ReadLibraryText([h](int* bytes) { return TonixGetDescribeSize(h, bytes); },
                       [h](char* text, int size) { return TonixDescribe(h, text, size); }, &account)) {
    Fail(path, "the profile cannot be laid out as an image");
    return kExitFailure;
  }
  // The account lays the profile out as it would be saved; the table now has those offsets.
  if (json) {
    PrintJson(AccountJson(path, account, TagTable(h), MetaJson(h)));
  } else {
    Print(Escaped(account, true));
  }
  return kExitOk;
}

}  // namespace

void AddDumpCommand(CLI::App& app, int* status) {
  CLI::App* command =
      app.add_subcommand("dump", "Show a profile's header and every tag with its type and decoded content");
  auto file = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  command->add_option("FILE", *file, "The profile")->required();
  command->add_flag("--json", *json, "Print a JSON object: header fields, per tag its table entry and content, and the "
                    "metadata dictionary ('meta') as names and values");
  command->callback([=] { *status = RunDump(*file, *json); });
}

}  // namespace tonix_tool
