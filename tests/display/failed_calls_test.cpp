// A refused call changes nothing: whichever of its writes a builder call, or a setter that
// replaces a whole tag, would have failed at, the profile's image stays byte for byte as it was.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "display/display_test_util.h"

namespace tonix_test {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A table curve with one entry changed.
template <class TRC>
TRC TableWith(int entry, double value) {
  TRC trc = TableCurve<TRC>(2.2);
  trc.curve.table[entry] = value;
  return trc;
}

// A call that must be refused, and the code it is refused with.
struct Refusal {
  std::string what;
  std::function<int(int h)> call;
  int code;
};

// Measured primaries that add up to the white but of which the one at `bright` is brighter
// than the white: its colorant Y comes out above 1, which no colorant tag takes. The next one
// is as much darker (a negative colorant component is written as 0).
void BrightPrimary(int bright, colour& red, colour& green, colour& blue) {
  colour* primaries[3] = {&red, &green, &blue};
  red = Red();
  green = Green();
  blue = Blue();
  const double more = 1.3 * White().Y - primaries[bright]->Y;
  primaries[bright]->Y += more;
  primaries[(bright + 1) % 3]->Y -= more;
}

const char* const kChannel[3] = {"red", "green", "blue"};

// Curve records the builder refuses in any channel, with the black level given for them.
template <class TRC>
struct BadCurve {
  const char* what;
  TRC trc;
  double bl;
};

template <class TRC>
std::vector<BadCurve<TRC>> BadCurves() {
  TRC noType = TableCurve<TRC>(2.2);
  noType.type = 0;
  return {
      {"table entry above 1", TableWith<TRC>(100, 1.5), 0.0},
      {"table entry below 0", TableWith<TRC>(0, -0.1), 0.0},
      {"table entry not a number", TableWith<TRC>(7, kNaN), 0.0},
      {"black level above 1 folded into a table", TableCurve<TRC>(2.2), 1.5},
      {"negative black level folded into a table", TableCurve<TRC>(2.2), -0.5},
      {"black level not a number", TableCurve<TRC>(2.2), kNaN},
      {"gamma a curve cannot hold", Gamma<TRC>(300), 0.0},
      {"negative gamma", Gamma<TRC>(-2.2), 0.0},
      {"gamma not a number", Gamma<TRC>(kNaN), 0.0},
      {"function type 5", Parametric<TRC>(5, {2.2}), 0.0},
      {"function type -1", Parametric<TRC>(-1, {2.2}), 0.0},
      {"parameter not a number", Parametric<TRC>(3, {2.4, 0.9, 0.05, kNaN, 0.04}), 0.0},
      {"folding gives no number", Parametric<TRC>(1, {2.2, 1, 0}), 1.5},
      {"curve type 0", noType, 0.0},
  };
}

// Each bad curve in each channel, the others good curves of each kind (with a black level,
// so that they are folded) that would be written before or after it.
template <class TRC>
void AddTRCRefusals(std::vector<Refusal>& out, const std::string& name,
                    int (*set)(int, TRC, TRC, TRC, double, double, double)) {
  for (const BadCurve<TRC>& bad : BadCurves<TRC>()) {
    for (int c = 0; c < 3; ++c) {
      auto curves = std::make_shared<std::vector<TRC>>(std::vector<TRC>{
          TableCurve<TRC>(2.2), Gamma<TRC>(2.4), Parametric<TRC>(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04})});
      (*curves)[c] = bad.trc;
      double bl[3] = {0.01, 0.01, 0.01};
      bl[c] = bad.bl;
      out.push_back({name + ": " + bad.what + " in " + kChannel[c],
                     [=](int h) { return set(h, (*curves)[0], (*curves)[1], (*curves)[2], bl[0], bl[1], bl[2]); },
                     TONIX_ERR_VALUE});
    }
  }
}

template <class Data>
void AddDisplayDataRefusals(std::vector<Refusal>& out, const std::string& name,
                            int (*set)(int, Data, TonixExtBlackLevelReflection, TonixExtBlackLevelReflection)) {
  using TRC = decltype(Data{}.redTRC);
  const TonixExtBlackLevelReflection off = TONIX_EXT_BLACK_LEVEL_OFF, on = TONIX_EXT_BLACK_LEVEL_ON;
  auto add = [&](const std::string& what, TonixExtBlackLevelReflection colorants, TonixExtBlackLevelReflection curves,
                 const std::function<void(Data&)>& spoil) {
    auto data = std::make_shared<Data>(Display<Data>(0.01));
    spoil(*data);
    out.push_back({name + ": " + what, [=](int h) { return set(h, *data, colorants, curves); }, TONIX_ERR_VALUE});
  };
  for (int j = 0; j < 3; ++j) {
    for (TonixExtBlackLevelReflection colorants : {off, on}) {
      add(std::string("colorant above the white: ") + kChannel[j], colorants, on,
          [j](Data& d) { BrightPrimary(j, d.red, d.green, d.blue); });
    }
    add(std::string("table entry above 1 in ") + kChannel[j], on, on, [j](Data& d) {
      TRC Data::*const curves[3] = {&Data::redTRC, &Data::greenTRC, &Data::blueTRC};
      d.*curves[j] = TableWith<TRC>(50, 1.5);
    });
  }
  add("black brighter than the white, folded into the curves", off, on,
      [](Data& d) { d.black = Colour(d.white.X * 1.5, d.white.Y * 1.5, d.white.Z * 1.5); });
  add("white Y 0", on, on, [](Data& d) { d.white.Y = 0; });
  add("identical primaries", on, on, [](Data& d) { d.green = d.red; });
  add("black not a number", on, on, [](Data& d) { d.black.Y = kNaN; });
  add("luminance not finite", on, on, [](Data& d) { d.luminance = kInf; });
  add("blue curve type 7", on, on, [](Data& d) { d.blueTRC.type = 7; });
}

std::vector<Refusal> Refusals() {
  std::vector<Refusal> out;
  AddTRCRefusals<TonixExtTRC>(out, "SetTRC", TonixExtSetTRC);
  AddTRCRefusals<TonixExtTRC10bit>(out, "SetTRC10bit", TonixExtSetTRC10bit);
  AddDisplayDataRefusals<TonixExtDisplayData>(out, "SetDisplayData", TonixExtSetDisplayData);
  AddDisplayDataRefusals<TonixExtDisplayData10bit>(out, "SetDisplayData10bit", TonixExtSetDisplayData10bit);

  for (int j = 0; j < 3; ++j) {
    for (unsigned char flag : {0, 1}) {
      colour r, g, b;
      BrightPrimary(j, r, g, b);
      out.push_back({std::string("SetRGB: colorant above the white: ") + kChannel[j] + (flag ? ", black level" : ""),
                     [=](int h) { return TonixExtSetRGB(h, flag, r, g, b, White(), Colour(0.6, 0.6, 0.7)); },
                     TONIX_ERR_VALUE});
    }
  }
  const struct {
    const char* what;
    unsigned char flag;
    colour red, green, blue, white, black;
  } rgb[] = {
      {"identical primaries", 0, Red(), Red(), Blue(), White(), Colour(0, 0, 0)},
      {"primary not a number", 0, Red(), Green(), Colour(kNaN, 1, 1), White(), Colour(0, 0, 0)},
      {"white Y 0", 0, Red(), Green(), Blue(), Colour(95, 0, 108), Colour(0, 0, 0)},
      {"black not a number", 1, Red(), Green(), Blue(), White(), Colour(0, kNaN, 0)},
      {"black as bright as the white", 1, Red(), Green(), Blue(), White(), White()},
  };
  for (const auto& c : rgb) {
    out.push_back({std::string("SetRGB: ") + c.what,
                   [c](int h) { return TonixExtSetRGB(h, c.flag, c.red, c.green, c.blue, c.white, c.black); },
                   TONIX_ERR_VALUE});
  }

  const struct {
    const char* what;
    double luminance;
    colour white;
  } whites[] = {
      {"white Y 0", 120, Colour(95, 0, 108)},
      {"luminance not a number", kNaN, White()},
      {"white X infinite", 120, Colour(kInf, 120, 130)},
  };
  for (const auto& c : whites) {
    out.push_back({std::string("SetWhite: ") + c.what, [c](int h) { return TonixExtSetWhite(h, c.luminance, c.white); },
                   TONIX_ERR_VALUE});
  }

  for (int version : {TONIX_EXT_VERSION_2_2, TONIX_EXT_VERSION_4_2}) {
    out.push_back({"SetDesc: no description, version code " + std::to_string(version),
                   [version](int h) { return TonixExtSetDesc(h, version, nullptr, "c"); }, TONIX_ERR_FAILED});
  }
  out.push_back(
      {"SetDesc: unknown version code", [](int h) { return TonixExtSetDesc(h, 3, "d", "c"); }, TONIX_ERR_VALUE});

  const struct {
    const char* what;
    int (*set)(int, double, double, double);
  } xyz[] = {{"rXYZ", TonixSetRedXYZtag},
             {"gXYZ", TonixSetGreenXYZtag},
             {"bXYZ", TonixSetBlueXYZtag},
             {"wtpt", TonixSetWTPTtag}};
  for (const auto& c : xyz) {
    out.push_back(
        {std::string(c.what) + ": X above 2", [c](int h) { return c.set(h, 2.5, 0.5, 0.5); }, TONIX_ERR_VALUE});
    out.push_back(
        {std::string(c.what) + ": Y below 0", [c](int h) { return c.set(h, 0.5, -0.001, 0.5); }, TONIX_ERR_VALUE});
  }
  out.push_back({"lumi: Y not a number", [](int h) { return TonixSetLUMItag(h, 0, kNaN, 0); }, TONIX_ERR_VALUE});
  const double nanMatrix[9] = {1, 0, 0, 0, kNaN, 0, 0, 0, 1};
  out.push_back({"chad: not a number", [nanMatrix](int h) { return TonixSetCHADtag(h, nanMatrix); }, TONIX_ERR_VALUE});
  return out;
}

// Built display profiles of both versions hold every tag the calls write; a write that got
// through would replace one and move it to the end of the tag table.
TEST(FailedCalls, LeaveTheProfileByteForByteAsItWas) {
  const std::vector<Refusal> refusals = Refusals();
  auto data = std::make_unique<TonixExtDisplayData>(Display<TonixExtDisplayData>(0.01));
  for (int version : {TONIX_EXT_VERSION_4_2, TONIX_EXT_VERSION_2_2}) {
    const int h = TonixExtCreateDisplayProfile(version, "Desk monitor", "c", TONIX_EXT_BLACK_LEVEL_ON,
                                               TONIX_EXT_BLACK_LEVEL_ON, *data);
    ASSERT_NE(h, 0);
    for (const Refusal& refusal : refusals) {
      const std::vector<unsigned char> before = SerialisedImage(h);
      ASSERT_FALSE(before.empty());
      EXPECT_EQ(refusal.call(h), refusal.code) << refusal.what;
      EXPECT_TRUE(SerialisedImage(h) == before) << refusal.what << ", version code " << version;
    }
    EXPECT_EQ(TonixClose(h), TONIX_OK);
  }
}

// The checks come before any write, yet a call answers what it did when it wrote as it went:
// a fault in the values of its first write is found before the profile is looked up (as that
// setter does), one in a later write only after.
TEST(FailedCalls, FindTheProfileWhereTheFirstWriteLooksItUp) {
  const TonixExtTRC good = TableCurve<TonixExtTRC>(2.2), bad = TableWith<TonixExtTRC>(100, 1.5);
  EXPECT_EQ(TonixExtSetTRC(kNoProfile, bad, good, good, 0, 0, 0), TONIX_ERR_VALUE);
  EXPECT_EQ(TonixExtSetTRC(kNoProfile, good, bad, good, 0, 0, 0), TONIX_ERR_HANDLE);
  colour r, g, b;
  BrightPrimary(0, r, g, b);
  EXPECT_EQ(TonixExtSetRGB(kNoProfile, 0, r, g, b, White(), White()), TONIX_ERR_VALUE);
  BrightPrimary(1, r, g, b);
  EXPECT_EQ(TonixExtSetRGB(kNoProfile, 0, r, g, b, White(), White()), TONIX_ERR_HANDLE);
  auto data = std::make_unique<TonixExtDisplayData>(Display<TonixExtDisplayData>(0.01));
  BrightPrimary(0, data->red, data->green, data->blue);
  EXPECT_EQ(TonixExtSetDisplayData(kNoProfile, *data, TONIX_EXT_BLACK_LEVEL_OFF, TONIX_EXT_BLACK_LEVEL_OFF),
            TONIX_ERR_HANDLE);  // the white's writes come first
  EXPECT_EQ(TonixExtSetDesc(kNoProfile, TONIX_EXT_VERSION_2_2, nullptr, "c"), TONIX_ERR_HANDLE);
}

}  // namespace
}  // namespace tonix_test
