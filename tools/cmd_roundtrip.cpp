// tonix roundtrip: opens a profile, saves it again and reports how the saved file differs from
// the original: header fields, tags dropped or added, tags moved and tag bodies changed.
#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>

#include "tools/commands.h"

namespace tonix_tool {

namespace {

// A file's header and tag table as the summary reader gives them.
struct Layout {
  Json header;
  std::vector<TonixTagInfo> tags;
};

bool ReadLayout(const std::string& path, Layout* layout) {
  SummaryPtr summary;
  std::string why;
  if (!OpenSummary(path, &summary, &why)) return false;
  layout->header = HeaderJson(TonixSummaryGetHeader(summary.get()));
  uint32_t count = 0;
  TonixSummaryGetTagInfo(summary.get(), nullptr, &count);
  layout->tags.resize(count);
  return count == 0 || TonixSummaryGetTagInfo(summary.get(), layout->tags.data(), &count) == TONIX_OK;
}

const TonixTagInfo* FindTag(const Layout& layout, uint32_t signature) {
  for (const TonixTagInfo& t : layout.tags) {
    if (t.signature == signature) return &t;
  }
  return nullptr;
}

using BodyView = std::pair<const unsigned char*, size_t>;

// The body a tag entry names, or an empty view when it does not lie inside the image.
BodyView Body(const std::vector<unsigned char>& image, const TonixTagInfo& t) {
  if (uint64_t{t.offset} + t.size > image.size()) return {nullptr, 0};
  return {image.data() + t.offset, t.size};
}

// Where two bodies first differ, zero bytes after the end of the shorter counting as the same
// as no bytes; their common length when they hold the same but for such zero bytes.
size_t FirstDifference(BodyView a, BodyView b) {
  if (a.second > b.second) std::swap(a, b);
  const size_t at = static_cast<size_t>(std::mismatch(a.first, a.first + a.second, b.first).first - a.first);
  if (at < a.second) return at;
  return static_cast<size_t>(
      std::find_if(b.first + a.second, b.first + b.second, [](unsigned char c) { return c != 0; }) - b.first);
}

// How a tag's body changed, after "tag 'xxxx' ": its type, else where its content first differs.
std::string BodyChange(BodyView was, BodyView is) {
  const std::string sizes = std::to_string(was.second) + " bytes -> " + std::to_string(is.second);
  if (was.first == nullptr || is.first == nullptr) return "changed: " + sizes + " (a body lies outside its file)";
  uint32_t types[2] = {};
  const BodyView bodies[2] = {was, is};
  for (int i = 0; i < 2; ++i) {
    for (size_t k = 0; k < 4 && k < bodies[i].second; ++k) types[i] = types[i] << 8 | bodies[i].first[k];
  }
  if (was.second >= 4 && is.second >= 4 && types[0] != types[1]) {
    return "changed type: '" + SigText(types[0]) + "' -> '" + SigText(types[1]) + "' (" + sizes + ")";
  }
  std::string text = "changed at byte " + std::to_string(FirstDifference(was, is)) + " of the body (";
  if (was.second != is.second) return text + sizes + ")";
  const size_t differ = static_cast<size_t>(
      std::inner_product(was.first, was.first + was.second, is.first, size_t{0}, std::plus<>(), std::not_equal_to<>()));
  return text + std::to_string(differ) + " of its " + std::to_string(was.second) +
         (differ == 1 ? " bytes differs)" : " bytes differ)");
}

// The differences between the original and the saved image, one line each.
std::vector<std::string> Differences(const std::vector<unsigned char>& before, const Layout& was,
                                     const std::vector<unsigned char>& after, const Layout& is) {
  std::vector<std::string> lines;
  for (auto field = was.header.begin(); field != was.header.end(); ++field) {
    const Json& now = is.header[field.key()];
    if (now != field.value())
      lines.push_back("header " + field.key() + ": " + field.value().dump() + " -> " + now.dump());
  }
  for (const TonixTagInfo& t : was.tags) {
    const std::string name = "tag '" + SigText(t.signature) + "'";
    const TonixTagInfo* saved = FindTag(is, t.signature);
    if (saved == nullptr) {
      lines.push_back(name + " dropped");
      continue;
    }
    const BodyView a = Body(before, t), b = Body(after, *saved);
    if (a.first == nullptr || b.first == nullptr || FirstDifference(a, b) < std::max(a.second, b.second)) {
      lines.push_back(name + " " + BodyChange(a, b));
    } else if (a.second != b.second) {
      lines.push_back(name + (a.second < b.second ? " padded: " : " trimmed: ") + std::to_string(t.size) +
                      " bytes -> " + std::to_string(saved->size) + ", the same content but for zero bytes at the end");
    } else if (t.offset != saved->offset) {
      lines.push_back(name + " moved: offset " + std::to_string(t.offset) + " -> " + std::to_string(saved->offset));
    }
  }
  for (const TonixTagInfo& t : is.tags) {
    if (FindTag(was, t.signature) == nullptr) lines.push_back("tag '" + SigText(t.signature) + "' added");
  }
  if (lines.empty() && before != after) lines.push_back("other bytes differ (padding or reserved fields)");
  return lines;
}

int RunRoundtrip(const std::string& in, const std::string& out) {
  Profile profile;
  std::string why;
  if (!OpenProfile(in, &profile, &why)) {
    Fail(in, why);
    return kExitFailure;
  }
  std::vector<unsigned char> before, after;
  if (!ReadWholeFile(in, &before, &why)) {
    Fail(in, why);
    return kExitFailure;
  }
  if (!SaveProfile(profile.get(), out, &why) || !ReadWholeFile(out, &after, &why)) {
    Fail(out, why);
    return kExitFailure;
  }
  std::string text = in + " -> " + out + ": ";
  if (before == after) {
    Print(text + "identical (" + std::to_string(after.size()) + " bytes)\n");
    return kExitOk;
  }
  Layout was, is;
  std::vector<std::string> lines;
  if (ReadLayout(in, &was) && ReadLayout(out, &is)) {
    lines = Differences(before, was, after, is);
  } else {
    lines.push_back("the files differ (" + std::to_string(before.size()) + " bytes -> " + std::to_string(after.size()) +
                    "); one has no header and tag table to compare");
  }
  text += std::to_string(lines.size()) + (lines.size() == 1 ? " difference\n" : " differences\n");
  for (const std::string& line : lines) text += "  " + line + "\n";
  Print(text);
  return kExitOk;
}

}  // namespace

void AddRoundtripCommand(CLI::App& app, int* status) {
  CLI::App* command = app.add_subcommand("roundtrip", "Open a profile and save it again, reporting what changed");
  auto in = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  command->add_option("IN", *in, "The profile to open")->required();
  command->add_option("OUT", *out, "Where to save it")->required();
  command->callback([=] { *status = RunRoundtrip(*in, *out); });
}

}  // namespace tonix_tool
