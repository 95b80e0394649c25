// curveType ('curv'): an identity, a single gamma exponent, or a table of 16-bit samples.
#pragma once

#include <vector>

#include "core/class_of.h"
#include "tags/curve.h"

// How SetSize fills a resized table.
enum icTagCurveSizeInit {
  icInitNone = 0,      // keep the kept elements; new ones are zero
  icInitZero = 1,      // new elements are zero
  icInitIdentity = 2,  // the whole table becomes the identity ramp (gamma 1.0 for one entry)
};

class CPxlTagCurve : public CPxlClassOf<CPxlTagCurve, CPxlCurve> {
 public:
  // Body layout: type signature, reserved word, entry count (4 bytes each), then one
  // unsigned 16-bit sample per entry; the writer pads the body to a multiple of 4.
  static constexpr icTagTypeSignature kType = icSigCurveType;
  static constexpr unsigned kHeaderSize = 12;
  static constexpr unsigned kEntrySize = 2;

  // A curve of `count` zero entries (none for 0 or a negative count).
  explicit CPxlTagCurve(int count = 0);

  CPxlTag* NewCopy() const override;
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;
  // The checks of the curve wherever it stands (under a TRC tag, or in a lookup table): non-zero
  // reserved bytes, a curve that is not monotonic (warning). `where` starts each reason.
  void CheckCurve(icTagSignature sig, const std::string& where, icReport& report) const;

  void Begin() override;
  icFloatNumber Apply(icFloatNumber v) override;
  bool IsIdentity() override;

  // Resizes the table; nothing happens when `count` is the current entry count.
  void SetSize(icUInt32Number count, icTagCurveSizeInit init);
  // Makes the curve a single gamma: element 0 = gamma x 256 / 65535 (u8Fixed8 / 65535,
  // rounded to a whole step only when written).
  void SetGamma(icFloatNumber gamma);
  // The gamma of a one-entry curve: element 0 x 65535 / 256, in double precision.
  double GetGamma() const;

  // Entry count: 0 identity, 1 gamma, n >= 2 table.
  icUInt32Number GetSize() const { return m_nSize; }
  // The entries, each the 16-bit sample / 65535; null when there are none.
  icFloatNumber* GetData() { return m_Curve.empty() ? nullptr : m_Curve.data(); }
  const icFloatNumber* GetData() const { return m_Curve.empty() ? nullptr : m_Curve.data(); }

 private:
  std::vector<icFloatNumber> m_Curve;
  icUInt32Number m_nSize = 0;
  // m_nSize - 1: the interpolation scale of Apply and IsIdentity.
  icUInt32Number m_nMaxIndex = 0;
};
