// One-channel curves in double precision, their inverses, and the stage that applies one curve
// per channel. A curve is immutable once made and holds copies of its numbers, so it outlives
// the tag it was compiled from and serves any number of threads at once.
//
// Where each kind of curve is defined:
//  - a table (curveType of two or more entries, a lookup table's input or output table) is
//    linear between its evenly spaced entries; inputs are clamped to [0, 1] first;
//  - a parametric curve (parametricCurveType, or curveType of one entry, a pure gamma) follows
//    its formula on the whole real line, so values beyond [0, 1] (scene-linear or HDR input)
//    pass through unclipped. Where the base of the power would be negative the curve is the
//    mirror image of its power through the origin: sign(t) |t|^g. A pure gamma is thus odd,
//    f(-x) = -f(x), and the sRGB-like types, whose linear part covers the negative inputs,
//    stay exactly as their formula says;
//  - a segmented curve (the curve set element) is its segments over the real line.
//
// Inverses: a parametric curve whose formula is increasing (a > 0, g > 0, c >= 0) has its
// exact closed-form inverse, on the whole real line; where the forward curve is flat or jumps
// (below the break point of types 1 and 2, between the two pieces of types 3 and 4), every
// value it skips or shares inverts to the break point, and values below everything it reaches
// invert as its flat or linear part says. Any other curve is inverted as a table: a monotone
// inversion of its piecewise-linear graph on [0, 1] that answers in [0, 1] whatever the table
// holds (see icInvertTable).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "transform/stage.h"

class CPxlCurve;
class CPxlCurveSetCurve;

class CPxlCurveFn {
 public:
  CPxlCurveFn() = default;
  virtual ~CPxlCurveFn() = default;
  CPxlCurveFn(const CPxlCurveFn&) = delete;
  CPxlCurveFn& operator=(const CPxlCurveFn&) = delete;

  virtual double Eval(double x) const = 0;
  // The inverse curve, as the header explains; never null.
  virtual std::shared_ptr<const CPxlCurveFn> Inverse() const;
  // True when Eval(x) == x for every x.
  virtual bool IsIdentity() const { return false; }
  // The entries of a curve that is a table (linear between evenly spaced entries over [0, 1],
  // its input clamped to [0, 1]); null for any other curve.
  virtual const std::vector<double>* TableEntries() const { return nullptr; }
};

using icCurvePtr = std::shared_ptr<const CPxlCurveFn>;

// f(x) = x.
icCurvePtr icIdentityCurve();
// The parametric function `type` (0 to 4) with its parameters in file order (1, 3, 4, 5 and 7
// of them: g, a, b, c, d, e, f); null for another type.
icCurvePtr icParametricCurve(int type, const double* params);
// A table of two or more entries over [0, 1]; one entry is a constant, none the identity.
icCurvePtr icTableCurve(std::vector<double> entries);
// The inverse of a table of two or more entries over [0, 1]: y is mapped to the x in [0, 1]
// where the table's piecewise-linear graph takes the value y. To be one-to-one the graph is
// first made non-decreasing: a table that ends below its start is read from its end (and its
// answers mirrored, x -> 1 - x), and each entry is replaced by the largest entry up to it
// (the running maximum), so a dip reads as a flat stretch. A value the graph holds over a flat
// stretch inverts to the stretch's middle, or to its outer end when the stretch touches 0 or
// 1; values below or above every entry invert to the ends of [0, 1]. The answer is always in
// [0, 1], never NaN (NaN counts as the lowest value, in the table and as y).
icCurvePtr icInvertTable(std::vector<double> entries);

// The curve of a curveType or parametricCurveType tag (or lookup-table slot), taking the
// values the tag stores: table entries and the gamma at their 16-bit resolution, parameters
// as their s15Fixed16 numbers. False with `why` set for another type or a parametric
// function type the format does not define.
bool icCompileCurve(const CPxlCurve& curve, icCurvePtr& out, std::string& why);
// The curve of a segmented curve of the curve set element. False with `why` set for a curve
// without segments, of another type, or with a segment that cannot be evaluated (an unknown
// formula, a parameter count that does not fit).
bool icCompileSegmentedCurve(const CPxlCurveSetCurve& curve, icCurvePtr& out, std::string& why);

// The values of `curve` at `count` (2 or more) evenly spaced points of [0, 1].
std::vector<double> icSampleCurve(const CPxlCurveFn& curve, int count);

// One curve per channel.
class CPxlCurvesStage : public CPxlStage {
 public:
  explicit CPxlCurvesStage(std::vector<icCurvePtr> curves);
  void Eval(const double* in, double* out) const override;
  const char* Kind() const override { return "curves"; }
  const std::vector<icCurvePtr>& Curves() const { return m_curves; }
  bool IsIdentity() const;

 private:
  std::vector<icCurvePtr> m_curves;
};

// The stage of `curves` (1 to icMaxStageChannels of them, none null); null otherwise.
icStagePtr icMakeCurvesStage(std::vector<icCurvePtr> curves);
// The stage of the inverses of `curves`; null as for icMakeCurvesStage.
icStagePtr icMakeInverseCurvesStage(const std::vector<icCurvePtr>& curves);
