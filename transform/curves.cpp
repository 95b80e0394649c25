#include "transform/curves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/validate.h"
#include "mpe/curve_set.h"
#include "tags/tag_curve.h"
#include "tags/tag_parametric_curve.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Points a curve without a closed-form inverse is sampled at to be inverted as a table.
constexpr int kInversionSamples = 4096;

// `v` clamped to [0, 1]; NaN gives 0.
double Unit(double v) { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }

bool AllFinite(const double* values, int count) {
  return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

class CPxlIdentityFn : public CPxlCurveFn {
 public:
  double Eval(double x) const override { return x; }
  icCurvePtr Inverse() const override { return icIdentityCurve(); }
  bool IsIdentity() const override { return true; }
};

class CPxlConstantFn : public CPxlCurveFn {
 public:
  explicit CPxlConstantFn(double value) : m_value(value) {}
  double Eval(double) const override { return m_value; }

 private:
  double m_value;
};

// Every parametric function type as the most general one, type 4:
//   f(x) = P(a x + b) + e   for x >= d,
//   f(x) = c x + f          below d,
// where P(t) = sign(t) |t|^g. Type 0 has d = -inf (the power everywhere), types 1 and 2 have
// c = 0 below d = -b/a. The inverse of an increasing curve is kept here too, `inverted` set.
class CPxlParametricFn : public CPxlCurveFn {
 public:
  struct Params {
    double g = 1, a = 1, b = 0, c = 0, d = -kInfinity, e = 0, f = 0;
  };

  CPxlParametricFn(const Params& p, bool inverted) : m_p(p), m_inverted(inverted) {}

  double Eval(double x) const override { return m_inverted ? Backward(x) : Forward(x); }

  icCurvePtr Inverse() const override {
    if (m_inverted || HasClosedInverse()) return std::make_shared<CPxlParametricFn>(m_p, !m_inverted);
    return CPxlCurveFn::Inverse();
  }

  bool IsIdentity() const override {
    return m_p.g == 1.0 && m_p.a == 1.0 && m_p.b == 0.0 && m_p.e == 0.0 && m_p.d == -kInfinity;
  }

 private:
  static double Power(double t, double g) { return t >= 0.0 ? std::pow(t, g) : -std::pow(-t, g); }

  double Forward(double x) const {
    return x >= m_p.d ? Power(m_p.a * x + m_p.b, m_p.g) + m_p.e : m_p.c * x + m_p.f;
  }

  // An increasing formula: the power rises, and so does the linear part where there is one.
  bool HasClosedInverse() const {
    const double all[] = {m_p.g, m_p.a, m_p.b, m_p.c, m_p.e, m_p.f};
    return AllFinite(all, 6) && !std::isnan(m_p.d) && m_p.g > 0.0 && m_p.a > 0.0 && m_p.c >= 0.0;
  }

  double Backward(double y) const {
    // The lowest value of the power piece: its value at the break point.
    const double atBreak = std::isfinite(m_p.d) ? Power(m_p.a * m_p.d + m_p.b, m_p.g) + m_p.e : -kInfinity;
    if (y >= atBreak) {
      const double x = (Power(y - m_p.e, 1.0 / m_p.g) - m_p.b) / m_p.a;
      // Rounding may land a hair below the break point; the power piece starts there.
      return std::max(x, m_p.d);
    }
    if (m_p.c > 0.0 && y < m_p.c * m_p.d + m_p.f) return (y - m_p.f) / m_p.c;
    // A value between the pieces, or below a flat linear part: the break point.
    return std::isfinite(m_p.d) ? m_p.d : 0.0;
  }

  Params m_p;
  bool m_inverted;
};

class CPxlTableFn : public CPxlCurveFn {
 public:
  explicit CPxlTableFn(std::vector<double> entries) : m_entries(std::move(entries)) {}

  double Eval(double x) const override {
    const size_t last = m_entries.size() - 1;
    const double pos = Unit(x) * static_cast<double>(last);
    const size_t i = static_cast<size_t>(pos);
    if (i >= last) return m_entries[last];
    return m_entries[i] + (m_entries[i + 1] - m_entries[i]) * (pos - static_cast<double>(i));
  }

  icCurvePtr Inverse() const override { return icInvertTable(m_entries); }
  const std::vector<double>* TableEntries() const override { return &m_entries; }

 private:
  std::vector<double> m_entries;  // two or more
};

class CPxlInverseTableFn : public CPxlCurveFn {
 public:
  // `levels`: the running maximum of the table, read from its end when `reversed`.
  CPxlInverseTableFn(std::vector<double> levels, bool reversed) : m_levels(std::move(levels)), m_reversed(reversed) {}

  double Eval(double y) const override {
    const double x = Position(y);
    return m_reversed ? 1.0 - x : x;
  }

 private:
  double Position(double y) const {
    if (std::isnan(y)) return 0.0;
    const size_t n = m_levels.size();
    const double last = static_cast<double>(n - 1);
    const size_t a = static_cast<size_t>(std::lower_bound(m_levels.begin(), m_levels.end(), y) - m_levels.begin());
    const size_t b = static_cast<size_t>(std::upper_bound(m_levels.begin(), m_levels.end(), y) - m_levels.begin());
    if (a == n) return 1.0;  // above every level
    if (b == 0) return 0.0;  // below every level
    if (a < b) {
      // y is the level of entries a to b - 1.
      if (b - a == 1) return static_cast<double>(a) / last;
      if (a == 0) return 0.0;
      if (b == n) return 1.0;
      return (static_cast<double>(a) + static_cast<double>(b - 1)) / 2.0 / last;
    }
    // levels[a - 1] < y < levels[a]; the levels are finite, but their span may not be.
    const double low = m_levels[a - 1], high = m_levels[a];
    double t = (y - low) / (high - low);
    if (!(t >= 0.0)) t = 0.0;
    if (t > 1.0) t = 1.0;
    return (static_cast<double>(a - 1) + t) / last;
  }

  std::vector<double> m_levels;  // non-decreasing, two or more
  bool m_reversed;
};

icCurvePtr CompileTableCurve(const CPxlTagCurve& curve) {
  const icUInt32Number size = curve.GetSize();
  const icFloatNumber* data = curve.GetData();
  if (size == 0 || data == nullptr) return icIdentityCurve();
  if (size == 1) {
    // The gamma as stored: a u8Fixed8Number, kept as its code / 65535.
    const double gamma = std::nearbyint(static_cast<double>(data[0]) * 65535.0) / 256.0;
    return icParametricCurve(0, &gamma);
  }
  std::vector<double> entries(size);
  std::transform(data, data + size, entries.begin(), icStoredSample);
  return icTableCurve(std::move(entries));
}

// ---- Segmented curves ----------------------------------------------------------------------

struct Segment {
  double start = 0, end = 0;  // the interval (start, end]
  int formula = -1;           // 0 to 2; -1 for samples
  std::vector<double> values;  // the formula's parameters, or the samples
  double startValue = 0;       // of samples: the value at the start
};

double FormulaValue(const Segment& s, double x) {
  const double* p = s.values.data();
  switch (s.formula) {
    case 0: {
      // (a x + b)^g + c; a negative base has no real power and counts as 0.
      const double base = p[1] * x + p[2];
      return std::pow(base > 0.0 ? base : 0.0, p[0]) + p[3];
    }
    case 1: {
      // a log10(b x^g + c) + d; where the logarithm has no real value the result is d.
      const double inner = p[2] * std::pow(x, p[0]) + p[3];
      return inner > 0.0 ? p[1] * std::log10(inner) + p[4] : p[4];
    }
    default:
      // a b^(c x + d) + e
      return p[0] * std::pow(p[1], p[2] * x + p[3]) + p[4];
  }
}

// Samples: k points evenly spaced over the interval, the first one a step after the start;
// the value at the start itself is `startValue`; linear between.
double SampledValue(const Segment& s, double x) {
  const size_t k = s.values.size();
  const double width = s.end - s.start;
  if (k == 0 || !(width > 0.0)) return s.startValue;
  const double t = (x - s.start) / width * static_cast<double>(k);
  if (!(t > 0.0)) return s.startValue;
  if (t >= static_cast<double>(k)) return s.values.back();
  const size_t i = static_cast<size_t>(t);
  const double low = i == 0 ? s.startValue : s.values[i - 1];
  return low + (t - static_cast<double>(i)) * (s.values[i] - low);
}

double SegmentValue(const Segment& s, double x) { return s.formula >= 0 ? FormulaValue(s, x) : SampledValue(s, x); }

class CPxlSegmentedFn : public CPxlCurveFn {
 public:
  explicit CPxlSegmentedFn(std::vector<Segment> segments) : m_segments(std::move(segments)) {}

  // The segment whose interval holds x: (-inf, b0] for the first, (b(j-1), bj] between,
  // (b(m-2), +inf) for the last.
  double Eval(double x) const override {
    for (size_t j = 0; j + 1 < m_segments.size(); ++j) {
      if (x <= m_segments[j].end) return SegmentValue(m_segments[j], x);
    }
    return SegmentValue(m_segments.back(), x);
  }

 private:
  std::vector<Segment> m_segments;  // one or more
};

}  // namespace

icCurvePtr CPxlCurveFn::Inverse() const { return icInvertTable(icSampleCurve(*this, kInversionSamples)); }

icCurvePtr icIdentityCurve() {
  static const icCurvePtr identity = std::make_shared<CPxlIdentityFn>();
  return identity;
}

icCurvePtr icParametricCurve(int type, const double* params) {
  CPxlParametricFn::Params p;
  switch (type) {
    case 0:
      p.g = params[0];
      break;
    case 1:
    case 2:
      p.g = params[0];
      p.a = params[1];
      p.b = params[2];
      // Below -b/a the curve is flat: 0, or c for type 2. A flat power (a = 0) is the
      // power everywhere when b > 0 and the flat part everywhere otherwise.
      p.d = params[1] != 0.0 ? -params[2] / params[1] : (params[2] > 0.0 ? -kInfinity : kInfinity);
      p.c = 0.0;
      if (type == 2) p.e = p.f = params[3];
      break;
    case 3:
    case 4:
      p.g = params[0];
      p.a = params[1];
      p.b = params[2];
      p.c = params[3];
      p.d = params[4];
      if (type == 4) {
        p.e = params[5];
        p.f = params[6];
      }
      break;
    default:
      return nullptr;
  }
  return std::make_shared<CPxlParametricFn>(p, false);
}

icCurvePtr icTableCurve(std::vector<double> entries) {
  if (entries.empty()) return icIdentityCurve();
  if (entries.size() == 1) return std::make_shared<CPxlConstantFn>(entries[0]);
  return std::make_shared<CPxlTableFn>(std::move(entries));
}

icCurvePtr icInvertTable(std::vector<double> entries) {
  if (entries.size() < 2) return std::make_shared<CPxlConstantFn>(0.0);
  // NaN entries count as the lowest value; the levels are kept finite.
  constexpr double kLargest = std::numeric_limits<double>::max();
  for (double& v : entries) v = std::isnan(v) ? -kLargest : std::max(-kLargest, std::min(v, kLargest));
  const bool reversed = entries.back() < entries.front();
  if (reversed) std::reverse(entries.begin(), entries.end());
  for (size_t i = 1; i < entries.size(); ++i) entries[i] = std::max(entries[i], entries[i - 1]);
  return std::make_shared<CPxlInverseTableFn>(std::move(entries), reversed);
}

bool icCompileCurve(const CPxlCurve& curve, icCurvePtr& out, std::string& why) {
  if (const auto* table = dynamic_cast<const CPxlTagCurve*>(&curve)) {
    out = CompileTableCurve(*table);
    return true;
  }
  if (const auto* para = dynamic_cast<const CPxlTagParametricCurve*>(&curve)) {
    const icUInt16Number type = para->GetFunctionType();
    const icUInt16Number count = CPxlTagParametricCurve::ParamCount(type);
    if (count == 0 || para->GetNumParam() != count || para->GetParams() == nullptr) {
      why = "a parametric curve of function type " + std::to_string(type) + " that has no formula";
      return false;
    }
    double params[7] = {};
    for (int i = 0; i < count; ++i) params[i] = para->GetParams()[i] / 65536.0;
    out = icParametricCurve(type, params);
    return true;
  }
  why = std::string("a curve of type ") + icSigText(curve.GetType()) + " that cannot be evaluated";
  return false;
}

bool icCompileSegmentedCurve(const CPxlCurveSetCurve& curve, icCurvePtr& out, std::string& why) {
  const auto* segmented = dynamic_cast<const CPxlSegmentedCurve*>(&curve);
  if (segmented == nullptr) {
    why = std::string("a curve of type ") + icSigText(curve.GetType()) + " that cannot be evaluated";
    return false;
  }
  const auto& list = segmented->GetSegments();
  if (list.empty()) {
    why = "a segmented curve without segments";
    return false;
  }
  std::vector<Segment> segments;
  segments.reserve(list.size());
  for (size_t j = 0; j < list.size(); ++j) {
    Segment s;
    s.start = list[j]->StartPoint();
    s.end = list[j]->EndPoint();
    if (const auto* formula = dynamic_cast<const CPxlFormulaCurveSegment*>(list[j].get())) {
      const icUInt16Number type = formula->GetFunctionType();
      const icUInt8Number count = CPxlFormulaCurveSegment::ParameterCount(type);
      if (count == 0 || formula->GetParameterCount() != count) {
        why = "segment " + std::to_string(j) + ": a formula of type " + std::to_string(type) + " that has no formula";
        return false;
      }
      s.formula = type;
      s.values.assign(formula->GetParams(), formula->GetParams() + count);
    } else if (auto* sampled = dynamic_cast<CPxlSampledCurveSegment*>(list[j].get())) {
      const float* samples = sampled->GetSamples();
      if (samples != nullptr) s.values.assign(samples, samples + sampled->GetSize());
      // The value at the start is the previous segment's there, the first sample at the
      // curve's open start.
      s.startValue = j > 0 ? SegmentValue(segments.back(), s.start) : (s.values.empty() ? 0.0 : s.values.front());
    } else {
      why = "segment " + std::to_string(j) + " of a type that cannot be evaluated";
      return false;
    }
    segments.push_back(std::move(s));
  }
  out = std::make_shared<CPxlSegmentedFn>(std::move(segments));
  return true;
}

std::vector<double> icSampleCurve(const CPxlCurveFn& curve, int count) {
  std::vector<double> values(static_cast<size_t>(std::max(count, 2)));
  const double last = static_cast<double>(values.size() - 1);
  for (size_t i = 0; i < values.size(); ++i) values[i] = curve.Eval(static_cast<double>(i) / last);
  return values;
}

// ---- The stage -----------------------------------------------------------------------------

CPxlCurvesStage::CPxlCurvesStage(std::vector<icCurvePtr> curves)
    : CPxlStage(static_cast<int>(curves.size()), static_cast<int>(curves.size())), m_curves(std::move(curves)) {}

void CPxlCurvesStage::Eval(const double* in, double* out) const {
  for (size_t i = 0; i < m_curves.size(); ++i) out[i] = m_curves[i]->Eval(in[i]);
}

bool CPxlCurvesStage::IsIdentity() const {
  return std::all_of(m_curves.begin(), m_curves.end(), [](const icCurvePtr& c) { return c->IsIdentity(); });
}

icStagePtr icMakeCurvesStage(std::vector<icCurvePtr> curves) {
  if (curves.empty() || curves.size() > static_cast<size_t>(icMaxStageChannels)) return nullptr;
  if (std::any_of(curves.begin(), curves.end(), [](const icCurvePtr& c) { return !c; })) return nullptr;
  return std::make_shared<CPxlCurvesStage>(std::move(curves));
}

icStagePtr icMakeInverseCurvesStage(const std::vector<icCurvePtr>& curves) {
  if (std::any_of(curves.begin(), curves.end(), [](const icCurvePtr& c) { return !c; })) return nullptr;
  std::vector<icCurvePtr> inverses;
  inverses.reserve(curves.size());
  for (const icCurvePtr& c : curves) inverses.push_back(c->Inverse());
  return icMakeCurvesStage(std::move(inverses));
}
