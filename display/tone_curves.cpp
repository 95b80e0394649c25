// The display's tone response curves as 256- or 1024-entry records: written with a black
// level folded in, read back resampled to the record's table size.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "api/curve_access.h"
#include "core/convert.h"
#include "core/signatures.h"
#include "display/builder.h"

namespace {

// The tone-curve accessors of one channel.
struct ChannelCurves {
  int (*setEntries)(int, int, const double*);
  int (*setGamma)(int, double);
  int (*setParam)(int, unsigned short, const double*);
  int (*info)(int, int*, icTagTypeSignature*);
  int (*entries)(int, double*);
  int (*gamma)(int, double*);
  int (*params)(int, unsigned short*, double*);
};

// Indexed by ColorName - 1.
constexpr ChannelCurves kChannels[3] = {
    {TonixSetRedTRCtagEntries, TonixSetRedTRCtagGamma, TonixSetRedTRCtagParam, TonixGetRedTRCtagInfo,
     TonixGetRedTRCtagEntries, TonixGetRedTRCtagGamma, TonixGetRedTRCtagParams},
    {TonixSetGreenTRCtagEntries, TonixSetGreenTRCtagGamma, TonixSetGreenTRCtagParam, TonixGetGreenTRCtagInfo,
     TonixGetGreenTRCtagEntries, TonixGetGreenTRCtagGamma, TonixGetGreenTRCtagParams},
    {TonixSetBlueTRCtagEntries, TonixSetBlueTRCtagGamma, TonixSetBlueTRCtagParam, TonixGetBlueTRCtagInfo,
     TonixGetBlueTRCtagEntries, TonixGetBlueTRCtagGamma, TonixGetBlueTRCtagParams},
};

const ChannelCurves& Channel(int channel) {
  if (channel < kRed || channel > kBlue) throw_proferror(TONIX_ERR_VALUE);
  return kChannels[channel - 1];
}

// Folding a black level bl into a parametric function so that its output at input 0 becomes
// bl: with s = (1 - bl)^(1/g), (s a x + s b)^g = (1 - bl) (a x + b)^g. A black level of 0
// keeps the function. How each function type folds: the parameters after g that it has, the
// type it becomes, and the parameters that carry the level (c of type 2; e and f of type 4).
struct FoldRule {
  int count;
  unsigned short folded;
  int levels[2];
  int levelCount;
};
constexpr FoldRule kFoldRules[5] = {
    {0, 2, {3, 0}, 1},  // x^g, folded as (a x)^g + c
    {2, 2, {3, 0}, 1},  // (a x + b)^g
    {3, 2, {3, 0}, 1},  // (a x + b)^g + c
    {4, 4, {5, 6}, 2},  // (a x + b)^g, else c x
    {6, 4, {5, 6}, 2},  // (a x + b)^g + e, else c x + f
};

// `in` holds the parameters a, b, c, d, e, f of function type `funcType` (0 to 4); `out`
// receives g, a, ..., f of the folded function, whose type goes to `type`.
void CalcAppliedBlackLevelParametricParams(unsigned short funcType, double g, const double* in, double bl,
                                           unsigned short* type, double* out) {
  const FoldRule& rule = kFoldRules[funcType];
  out[0] = g;
  std::copy(in, in + rule.count, out + 1);
  if (bl == 0.0) {
    *type = funcType;
    return;
  }
  *type = rule.folded;
  // Type 0 has no a and b: it is (1 x + 0)^g. Its x is scaled by s like every other type, so
  // the folded curve still reaches full output at input 1.
  const double a = funcType == 0 ? 1.0 : in[0];
  const double b = funcType == 0 ? 0.0 : in[1];
  const double s = std::pow(1.0 - bl, 1.0 / g);
  out[1] = s * a;
  out[2] = s * b;
  for (int i = 0; i < rule.levelCount; ++i) out[rule.levels[i]] += bl;
}

template <class TRC>
CurvePlan PlanCurve(const TRC& trc, double bl) {
  constexpr int n = kTableSize<TRC>;
  CurvePlan plan;
  plan.type = trc.type;
  switch (trc.type) {
    case TONIX_EXT_TRC_TABLE:
      plan.table.resize(n);
      for (int i = 0; i < n; ++i) {
        plan.table[i] = (1.0 - bl) * trc.curve.table[i] + bl;
        RequireFinite({plan.table[i]});
      }
      break;
    case TONIX_EXT_TRC_PARAMETRIC: {
      uint32_t funcType = static_cast<uint32_t>(trc.curve.param.funcType);
      if (funcType > 4) throw_proferror(TONIX_ERR_VALUE);
      const double* p = trc.curve.param.params;
      CalcAppliedBlackLevelParametricParams(static_cast<unsigned short>(funcType), p[0], p + 1, bl, &plan.funcType,
                                            plan.params);
      for (double v : plan.params) RequireFinite({v});
      break;
    }
    case TONIX_EXT_TRC_GAMMA:
      // What a one-entry curve cannot hold is refused with the record's other faults, before
      // the profile is looked up.
      plan.gamma = trc.curve.gamma;
      if (!icIsCurveGamma(plan.gamma)) throw_proferror(TONIX_ERR_VALUE);
      break;
    default:
      throw_proferror(TONIX_ERR_VALUE);
  }
  return plan;
}

// A stored table the builder can use: a power of two of at least 64 entries ...
bool isValidLUTSize(int n) { return n >= 64 && (n & (n - 1)) == 0; }

// ... that starts at its minimum and ends at its maximum, which is not 0.
bool isValidLUT(const std::vector<double>& entries) {
  auto [low, high] = std::minmax_element(entries.begin(), entries.end());
  return *high != 0.0 && entries.back() == *high && entries.front() == *low;
}

// Resamples n stored entries to the record's N: nearest sample when n >= N, linear
// interpolation between stored entries otherwise.
void Resample(const std::vector<double>& entries, double* table, int N) {
  const int n = static_cast<int>(entries.size());
  if (n >= N) {
    for (int i = 0; i < N; ++i) {
      table[i] = entries[static_cast<size_t>(static_cast<double>(i) / (N - 1) * (n - 1) + 0.5)];
    }
    return;
  }
  for (int k = 0; k + 1 < n; ++k) {
    int start = static_cast<int>(static_cast<double>(k) / (n - 1) * (N - 1) + 0.5);
    int end = static_cast<int>(static_cast<double>(k + 1) / (n - 1) * (N - 1) + 0.5);
    for (int j = 0; j < end - start; ++j) {
      table[start + j] = entries[k] + j * (entries[k + 1] - entries[k]) / (end - start);
    }
  }
  table[N - 1] = entries[n - 1];
}

template <class TRC>
void GetCurve(int profile, const ChannelCurves& curves, int count, icTagTypeSignature type, TRC* out) {
  if (type == icSigParametricCurveType) {
    // The getter refuses a function type other than 0 to 4 (read from a file, it may carry
    // any number of parameters), so the record's seven parameters always suffice.
    unsigned short funcType = 0;
    double params[7] = {};
    throw_proferror(curves.params(profile, &funcType, params));
    out->type = TONIX_EXT_TRC_PARAMETRIC;
    out->curve.param.funcType = funcType;
    std::copy(params, params + 7, out->curve.param.params);
  } else if (count <= 1) {
    double gamma = 0.0;
    throw_proferror(curves.gamma(profile, &gamma));
    out->type = TONIX_EXT_TRC_GAMMA;
    out->curve.gamma = gamma;
  } else {
    int n = 0;
    throw_proferror(curves.info(profile, &n, &type));
    if (!isValidLUTSize(n)) throw_proferror(TONIX_ERR_FAILED);
    std::vector<double> entries(static_cast<size_t>(n));
    throw_proferror(curves.entries(profile, entries.data()));
    if (!isValidLUT(entries)) throw_proferror(TONIX_ERR_FAILED);
    Resample(entries, out->curve.table, kTableSize<TRC>);
    out->type = TONIX_EXT_TRC_TABLE;
  }
}

}  // namespace

template <class TRC>
void PlanTRC(CurvePlan plans[3], const TRC& red, const TRC& green, const TRC& blue, double blRed, double blGreen,
             double blBlue) {
  RequireFinite({blRed, blGreen, blBlue});
  plans[0] = PlanCurve(red, blRed);
  plans[1] = PlanCurve(green, blGreen);
  plans[2] = PlanCurve(blue, blBlue);
}

void AddCurveWrites(TagWrites& writes, const CurvePlan plans[3]) {
  for (int channel = kRed; channel <= kBlue; ++channel) {
    const ChannelCurves& curves = Channel(channel);
    const CurvePlan& plan = plans[channel - 1];
    switch (plan.type) {
      case TONIX_EXT_TRC_TABLE: {
        // A black level outside [0, 1] can push the samples out of the range a table holds.
        const int count = static_cast<int>(plan.table.size());
        writes.Add(
            [&curves, &plan, count](int profile) { return curves.setEntries(profile, count, plan.table.data()); },
            [&plan, count] { return tonix_api::TonixCheckCurveValues(count, plan.table.data()); });
        break;
      }
      case TONIX_EXT_TRC_PARAMETRIC:
        writes.Add([&curves, &plan](int profile) { return curves.setParam(profile, plan.funcType, plan.params); },
                   [&plan] { return tonix_api::TonixCheckCurveParams(plan.funcType, plan.params); });
        break;
      case TONIX_EXT_TRC_GAMMA:
        writes.Add([&curves, &plan](int profile) { return curves.setGamma(profile, plan.gamma); },
                   [&plan] { return tonix_api::TonixCheckCurveValues(1, &plan.gamma); });
        break;
      default:
        throw_proferror(TONIX_ERR_VALUE);
    }
  }
}

template <class TRC>
void tonix_display::TonixExtGetTRCImpl(int profile, TRC* red, TRC* green, TRC* blue) {
  TRC* records[3] = {red, green, blue};
  for (TRC* record : records) {
    if (record == nullptr) throw_proferror(TONIX_ERR_FAILED);
  }
  int counts[3] = {};
  icTagTypeSignature types[3] = {};
  for (int channel = kRed; channel <= kBlue; ++channel) {
    throw_proferror(Channel(channel).info(profile, &counts[channel - 1], &types[channel - 1]));
  }
  for (int channel = kRed; channel <= kBlue; ++channel) {
    int i = channel - 1;
    GetCurve(profile, Channel(channel), counts[i], types[i], records[i]);
  }
}

template <class TRC>
double GetTRCOutputTone(const TRC& trc, double x) {
  constexpr int n = kTableSize<TRC>;
  switch (trc.type) {
    case TONIX_EXT_TRC_TABLE:
      if (!(x >= 0.0)) x = 0.0;  // NaN too
      if (x > 1.0) x = 1.0;
      return trc.curve.table[static_cast<int>(x * (n - 1) + 0.5)];
    case TONIX_EXT_TRC_GAMMA:
      return std::pow(x, trc.curve.gamma);
    case TONIX_EXT_TRC_PARAMETRIC: {
      const double* p = trc.curve.param.params;
      const double g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
      switch (trc.curve.param.funcType) {
        case 0:
          return std::pow(x, g);
        case 1:
          return x >= -b / a ? std::pow(a * x + b, g) : 0.0;
        case 2:
          return x >= -b / a ? std::pow(a * x + b, g) + c : c;
        case 3:
          return x >= d ? std::pow(a * x + b, g) : c * x;
        case 4:
          return x >= d ? std::pow(a * x + b, g) + e : c * x + f;
        default:
          return 0.0;
      }
    }
    default:
      return 0.0;
  }
}

template void PlanTRC(CurvePlan[3], const TonixExtTRC&, const TonixExtTRC&, const TonixExtTRC&, double, double, double);
template void PlanTRC(CurvePlan[3], const TonixExtTRC10bit&, const TonixExtTRC10bit&, const TonixExtTRC10bit&, double,
                      double, double);
template void tonix_display::TonixExtGetTRCImpl(int, TonixExtTRC*, TonixExtTRC*, TonixExtTRC*);
template void tonix_display::TonixExtGetTRCImpl(int, TonixExtTRC10bit*, TonixExtTRC10bit*, TonixExtTRC10bit*);
template double GetTRCOutputTone(const TonixExtTRC&, double);
template double GetTRCOutputTone(const TonixExtTRC10bit&, double);

namespace {

template <class TRC>
int SetTRC(int profile, const TRC& red, const TRC& green, const TRC& blue, double blRed, double blGreen,
           double blBlue) {
  return tonix_display::TonixExtGuard([&] {
    CurvePlan plans[3];
    PlanTRC(plans, red, green, blue, blRed, blGreen, blBlue);
    TagWrites writes(profile);
    AddCurveWrites(writes, plans);
    writes.Commit();
  });
}

}  // namespace

extern "C" {

TONIX_API int TonixExtSetTRC(int profile, TonixExtTRC red, TonixExtTRC green, TonixExtTRC blue, double blackRed,
                             double blackGreen, double blackBlue) {
  return SetTRC(profile, red, green, blue, blackRed, blackGreen, blackBlue);
}

}  // extern "C"

TONIX_API int TonixExtSetTRC10bit(int profile, TonixExtTRC10bit red, TonixExtTRC10bit green, TonixExtTRC10bit blue,
                                  double blackRed, double blackGreen, double blackBlue) {
  return SetTRC(profile, red, green, blue, blackRed, blackGreen, blackBlue);
}

TONIX_API int TonixExtGetTRC(int profile, TonixExtTRC* red, TonixExtTRC* green, TonixExtTRC* blue) {
  return tonix_display::TonixExtGuard(profile, [&] { tonix_display::TonixExtGetTRCImpl(profile, red, green, blue); });
}

TONIX_API int TonixExtGetTRC10bit(int profile, TonixExtTRC10bit* red, TonixExtTRC10bit* green, TonixExtTRC10bit* blue) {
  return tonix_display::TonixExtGuard(profile, [&] { tonix_display::TonixExtGetTRCImpl(profile, red, green, blue); });
}
