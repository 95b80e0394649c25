// Shared parts of the display profile builder: its error convention, the colour arithmetic
// the white, primaries and tone-curve steps share, and the plans and write lists that let a
// whole call be checked before anything is written.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "api/registry.h"
#include "core/validate.h"
#include "tonix.h"

// Raises any result other than TONIX_OK: a failure inside the builder carries the TonixError
// code of the first failing step.
inline void throw_proferror(int code) {
  if (code != TONIX_OK) throw icFault(code, icMakeError(icPlace::kNone, "a step of the builder failed"));
}

namespace tonix_display {

// Runs a builder body so that nothing escapes: a raised code is returned, any other exception
// (allocation failure) becomes TONIX_ERR_FAILED, and a body that returns gives TONIX_OK.
template <class Body>
int TonixExtGuard(Body&& body) noexcept {
  try {
    body();
    return TONIX_OK;
  } catch (const icFault& fault) {
    return fault.Code();
  } catch (...) {
    return TONIX_ERR_FAILED;
  }
}

// The same for a call on the profile `profile`, holding its lock for the whole call: no other
// thread's call sees the profile halfway through it.
template <class Body>
int TonixExtGuard(int profile, Body&& body) noexcept {
  return TonixExtGuard([&] {
    const tonix_api::TonixProfileLock held(profile);
    body();
  });
}

}  // namespace tonix_display

// Channel numbers; per-channel loops run red, green, blue.
enum ColorName { kRed = 1, kGreen = 2, kBlue = 3 };

// The writes of one builder call, made only once every one of them is known to be accepted,
// so that a call either makes all of them or changes nothing. Each write comes with the check
// its setter makes on the values before it looks the profile up. Commit runs the checks in
// the order of the writes, looking the profile up right after the first write's check as that
// setter does: a refused call fails with the code the refused write would have given. Only
// then are the writes made; after the checks a write fails only for want of memory.
// The writes and checks may refer to the caller's plans, which must outlive Commit.
class TagWrites {
 public:
  using Write = std::function<int(int profile)>;
  using Check = std::function<int()>;

  explicit TagWrites(int profile) : m_profile(profile) {}

  void Add(Write write, Check check = nullptr) { m_steps.push_back({std::move(write), std::move(check)}); }

  void Commit() const {
    // Held for the whole call, so that no other thread's call comes between the checks and
    // the writes or sees some of the writes made.
    const tonix_api::TonixProfileLock held(m_profile);
    for (size_t i = 0; i < m_steps.size(); ++i) {
      if (m_steps[i].check) throw_proferror(m_steps[i].check());
      if (i == 0) {
        int tags = 0;
        throw_proferror(TonixGetNumTag(m_profile, &tags));  // the profile is there
      }
    }
    for (const Step& step : m_steps) throw_proferror(step.write(m_profile));
  }

 private:
  struct Step {
    Write write;
    Check check;
  };
  int m_profile;
  std::vector<Step> m_steps;
};

// Raises TONIX_ERR_VALUE unless every value is finite.
void RequireFinite(std::initializer_list<double> values);
void RequireFiniteXYZ(const colour& c);

// The white step, computed: the adaptation matrix from the measured white to D50.
struct WhitePlan {
  double chad[9];
  double luminance;
};
WhitePlan PlanWhite(double luminance, const colour& white);
void AddWhiteWrites(TagWrites& writes, const WhitePlan& plan);

// The colorant step, computed: the adapted X, Y, Z of red, green and blue.
struct ColorantPlan {
  double xyz[3][3];
};
ColorantPlan PlanRGB(bool blackLevel, const colour& red, const colour& green, const colour& blue, const colour& white,
                     const colour& black);
void AddColorantWrites(TagWrites& writes, const ColorantPlan& plan);

// The tone-curve step, computed: what each channel's curve tag becomes.
struct CurvePlan {
  int type = 0;  // TONIX_EXT_TRC_GAMMA, _TABLE or _PARAMETRIC
  double gamma = 0.0;
  std::vector<double> table;
  unsigned short funcType = 0;
  double params[7] = {};
};
template <class TRC>
void PlanTRC(CurvePlan plans[3], const TRC& red, const TRC& green, const TRC& blue, double blRed, double blGreen,
             double blBlue);
void AddCurveWrites(TagWrites& writes, const CurvePlan plans[3]);

namespace tonix_display {
template <class TRC>
void TonixExtGetTRCImpl(int profile, TRC* red, TRC* green, TRC* blue);
}  // namespace tonix_display
// A curve record's output for an input x in [0, 1].
template <class TRC>
double GetTRCOutputTone(const TRC& trc, double x);

// The getters' raising forms.
void GetRGBImpl(int profile, double tR, double tG, double tB, colour* red, colour* green, colour* blue);
void GetWhiteImpl(int profile, colour* white, double* luminance);

// Description, copyright and header steps.
void SetDescImpl(int profile, int version, const char* description, const char* copyright);
void SetHeaderImpl(int profile);

// The number of table entries of a curve record.
template <class TRC>
constexpr int kTableSize = static_cast<int>(sizeof(std::declval<const TRC&>().curve.table) / sizeof(double));

// The record layouts callers rely on.
static_assert(sizeof(colour) == 18 * sizeof(double) && offsetof(colour, X) == 7 * sizeof(double),
              "colour: seven spare doubles, X, Y, Z, x, y, six spare doubles");
static_assert(offsetof(TonixExtTRC, curve) == 8 && sizeof(TonixExtTRC) == 8 + 256 * sizeof(double),
              "TonixExtTRC: type, then 256 doubles");
static_assert(offsetof(TonixExtTRC10bit, curve) == 8 && sizeof(TonixExtTRC10bit) == 8 + 1024 * sizeof(double),
              "TonixExtTRC10bit: type, then 1024 doubles");
static_assert(offsetof(TonixExtTRCParam, params) == 8, "parameters at the next 8-byte boundary");
static_assert(sizeof(TonixExtBlackLevelReflection) == 4, "a 32-bit enumeration");
