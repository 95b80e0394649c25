// `tonix create-display` run end to end: calibration data in JSON files, profiles written into
// temporary folders and read back through the library.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/handle.h"
#include "support/test_support.h"
#include "tonix.h"
#include "tools/calibration.h"
#include "tools/tool_test_util.h"

namespace {

using nlohmann::json;
using tonix_test::Handle;
using tonix_test::ReadFile;
using tonix_test::RunTool;
using tonix_test::Sig;
using tonix_test::TempDir;
using tonix_test::ToolRun;

// Parses the example calibration file; tests change copies of it, so each case starts from the
// same data.
json ExampleData() {
  const std::vector<unsigned char> bytes = ReadFile(tonix_test::ExampleDataPath());
  return json::parse(bytes.begin(), bytes.end());
}

void WriteText(const std::string& path, const std::string& text) {
  tonix_test::WriteFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// A table of `entries` samples of x^gamma.
json PowerTable(size_t entries, double gamma) {
  // Sample i of n is (i / (n - 1))^gamma, so the first is 0 and the last is 1. n must be at least
  // 2, or the divisor is 0.
  json table = json::array();
  for (size_t i = 0; i < entries; ++i) table.push_back(std::pow(double(i) / double(entries - 1), gamma));
  return table;
}

std::vector<unsigned char> Image(int h) {
  // A profile not yet serialised tells its size after a first attempt into no room.
  unsigned char none = 0;
  // The status of this first call is not checked; the call only makes the size known.
  TonixGetBytes(h, &none, 0);
  int size = 0;
  EXPECT_EQ(TonixGetSize(h, &size), TONIX_OK);
  // TonixGetSize now reports the whole image, and the vector gets exactly that many bytes.
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  EXPECT_EQ(TonixGetBytes(h, bytes.data(), size), TONIX_OK);
  return bytes;
}

std::set<std::string> TagNames(int h) {
  std::set<std::string> names;
  int count = 0;
  EXPECT_EQ(TonixGetNumTag(h, &count), TONIX_OK);
  for (int i = 0; i < count; ++i) {
    int sig = 0, type = 0, offset = 0, size = 0;
    EXPECT_EQ(TonixGetTagInfo(h, i, &sig, &type, &offset, &size), TONIX_OK);
    // Four signature characters and a terminating zero.
    char text[5];
    // A set sorts the names and drops repeats, so tests compare tag lists in any directory order.
    names.insert(TonixSigToStr(sig, text));
  }
  return names;
}

// What the builder makes from `data` itself, dated `when` (the one field that depends on the
// moment of building): 256-entry tables and other curves through TonixExtCreateDisplayProfile,
// 1024-entry tables through the 10-bit records.
std::vector<unsigned char> BuilderImage(const json& data, int version, bool colorants, bool curves,
                                        const icDateTimeNumber& when) {
  tonix_tool::Calibration calibration;
  std::string why;
  // Parsing the JSON's dump gives the builder the same text that Save writes for the tool.
  if (!tonix_tool::ParseCalibration(data.dump(), &calibration, &why)) {
    ADD_FAILURE() << why;
    return {};
  }
  Handle profile = Handle::Adopt();
  // Only 1024-entry tables go through BuildDisplayProfile; all other data goes through the record
  // that TonixExtCreateDisplayProfile takes.
  if (calibration.TableEntries() == 1024) {
    profile.Reset(tonix_tool::BuildDisplayProfile(calibration, version, colorants, curves, &why));
  } else {
    auto record = std::make_unique<TonixExtDisplayData>();
    EXPECT_TRUE(tonix_tool::ToDisplayData(calibration, record.get(), &why)) << why;
    // Version 2 picks 2.2 and any other value picks 4.2; each black-level flag maps to on or off.
    profile.Reset(TonixExtCreateDisplayProfile(version == 2 ? TONIX_EXT_VERSION_2_2 : TONIX_EXT_VERSION_4_2,
                                             calibration.description.c_str(),
                                             calibration.copyright ? calibration.copyright->c_str() : nullptr,
                                             colorants ? TONIX_EXT_BLACK_LEVEL_ON : TONIX_EXT_BLACK_LEVEL_OFF,
                                             curves ? TONIX_EXT_BLACK_LEVEL_ON : TONIX_EXT_BLACK_LEVEL_OFF, *record));
  }
  // A handle of 0 means the builder made no profile.
  if (profile == 0) {
    ADD_FAILURE() << "the builder refused the data: " << why;
    return {};
  }
  // Copying the file's date in is what lets the two images compare byte for byte.
  EXPECT_EQ(TonixSetDateTime(profile, when), TONIX_OK);
  return Image(profile);
}

// Each test gets a fresh temporary folder in dir_, so paths such as out.icc start absent.
class CreateDisplay : public ::testing::Test {
 protected:
  // Writes `data` to a file in the temporary folder and returns its path.
  std::string Save(const json& data, const std::string& name = "data.json") {
    const std::string path = dir_.Path(name);
    // The JSON is written compact, as dump() gives it without an indent.
    WriteText(path, data.dump());
    return path;
  }

  ToolRun Create(const std::string& data, const std::string& out, const std::vector<std::string>& extra = {}) {
    // The command line is create-display DATA -o OUT, with any extra options after it.
    std::vector<std::string> args{"create-display", data, "-o", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTool(args);
  }

  // Runs the tool on `data` and expects the file it writes to be the builder's own image of the
  // same data, apart from the creation date, which is taken over from the file.
  void ExpectBuilderImage(const json& data, const std::string& out, int version, bool colorants, bool curves,
                          const std::vector<std::string>& extra) {
    // Success means exit status 0, nothing on stderr and a 'wrote OUT' line on stdout.
    ToolRun run = Create(Save(data), out, extra);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("wrote " + out), std::string::npos) << run.out;
    Handle saved = Handle::Adopt();
    ASSERT_EQ(TonixOpen(out.c_str(), saved.Out()), TONIX_OK);
    icDateTimeNumber when{};
    ASSERT_EQ(TonixGetDateTime(saved, &when), TONIX_OK);
    EXPECT_EQ(ReadFile(out), BuilderImage(data, version, colorants, curves, when));
  }

  TempDir dir_;
};

// The example data: a display profile of the chosen version holding what was measured, byte
// for byte what the builder makes of the data.
TEST_F(CreateDisplay, ExampleBuildsTheBuildersProfile) {
  const json example = ExampleData();
  const struct {
    std::vector<std::string> args;
    int version;
  } cases[] = {{{}, 4}, {{"--version", "4"}, 4}, {{"--version", "2"}, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version) + (c.args.empty() ? " (default)" : ""));
    const std::string out = dir_.Path("display-" + std::to_string(c.version) + ".icc");
    ExpectBuilderImage(example, out, c.version, false, false, c.args);

    Handle saved = Handle::Adopt();
    ASSERT_EQ(TonixOpen(out.c_str(), saved.Out()), TONIX_OK);
    double version = 0;
    int cls = 0;
    ASSERT_EQ(TonixGetVersion(saved, &version), TONIX_OK);
    // Version 2 is written as 2.2 and version 4 as 4.2.
    EXPECT_FLOAT_EQ(version, c.version == 2 ? 2.2f : 4.2f);
    ASSERT_EQ(TonixGetProfClass(saved, &cls), TONIX_OK);
    EXPECT_EQ(uint32_t(cls), Sig("mntr"));
    // A set comparison: exactly these twelve tags, in any order, with none extra.
    EXPECT_EQ(TagNames(saved), (std::set<std::string>{"desc", "cprt", "chad", "wtpt", "lumi", "rXYZ", "gXYZ", "bXYZ",
                                                        "rTRC", "gTRC", "bTRC", "vcgt"}));

    // Read back, the white is the measured one and the primaries keep their chromaticity
    // (without the black level they are only scaled to add up to the white).
    auto read = std::make_unique<TonixExtDisplayData>();
    ASSERT_EQ(TonixExtGetDisplayData(saved, read.get()), TONIX_OK);
    // The luminance reads back as 160 within 1e-3.
    EXPECT_NEAR(read->luminance, 160.0, 1e-3);
    const char* keys[3] = {"X", "Y", "Z"};
    const double white[3] = {read->white.X, read->white.Y, read->white.Z};
    // The white read back stays within 0.05 of the measured X, Y and Z.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(white[i], example["white"][keys[i]].get<double>(), 0.05) << keys[i];
    const std::pair<const char*, const colour*> primaries[3] = {
        {"red", &read->red}, {"green", &read->green}, {"blue", &read->blue}};
    for (const auto& [name, got] : primaries) {
      const json& measured = example[name];
      // Chromaticity is each component over the sum: X = 41, Y = 21, Z = 2 give a sum of 64 and x
      // = 41 / 64 = 0.640625.
      const double sum = measured["X"].get<double>() + measured["Y"].get<double>() + measured["Z"].get<double>();
      EXPECT_NEAR(got->x, measured["X"].get<double>() / sum, 2e-4) << name;
      EXPECT_NEAR(got->y, measured["Y"].get<double>() / sum, 2e-4) << name;
    }
  }
}

// Colours given as chromaticity and luminance make the profile their X, Y, Z make.
TEST_F(CreateDisplay, ChromaticityFormMatchesXYZ) {
  json xyY = ExampleData();
  for (const char* name : {"white", "black", "red", "green", "blue"}) {
    json& c = xyY[name];
    const double X = c["X"], Y = c["Y"], Z = c["Z"];
    // Each colour, black included, is rewritten as x = X / (X + Y + Z), y = Y / (X + Y + Z) and
    // the same Y.
    c = {{"x", X / (X + Y + Z)}, {"y", Y / (X + Y + Z)}, {"Y", Y}};
  }
  ToolRun run = Create(Save(xyY), dir_.Path("xyY.icc"));
  ASSERT_EQ(run.status, 0) << run.err;
  // The reference profile comes from the unchanged example file.
  run = Create(tonix_test::ExampleDataPath(), dir_.Path("XYZ.icc"));
  ASSERT_EQ(run.status, 0) << run.err;

  Handle a = Handle::Adopt(), b = Handle::Adopt();
  ASSERT_EQ(TonixOpen(dir_.Path("xyY.icc").c_str(), a.Out()), TONIX_OK);
  ASSERT_EQ(TonixOpen(dir_.Path("XYZ.icc").c_str(), b.Out()), TONIX_OK);
  using Getter = int (*)(int, double*, double*, double*);
  const std::pair<const char*, Getter> tags[] = {{"rXYZ", TonixGetRedXYZtag},
                                                 {"gXYZ", TonixGetGreenXYZtag},
                                                 {"bXYZ", TonixGetBlueXYZtag},
                                                 {"wtpt", TonixGetWTPTtag}};
  for (const auto& [name, get] : tags) {
    double p[3], q[3];
    ASSERT_EQ(get(a, &p[0], &p[1], &p[2]), TONIX_OK) << name;
    ASSERT_EQ(get(b, &q[0], &q[1], &q[2]), TONIX_OK) << name;
    // 2 / 65536 allows two steps of a number kept in 65536ths, for rounding in the conversion.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], q[i], 2.0 / 65536) << name << " " << i;
  }
  double m[9], n[9];
  ASSERT_EQ(TonixGetCHADtag(a, m), TONIX_OK);
  ASSERT_EQ(TonixGetCHADtag(b, n), TONIX_OK);
  // The adaptation matrix has nine entries, compared with the same tolerance.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], n[i], 2.0 / 65536) << "chad " << i;
}

// The curve readers of one channel.
struct ChannelReaders {
  const char* name;
  int (*info)(int, int*, icTagTypeSignature*);
  int (*gamma)(int, double*);
  int (*entries)(int, double*);
  int (*params)(int, unsigned short*, double*);
};
// Indexed in red, green, blue order, matching the curve arrays the tests build.
const ChannelReaders kChannels[3] = {
    {"red", TonixGetRedTRCtagInfo, TonixGetRedTRCtagGamma, TonixGetRedTRCtagEntries, TonixGetRedTRCtagParams},
    {"green", TonixGetGreenTRCtagInfo, TonixGetGreenTRCtagGamma, TonixGetGreenTRCtagEntries, TonixGetGreenTRCtagParams},
    {"blue", TonixGetBlueTRCtagInfo, TonixGetBlueTRCtagGamma, TonixGetBlueTRCtagEntries, TonixGetBlueTRCtagParams},
};

// Expects the channel's curve tag to hold `curve` as the data gives it (without a black level).
void ExpectCurve(int h, const ChannelReaders& channel, const json& curve) {
  SCOPED_TRACE(channel.name);
  int count = 0;
  icTagTypeSignature type = 0;
  // The count and type come first. The curve key the data holds then decides what they must be: a
  // gamma is a 'curv' of count 1, a table a 'curv' of one count per sample, anything else a
  // 'para'.
  ASSERT_EQ(channel.info(h, &count, &type), TONIX_OK);
  if (curve.contains("gamma")) {
    EXPECT_EQ(type, Sig("curv"));
    EXPECT_EQ(count, 1);
    double gamma = 0;
    ASSERT_EQ(channel.gamma(h, &gamma), TONIX_OK);
    // Half a step of a gamma kept in 256ths.
    EXPECT_NEAR(gamma, curve["gamma"].get<double>(), 0.5 / 256);
  } else if (curve.contains("table")) {
    const json& table = curve["table"];
    EXPECT_EQ(type, Sig("curv"));
    // Asserted before reading, since the vector is sized from the data's table.
    ASSERT_EQ(size_t(count), table.size());
    std::vector<double> got(table.size());
    ASSERT_EQ(channel.entries(h, got.data()), TONIX_OK);
    // Half a step of the 16-bit encoding, and the single precision the getter reads through.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], table[i].get<double>(), 0.5 / 65535 + 1e-7) << i;
  } else {
    const json& params = curve["parametric"]["params"];
    EXPECT_EQ(type, Sig("para"));
    ASSERT_EQ(size_t(count), params.size());
    // 99 is no valid function type, so an output the getter never set fails the check.
    unsigned short funcType = 99;
    double got[7] = {};
    ASSERT_EQ(channel.params(h, &funcType, got), TONIX_OK);
    EXPECT_EQ(funcType, curve["parametric"]["type"].get<int>());
    // Half a step of a parameter kept in 65536ths.
    for (size_t i = 0; i < params.size(); ++i) EXPECT_NEAR(got[i], params[i].get<double>(), 0.5 / 65536) << i;
  }
}

// Every form of tone curve, alone and mixed, read back through the curve getters; the
// 1024-entry tables take the 10-bit route and still get a 'vcgt'.
TEST_F(CreateDisplay, CurveFormsReadBack) {
  const json gamma = {{"gamma", 2.2}};
  const json table256 = {{"table", PowerTable(256, 1.8)}};
  const json table1024 = {{"table", PowerTable(1024, 2.4)}};
  // Builds one parametric curve; its number of params must suit the type.
  auto parametric = [](int type, std::vector<double> params) {
    return json{{"parametric", {{"type", type}, {"params", params}}}};
  };
  const struct {
    const char* name;
    // Each case sets all three channels; the mixed cases combine forms and table sizes across
    // channels.
    json red, green, blue;
  } cases[] = {
      {"gamma", gamma, gamma, gamma},
      {"256-entry tables", table256, table256, table256},
      {"1024-entry tables", table1024, table1024, table1024},
      {"parametric type 0", parametric(0, {2.4}), parametric(0, {1.8}), parametric(0, {2.2})},
      {"parametric type 1", parametric(1, {2.4, 0.9, 0.1}), parametric(1, {2.2, 1.0, 0.0}),
       parametric(1, {2.0, 0.95, 0.05})},
      {"parametric type 2", parametric(2, {2.4, 0.9, 0.1, 0.02}), parametric(2, {2.2, 1.0, 0.0, 0.01}),
       parametric(2, {2.0, 0.95, 0.05, 0.0})},
      {"parametric type 3", parametric(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}),
       parametric(3, {2.2, 0.9, 0.1, 0.1, 0.05}), parametric(3, {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081})},
      {"parametric type 4", parametric(4, {2.4, 0.9, 0.1, 0.08, 0.04, 0.01, 0.02}),
       parametric(4, {2.2, 0.95, 0.05, 0.1, 0.05, 0.0, 0.0}), parametric(4, {2.0, 1.0, 0.0, 0.5, 0.02, 0.03, 0.0})},
      {"mixed with a 1024-entry table", gamma, table1024, parametric(4, {2.4, 0.9, 0.1, 0.08, 0.04, 0.01, 0.02})},
      {"mixed with a 256-entry table", parametric(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}), gamma,
       table256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json data = ExampleData();
    // The three channels take the case's forms; every other field stays as in the example.
    data["curves"] = {{"red", c.red}, {"green", c.green}, {"blue", c.blue}};
    // Every case writes the same path, and the byte comparison shows the tool overwrote what the
    // previous case left.
    const std::string out = dir_.Path("curves.icc");
    ExpectBuilderImage(data, out, 4, false, false, {});
    Handle saved = Handle::Adopt();
    ASSERT_EQ(TonixOpen(out.c_str(), saved.Out()), TONIX_OK);
    // Even 1024-entry tables, built through the other route, get a 'vcgt'.
    EXPECT_EQ(TagNames(saved).count("vcgt"), 1u);
    const json* curves[3] = {&c.red, &c.green, &c.blue};
    for (int i = 0; i < 3; ++i) ExpectCurve(saved, kChannels[i], *curves[i]);
  }
}

// Where the black level goes: into the curves (their output at input 0 becomes it), into the
// colorants (they change), both or neither, and always as the builder itself puts it.
TEST_F(CreateDisplay, BlackLevelChoices) {
  const json example = ExampleData();
  // The black level as a fraction of white: a black Y of 0.2 and a white Y of 160 give 0.00125.
  const double black = example["black"]["Y"].get<double>() / example["white"]["Y"].get<double>();
  const struct {
    const char* arg;
    // The two orders of 'colorants,curves' mean the same.
    bool colorants, curves;
  } cases[] = {{"none", false, false},
               {"colorants", true, false},
               {"curves", false, true},
               {"colorants,curves", true, true},
               {"curves,colorants", true, true}};
  // Filled by the first case, 'none', and used as the reference for the later cases, so that case
  // must stay first.
  double noneRed[3] = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    const std::string out = dir_.Path(std::string(c.arg) + ".icc");
    ExpectBuilderImage(example, out, 4, c.colorants, c.curves, {"--black-level", c.arg});
    Handle saved = Handle::Adopt();
    ASSERT_EQ(TonixOpen(out.c_str(), saved.Out()), TONIX_OK);
    for (const ChannelReaders& channel : kChannels) {
      // The example's curves are read as 256-entry tables.
      std::vector<double> entries(256);
      ASSERT_EQ(channel.entries(saved, entries.data()), TONIX_OK) << channel.name;
      // Input 0 gives the black level only when the curves carry it; the top entry stays 1 either
      // way, within one 16-bit step.
      EXPECT_NEAR(entries[0], c.curves ? black : 0.0, 1.0 / 65535) << channel.name;
      EXPECT_NEAR(entries[255], 1.0, 1.0 / 65535) << channel.name;
    }
    double red[3];
    ASSERT_EQ(TonixGetRedXYZtag(saved, &red[0], &red[1], &red[2]), TONIX_OK);
    if (!c.colorants && !c.curves) std::copy(red, red + 3, noneRed);
    // The red colorant moves from its 'none' value exactly when the colorants carry the black
    // level; curves alone leave it.
    EXPECT_EQ(red[0] != noneRed[0] || red[1] != noneRed[1] || red[2] != noneRed[2], c.colorants)
        << red[0] << " " << red[1] << " " << red[2];
  }
  // Putting the black level in both places changes the file as a whole.
  EXPECT_NE(ReadFile(dir_.Path("none.icc")), ReadFile(dir_.Path("colorants,curves.icc")));
}

// The builder folds the black level into tables and parametric curves but writes a gamma as
// it is: the tool names the curves left without it, and still writes the builder's profile.
TEST_F(CreateDisplay, GammaCurvesWithoutTheBlackLevelAreNamed) {
  json data = ExampleData();
  // Red and blue are gammas, which cannot carry the black level; green is a type-0 parametric
  // curve, which can, so it is not named.
  data["curves"] = {{"red", {{"gamma", 2.2}}},
                    {"green", {{"parametric", {{"type", 0}, {"params", {2.2}}}}}},
                    {"blue", {{"gamma", 1.8}}}};
  json noBlack = data;
  // Without a black field there is no level to place, so no warning is due.
  noBlack.erase("black");
  const std::string named = "the black level is not in 'curves.red' and 'curves.blue': a gamma curve cannot carry it";
  // Version 4 names tables and parametric curves as carriers, version 2 only tables. Colorants
  // alone give no warning.
  const struct {
    const json* data;
    const char* blackLevel;
    int version;
    std::string warning;  // after "tonix: FILE: warning: "; "" for none
  } cases[] = {
      {&data, "curves", 4, named + " (a table or a parametric curve can)"},
      {&data, "colorants,curves", 2, named + " (a table can)"},
      {&data, "colorants", 4, ""},
      {&noBlack, "curves", 4, ""},
  };
  const std::string out = dir_.Path("out.icc");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.blackLevel) + ", version " + std::to_string(c.version));
    const std::string path = Save(*c.data);
    ToolRun run = Create(path, out, {"--black-level", c.blackLevel, "--version", std::to_string(c.version)});
    EXPECT_EQ(run.status, 0);
    // A warning is one line, prefixed by the tool name and the data path.
    EXPECT_EQ(run.err, c.warning.empty() ? "" : "tonix: " + path + ": warning: " + c.warning + "\n");
    Handle saved = Handle::Adopt();
    ASSERT_EQ(TonixOpen(out.c_str(), saved.Out()), TONIX_OK);
    icDateTimeNumber when{};
    ASSERT_EQ(TonixGetDateTime(saved, &when), TONIX_OK);
    const std::string arg = c.blackLevel;
    // The chosen places are read back from the option text, so 'colorants,curves' sets both flags.
    EXPECT_EQ(ReadFile(out), BuilderImage(*c.data, c.version, arg.find("colorants") != std::string::npos,
                                          arg.find("curves") != std::string::npos, when));
  }
}

// Arguments the parser refuses: nothing is written.
TEST_F(CreateDisplay, BadArgumentsRefused) {
  // Repeats, empty items, 'none' with others, the wrong case and versions other than 2 or 4 are
  // each refused.
  const std::vector<std::vector<std::string>> cases = {
      {"--black-level", "both"},
      {"--black-level", "colorants,colorants"},
      {"--black-level", ""},
      {"--black-level", "colorants,"},
      {"--black-level", "none,curves"},
      {"--black-level", "Curves"},
      {"--version", "3"},
      {"--version", "4.2"},
  };
  const std::string out = dir_.Path("out.icc");
  for (const auto& extra : cases) {
    SCOPED_TRACE(extra[0] + " '" + extra[1] + "'");
    ToolRun run = Create(tonix_test::ExampleDataPath(), out, extra);
    // Status 2 marks a refusal, and the error must name the option at fault.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(extra[0]), std::string::npos) << run.err;
    // out.icc does not exist before the loop, so its absence shows that no case wrote it.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// Malformed data: one error line naming the file and the field, and no profile written, nor an
// existing one touched.
TEST_F(CreateDisplay, MalformedDataRefused) {
  using Edit = std::function<void(json&)>;
  // Turns a literal into the text field; such cases leave edit empty.
  auto raw = [](const char* text) { return std::string(text); };
  const struct {
    const char* name;
    std::string text;  // the data as it stands, or "" for the example changed by `edit`
    Edit edit;
    const char* reason;  // what the error line says after the file name
  } cases[] = {
      {"not JSON", raw("{\"white\": {\"X\": 1,"), nullptr, "not valid JSON: "},
      {"empty", raw(" "), nullptr, "not valid JSON: "},
      {"not an object", raw("[1, 2]"), nullptr, "expected an object at the top level"},
      {"a field twice", raw("{\"white\": {\"X\": 1, \"Y\": 1, \"Z\": 1}, \"white\": {}}"), nullptr,
       "field 'white': given more than once"},
      {"a nested field twice", raw("{\"curves\": {\"red\": {\"gamma\": 2.2, \"gamma\": 1.8}}}"), nullptr,
       "field 'curves.red.gamma': given more than once"},
      {"missing white", "", [](json& d) { d.erase("white"); }, "missing field 'white'"},
      {"missing curve", "", [](json& d) { d["curves"].erase("green"); }, "missing field 'curves.green'"},
      {"missing Z", "", [](json& d) { d["red"].erase("Z"); }, "missing field 'red.Z'"},
      {"short table", "", [](json& d) { d["curves"]["red"]["table"].erase(0); },
       "field 'curves.red.table': expected 256 or 1024 numbers, got 255"},
      {"mixed table lengths", "", [](json& d) { d["curves"]["green"]["table"] = PowerTable(1024, 2.2); },
       "field 'curves.green.table': expected 256 numbers as in 'curves.red.table', got 1024"},
      {"unknown field", "", [](json& d) { d["gamma"] = 2.2; }, "field 'gamma': unknown field"},
      {"unknown colour field", "", [](json& d) { d["white"]["W"] = 1; }, "field 'white.W': unknown field"},
      {"two curve forms", "", [](json& d) { d["curves"]["blue"]["gamma"] = 2.2; },
       "field 'curves.blue': expected one of 'gamma', 'table' or 'parametric'"},
      {"XYZ and xy mixed", "", [](json& d) { d["red"]["x"] = 0.64; },
       "field 'red': expected either X, Y, Z or x, y, Y"},
      {"parameter count", "",
       [](json& d) {
         // Type 3 takes five parameters; four are given.
         d["curves"]["red"] = {{"parametric", {{"type", 3}, {"params", {2.4, 1, 0, 0.1}}}}};
       },
       "field 'curves.red.parametric.params': expected 5 numbers for type 3, got 4"},
      {"parametric type", "",
       [](json& d) {
         // Types run from 0 to 4, so 5 is refused.
         d["curves"]["red"] = {{"parametric", {{"type", 5}, {"params", {2.4}}}}};
       },
       "field 'curves.red.parametric.type': expected 0, 1, 2, 3 or 4"},
      {"text for a number", "", [](json& d) { d["white"]["X"] = "152.1"; }, "field 'white.X': expected a number"},
      {"text in a table", "", [](json& d) { d["curves"]["blue"]["table"][7] = "0.5"; },
       "field 'curves.blue.table[7]': expected a number"},
      {"null gamma", "",
       [](json& d) {
         // A JSON null is not taken as a number.
         d["curves"]["green"] = {{"gamma", nullptr}};
       },
       "field 'curves.green.gamma': expected a number"},
      {"negative gamma", "",
       [](json& d) {
         // The bound 255.99609375 is 65535 / 256, the largest number of 256ths that 16 bits hold.
         d["curves"]["green"] = {{"gamma", -1}};
       },
       "field 'curves.green.gamma': expected a number from 0 to 255.99609375"},
      {"luminance 0", "", [](json& d) { d["luminance"] = 0; }, "field 'luminance': expected a number greater than 0"},
      {"negative luminance", "", [](json& d) { d["luminance"] = -160; },
       "field 'luminance': expected a number greater than 0"},
      {"luminance beyond 'lumi'", "", [](json& d) { d["luminance"] = 32767.5; },
       "field 'luminance': expected a number greater than 0 and at most 32767"},
      {"table entry above 1", "", [](json& d) { d["curves"]["red"]["table"][10] = 1.5; },
       "field 'curves.red.table[10]': expected a number from 0 to 1"},
      {"table entry below 0", "", [](json& d) { d["curves"]["blue"]["table"][0] = -0.01; },
       "field 'curves.blue.table[0]': expected a number from 0 to 1"},
      {"chromaticity y 0", "",
       [](json& d) {
         // y is the divisor when x, y, Y become X = x * Y / y and Z, so 0 is refused.
         d["red"] = {{"x", 0.64}, {"y", 0}, {"Y", 34.1}};
       },
       "field 'red.y': must not be 0"},
  };
  const std::string out = dir_.Path("out.icc");
  const std::string kept = dir_.Path("kept.icc");
  // An existing output that a refused run must leave as it is.
  const std::vector<unsigned char> keptBytes = {'k', 'e', 'e', 'p'};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The data goes to data.json, either as the edited example or as the raw text.
    std::string path = dir_.Path("data.json");
    if (c.edit) {
      json data = ExampleData();
      c.edit(data);
      path = Save(data);
    } else {
      WriteText(path, c.text);
    }
    // Rewritten for each case, so a change made in an earlier case cannot hide.
    tonix_test::WriteFile(kept, keptBytes);
    // Each refusal is tried against a path that does not exist and against one that does.
    for (const std::string& target : {out, kept}) {
      ToolRun run = Create(path, target);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      const std::string prefix = "tonix: " + path + ": " + c.reason;
      // The error starts with the tool name, the data path and the reason; the parser's message
      // after 'not valid JSON: ' is not pinned.
      EXPECT_EQ(run.err.compare(0, prefix.size(), prefix), 0) << run.err;
      // The only newline is the last character, so the error is exactly one line.
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    // The existing file keeps its four bytes after both runs.
    EXPECT_EQ(ReadFile(kept), keptBytes);
  }
}

// Data that cannot be read and profiles that cannot be written where asked: the error line
// names the path at fault and nothing is left behind.
TEST_F(CreateDisplay, UnusablePathsRefused) {
  const std::string example = tonix_test::ExampleDataPath();
  // A real folder and a plain file, used as paths of the wrong kind.
  std::filesystem::create_directory(dir_.Path("folder"));
  WriteText(dir_.Path("file"), "not a folder");
  const struct {
    const char* name;
    std::string data, out;
    std::string culprit;  // the path the error line names
    std::string reason;
  } cases[] = {
      {"missing data", dir_.Path("none.json"), dir_.Path("out.icc"), dir_.Path("none.json"),
       "cannot open: No such file or directory"},
      {"data is a folder", dir_.Path("folder"), dir_.Path("out.icc"), dir_.Path("folder"), "is a folder"},
      {"missing folder", example, dir_.Path("missing/out.icc"), dir_.Path("missing/out.icc"),
       "folder '" + dir_.Path("missing") + "' does not exist"},
      {"onto a folder", example, dir_.Path("folder"), dir_.Path("folder"), "is a folder"},
      {"under a file", example, dir_.Path("file/out.icc"), dir_.Path("file/out.icc"),
       "'" + dir_.Path("file") + "' is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case makes one of the two paths unusable and keeps the other usable.
    ToolRun run = Create(c.data, c.out);
    EXPECT_EQ(run.status, 2);
    // The culprit is the path at fault: the data file for read errors, the output for write
    // errors.
    const std::string prefix = "tonix: " + c.culprit + ": " + c.reason;
    EXPECT_EQ(run.err.compare(0, prefix.size(), prefix), 0) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("out.icc")));
  // The tool creates no missing folder on the way to the output.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("missing")));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path("folder")));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path("folder")));
  // The plain file still holds its text, so nothing was written under it.
  EXPECT_EQ(ReadFile(dir_.Path("file")),
            (std::vector<unsigned char>{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'}));
}

}  // namespace
