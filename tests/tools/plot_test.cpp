// `tonix plot` run end to end: profiles in temporary folders, the SVG read back with expat and its
// primaries, white and tone curves compared with the calibration data and the library's reading.
#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"
#include "tonix.h"
#include "tools/tool_test_util.h"

namespace {

using nlohmann::json;
using tonix_test::Body;
using tonix_test::BuildProfile;
using tonix_test::Put32;
using tonix_test::ReadFile;
using tonix_test::RunTool;
using tonix_test::Sig;
using tonix_test::TagBody;
using tonix_test::TempDir;
using tonix_test::ToolRun;
using tonix_test::WriteFile;

const char* const kChannels[3] = {"red", "green", "blue"};

// The SVG as an XML parser sees it: the attributes of each element with an id, the character
// data within it, and the text of the document's <title>.
struct Svg {
  std::string error;  // empty when the document is well-formed
  std::string root;
  std::map<std::string, std::map<std::string, std::string>> attributes;
  std::map<std::string, std::string> text;
  std::string title;
  std::vector<std::string> open;  // ids of the open elements; "" for one without
  bool inTitle = false;
};

Svg ParseSvg(const std::string& document) {
  Svg svg;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &svg);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        Svg& s = *static_cast<Svg*>(data);
        if (s.root.empty()) s.root = name;
        std::map<std::string, std::string> values;
        for (int i = 0; attributes[i] != nullptr; i += 2) values[attributes[i]] = attributes[i + 1];
        std::string id = values.count("id") != 0 ? values["id"] : "";
        if (!id.empty()) s.attributes[id] = values;
        s.open.push_back(id);
        s.inTitle = std::string(name) == "title";
      },
      [](void* data, const XML_Char*) {
        Svg& s = *static_cast<Svg*>(data);
        s.open.pop_back();
        s.inTitle = false;
      });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* chars, int length) {
    Svg& s = *static_cast<Svg*>(data);
    if (s.inTitle) s.title.append(chars, static_cast<size_t>(length));
    for (const std::string& id : s.open) {
      if (!id.empty()) s.text[id].append(chars, static_cast<size_t>(length));
    }
  });
  if (XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_ERROR) {
    svg.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  return svg;
}

std::string ReadText(const std::string& path) {
  std::vector<unsigned char> bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Runs `tonix plot IN -o OUT` and parses what it wrote; the run must succeed.
Svg Plot(const std::string& in, const std::string& out) {
  ToolRun run = RunTool({"plot", in, "-o", out});
  EXPECT_EQ(run.status, 0) << in << ": " << run.err;
  Svg svg = ParseSvg(ReadText(out));
  EXPECT_EQ(svg.error, "") << in;
  EXPECT_EQ(svg.root, "svg") << in;
  return svg;
}

struct Xy {
  double x, y;
};
Xy Chromaticity(double X, double Y, double Z) { return {X / (X + Y + Z), Y / (X + Y + Z)}; }

// The chromaticity the plot gives to the element `id` (data-x, data-y).
Xy Plotted(const Svg& svg, const std::string& id) {
  auto it = svg.attributes.find(id);
  if (it == svg.attributes.end() || it->second.count("data-x") == 0 || it->second.count("data-y") == 0) {
    ADD_FAILURE() << "no element id=\"" << id << "\" with data-x and data-y";
    return {NAN, NAN};
  }
  return {std::stod(it->second.at("data-x")), std::stod(it->second.at("data-y"))};
}

void ExpectNear(const Xy& plotted, const Xy& expected, double tolerance, const std::string& what) {
  EXPECT_NEAR(plotted.x, expected.x, tolerance) << what << " x";
  EXPECT_NEAR(plotted.y, expected.y, tolerance) << what << " y";
}

// The (input, output) pairs of a tone curve's data-xy.
std::vector<std::pair<double, double>> CurvePoints(const Svg& svg, const std::string& id) {
  std::vector<std::pair<double, double>> points;
  auto it = svg.attributes.find(id);
  if (it == svg.attributes.end() || it->second.count("data-xy") == 0) {
    ADD_FAILURE() << "no element id=\"" << id << "\" with data-xy";
    return points;
  }
  std::istringstream in(it->second.at("data-xy"));
  double x = 0, y = 0;
  char comma = 0;
  while (in >> x >> comma >> y) points.push_back({x, y});
  return points;
}

// The inverse of a 3x3 matrix given row by row.
std::vector<double> Inverse(const double m[9]) {
  std::vector<double> c = {m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                           m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                           m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
  double det = m[0] * c[0] + m[1] * c[3] + m[2] * c[6];
  for (double& v : c) v /= det;
  return c;
}

Xy Unadapted(const std::vector<double>& undo, const double xyz[3]) {
  double v[3];
  for (int i = 0; i < 3; ++i) v[i] = undo[3 * i] * xyz[0] + undo[3 * i + 1] * xyz[1] + undo[3 * i + 2] * xyz[2];
  return Chromaticity(v[0], v[1], v[2]);
}

std::vector<unsigned char> S15Fixed16(const std::vector<double>& values) {
  std::vector<unsigned char> bytes;
  for (double v : values) {
    Put32(bytes, bytes.size(), static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536.0))));
  }
  return bytes;
}
TagBody XyzTag(const char (&sig)[5], double X, double Y, double Z) {
  return {Sig(sig), Body(Sig("XYZ "), S15Fixed16({X, Y, Z}))};
}

// A display profile image: D50-adapted sRGB colorants and white, the given further tags, and
// the given colour space in the header.
std::vector<unsigned char> DisplayImage(std::vector<TagBody> tags, const char (&space)[5] = "RGB ") {
  std::vector<unsigned char> image = BuildProfile(tags);
  Put32(image, 12, Sig("mntr"));
  Put32(image, 16, Sig(space));
  return image;
}
const std::vector<TagBody> kSrgbColorants = {
    XyzTag("wtpt", 0.9642, 1.0, 0.8249), XyzTag("rXYZ", 0.4361, 0.2225, 0.0139), XyzTag("gXYZ", 0.3851, 0.7169, 0.0971),
    XyzTag("bXYZ", 0.1431, 0.0606, 0.7141)};

// The example calibration data made into a display profile, plotted: the primaries and the
// white are the display's measured ones (the adaptation to D50 undone), the same as the
// profile's colorants read through the library, and the tone curves are the measured ones.
TEST(PlotTest, CreatedDisplayProfileShowsMeasuredPrimariesWhiteAndCurves) {
  const std::vector<unsigned char> data = ReadFile(tonix_test::ExampleDataPath());
  const json measured = json::parse(data.begin(), data.end());
  for (const char* version : {"4", "2"}) {
    SCOPED_TRACE(std::string("version ") + version);
    TempDir dir;
    ToolRun created =
        RunTool({"create-display", tonix_test::ExampleDataPath(), "-o", dir.Path("display.icc"), "--version", version});
    ASSERT_EQ(created.status, 0) << created.err;
    Svg svg = Plot(dir.Path("display.icc"), dir.Path("display.svg"));

    int h = 0;
    ASSERT_EQ(TonixOpen(dir.Path("display.icc").c_str(), &h), TONIX_OK);
    double chad[9];
    ASSERT_EQ(TonixGetCHADtag(h, chad), TONIX_OK);
    const std::vector<double> undo = Inverse(chad);
    int (*const colorant[3])(int, double*, double*, double*) = {TonixGetRedXYZtag, TonixGetGreenXYZtag,
                                                                TonixGetBlueXYZtag};
    for (int i = 0; i < 3; ++i) {
      const std::string id = std::string("primary-") + kChannels[i];
      double xyz[3];
      ASSERT_EQ(colorant[i](h, &xyz[0], &xyz[1], &xyz[2]), TONIX_OK);
      // The tag precision and the four decimals of data-x and data-y.
      ExpectNear(Plotted(svg, id), Unadapted(undo, xyz), 1e-4, id + " against the profile");
      const json& m = measured[kChannels[i]];
      ExpectNear(Plotted(svg, id), Chromaticity(m["X"], m["Y"], m["Z"]), 2e-4, id + " against the measurement");
    }
    double wtpt[3];
    ASSERT_EQ(TonixGetWTPTtag(h, &wtpt[0], &wtpt[1], &wtpt[2]), TONIX_OK);
    ExpectNear(Plotted(svg, "white"), Unadapted(undo, wtpt), 1e-4, "white against the profile");
    const json& w = measured["white"];
    ExpectNear(Plotted(svg, "white"), Chromaticity(w["X"], w["Y"], w["Z"]), 2e-4, "white against the measurement");
    TonixClose(h);

    // Each curve follows the measured table, linearly between its entries, from 0 to 1.
    for (const char* channel : kChannels) {
      const std::vector<double> table = measured["curves"][channel]["table"];
      const std::vector<std::pair<double, double>> points = CurvePoints(svg, std::string("trc-") + channel);
      ASSERT_GT(points.size(), 100u) << channel;
      EXPECT_EQ(points.front().first, 0.0);
      EXPECT_EQ(points.back().first, 1.0);
      for (const auto& [in, out] : points) {
        double at = in * static_cast<double>(table.size() - 1);
        size_t i = std::min(static_cast<size_t>(at), table.size() - 2);
        double expected = table[i] + (at - static_cast<double>(i)) * (table[i + 1] - table[i]);
        ASSERT_NEAR(out, expected, 2e-4) << channel << " at input " << in;
      }
      EXPECT_NE(svg.text[std::string("trc-") + channel + "-label"].find("table of 256 entries"), std::string::npos);
    }
    EXPECT_EQ(svg.title, measured["description"].get<std::string>());
  }
}

// Real sRGB display profiles, version 4 with 'chad' and version 2 with the D65 white in 'wtpt'
// and no 'chad': both show the sRGB primaries and the D65 white.
TEST(PlotTest, InstalledSrgbProfilesShowSrgbPrimariesAndWhite) {
  const Xy kSrgb[3] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
  const Xy kD65 = {0.3127, 0.3290};
  int plotted = 0;
  for (const char* path : {"/usr/share/color/icc/colord/sRGB.icc", "/usr/share/color/icc/sRGB.icc",
                           "/usr/share/color/icc/ghostscript/srgb.icc"}) {
    if (!std::filesystem::exists(path)) continue;
    SCOPED_TRACE(path);
    TempDir dir;
    Svg svg = Plot(path, dir.Path("plot.svg"));
    for (int i = 0; i < 3; ++i) ExpectNear(Plotted(svg, std::string("primary-") + kChannels[i]), kSrgb[i], 1e-3, path);
    ExpectNear(Plotted(svg, "white"), kD65, 1e-3, path);
    for (const char* channel : kChannels) EXPECT_GT(CurvePoints(svg, std::string("trc-") + channel).size(), 100u);
    ++plotted;
  }
  if (plotted == 0) GTEST_SKIP() << "no sRGB profile installed";
}

// Every installed profile either plots, as well-formed XML with the primaries the library
// reads (the adaptation to D50 undone), or fails with one line naming it and writes nothing.
TEST(PlotTest, InstalledProfilesPlotOrFailCleanly) {
  const std::vector<std::string> profiles = tonix_test::InstalledProfiles();
  if (profiles.empty()) GTEST_SKIP() << "no profile installed under /usr/share/color/icc";
  TempDir dir;
  for (const std::string& path : profiles) {
    SCOPED_TRACE(path);
    const std::string out = dir.Path("plot.svg");
    std::filesystem::remove(out);
    ToolRun run = RunTool({"plot", path, "-o", out});
    if (run.status != 0) {
      EXPECT_GT(run.status, 0);
      EXPECT_EQ(run.err.rfind("tonix: " + path + ": ", 0), 0u) << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
      EXPECT_FALSE(std::filesystem::exists(out));
      continue;
    }
    Svg svg = ParseSvg(ReadText(out));
    ASSERT_EQ(svg.error, "");
    int h = 0;
    ASSERT_EQ(TonixOpen(path.c_str(), &h), TONIX_OK);
    colour primaries[3] = {};
    ASSERT_EQ(TonixExtGetRGB(h, 0, 0, 0, &primaries[0], &primaries[1], &primaries[2]), TONIX_OK);
    TonixClose(h);
    for (int i = 0; i < 3; ++i) {
      ExpectNear(Plotted(svg, std::string("primary-") + kChannels[i]), {primaries[i].x, primaries[i].y}, 1e-4,
                 kChannels[i]);
    }
  }
}

// What cannot be plotted: a failing exit status, one line naming the file, and no image left behind.
TEST(PlotTest, FailuresNameTheFileAndLeaveNoImage) {
  struct Case {
    const char* name;
    std::vector<unsigned char> input;  // written to in.icc unless empty
    const char* inputName;
    const char* outputName;
    bool failsOnOutput;
  };
  const std::string kText = "not a profile, just some text that is long enough to hold a header\n";
  std::vector<TagBody> gray = {XyzTag("wtpt", 0.9642, 1.0, 0.8249),
                               {Sig("kTRC"), Body(Sig("curv"), {0, 0, 0, 1, 0x01, 0xCD})}};
  const Case kCases[] = {
      {"not a profile", std::vector<unsigned char>(kText.begin(), kText.end()), "in.icc", "out.svg", false},
      {"missing file", {}, "missing.icc", "out.svg", false},
      {"gray profile without colorants", DisplayImage(gray, "GRAY"), "in.icc", "out.svg", false},
      {"output into a missing folder", DisplayImage(kSrgbColorants), "in.icc", "missing/out.svg", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.input.empty()) WriteFile(dir.Path(c.inputName), c.input);
    const std::string named = c.failsOnOutput ? dir.Path(c.outputName) : dir.Path(c.inputName);
    ToolRun run = RunTool({"plot", dir.Path(c.inputName), "-o", dir.Path(c.outputName)});
    EXPECT_GT(run.status, 0);
    EXPECT_EQ(run.err.rfind("tonix: " + named + ": ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.out, "");
    // Nothing but the input: no image, no temporary file, no folder made.
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.dir())) {
      left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left, c.input.empty() ? std::set<std::string>{} : std::set<std::string>{c.inputName});
  }
}

// Descriptions and file names with XML's special characters, control characters, bytes that
// are not UTF-8 and UTF-16 that is not Unicode still give well-formed XML, the specials kept.
TEST(PlotTest, HostileTextsStayWellFormed) {
  const std::string kHostile = "<&\"'> \x01\x1b\x7f \xff\xc3( \xe2\x82 end";
  // Version 2 description: ASCII count, the bytes and their terminator, no Unicode, no ScriptCode.
  std::vector<unsigned char> ascii;
  Put32(ascii, 0, static_cast<uint32_t>(kHostile.size() + 1));
  ascii.insert(ascii.end(), kHostile.begin(), kHostile.end());
  ascii.resize(ascii.size() + 1 + 8 + 3 + 67, 0);
  // Version 4 description: one 'en' 'US' record of UTF-16 with the specials, a control
  // character, a noncharacter and a lone surrogate (where the library's reading stops).
  const std::vector<uint16_t> units = {'<', '&', '"', '\'', 0x0001, 0xFFFE, 'e', 'n', 'd', 0xD800, 'x'};
  std::vector<unsigned char> mluc;
  Put32(mluc, 0, 1);
  Put32(mluc, 4, 12);
  Put32(mluc, 8, (uint32_t(0x656E) << 16) | 0x5553);
  Put32(mluc, 12, static_cast<uint32_t>(2 * units.size()));
  Put32(mluc, 16, 28);
  for (uint16_t u : units) {
    mluc.push_back(static_cast<unsigned char>(u >> 8));
    mluc.push_back(static_cast<unsigned char>(u & 0xFF));
  }
  const std::pair<const char*, TagBody> kDescriptions[] = {
      {"textDescriptionType", {Sig("desc"), Body(Sig("desc"), ascii)}},
      {"multiLocalizedUnicodeType", {Sig("desc"), Body(Sig("mluc"), mluc)}},
  };
  for (const auto& [name, desc] : kDescriptions) {
    SCOPED_TRACE(name);
    TempDir dir;
    std::vector<TagBody> tags = kSrgbColorants;
    tags.push_back(desc);
    const std::string in = dir.Path("a<b&c\"d'e\x01\xff.icc");
    WriteFile(in, DisplayImage(tags));
    Svg svg = Plot(in, dir.Path("plot.svg"));
    EXPECT_EQ(svg.title.rfind("<&\"'", 0), 0u) << svg.title;
    EXPECT_NE(svg.title.find("\xEF\xBF\xBD"), std::string::npos) << svg.title;  // U+FFFD
    EXPECT_NE(svg.title.find("end"), std::string::npos) << svg.title;
    EXPECT_NE(svg.text["title"].find("<&\"'"), std::string::npos);
    EXPECT_NE(svg.text["caption"].find("a<b&c\"d'e"), std::string::npos) << svg.text["caption"];
  }
}

}  // namespace
