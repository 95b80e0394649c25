// The metadata dictionary in the tool (dump, info --json, meta) and copy-tag, end to end on
// installed profiles copied into temporary folders and on small hand-made ones.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "support/test_support.h"
#include "tonix.h"
#include "tools/tool_test_util.h"

namespace tonix_test {
namespace {

using nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
using Entries = std::vector<std::pair<std::string, std::string>>;

const std::string kColord = "/usr/share/color/icc/colord";
const std::string kGhostscript = "/usr/share/color/icc/ghostscript";

// The bodies of a profile file's tags by signature, as the file stores them.
std::map<uint32_t, std::vector<unsigned char>> TagBodies(const std::vector<unsigned char>& image) {
  std::map<uint32_t, std::vector<unsigned char>> bodies;
  for (uint32_t i = 0, count = Get32(image, 128); i < count; ++i) {
    const size_t row = 132 + 12 * size_t{i};
    const uint32_t offset = Get32(image, row + 4), size = Get32(image, row + 8);
    bodies[Get32(image, row)].assign(image.begin() + offset, image.begin() + offset + size);
  }
  return bodies;
}

// The dictionary as the library reads it from the file: every entry in order, each value as the
// library gives it for the entry's name; nothing when the file does not open or has no 'meta'.
std::optional<Entries> LibraryMeta(const std::string& path) {
  int h = 0, count = 0;
  if (TonixOpen(path.c_str(), &h) != TONIX_OK) return std::nullopt;
  std::optional<Entries> entries;
  if (TonixGetMetaCount(h, &count) == TONIX_OK) {
    entries.emplace();
    for (int i = 0; i < count; ++i) {
      int bytes = 0;
      EXPECT_EQ(TonixGetMetaNameSize(h, i, &bytes), TONIX_OK);
      std::string name(static_cast<size_t>(bytes), '\0');
      EXPECT_EQ(TonixGetMetaName(h, i, name.data(), bytes), TONIX_OK);
      name.pop_back();
      EXPECT_EQ(TonixGetMetaValueSize(h, name.c_str(), &bytes), TONIX_OK);
      std::string value(static_cast<size_t>(bytes), '\0');
      EXPECT_EQ(TonixGetMetaValue(h, name.c_str(), value.data(), bytes), TONIX_OK);
      value.pop_back();
      entries->emplace_back(name, value);
    }
  }
  TonixClose(h);
  return entries;
}

// The "meta" of the tool's JSON as entries in the order written; nothing for null.
std::optional<Entries> MetaOf(const OrderedJson& meta) {
  if (meta.is_null()) return std::nullopt;
  Entries entries;
  for (const auto& [name, value] : meta.items()) entries.emplace_back(name, value.get<std::string>());
  return entries;
}

uint32_t SigOf(const std::string& text) {
  uint32_t sig = 0;
  for (unsigned char c : text) sig = sig << 8 | c;
  return sig;
}

// Every colord profile, through info --json at once and dump --json one by one: the
// dictionary's entries in the tag's order with the values the library gives; null where the
// profile has no dictionary or does not open (info still shows the rest).
TEST(ToolMeta, InfoAndDumpShowWhatTheLibraryReads) {
  const std::vector<std::string> profiles = InstalledProfiles(kColord);
  if (profiles.empty()) GTEST_SKIP() << "no colord profiles";
  ToolRun info = RunTool({"info", "--json", kColord});
  const OrderedJson infos = OrderedJson::parse(info.out);
  ASSERT_EQ(infos.size(), profiles.size());
  int withMeta = 0;
  for (const OrderedJson& in : infos) {
    const std::string path = in["file"];
    SCOPED_TRACE(path);
    const std::optional<Entries> expected = LibraryMeta(path);
    withMeta += expected.has_value();
    EXPECT_EQ(MetaOf(in["meta"]), expected);
    ToolRun dump = RunTool({"dump", "--json", path});
    if (dump.status == 0) {
      EXPECT_EQ(MetaOf(OrderedJson::parse(dump.out)["meta"]), expected);
    } else {
      EXPECT_FALSE(expected);  // it does not open: info shows the rest
    }
  }
  EXPECT_GT(withMeta, 20);
}

// A 'dict' body with one record of four fields (name and value, offset and size) per entry; a
// value of nullopt is left out of the file.
using DictEntries = std::vector<std::pair<std::u16string, std::optional<std::u16string>>>;
std::vector<unsigned char> DictBody(const DictEntries& entries) {
  std::vector<unsigned char> data(8, 0);
  Put32(data, 0, static_cast<uint32_t>(entries.size()));
  Put32(data, 4, 16);
  std::vector<unsigned char> strings;
  size_t at = 16 + 16 * entries.size();
  auto place = [&](const std::u16string& text, size_t row) {
    Put32(data, row, static_cast<uint32_t>(at + strings.size()));
    Put32(data, row + 4, static_cast<uint32_t>(2 * text.size()));
    for (char16_t c : text) {
      strings.push_back(static_cast<unsigned char>(c >> 8));
      strings.push_back(static_cast<unsigned char>(c & 0xFF));
    }
  };
  data.resize(8 + 16 * entries.size(), 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    place(entries[i].first, 8 + 16 * i);
    if (entries[i].second) place(*entries[i].second, 16 + 16 * i);
  }
  data.insert(data.end(), strings.begin(), strings.end());
  return Body(Sig("dict"), data);
}

// What a file may hold that no command writes: a name given twice, a value left out, a name
// and a value with control characters and a 0 character. The name given twice is shown once,
// with its first value; the name with a 0 character cannot be asked for and is left out.
TEST(ToolMeta, NamesGivenTwiceAndTextsThatCouldDriveTheTerminal) {
  TempDir dir;
  const std::string path = dir.Path("odd.icc");
  WriteFile(path, BuildProfile({{Sig("meta"),
                                 DictBody({{u"model", u"first"},
                                           {u"vendor", std::nullopt},
                                           {u"model", u"second"},
                                           {u"esc\x1b", std::u16string(u"\x1b[2J\0x", 6)},
                                           {std::u16string(u"a\0b", 3), u"hidden"}})}}));
  const Entries expected{{"model", "first"}, {"vendor", ""}, {"esc\x1b", std::string("\x1b[2J\0x", 6)}};
  ToolRun dump = RunTool({"dump", "--json", path});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(MetaOf(OrderedJson::parse(dump.out)["meta"]), expected);
  EXPECT_EQ(MetaOf(OrderedJson::parse(RunTool({"info", "--json", path}).out)[0]["meta"]), expected);

  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"meta", path}, "\"model\" = \"first\"\n\"vendor\" = \"\"\n\"esc\\x1B\" = \"\\x1B[2J\\x00x\"\n"},
      {{"meta", path, "model"}, "first\n"},
      {{"meta", path, "esc\x1b"}, "\\x1B[2J\\x00x\n"},
      {{"meta", path, "vendor"}, "\n"},
  };
  for (const auto& c : cases) {
    ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, 0) << c.args.back() << run.err;
    EXPECT_EQ(run.out, c.out);
  }
  ToolRun text = RunTool({"dump", path});
  EXPECT_EQ(text.out.find('\x1b'), std::string::npos) << text.out;
}

// Edits one after another on a copy of a colord profile: each lands in the file as the library
// reads it back, every other tag keeps its bytes and the file its mode; a failed edit, or one
// that changes nothing, leaves the file byte for byte (which a save would not).
TEST(ToolMeta, EditsSurviveAndFailuresChangeNothing) {
  const std::string bluish = kColord + "/Bluish.icc";
  const std::optional<Entries> original = LibraryMeta(bluish);
  if (!original) GTEST_SKIP() << "no " << bluish;
  TempDir dir;
  const std::string path = dir.Path("display.icc"), out = dir.Path("out.icc");
  WriteFile(path, ReadFile(bluish));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const auto others = [](const std::vector<unsigned char>& image) {
    auto bodies = TagBodies(image);
    bodies.erase(Sig("meta"));
    return bodies;
  };
  const auto before = others(ReadFile(path));

  Entries entries = *original;  // what the file should hold after each step
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;  // the output line, or how the reason after "tonix: <named>: " begins
    std::function<void(Entries&)> change;
    std::string named = "";  // the file the error line names, when not the profile
  } steps[] = {
      {{"EDID_md5", "0123abcd"}, 0, path + ": set \"EDID_md5\" = \"0123abcd\"",
       [](Entries& e) { e.emplace_back("EDID_md5", "0123abcd"); }},
      {{"License", "MIT \xC3\xA9t\xC3\xA9"}, 0, path + ": set \"License\" = \"MIT \xC3\xA9t\xC3\xA9\"",
       [](Entries& e) {
         for (auto& [name, value] : e) {
           if (name == "License") value = "MIT \xC3\xA9t\xC3\xA9";
         }
       }},
      {{"License", "MIT \xC3\xA9t\xC3\xA9"}, 0,
       path + ": \"License\" is \"MIT \xC3\xA9t\xC3\xA9\" already; the file is left as it was", nullptr},
      {{"--delete", "CMF_binary", "--delete", "DATA_source"}, 0, path + ": deleted \"CMF_binary\", \"DATA_source\"",
       [](Entries& e) { e.erase(e.begin(), e.begin() + 2); }},
      // The first name is there, the second not: neither is deleted.
      {{"--delete", "License", "--delete", "nothing"}, 2, "no entry named \"nothing\"", nullptr},
      {{"", "value"}, 2, "an entry's name cannot be empty", nullptr},
      {{"name", "\xFF"}, 2, "cannot set \"name\": names and values are texts in UTF-8", nullptr},
      {{"missing"}, 2, "no entry named \"missing\"", nullptr},
      {{"CMF_product", "x", "-o", dir.Path("missing/out.icc")}, 2, "", nullptr, dir.Path("missing/out.icc")},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.args.front());
    // Four zero bytes at the end, which a save drops: a write where none is due would show.
    std::vector<unsigned char> image = ReadFile(path);
    image.insert(image.end(), 4, 0);
    Put32(image, 0, static_cast<uint32_t>(image.size()));
    WriteFile(path, image);
    std::vector<std::string> args{"meta", path};
    args.insert(args.end(), s.args.begin(), s.args.end());
    ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, s.status) << run.err;
    if (s.status == 0) {
      EXPECT_EQ(run.out, s.message + "\n");
    } else {
      EXPECT_EQ(run.err.rfind("tonix: " + (s.named.empty() ? path : s.named) + ": " + s.message, 0), 0u) << run.err;
    }
    if (s.change) {
      s.change(entries);
    } else {
      EXPECT_EQ(ReadFile(path), image);
    }
    EXPECT_EQ(LibraryMeta(path), entries);
    EXPECT_EQ(others(ReadFile(path)), before);
  }
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // -o writes the change elsewhere and leaves the file.
  const std::vector<unsigned char> image = ReadFile(path);
  ASSERT_EQ(RunTool({"meta", path, "--delete", "License", "-o", out}).status, 0);
  EXPECT_EQ(ReadFile(path), image);
  entries.erase(std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.first == "License"; }));
  EXPECT_EQ(LibraryMeta(out), entries);
  EXPECT_EQ(RunTool({"check", out}).status, 0);
}

// A profile without a dictionary gets one from its first entry; a 'meta' tag of another type is
// named as such by every use and left as it is.
TEST(ToolMeta, ProfilesWithoutADictionary) {
  TempDir dir;
  const std::string plain = dir.Path("plain.icc"), other = dir.Path("other.icc");
  ASSERT_EQ(RunTool({"create-display", ExampleDataPath(), "-o", plain}).status, 0);
  ToolRun empty = RunTool({"meta", plain});
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out, "");
  EXPECT_TRUE(json::parse(RunTool({"dump", "--json", plain}).out)["meta"].is_null());
  EXPECT_TRUE(json::parse(RunTool({"info", "--json", plain}).out)[0]["meta"].is_null());
  ASSERT_EQ(RunTool({"meta", plain, "EDID_md5", "0123abcd"}).status, 0);
  EXPECT_EQ(LibraryMeta(plain), (Entries{{"EDID_md5", "0123abcd"}}));

  WriteFile(other, BuildProfile({{Sig("meta"), Body(Sig("text"), {'h', 'i', 0})}}));
  const std::vector<unsigned char> image = ReadFile(other);
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {other}, {other, "name"}, {other, "name", "value"}, {other, "--delete", "name"}}) {
    args.insert(args.begin(), "meta");
    ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2) << args.size();
    EXPECT_EQ(run.err, "tonix: " + other + ": the 'meta' tag is of type 'text', not 'dict'\n");
    EXPECT_EQ(ReadFile(other), image);
  }
  EXPECT_TRUE(json::parse(RunTool({"dump", "--json", other}).out)["meta"].is_null());
}

// Copies read back as the source's bytes under the signature asked for, the destination's other
// tags as the library saves them without the copy; refusals leave the destination byte for
// byte and name the file and the reason.
TEST(ToolCopyTag, CopiesAndRefusals) {
  const std::string bluish = kColord + "/Bluish.icc", srgb = kColord + "/sRGB.icc";
  const std::string cmyk = kGhostscript + "/default_cmyk.icc", psCmyk = kGhostscript + "/ps_cmyk.icc";
  for (const std::string& file : {bluish, srgb, cmyk, psCmyk}) {
    if (ReadFile(file).empty()) GTEST_SKIP() << "no " << file;
  }
  TempDir dir;
  const std::string display = dir.Path("display.icc"), v2 = dir.Path("v2.icc"), out = dir.Path("out.icc");
  ASSERT_EQ(RunTool({"create-display", ExampleDataPath(), "-o", display}).status, 0);
  ASSERT_EQ(RunTool({"create-display", ExampleDataPath(), "-o", v2, "--version", "2"}).status, 0);
  // Four zero bytes at the end, which a save drops: a refusal that wrote the file would show.
  for (const std::string& file : {display, v2}) {
    std::vector<unsigned char> image = ReadFile(file);
    image.insert(image.end(), 4, 0);
    Put32(image, 0, static_cast<uint32_t>(image.size()));
    WriteFile(file, image);
  }

  const struct {
    std::string source, sig, dest, as;
  } copies[] = {
      {bluish, "vcgt", srgb, ""},      // a type the library keeps as bytes, new in the destination
      {bluish, "meta", display, ""},   // the dictionary, into a profile the tool made
      {cmyk, "A2B0", psCmyk, ""},      // a lookup table in place of another, version 2 into 4
      {bluish, "rXYZ", srgb, "gXYZ"},  // under another signature
      {bluish, "desc", bluish, "dmdd"},
  };
  for (const auto& c : copies) {
    const std::string as = c.as.empty() ? c.sig : c.as;
    SCOPED_TRACE(c.sig + " -> " + as + " in " + c.dest);
    const std::string dest = dir.Path("dest.icc"), baseline = dir.Path("baseline.icc");
    WriteFile(dest, ReadFile(c.dest));
    ASSERT_EQ(RunTool({"roundtrip", c.dest, baseline}).status, 0);
    std::vector<std::string> args{"copy-tag", c.source, c.sig, dest};
    if (!c.as.empty()) args.insert(args.end(), {"--as", c.as});
    ToolRun run = RunTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    auto copied = TagBodies(ReadFile(dest)), expected = TagBodies(ReadFile(baseline));
    ASSERT_EQ(copied.count(SigOf(as)), 1u);
    EXPECT_EQ(copied[SigOf(as)], TagBodies(ReadFile(c.source))[SigOf(c.sig)]);
    expected.erase(SigOf(as));
    copied.erase(SigOf(as));
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(RunTool({"dump", dest}).status, 0);
  }

  // -o leaves the destination as it was.
  const std::vector<unsigned char> srgbImage = ReadFile(srgb);
  ASSERT_EQ(RunTool({"copy-tag", bluish, "vcgt", srgb, "-o", out}).status, 0);
  EXPECT_EQ(TagBodies(ReadFile(out))[Sig("vcgt")], TagBodies(ReadFile(bluish))[Sig("vcgt")]);
  EXPECT_EQ(ReadFile(srgb), srgbImage);

  const std::string text = dir.Path("notes.icc");
  WriteFile(text, std::vector<unsigned char>(300, 'x'));
  const struct {
    std::vector<std::string> args;
    std::string named;   // the file the error line names
    std::string reason;  // how the reason begins
  } refusals[] = {
      {{bluish, "A2B0", display}, bluish, "no tag 'A2B0'"},
      {{bluish, "rXYZ", display, "--as", "rTRC"}, display, "type 'XYZ ' is not allowed under 'rTRC' in version 4.2.0"},
      {{bluish, "desc", v2}, v2, "type 'mluc' is not allowed under 'desc' in version 2.2.0"},
      {{bluish, "meta", v2}, v2, "type 'dict' is not allowed under 'meta' in version 2.2.0"},
      {{text, "desc", display}, text, "header at offset 36: not a profile"},
      {{bluish, "desc", text}, text, "header at offset 36: not a profile"},
      {{bluish, "desc", display, "-o", dir.Path("missing/out.icc")}, dir.Path("missing/out.icc"), ""},
      {{bluish, "toolong", display}, "SIG", "expected one to four printable characters"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.args[1] + " " + r.args[2]);
    const std::vector<unsigned char> displayImage = ReadFile(display), v2Image = ReadFile(v2);
    std::vector<std::string> args = r.args;
    args.insert(args.begin(), "copy-tag");
    ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("tonix: " + r.named + ": " + r.reason, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(ReadFile(display), displayImage);
    EXPECT_EQ(ReadFile(v2), v2Image);
  }
}

}  // namespace
}  // namespace tonix_test
