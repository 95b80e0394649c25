// The inspecting commands of the tool (info, dump, check, id, roundtrip) run end to end on
// profiles it creates, on every installed profile and on files that are not profiles.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "support/id_digest.h"
#include "support/test_support.h"
#include "tonix.h"
#include "tools/tool_test_util.h"

namespace tonix_test {
namespace {

using nlohmann::json;

// The example display profile, made by the tool itself.
std::string MakeExample(const TempDir& dir) {
  const std::string path = dir.Path("display.icc");
  ToolRun run = RunTool({"create-display", ExampleDataPath(), "-o", path});
  EXPECT_EQ(run.status, 0) << run.err;
  return path;
}

// The one line a failing command writes to standard error: "tonix: FILE: reason".
void ExpectFailureLine(const ToolRun& run, const std::string& file) {
  EXPECT_EQ(run.err.rfind("tonix: " + file + ": ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

// The profile ID as the tests compute it, in hexadecimal.
std::string DigestHex(const std::vector<unsigned char>& image) {
  std::string hex;
  char digits[3];
  for (unsigned char b : IdDigestOf(image)) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    hex += digits;
  }
  return hex;
}

TEST(ToolCommands, EveryCommandHasHelpAndBadUsageFails) {
  for (const char* command :
       {"info", "dump", "check", "create-display", "plot", "roundtrip", "id", "meta", "copy-tag"}) {
    ToolRun help = RunTool({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
  }
  EXPECT_NE(RunTool({}).status, 0);
  EXPECT_NE(RunTool({"frobnicate"}).status, 0);
  EXPECT_NE(RunTool({"info"}).status, 0);
  EXPECT_NE(RunTool({"dump", "--no-such-option", "x.icc"}).status, 0);
  ToolRun version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("tonix ", 0), 0u) << version.out;
}

TEST(ToolCommands, InfoAndDumpShowACreatedProfile) {
  TempDir dir;
  const std::string path = MakeExample(dir);
  ToolRun info = RunTool({"info", path});
  ASSERT_EQ(info.status, 0) << info.err;
  for (const char* expected : {"description: \"Example monitor, D65, 160 cd/m2\" (en-US, 2 languages)",
                               "class 'mntr' (display), colour space 'RGB ', PCS 'XYZ ', version 4.2.0",
                               "profile ID none", "'rTRC' offset "}) {
    EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;
  }

  ToolRun dump = RunTool({"dump", "--json", path});
  ASSERT_EQ(dump.status, 0) << dump.err;
  json account = json::parse(dump.out);
  EXPECT_EQ(account["header"]["profile class"], "'mntr' (display)");
  int h = 0;
  ASSERT_EQ(TonixOpen(path.c_str(), &h), TONIX_OK);
  int count = 0;
  TonixGetNumTag(h, &count);
  ASSERT_EQ(account["tags"].size(), static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    int sig = 0, type = 0, offset = 0, size = 0;
    TonixGetTagInfo(h, i, &sig, &type, &offset, &size);
    const json& tag = account["tags"][i];
    char name[5] = {char(sig >> 24), char(sig >> 16), char(sig >> 8), char(sig), 0};
    EXPECT_EQ(tag["signature"], name);
    EXPECT_EQ(tag["offset"], offset);
    EXPECT_EQ(tag["size"], size);
    EXPECT_FALSE(tag["content"].empty()) << name;
  }
  TonixClose(h);
  EXPECT_NE(account["tags"][0]["content"].dump().find("Example monitor"), std::string::npos);
  ToolRun text = RunTool({"dump", path});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out.rfind("header\n", 0), 0u) << text.out;
}

// A description holding escape sequences reaches the terminal as \x1B, never as the byte.
TEST(ToolCommands, TextsFromFilesCannotDriveTheTerminal) {
  TempDir dir;
  int h = 0;
  ASSERT_EQ(TonixCreate(&h), TONIX_OK);
  TonixSetVersion(h, 2.1);
  ASSERT_EQ(TonixV2SetDESCtag(h, "evil\x1b]0;owned\x07\x1b[2J"), TONIX_OK);
  const std::string path = dir.Path("evil.icc");
  ASSERT_EQ(TonixSave(h, path.c_str()), TONIX_OK);
  TonixClose(h);
  for (const char* command : {"info", "dump"}) {
    ToolRun run = RunTool({command, path});
    EXPECT_EQ(run.status, 0) << command << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << command;
    EXPECT_NE(run.out.find("evil\\x1B]0;owned"), std::string::npos) << command << "\n" << run.out;
  }
}

// Every profile the Debian packages install, through info and check at once, the folder named
// as the argument; check's verdict on each identifier agrees with the digest made here.
TEST(ToolCommands, InfoAndCheckReadEveryInstalledProfile) {
  const std::vector<std::string> installed = InstalledProfiles("/usr/share/color");
  if (installed.empty()) GTEST_SKIP() << "no profiles under /usr/share/color";
  ToolRun info = RunTool({"info", "--json", "/usr/share/color"});
  ToolRun check = RunTool({"check", "--json", "/usr/share/color"});
  json infos = json::parse(info.out), checks = json::parse(check.out);
  ASSERT_EQ(infos.size(), installed.size());
  ASSERT_EQ(checks.size(), installed.size());
  std::set<std::string> listed;
  bool infoFailed = false, anyError = false;
  for (size_t i = 0; i < installed.size(); ++i) {
    const json& in = infos[i];
    const json& ch = checks[i];
    listed.insert(in["file"].get<std::string>());
    EXPECT_EQ(ch["file"], in["file"]);
    const std::vector<unsigned char> image = ReadFile(in["file"]);
    if (in.contains("error")) {
      infoFailed = true;
      EXPECT_NE(info.err.find(in["file"].get<std::string>() + ": "), std::string::npos);
    } else {
      EXPECT_EQ(in["header"]["size"], image.size()) << in["file"];
      EXPECT_FALSE(in["tags"].empty()) << in["file"];
    }
    ASSERT_TRUE(ch.contains("worst")) << ch.dump();
    anyError = anyError || ch["worst"] == "error";
    const std::string status = ch["profileId"]["status"];
    if (status == "matches" || status == "differs") {
      EXPECT_EQ(ch["profileId"]["computed"], DigestHex(image)) << in["file"];
      EXPECT_EQ(status == "matches", ch["profileId"]["stored"] == ch["profileId"]["computed"]);
    }
  }
  EXPECT_EQ(listed, std::set<std::string>(installed.begin(), installed.end()));
  EXPECT_EQ(info.status, infoFailed ? 2 : 0) << info.err;
  EXPECT_EQ(check.status, anyError ? 1 : 0) << check.err;
}

// Files that are not profiles: each command names the file and the reason in one line and
// fails; check reports them as errors instead, since saying what is wrong is its job. A pipe
// or a folder is refused by its type before anything opens it, so a pipe without a writer
// cannot hold the tool (were it held, the bound on the run would fail the test).
TEST(ToolCommands, FilesThatAreNotProfiles) {
  TempDir dir;
  const std::string text = dir.Path("notes.icc"), empty = dir.Path("empty.icc"), missing = dir.Path("missing.icc");
  const std::string cut = dir.Path("cut.icc"), pipe = dir.Path("pipe.icc");
  WriteFile(text, std::vector<unsigned char>(300, 'x'));
  WriteFile(empty, {});
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Cut in half after its ID was stamped.
  const std::string example = MakeExample(dir);
  ASSERT_EQ(RunTool({"id", "--stamp", example}).status, 0);
  std::vector<unsigned char> image = ReadFile(example);
  const size_t whole = image.size();
  image.resize(whole / 2);
  WriteFile(cut, image);
  const std::string cutShort = "cut short: the file holds " + std::to_string(image.size()) + " of the " +
                               std::to_string(whole) + " bytes its size field gives";
  const std::string out = dir.Path("out.icc");
  const RunLimits bounded{0, 60};
  const struct {
    std::string file;
    std::string reason;  // how the reason begins; "" for the library's own
  } cases[] = {{text, ""},
               {empty, ""},
               {missing, "cannot open: No such file or directory"},
               {cut, cutShort},
               {dir.dir(), "is a folder"},
               {pipe, "not a regular file"}};
  for (const auto& c : cases) {
    const std::string& file = c.file;
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"info", file},
             {"dump", file},
             {"id", file},
             {"roundtrip", file, out},
             {"plot", file, "-o", out},
             {"meta", file},
             {"copy-tag", file, "desc", example, "-o", out},
             {"copy-tag", example, "desc", file, "-o", out}}) {
      // There a folder is a list of profiles; info reads only the header, the tag table and the
      // descriptions, which a file cut in half may still hold.
      if ((file == dir.dir() || file == cut) && args[0] == "info") continue;
      ToolRun run = RunTool(args, bounded);
      EXPECT_EQ(run.status, 2) << args[0] << " " << file;
      ExpectFailureLine(run, file);
      EXPECT_EQ(run.err.rfind("tonix: " + file + ": " + c.reason, 0), 0u) << run.err;
      EXPECT_TRUE(run.out.empty()) << args[0] << " " << file << "\n" << run.out;
      struct stat st;
      EXPECT_NE(::stat(out.c_str(), &st), 0) << args[0] << " left " << out;
    }
  }
  ToolRun info = RunTool({"info", cut});
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(
      info.out.find("size " + std::to_string(whole) + " bytes (the file holds " + std::to_string(image.size()) + ")"),
      std::string::npos)
      << info.out;
  ToolRun check = RunTool({"check", "--json", text, cut});
  EXPECT_EQ(check.status, 1) << check.err;
  for (const json& report : json::parse(check.out)) EXPECT_EQ(report["worst"], "error") << report.dump();
  // The ID of a profile cut short cannot be computed: said once, with why.
  check = RunTool({"check", cut});
  EXPECT_EQ(check.out.find("profile ID"), check.out.rfind("profile ID")) << check.out;
  EXPECT_NE(check.out.find("  profile ID: not computed: " + cutShort + "\n"), std::string::npos) << check.out;
  for (const std::string& file : {missing, pipe}) {
    ToolRun gone = RunTool({"check", file}, bounded);
    EXPECT_EQ(gone.status, 2);
    ExpectFailureLine(gone, file);
  }
  ToolRun data = RunTool({"create-display", pipe, "-o", out}, bounded);
  EXPECT_EQ(data.err, "tonix: " + pipe + ": not a regular file\n");
}

// A file's header decides what the tool reads of it: in files of 3 GiB (sparse, taking no room
// on disc) check and id refuse what is not a profile and read no more than the size the header
// gives, within an address space far smaller than the files. The library opens no file this
// large, which dump says rather than calling it empty; the summary reader takes what it needs.
TEST(ToolCommands, LargeFilesAreReadAsFarAsTheirHeaderSays) {
  TempDir dir;
  const std::vector<unsigned char> example = ReadFile(MakeExample(dir));
  std::vector<unsigned char> hugeHeader(example.begin(), example.begin() + 128);
  Put32(hugeHeader, 0, 0xC0000000u);
  const off_t kSize = off_t{3} << 30;
  const std::string upTo = "; the library reads profiles of up to 2147483647";
  const std::string tooLarge = "too large: the file holds " + std::to_string(kSize) + " bytes" + upTo;
  const struct {
    const char* name;
    std::vector<unsigned char> start;
    int checkStatus;  // 1: the reason is an error in the report; 2: the file is refused
    std::string reason;
    bool summarised;  // whether info shows it; dump then says it is too large, else gives `reason`
  } cases[] = {
      {"zeros", {}, 1, "not a profile: no 'acsp' signature at byte 36", false},
      {"a profile, then zeros", example, 1,
       "the size field gives " + std::to_string(example.size()) + " bytes, the file holds " + std::to_string(kSize),
       true},
      {"a header giving 3 GiB", hugeHeader, 2,
       "too large: the size field gives " + std::to_string(kSize) + " bytes" + upTo, true},
  };
  const RunLimits bounded{256ull << 20, 60};
  const std::string path = dir.Path("large.icc");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.start);
    ASSERT_EQ(::truncate(path.c_str(), kSize), 0);
    ToolRun check = RunTool({"check", path}, bounded);
    EXPECT_EQ(check.status, c.checkStatus) << check.err;
    if (c.checkStatus == 1) {
      EXPECT_NE(check.out.find("\n  error: header: " + c.reason + "\n"), std::string::npos) << check.out;
    } else {
      EXPECT_EQ(check.err, "tonix: " + path + ": " + c.reason + "\n");
    }
    ToolRun id = RunTool({"id", path}, bounded);
    EXPECT_EQ(id.status, 2);
    EXPECT_EQ(id.err, "tonix: " + path + ": " + c.reason + "\n");
    ToolRun dump = RunTool({"dump", path}, bounded);
    EXPECT_EQ(dump.status, 2);
    EXPECT_EQ(dump.err, "tonix: " + path + ": " + (c.summarised ? tooLarge : c.reason) + "\n");
    ToolRun info = RunTool({"info", path}, bounded);
    EXPECT_EQ(info.status, c.summarised ? 0 : 2) << info.err;
    if (!c.summarised) {
      EXPECT_EQ(info.err, dump.err);
    }
  }
}

TEST(ToolCommands, IdStampsTheDefinedDigest) {
  TempDir dir;
  const std::string path = MakeExample(dir);
  ::chmod(path.c_str(), 0640);
  ToolRun before = RunTool({"id", path});
  EXPECT_EQ(before.status, 0);
  EXPECT_NE(before.out.find("stored   none"), std::string::npos) << before.out;

  ToolRun stamp = RunTool({"id", "--stamp", path});
  ASSERT_EQ(stamp.status, 0) << stamp.err;
  std::vector<unsigned char> image = ReadFile(path);
  const std::string expected = DigestHex(image);
  ASSERT_EQ(expected.size(), 32u);
  EXPECT_NE(stamp.out.find("stamped " + expected), std::string::npos) << stamp.out;
  int h = 0;
  ASSERT_EQ(TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &h), TONIX_OK);
  unsigned char stored[16] = {};
  TonixGetProfileID(h, stored);
  TonixClose(h);
  char hex[33] = {};
  for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", stored[i]);
  EXPECT_EQ(hex, expected);
  // The library computes the same identifier when it saves the stamped profile again.
  const std::string again = dir.Path("again.icc");
  EXPECT_EQ(RunTool({"roundtrip", path, again}).status, 0);
  EXPECT_EQ(ReadFile(again), image);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(RunTool({"check", path}).status, 0);

  // One byte changed after stamping: the identifier no longer matches.
  image[image.size() - 1] ^= 1;
  WriteFile(path, image);
  ToolRun changed = RunTool({"id", path});
  EXPECT_EQ(changed.status, 1);
  EXPECT_NE(changed.out.find("(does not match)"), std::string::npos) << changed.out;
  EXPECT_EQ(RunTool({"check", path}).status, 1);

  // Before version 2.4 the bytes are reserved: nothing is stamped and the file stays.
  ASSERT_EQ(TonixCreate(&h), TONIX_OK);
  TonixSetVersion(h, 2.1);
  const std::string old = dir.Path("old.icc");
  ASSERT_EQ(TonixSave(h, old.c_str()), TONIX_OK);
  TonixClose(h);
  const std::vector<unsigned char> oldImage = ReadFile(old);
  ToolRun refused = RunTool({"id", "--stamp", old});
  EXPECT_EQ(refused.status, 2);
  ExpectFailureLine(refused, old);
  EXPECT_EQ(ReadFile(old), oldImage);
}

TEST(ToolCommands, RoundtripReportsWhatSavingChanged) {
  TempDir dir;
  const std::string path = MakeExample(dir), out = dir.Path("again.icc");
  ToolRun same = RunTool({"roundtrip", path, out});
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_NE(same.out.find(": identical ("), std::string::npos) << same.out;
  EXPECT_EQ(ReadFile(out), ReadFile(path));

  // Four zero bytes after the last tag's body: the saved file drops them.
  std::vector<unsigned char> image = ReadFile(path);
  image.insert(image.end(), 4, 0);
  Put32(image, 0, static_cast<uint32_t>(image.size()));
  const std::string padded = dir.Path("padded.icc");
  WriteFile(padded, image);
  ToolRun differs = RunTool({"roundtrip", padded, out});
  ASSERT_EQ(differs.status, 0) << differs.err;
  EXPECT_NE(
      differs.out.find("header size: " + std::to_string(image.size()) + " -> " + std::to_string(image.size() - 4)),
      std::string::npos)
      << differs.out;

  // 'rXYZ' moved to the end with four bytes more, which the saved file drops: bytes that are
  // not zero are a change, named where it begins; zero bytes only trim the body.
  const struct {
    unsigned char extra;
    const char* line;
  } tails[] = {{0xFF, "tag 'rXYZ' changed at byte 20 of the body (24 bytes -> 20)"},
               {0x00, "tag 'rXYZ' trimmed: 24 bytes -> 20, the same content but for zero bytes at the end"}};
  for (const auto& t : tails) {
    std::vector<unsigned char> longer = ReadFile(path);
    for (uint32_t i = 0, count = Get32(longer, 128); i < count; ++i) {
      const size_t entry = 132 + 12 * size_t{i};
      if (Get32(longer, entry) != Sig("rXYZ")) continue;
      const uint32_t offset = Get32(longer, entry + 4), size = Get32(longer, entry + 8);
      std::vector<unsigned char> body(longer.begin() + offset, longer.begin() + offset + size);
      body.insert(body.end(), 4, t.extra);
      Put32(longer, entry + 4, static_cast<uint32_t>(longer.size()));
      Put32(longer, entry + 8, static_cast<uint32_t>(body.size()));
      longer.insert(longer.end(), body.begin(), body.end());
    }
    Put32(longer, 0, static_cast<uint32_t>(longer.size()));
    WriteFile(padded, longer);
    ToolRun run = RunTool({"roundtrip", padded, out});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(std::string("\n  ") + t.line + "\n"), std::string::npos) << run.out;
  }

  ToolRun nowhere = RunTool({"roundtrip", path, dir.Path("missing/out.icc")});
  EXPECT_EQ(nowhere.status, 2);
  ExpectFailureLine(nowhere, dir.Path("missing/out.icc"));
}

// A written file replaces what a link names and leaves the link; a link to nowhere is refused.
TEST(ToolCommands, WritesFollowLinks) {
  TempDir dir;
  const std::string path = MakeExample(dir), image = dir.Path("plot.svg"), link = dir.Path("link.svg");
  WriteFile(image, {'o', 'l', 'd'});
  ASSERT_EQ(::symlink("plot.svg", link.c_str()), 0);
  ASSERT_EQ(RunTool({"plot", path, "-o", link}).status, 0);
  struct stat st;
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_GT(ReadFile(image).size(), 1000u);

  const std::string dangling = dir.Path("dangling.svg");
  ASSERT_EQ(::symlink("missing/plot.svg", dangling.c_str()), 0);
  ToolRun refused = RunTool({"plot", path, "-o", dangling});
  EXPECT_EQ(refused.status, 2);
  ExpectFailureLine(refused, dangling);
  ASSERT_EQ(::lstat(dangling.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
}  // namespace tonix_test
