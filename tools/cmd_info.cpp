// tonix info: the header, tag table and descriptions of profiles, through the summary reader,
// which reads only those parts of each file.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "tools/commands.h"

namespace tonix_tool {

namespace {

// Prints a summary of one or more profiles, or of every profile found in given folders, as text or
// as a JSON array. For each path RunInfo opens a summary reader. It copies out the header, the tag
// table and the localized descriptions through two-call getters that first ask for a size and then
// fill a buffer, and it compares the header's size with the file's size on disk. InfoText formats
// these as indented lines. InfoJson builds an object and opens the whole profile only when the tag
// table lists a metadata dictionary. A path that fails is reported and skipped, and the exit
// status records whether any failed.
struct Record {
  std::string language, country, text;
};

// The 16-bit code is shifted into the top two bytes of a signature padded with blanks, and only
// its first two characters are kept.
std::string CodeText(uint16_t code) { return SigText(uint32_t{code} << 16 | 0x2020).substr(0, 2); }

// The records of a localized description through one of the summary's two record getters.
template <typename Getter>
std::vector<Record> Records(const TonixSummary* summary, uint32_t count, Getter get) {
  std::vector<Record> records;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t language = 0, country = 0;
    uint32_t size = 0;
    // The first call passes no buffer to learn the text's size; a record that fails or reports
    // size 0 is skipped, which also keeps size - 1 below from wrapping.
    if (get(summary, i, &language, &country, nullptr, &size) != TONIX_OK || size == 0) continue;
    std::string text(size, '\0');
    if (get(summary, i, &language, &country, text.data(), &size) != TONIX_OK) continue;
    // size counts a terminating NUL, which is dropped from the string.
    text.resize(size - 1);
    records.push_back({CodeText(language), CodeText(country), text});
  }
  return records;
}

Json RecordsJson(const std::vector<Record>& records) {
  Json list = Json::array();
  for (const Record& r : records) list.push_back({{"language", r.language}, {"country", r.country}, {"text", r.text}});
  return list;
}

// The record a reader would show: en-US when there is one, else the first.
const Record& Preferred(const std::vector<Record>& records) {
  for (const Record& r : records) {
    if (r.language == "en" && r.country == "US") return r;
  }
  // Callers check that records is not empty first, since front() needs an element.
  return records.front();
}

void AppendRecords(std::string& out, const char* label, const std::vector<Record>& records) {
  if (records.empty()) return;
  const Record& shown = Preferred(records);
  out += std::string("  ") + label + ": " + Quoted(shown.text) + " (" + shown.language + "-" + shown.country;
  // More than one record adds the count, so three records give ", 3 languages".
  if (records.size() > 1) out += ", " + std::to_string(records.size()) + " languages";
  out += ")\n";
}

const char* IntentName(uint32_t intent) {
  static const char* const kNames[] = {"perceptual", "media-relative colorimetric", "saturation",
                                       "ICC-absolute colorimetric"};
  // Intent values 0 to 3 have names; any larger header value prints as unknown.
  return intent < 4 ? kNames[intent] : "unknown";
}

std::string Number(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string InfoText(const std::string& path, uint64_t fileSize, const TonixHeader& h,
                     const std::vector<TonixTagInfo>& tags, const char* v2Desc, const std::vector<Record>& desc,
                     const std::vector<Record>& dscm) {
  std::string out = path + "\n";
  if (v2Desc != nullptr) out += "  description: " + Quoted(v2Desc) + "\n";
  AppendRecords(out, "description", desc);
  AppendRecords(out, "device description ('dscm')", dscm);
  const char* className = ClassName(h.deviceClass);
  // ClassName gives an empty text for a class it does not name, and then no parenthesis is added.
  out += "  class '" + SigText(h.deviceClass) + "'" + (*className ? std::string(" (") + className + ")" : "") +
         ", colour space '" + SigText(h.colorSpace) + "', PCS '" + SigText(h.pcs) + "', version " +
         VersionText(h.version) + "\n";
  char created[64];
  std::snprintf(created, sizeof created, "%04u-%02u-%02u %02u:%02u:%02u UTC", h.year, h.month, h.day, h.hours,
                h.minutes, h.seconds);
  // A file longer or shorter than its header's declared size shows both numbers.
  out += "  size " + std::to_string(h.size) + " bytes" +
         (fileSize != h.size ? " (the file holds " + std::to_string(fileSize) + ")" : "") + ", created " + created +
         "\n";
  out += "  CMM '" + SigText(h.cmmId) + "', platform '" + SigText(h.platform) + "', manufacturer '" +
         SigText(h.manufacturer) + "', model " + Hex32(h.model) + ", creator '" + SigText(h.creator) + "'\n";
  // The two 32-bit attribute words print as one 16-digit hex number because the second loses its
  // "0x".
  out += "  flags " + Hex32(h.flags) + ", attributes " + Hex32(h.attributes[0]) + Hex32(h.attributes[1]).substr(2) +
         ", rendering intent " + std::to_string(h.renderingIntent) + " (" + IntentName(h.renderingIntent) + ")\n";
  out += "  illuminant X " + Number("%.4f", h.illuminant.X) + ", Y " + Number("%.4f", h.illuminant.Y) + ", Z " +
         Number("%.4f", h.illuminant.Z) + "\n";
  bool noId = true;
  for (uint8_t b : h.profileID) noId = noId && b == 0;
  out += "  profile ID " + (noId ? std::string("none") : HexText(h.profileID, 16)) + "\n";
  out += "  tags: " + std::to_string(tags.size()) + "\n";
  for (const TonixTagInfo& t : tags) {
    out += "    '" + SigText(t.signature) + "' offset " + std::to_string(t.offset) + ", " + std::to_string(t.size) +
           " bytes\n";
  }
  return out;
}

// The metadata dictionary of the profile at `path` when its tag table lists one, as MetaJson
// gives it. The summary does not read it: the profile is opened for it, and only then.
Json MetaOf(const std::string& path, const std::vector<TonixTagInfo>& tags) {
  bool listed = false;
  for (const TonixTagInfo& t : tags) listed = listed || t.signature == kMetaSig;
  Profile profile;
  std::string why;
  // Short-circuiting leaves the profile unopened when no metadata tag is listed; a failed open
  // also yields JSON null, and its reason is dropped.
  if (!listed || !OpenProfile(path, &profile, &why)) return nullptr;
  return MetaJson(profile.get());
}

Json InfoJson(const std::string& path, uint64_t fileSize, const TonixHeader& h, const std::vector<TonixTagInfo>& tags,
              const TonixSummary* summary, const std::vector<Record>& desc, const std::vector<Record>& dscm) {
  Json table = Json::array();
  for (const TonixTagInfo& t : tags) {
    table.push_back({{"signature", SigText(t.signature)}, {"offset", t.offset}, {"size", t.size}});
  }
  Json description = nullptr;
  // A version 2 description wins; otherwise the localized records are used, with the preferred one
  // as text; with neither, the field is null.
  if (const char* v2 = TonixSummaryGetV2Desc(summary)) {
    description = {{"type", "desc"}, {"text", v2}};
  } else if (!desc.empty()) {
    description = {{"type", "mluc"}, {"text", Preferred(desc).text}, {"records", RecordsJson(desc)}};
  }
  return {{"file", path},
          {"fileSize", fileSize},
          {"header", HeaderJson(h)},
          {"tags", table},
          {"description", description},
          {"deviceDescription", RecordsJson(dscm)},
          {"meta", MetaOf(path, tags)}};
}

int RunInfo(const std::vector<std::string>& args, bool json) {
  bool failed = false;
  std::vector<std::string> paths = ExpandProfilePaths(args, &failed);
  Json all = Json::array();
  std::string text;
  bool first = true;
  for (const std::string& path : paths) {
    SummaryPtr summary;
    std::string why;
    if (!OpenSummary(path, &summary, &why)) {
      Fail(path, why);
      failed = true;
      if (json) all.push_back({{"file", path}, {"error", why}});
      continue;
    }
    const TonixHeader header = TonixSummaryGetHeader(summary.get());
    uint32_t count = 0;
    // The first call, with no buffer, gets the count; the second fills a vector of that size.
    TonixSummaryGetTagInfo(summary.get(), nullptr, &count);
    std::vector<TonixTagInfo> tags(count);
    if (count > 0) TonixSummaryGetTagInfo(summary.get(), tags.data(), &count);
    const std::vector<Record> desc =
        Records(summary.get(), TonixSummaryGetV4DescNum(summary.get()), TonixSummaryGetV4DescByIndex);
    const std::vector<Record> dscm =
        Records(summary.get(), TonixSummaryGetDscmNum(summary.get()), TonixSummaryGetDscmByIndex);
    // The summary reads only the parts it shows; a file cut short shows in its size.
    std::error_code ec;
    // The error_code overload does not throw; on failure it returns the largest uintmax_t, which
    // then differs from the header size.
    const uint64_t fileSize = std::filesystem::file_size(path, ec);
    if (json) {
      all.push_back(InfoJson(path, fileSize, header, tags, summary.get(), desc, dscm));
      continue;
    }
    // Text is printed file by file, with a blank line between files, while JSON is collected and
    // printed once at the end.
    text =
        (first ? "" : "\n") + InfoText(path, fileSize, header, tags, TonixSummaryGetV2Desc(summary.get()), desc, dscm);
    first = false;
    Print(text);
  }
  if (json) PrintJson(all);
  // failed may already have been set by ExpandProfilePaths before any profile was read.
  return failed ? kExitFailure : kExitOk;
}

}  // namespace

void AddInfoCommand(CLI::App& app, int* status) {
  CLI::App* command = app.add_subcommand(
      "info", "Show the header, tag table and descriptions of profiles, or of every .icc and .icm in folders");
  auto files = std::make_shared<std::vector<std::string>>();
  auto json = std::make_shared<bool>(false);
  command->add_option("FILE", *files, "Profiles or folders of profiles")->required();
  command->add_flag("--json", *json,
                    "Print a JSON array, one object per file, with the metadata dictionary ('meta') as names and "
                    "values (the profile is opened for it)");
  command->callback([=] { *status = RunInfo(*files, *json); });
}

}  // namespace tonix_tool
