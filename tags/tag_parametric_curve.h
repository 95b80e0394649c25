// parametricCurveType ('para'): one of five closed-form functions with up to seven parameters.
#pragma once

#include <vector>

#include "core/class_of.h"
#include "tags/curve.h"

class CPxlTagParametricCurve : public CPxlClassOf<CPxlTagParametricCurve, CPxlCurve> {
 public:
  // Body layout: type signature, reserved word (4 bytes each), function type, second
  // reserved field (2 bytes each), then one s15Fixed16 per parameter.
  static constexpr icTagTypeSignature kType = icSigParametricCurveType;
  static constexpr unsigned kHeaderSize = 12;
  static constexpr unsigned kParamSize = 4;
  // No function type set yet.
  static constexpr icUInt16Number kNoFunction = 0xFFFF;

  CPxlTagParametricCurve() = default;

  CPxlTag* NewCopy() const override;
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;
  // The checks of the curve wherever it stands (under a TRC tag, or in a lookup table): non-zero
  // reserved bytes, an unknown function type (error), a curve that is not monotonic (warning). `where` starts each reason.
  void CheckCurve(icTagSignature sig, const std::string& where, icReport& report) const;

  void Begin() override;
  icFloatNumber Apply(icFloatNumber x) override;
  bool IsIdentity() override;

  // Sets the function type and makes a zeroed parameter array of its size: 1, 3, 4, 5, 7
  // parameters for types 0 to 4, none for any other type. Always true.
  bool SetFunctionType(icUInt16Number type);
  // The number of parameters of function type `type` (0 for an unknown type).
  static icUInt16Number ParamCount(icUInt16Number type);

  icUInt16Number GetFunctionType() const { return m_nFunctionType; }
  icUInt16Number GetNumParam() const { return m_nNumParam; }
  // The parameters as raw s15Fixed16 values in file order; null when there are none.
  icS15Fixed16Number* GetParams() { return m_dParam.empty() ? nullptr : m_dParam.data(); }
  const icS15Fixed16Number* GetParams() const { return m_dParam.empty() ? nullptr : m_dParam.data(); }

  // The reserved field after the function type, kept as read.
  icUInt16Number m_nReserved2 = 0;

 private:
  void SetNumParam(icUInt16Number count);

  icUInt16Number m_nFunctionType = kNoFunction;
  icUInt16Number m_nNumParam = 0;
  std::vector<icS15Fixed16Number> m_dParam;
  // The parameters decoded for Apply; made by Begin.
  std::vector<icFloatNumber> m_eval;
};
