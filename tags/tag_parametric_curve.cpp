/*
 * Holds a parametric curve as a function type code plus raw s15Fixed16 parameters, reads and
 * writes its tag body, and evaluates it. The parameter count follows from the type through
 * ParamCount, both when reading and when SetFunctionType is called. Begin decodes the raw
 * parameters into floats, and Apply decodes them itself when the decoded copy and the raw one
 * differ in size. Describe and CheckCurve sample the curve only for the five known function types;
 * an unknown type is described by its raw parameters and reported as an error.
 */
#include "tags/tag_parametric_curve.h"

#include <cmath>
#include <cstdint>

#include "core/convert.h"
#include "core/validate.h"
#include "tags/tag_report.h"

// Types 0 to 4 need 1, 3, 4, 5 and 7 parameters; any other type gets 0, which callers treat as
// unknown.
icUInt16Number CPxlTagParametricCurve::ParamCount(icUInt16Number type) {
  static const icUInt16Number kCounts[] = {1, 3, 4, 5, 7};
  return type < 5 ? kCounts[type] : 0;
}

// The decoded floats are not copied; when there are parameters, the copy's first Apply sees the
// size mismatch and decodes them.
CPxlTag* CPxlTagParametricCurve::NewCopy() const {
  CPxlTagParametricCurve* copy = new CPxlTagParametricCurve;
  copy->m_nFunctionType = m_nFunctionType;
  copy->m_nNumParam = m_nNumParam;
  copy->m_dParam = m_dParam;
  return copy;
}

void CPxlTagParametricCurve::SetNumParam(icUInt16Number count) {
  m_nNumParam = count;
  m_dParam.assign(count, 0);
  m_dParam.shrink_to_fit();
}

bool CPxlTagParametricCurve::SetFunctionType(icUInt16Number type) {
  m_nFunctionType = type;
  SetNumParam(ParamCount(type));
  return true;
}

void CPxlTagParametricCurve::Begin() {
  m_eval.clear();
  m_eval.reserve(m_dParam.size());
  for (icS15Fixed16Number p : m_dParam) m_eval.push_back(icFtoD(p));
}

icFloatNumber CPxlTagParametricCurve::Apply(icFloatNumber x) {
  // Evaluating before Begin would read parameters that were never decoded.
  if (m_eval.size() != m_dParam.size()) Begin();
  // p[0] is g, p[1] a, p[2] b, p[3] c, p[4] d, p[5] e, p[6] f, in the order of kForms. For type 2
  // with g 1, a 2, b -1, c 0.1 the break is at -b/a = 0.5: x 0.25 gives 0.1 and x 0.75 gives (1.5
  // - 1) + 0.1 = 0.6.
  const icFloatNumber* p = m_eval.data();
  auto power = [&] { return icNarrowToFloat(std::pow(static_cast<double>(p[1] * x + p[2]), p[0])); };
  auto above = [&] { return static_cast<double>(x) >= -static_cast<double>(p[2]) / p[1]; };
  switch (m_nFunctionType) {
    case 0:
      return icNarrowToFloat(std::pow(static_cast<double>(x), p[0]));
    case 1:
      return above() ? power() : 0.0f;
    case 2:
      return above() ? power() + p[3] : p[3];
    case 3:
      return x >= p[4] ? power() : p[3] * x;
    case 4:
      return x >= p[4] ? power() + p[5] : p[3] * x + p[6];
    // Unknown types pass x through unchanged.
    default:
      return x;
  }
}

bool CPxlTagParametricCurve::IsIdentity() {
  // Type 0 is x^g, an identity only when g decodes to one; every type above 4 is an identity
  // because Apply returns x for it.
  if (m_nFunctionType == 0) return IsUnity(icFtoD(m_dParam[0]));
  return m_nFunctionType > 4;
}

bool CPxlTagParametricCurve::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;     // not checked
  icUInt16Number function[2];  // function type, second reserved field
  if (size < kHeaderSize || !body.ReadHead(type, m_nReserved) || !body.Read16(function, 2)) return false;
  m_nReserved2 = function[1];
  icUInt16Number count = ParamCount(function[0]);
  // An unknown function type keeps as many parameters as its body holds.
  if (count == 0) count = static_cast<icUInt16Number>(body.Left() / kParamSize);
  // The reserved fields are already updated, but the function type and parameters change only once
  // the body is known to hold the parameters.
  if (!body.HasValues(count, kParamSize)) return false;
  m_nFunctionType = function[0];
  SetNumParam(count);
  // Cleared so the next Apply decodes again: with an unchanged parameter count the sizes would
  // match and the old decoded values would be used.
  m_eval.clear();
  return body.Read32(m_dParam.data(), count);
}

bool CPxlTagParametricCurve::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt16Number function[2] = {m_nFunctionType, m_nReserved2};
  if (!icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write16(function, 2) != 2) return false;
  // A curve with no parameters writes only the 12 header bytes.
  if (m_nNumParam != 0 && stream->Write32(m_dParam.data(), m_nNumParam) != m_nNumParam) return false;
  return stream->Align32();
}

namespace {

// The functions in the order of their type codes, and the names of their parameters.
struct ParaForm {
  const char* function;
  const char* names[7];
};
// Each row's names follow Apply's parameter indices; the unused slots of names are null.
const ParaForm kForms[] = {
    {"Y = X^g", {"g"}},
    {"Y = (aX + b)^g for X >= -b/a, 0 below", {"g", "a", "b"}},
    {"Y = (aX + b)^g + c for X >= -b/a, c below", {"g", "a", "b", "c"}},
    {"Y = (aX + b)^g for X >= d, cX below", {"g", "a", "b", "c", "d"}},
    {"Y = (aX + b)^g + e for X >= d, cX + f below", {"g", "a", "b", "c", "d", "e", "f"}},
};

}  // namespace

void CPxlTagParametricCurve::Describe(std::string& text) const {
  const bool known = m_nFunctionType < sizeof kForms / sizeof kForms[0];
  text += "function type " + std::to_string(m_nFunctionType) + ": " +
          (known ? kForms[m_nFunctionType].function : "unknown") + "\n";
  std::string params;
  for (size_t i = 0; i < m_dParam.size(); ++i) {
    // A parameter past its form's list, or one of an unknown type, is printed without a name.
    const char* name = known && i < 7 ? kForms[m_nFunctionType].names[i] : nullptr;
    params += (i ? ", " : "") + (name != nullptr ? std::string(name) + " " : std::string()) + icFixedText(m_dParam[i]);
  }
  if (!params.empty()) text += "parameters " + params + "\n";
  if (known) {
    // The sampled summary is added only for the five known function types.
    const std::vector<float> values = icSampleCurve(*this);
    text += icCurveSummary(values.data(), values.size(), nullptr) + "\n";
  }
}

void CPxlTagParametricCurve::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  (void)profile;
  CheckCurve(sig, "", report);
}

void CPxlTagParametricCurve::CheckCurve(icTagSignature sig, const std::string& where, icReport& report) const {
  icCheckReserved(sig, m_nReserved, "reserved bytes after the type", report, where);
  icCheckReserved(sig, m_nReserved2, "reserved bytes after the function type", report, where);
  // An unknown type stops the checks here, so its curve is never sampled for monotonicity.
  if (ParamCount(m_nFunctionType) == 0) {
    icAddTagFinding(report, icSeverity::kError, sig, where + "unknown function type " + std::to_string(m_nFunctionType));
    return;
  }
  icCheckMonotonic(icSampleCurve(*this), sig, where, report);
}
