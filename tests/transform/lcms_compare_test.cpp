// Transforms against Little CMS's, both in double precision over the same bytes: every corpus
// profile that serves as a source or a destination, to and from Little CMS's sRGB and its Lab
// D50, each intent with and without black-point compensation, over a grid of inputs. The
// results of both engines are turned into Lab D50 the same way and compared by CIEDE2000:
// median at most 0.01 and maximum at most 0.1 per profile, direction, intent and flag, except
// where a named class below explains the difference.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/colour.h"
#include "transform/connection.h"
#include "transform/peer_support.h"
#include "transform/tag_compile.h"
#include "transform/transform.h"

namespace tonix_test {
namespace {

constexpr double kMedianTarget = 0.01;
constexpr double kMaxTarget = 0.1;

// Case directions; kAlone serves device links and named-colour profiles used without a second
// profile. kDirectionNames is indexed by int(direction), so its order must follow the enum's.
enum class Direction { kToSrgb, kToLab, kFromSrgb, kFromLab, kAlone };
const char* const kDirectionNames[] = {"to sRGB", "to Lab", "from sRGB", "from Lab", "alone"};

// One comparison: a profile, where it stands, the intent and the flag.
struct Case {
  std::string profile;  // ShortName of the corpus entry
  Direction direction;
  int intent;
  bool bpc;
  cmsHPROFILE handle;  // the corpus profile, as Little CMS reads it
};

// True when the corpus profile is the chain's destination, the second of the two profiles.
bool IsFrom(const Case& c) { return c.direction == Direction::kFromSrgb || c.direction == Direction::kFromLab; }
bool HasChad(cmsHPROFILE p) { return cmsIsTag(p, cmsSigChromaticAdaptationTag); }
// The encoded version keeps the major version in the top byte, so any 4.x profile passes the
// comparison.
bool Version4(cmsHPROFILE p) { return cmsGetEncodedICCversion(p) >= 0x4000000; }

// A kind of difference with a known cause, and the profiles it is seen on (empty: any).
struct DifferenceClass {
  const char* name;
  const char* reason;
  std::vector<std::string> profiles;
  // Tested only after the name has passed Among, so it need only look at direction, intent and the
  // profile's tags.
  std::function<bool(const Case&)> applies;
};

// An empty list admits every name.
bool Among(const std::vector<std::string>& names, const std::string& name) {
  return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
}

// Used both as a class name and as the key by which the second test finds this class, so the two
// always agree.
constexpr const char* kXyzTables = "XYZ-input tables near black";

// Built once as a function-local static. Order matters: ClassOf takes the first match, so an
// absolute-intent case on an XYZ-table profile is counted under the 'chad' class.
const std::vector<DifferenceClass>& Classes() {
  static const std::vector<DifferenceClass> classes = {
      {"absolute intent, 'chad' undone",
       "this library scales the absolute intent by the media white with the profile's 'chad' undone (the "
       "device's own white, D65 for Little CMS's sRGB); Little CMS scales by 'wtpt' as stored (D50)",
       {},
       [](const Case& c) {
         // Intent 3 is ICC absolute colorimetric. Every sRGB direction qualifies whatever the
         // corpus profile holds; Lab directions qualify only when the corpus profile has a 'chad'
         // tag.
         return c.intent == 3 &&
                (c.direction == Direction::kToSrgb || c.direction == Direction::kFromSrgb || HasChad(c.handle));
       }},
      {"version 4 named colours",
       "Little CMS reads the 16-bit PCS coordinates of 'ncl2' in the legacy Lab encoding in every version; this "
       "library reads version 4 profiles in version 4's encoding",
       {},
       [](const Case& c) { return cmsGetDeviceClass(c.handle) == cmsSigNamedColorClass && Version4(c.handle); }},
      {kXyzTables,
       "Little CMS rounds the values entering and leaving each stage of a lut8/lut16 table (its curves and its "
       "CLUT) to 16 bits, where this library evaluates them in double precision; the tag pipelines agree exactly "
       "once every such stage is rounded so. Harmless for Lab input (a step is 0.0015 L), but XYZ input is "
       "u1.15, a step of 1/32768 in Y, which is 0.028 L near black, and these PCS-to-device tables are steep there",
       {"ghostscript/ps_cmyk.icc", "ghostscript/gray_to_k.icc", "icc/LCMSXYZI.ICM"},
       [](const Case& c) { return IsFrom(c); }},
      {"out-of-gamut Lab through inverse parametric curves",
       "Lab colours outside the display's gamut give negative linear values, which this library's inverse "
       "parametric curves of types 3 and 4 mirror through the origin and Little CMS does not",
       {"lcms:v4 RGB display: parametric functions 3 and 4"},
       [](const Case& c) { return c.direction == Direction::kFromLab; }},
  };
  return classes;
}

// Null means the case is unexplained and must meet both targets.
const DifferenceClass* ClassOf(const Case& c) {
  for (const DifferenceClass& k : Classes()) {
    if (Among(k.profiles, c.profile) && k.applies(c)) return &k;
  }
  return nullptr;
}

// ---- Both engines ----------------------------------------------------------------------------

// Little CMS takes inks (CMY, CMYK, n-colour spaces) in percent in its floating-point formats.
bool IsInkFormat(cmsUInt32Number format) {
  cmsUInt32Number space = T_COLORSPACE(format);
  // Relies on PT_MCH5..PT_MCH15 being consecutive codes.
  return space == PT_CMY || space == PT_CMYK || (space >= PT_MCH5 && space <= PT_MCH15);
}

// The grid of inputs of a space of `channels` in natural units: device values 0..1, Lab L
// 0..100 and a, b -100..100, XYZ 0..1, a colour index 0..count-1.
std::vector<std::vector<double>> Grid(icColorSpaceSignature space, int channels, int indexCount) {
  std::vector<std::vector<double>> grid;
  // Named colours: one point per index, ignoring space and channels.
  if (indexCount > 0) {
    for (int i = 0; i < indexCount; ++i) grid.push_back({double(i)});
    return grid;
  }
  // Keeps the lattice small: 33 points for one channel, 9^3 = 729 for three, 6^4 = 1296 for four,
  // 3^n above that.
  const int steps = channels == 1 ? 33 : channels <= 3 ? 9 : channels == 4 ? 6 : 3;
  std::vector<double> low(channels, 0.0), high(channels, 1.0);
  // Assumes three channels for Lab; XYZ keeps the 0..1 default.
  if (space == cmsSigLabData) {
    low = {0.0, -100.0, -100.0};
    high = {100.0, 100.0, 100.0};
  }
  std::vector<int> at(channels, 0);
  for (;;) {
    std::vector<double> point(channels);
    // For example Lab a with 9 steps at index 4: -100 + 200 * 4 / 8 = 0.
    for (int c = 0; c < channels; ++c) point[c] = low[c] + (high[c] - low[c]) * at[c] / (steps - 1);
    grid.push_back(point);
    int c = 0;
    while (c < channels && ++at[c] == steps) at[c++] = 0;
    if (c == channels) break;
  }
  return grid;
}

// Values of the output space of `last` (device values in natural units, Lab or XYZ) as Lab
// D50, through Little CMS where they are device values.
class ToLab {
 public:
  // PCS output needs no Little CMS transform. Device output goes through Little CMS from `last` to
  // its built-in Lab v4 profile, relative colorimetric, unoptimised, so both engines' values are
  // mapped the same way.
  ToLab(cmsHPROFILE last, icColorSpaceSignature space, bool pcs) : m_space(space), m_pcs(pcs) {
    if (pcs) return;
    m_format = cmsFormatterForColorspaceOfProfile(last, 0, TRUE);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    m_transform = cmsCreateTransform(last, m_format, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                     cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    cmsCloseProfile(lab);
  }
  ~ToLab() {
    if (m_transform != nullptr) cmsDeleteTransform(m_transform);
  }
  // Not copyable, so the transform handle is deleted once.
  ToLab(const ToLab&) = delete;
  ToLab& operator=(const ToLab&) = delete;

  // False when device output is expected but cmsCreateTransform failed.
  bool Ready() const { return m_pcs || m_transform != nullptr; }
  // `channels` must not exceed 16, the size of `scaled`. Ink values are scaled back to percent
  // because the device-to-Lab transform uses Little CMS's own format.
  cmsCIELab Convert(const double* values, int channels) const {
    cmsCIELab lab{};
    if (m_pcs && m_space == cmsSigLabData) {
      lab = {values[0], values[1], values[2]};
    } else if (m_pcs) {
      double out[3];
      icXyzToLab(values, out);
      lab = {out[0], out[1], out[2]};
    } else {
      double scaled[16];
      for (int c = 0; c < channels; ++c) scaled[c] = values[c] * (IsInkFormat(m_format) ? 100.0 : 1.0);
      cmsDoTransform(m_transform, scaled, &lab, 1);
    }
    return lab;
  }

 private:
  icColorSpaceSignature m_space;
  bool m_pcs;
  cmsUInt32Number m_format = 0;
  cmsHTRANSFORM m_transform = nullptr;
};

// Both engines' build results are kept so the test can tell a one-sided build from a shared
// failure.
struct Figures {
  bool oursBuilt = false;
  bool theirsBuilt = false;
  double median = 0.0;
  double max = 0.0;
  std::string worst;  // the input of the largest difference
};

// The two engines over the chain `first` -> `second` (null: `first` alone).
Figures Compare(const TwinProfile& first, const TwinProfile* second, int intent, bool bpc) {
  Figures figures;
  std::vector<const CPxlProfile*> chain = {first.ours.get()};
  if (second != nullptr) chain.push_back(second->ours.get());
  icBuildFailure failure;
  auto ours = CPxlColourTransform::Build(chain, intent, bpc ? icTransformBpc : 0u, failure);

  const bool named = cmsGetDeviceClass(first.theirs.handle) == cmsSigNamedColorClass;
  cmsHPROFILE lastHandle = second != nullptr ? second->theirs.handle : first.theirs.handle;
  // A lone profile that is neither named nor a link ends in its PCS in Little CMS, just as this
  // library's lone transform does.
  const bool endsInPcs =
      second == nullptr ? !named && cmsGetDeviceClass(first.theirs.handle) != cmsSigLinkClass : false;
  cmsUInt32Number inFormat =
      named ? TYPE_NAMED_COLOR_INDEX : cmsFormatterForColorspaceOfProfile(first.theirs.handle, 0, TRUE);
  // Device links and abstract profiles also report their output space through the PCS field, so
  // they take the PCS formatter.
  cmsUInt32Number outFormat = endsInPcs || cmsGetDeviceClass(lastHandle) == cmsSigLinkClass ||
                                      cmsGetDeviceClass(lastHandle) == cmsSigAbstractClass
                                  ? cmsFormatterForPCSOfProfile(lastHandle, 0, TRUE)
                                  : cmsFormatterForColorspaceOfProfile(lastHandle, 0, TRUE);
  // No optimisation and no cache, so Little CMS evaluates its full pipeline for each pixel rather
  // than a precomputed approximation.
  cmsUInt32Number flags = cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE | (bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0);
  // With a null output profile Little CMS builds a transform of the first profile alone.
  cmsHTRANSFORM theirs = cmsCreateTransform(
      first.theirs.handle, inFormat, second != nullptr ? second->theirs.handle : nullptr, outFormat, intent, flags);
  figures.oursBuilt = ours != nullptr;
  figures.theirsBuilt = theirs != nullptr;
  // Either engine failing ends the comparison with empty figures; only the Little CMS handle needs
  // deleting here.
  if (ours == nullptr || theirs == nullptr) {
    if (theirs != nullptr) cmsDeleteTransform(theirs);
    return figures;
  }

  const int inChannels = ours->InputChannels();
  const int outChannels = ours->OutputChannels();
  const bool outIsPcs = ours->OutputSpace() == cmsSigLabData || ours->OutputSpace() == cmsSigXYZData;
  ToLab toLab(lastHandle, ours->OutputSpace(), outIsPcs);
  // Device values without a conversion to Lab (a device link's, a named colour's) are compared
  // as they are, the largest difference of a channel times 100 standing for the difference.
  const bool raw = second == nullptr && !outIsPcs && !toLab.Ready();
  // A two-profile chain with device output must convert to Lab; failing that is reported, not
  // compared raw.
  if (!raw && !toLab.Ready()) {
    ADD_FAILURE() << "no conversion of " << (second != nullptr ? second->name : first.name) << " to Lab";
    cmsDeleteTransform(theirs);
    return figures;
  }
  cmsNAMEDCOLORLIST* names = named ? cmsGetNamedColorList(theirs) : nullptr;
  // At most 500 colours are compared per named-colour profile.
  const int indexCount = names != nullptr ? std::min<int>(cmsNamedColorCount(names), 500) : 0;
  std::vector<double> deltas;
  for (const std::vector<double>& input : Grid(ours->InputSpace(), inChannels, indexCount)) {
    // peer starts zeroed so channels Little CMS leaves unwritten compare as 0.
    double mine[16], peer[16] = {};
    ours->Eval(input.data(), mine);
    if (named) {
      const cmsUInt16Number index = static_cast<cmsUInt16Number>(input[0]);
      cmsDoTransform(theirs, &index, peer, 1);
    } else {
      double scaled[16];
      for (int c = 0; c < inChannels; ++c) scaled[c] = input[c] * (IsInkFormat(inFormat) ? 100.0 : 1.0);
      cmsDoTransform(theirs, scaled, peer, 1);
    }
    // Brings Little CMS's percent inks back to 0..1 to match this library's outputs.
    if (IsInkFormat(outFormat)) {
      for (int c = 0; c < outChannels; ++c) peer[c] /= 100.0;
    }
    double d = 0.0;
    if (raw) {
      for (int c = 0; c < outChannels; ++c) d = std::max(d, 100.0 * std::fabs(mine[c] - peer[c]));
    } else {
      cmsCIELab a = toLab.Convert(mine, outChannels), b = toLab.Convert(peer, outChannels);
      d = cmsCIE2000DeltaE(&a, &b, 1.0, 1.0, 1.0);
    }
    // std::max ignores NaN, since every comparison with it is false, so a NaN is turned into 1000
    // to make it fail the maximum target.
    if (std::isnan(d)) d = 1000.0;
    // Records the input of the first point and of each strictly larger difference.
    if (d > figures.max || deltas.empty()) {
      figures.worst.clear();
      for (double v : input) figures.worst += std::to_string(v) + " ";
    }
    figures.max = std::max(figures.max, d);
    deltas.push_back(d);
  }
  cmsDeleteTransform(theirs);
  // For an even count this takes the upper of the two middle values.
  std::nth_element(deltas.begin(), deltas.begin() + deltas.size() / 2, deltas.end());
  figures.median = deltas.empty() ? 0.0 : deltas[deltas.size() / 2];
  return figures;
}

TEST(LcmsCompare, TransformsAgreeOrDifferByANamedClass) {
  std::vector<TwinProfile> corpus = TwinCorpus();
  if (corpus.empty()) GTEST_SKIP() << "no profiles installed";
  const TwinProfile srgb = LcmsSrgb(), lab = LcmsLab4();
  ASSERT_TRUE(srgb.ours && lab.ours);

  struct Tally {
    int cases = 0;
    double worstMedian = 0.0;
    double max = 0.0;
  };
  std::map<std::string, Tally> tallies;
  for (const TwinProfile& twin : corpus) {
    const std::string name = ShortName(twin.name);
    const cmsProfileClassSignature cls = cmsGetDeviceClass(twin.theirs.handle);
    std::vector<Direction> directions;
    // Links are compared only alone; named-colour profiles also to sRGB and Lab; all other classes
    // in the four sRGB and Lab directions.
    if (cls == cmsSigLinkClass || cls == cmsSigNamedColorClass) directions = {Direction::kAlone};
    if (cls != cmsSigLinkClass) {
      directions.insert(directions.end(), {Direction::kToSrgb, Direction::kToLab});
    }
    if (cls != cmsSigLinkClass && cls != cmsSigNamedColorClass) {
      directions.insert(directions.end(), {Direction::kFromSrgb, Direction::kFromLab});
    }
    for (Direction direction : directions) {
      for (int intent = 0; intent < 4; ++intent) {
        for (bool bpc : {false, true}) {
          const Case c{name, direction, intent, bpc, twin.theirs.handle};
          Figures f;
          switch (direction) {
            case Direction::kToSrgb:
              f = Compare(twin, &srgb, intent, bpc);
              break;
            case Direction::kToLab:
              f = Compare(twin, &lab, intent, bpc);
              break;
            case Direction::kFromSrgb:
              f = Compare(srgb, &twin, intent, bpc);
              break;
            case Direction::kFromLab:
              f = Compare(lab, &twin, intent, bpc);
              break;
            case Direction::kAlone:
              f = Compare(twin, nullptr, intent, bpc);
              break;
          }
          const std::string what = name + " " + kDirectionNames[int(direction)] + " intent " + std::to_string(intent) +
                                   (bpc ? " with BPC" : "");
          const DifferenceClass* known = ClassOf(c);
          // A case built by one engine only is accepted only if a named class explains it.
          if (f.oursBuilt != f.theirsBuilt) {
            EXPECT_TRUE(known != nullptr)
                << what << ": built by " << (f.oursBuilt ? "this library" : "Little CMS") << " only";
            continue;
          }
          if (!f.oursBuilt) continue;
          // Unexplained cases are tallied under "same tags"; the printed figures show how far each
          // class actually strays.
          Tally& tally = tallies[known != nullptr ? known->name : "same tags"];
          ++tally.cases;
          tally.worstMedian = std::max(tally.worstMedian, f.median);
          tally.max = std::max(tally.max, f.max);
          if (known == nullptr) {
            EXPECT_LE(f.median, kMedianTarget) << what;
            EXPECT_LE(f.max, kMaxTarget) << what << " worst at " << f.worst;
          }
        }
      }
    }
  }
  for (const auto& [name, tally] : tallies) {
    std::cout << "[ figures  ] " << name << ": " << tally.cases << " cases, largest median " << tally.worstMedian
              << ", largest difference " << tally.max << "\n";
  }
}

// The class of XYZ-input tables is what its reason says: each profile's 'B2A0' as this library
// compiles it, with the values entering and leaving every curve and CLUT stage rounded to 16
// bits, is Little CMS's evaluation of the tag near black (Y up to 0.02, L 18), where the
// class's differences are.
TEST(LcmsCompare, XyzTablesDifferOnlyByLittleCmsRounding) {
  // The class named kXyzTables must be present in Classes().
  const DifferenceClass& xyzClass =
      *std::find_if(Classes().begin(), Classes().end(), [](const DifferenceClass& k) { return k.name == kXyzTables; });
  // Clamps to 0..1 and takes the nearest 16-bit code. For example 0.5 gives 32767.5, which rounds
  // to even under the default mode, giving 32768 / 65535.
  auto round16 = [](double v) { return std::nearbyint(std::min(1.0, std::max(0.0, v)) * 65535.0) / 65535.0; };
  int compared = 0;
  for (const TwinProfile& twin : TwinCorpus()) {
    if (!Among(xyzClass.profiles, ShortName(twin.name))) continue;
    // B2A0 is the perceptual PCS-to-device table.
    const icTagSignature sig = icSigBToA0Tag;
    const CPxlTag* tag = icFindTag(*twin.ours, sig);
    auto* theirs = static_cast<cmsPipeline*>(cmsReadTag(twin.theirs.handle, cmsSigBToA0Tag));
    CPxlPipeline ours;
    icBuildFailure failure;
    ASSERT_TRUE(tag && theirs && icCompileTag(*tag, sig, ours, failure)) << twin.name;
    double exact = 0.0, rounded = 0.0;
    for (int step = 0; step <= 200; ++step) {
      // Y runs from 0 to 0.02 in steps of 0.0001. The tint cycles 0, 0.02, ..., 0.08 every five
      // steps, raising X and lowering Z off the neutral axis; step 7 gives Y 0.0007 and tint 0.04.
      const double y = 0.0001 * step, tint = 0.02 * (step % 5);
      const double xyz[3] = {y * icD50[0] * (1 + tint), y, y * icD50[2] * (1 - 2 * tint)};
      double value[icMaxStageChannels], next[icMaxStageChannels], direct[icMaxStageChannels];
      float in[3], peer[icMaxStageChannels];
      // The u1.15 XYZ encoding within the 16-bit range: X = 1 becomes 32768 / 65535, about
      // 0.50001. Both pipelines get the same values, Little CMS's as floats.
      for (int c = 0; c < 3; ++c) in[c] = static_cast<float>(value[c] = xyz[c] * 32768.0 / 65535.0);
      cmsPipelineEvalFloat(in, peer, theirs);
      ours.Eval(value, direct);
      int channels = 3;
      // Replays this library's stages one by one, rounding inputs and outputs of every non-matrix
      // stage as Little CMS does; matrix stages stay in double precision.
      for (const icStagePtr& stage : ours.Stages()) {
        const bool table = std::string(stage->Kind()) != "matrix";
        for (int c = 0; c < channels && table; ++c) value[c] = round16(value[c]);
        stage->Eval(value, next);
        // Tracking the stage's output count makes the next stage's input rounding cover exactly
        // its channels.
        channels = stage->Outputs();
        for (int c = 0; c < channels; ++c) value[c] = table ? round16(next[c]) : next[c];
      }
      // Only the rounded replay is asserted; the double-precision difference is printed for
      // comparison.
      for (int c = 0; c < ours.Outputs(); ++c) {
        exact = std::max(exact, std::fabs(direct[c] - peer[c]));
        rounded = std::max(rounded, std::fabs(value[c] - peer[c]));
      }
    }
    ++compared;
    EXPECT_LE(rounded, 1e-6) << twin.name;
    std::cout << "[ figures  ] " << ShortName(twin.name) << ": largest difference " << exact << " in double precision, "
              << rounded << " rounded as Little CMS rounds\n";
  }
  // Checked after the loop, so a run with none of the class's profiles reports a skip rather than
  // a silent pass.
  if (compared == 0) GTEST_SKIP() << "none of the class's profiles installed";
}

}  // namespace
}  // namespace tonix_test
