/*
 * Keeps a curveType as floats, each 16-bit sample divided by 65535, where no entries mean the
 * identity, one entry a gamma and more a table. SetSize keeps m_Curve, m_nSize and m_nMaxIndex in
 * step, and SetGamma and Read both go through it. Apply clamps its input to 0..1, then raises it
 * to the gamma or interpolates linearly between the two nearest entries.
 */
#include "tags/tag_curve.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/validate.h"
#include "tags/tag_report.h"

// For a count of 0 or less, m_nSize - 1 wraps to the largest unsigned value; Apply and IsIdentity
// return before using it.
CPxlTagCurve::CPxlTagCurve(int count)
    : m_Curve(count > 0 ? static_cast<size_t>(count) : 0, 0.0f),
      m_nSize(count > 0 ? static_cast<icUInt32Number>(count) : 0),
      m_nMaxIndex(m_nSize - 1) {}

CPxlTag* CPxlTagCurve::NewCopy() const {
  CPxlTagCurve* copy = new CPxlTagCurve(*this);
  copy->m_nReserved = 0;
  return copy;
}

void CPxlTagCurve::SetSize(icUInt32Number count, icTagCurveSizeInit init) {
  if (count == m_nSize) return;
  if (count == 0) {
    m_Curve.clear();
    m_Curve.shrink_to_fit();
  } else {
    // Elements beyond the old count start at zero, which serves icInitNone and icInitZero.
    m_Curve.resize(count, 0.0f);
    if (init == icInitIdentity) {
      if (count == 1) {
        // A single entry of 256 / 65535 is gamma 1.0, since GetGamma multiplies back by 65535 /
        // 256.
        m_Curve[0] = 256.0f / 65535.0f;
      } else {
        float last = static_cast<float>(count - 1);
        // The ramp i / (count - 1): for 3 entries 0, 0.5 and 1.
        for (icUInt32Number i = 0; i < count; ++i) m_Curve[i] = static_cast<float>(i) / last;
      }
    }
  }
  m_nSize = count;
  m_nMaxIndex = count - 1;
}

void CPxlTagCurve::SetGamma(icFloatNumber gamma) {
  SetSize(1, icInitNone);
  // The integer part and the fraction are scaled separately. The integer part is reduced to
  // 16 bits in a way that cannot overflow; the sum is gamma x 256 whatever that part is.
  double g = gamma;
  double whole = std::trunc(g);
  int16_t ip = 0;
  if (std::isfinite(whole)) ip = static_cast<int16_t>(static_cast<int32_t>(std::fmod(whole, 65536.0)));
  // For gamma 2.2 the integer part is 2 and the code 512 + 0.2 x 256 = 563.2, stored as 563.2 /
  // 65535.
  double code = ip * 256.0 + (g - ip) * 256.0;
  m_Curve[0] = icNarrowToFloat(code) / 65535.0f;
}

double CPxlTagCurve::GetGamma() const {
  return m_Curve.empty() ? 0.0 : static_cast<double>(m_Curve[0]) * 65535.0 * (1.0 / 256.0);
}

void CPxlTagCurve::Begin() { m_nMaxIndex = m_nSize - 1; }

icFloatNumber CPxlTagCurve::Apply(icFloatNumber v) {
  // Negative input and NaN fail the test and become 0.
  if (!(v >= 0.0f)) v = 0.0f;  // NaN too
  if (v > 1.0f) v = 1.0f;
  if (m_nSize == 0) return v;
  if (m_nSize == 1) {
    double gamma = icNarrowToFloat(GetGamma());
    return icNarrowToFloat(std::pow(static_cast<double>(v), gamma));
  }
  icUInt32Number last = std::min(m_nMaxIndex, m_nSize - 1);
  float pos = static_cast<float>(last) * v;
  // In float the scale of a very long table may round above its last index.
  if (!(pos < static_cast<float>(last))) return m_Curve[last];
  icUInt32Number i = static_cast<icUInt32Number>(pos);
  if (i >= last) return m_Curve[last];
  float r = m_Curve[i] + (m_Curve[i + 1] - m_Curve[i]) * (pos - static_cast<float>(i));
  return std::min(r, 1.0f);
}

bool CPxlTagCurve::IsIdentity() {
  if (m_nSize == 0) return true;
  if (m_nSize == 1) return IsUnity(icNarrowToFloat(GetGamma()));
  float last = static_cast<float>(m_nMaxIndex);
  for (icUInt32Number i = 0; i < m_nSize; ++i) {
    if (std::fabs(m_Curve[i] - static_cast<float>(i) / last) > 1.0e-7f) return false;
  }
  return true;
}

bool CPxlTagCurve::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;  // not checked
  icUInt32Number count = 0;
  if (size < kHeaderSize || !body.ReadHead(type, m_nReserved) || !body.Read32(&count, 1)) return false;
  // The whole table, 2 bytes per entry, must fit in the body before SetSize allocates it.
  if (!body.HasValues(count, kEntrySize)) return false;
  SetSize(count, icInitNone);
  return body.Read16Float(m_Curve.data(), count);
}

bool CPxlTagCurve::Write(CPxlIO* stream) {
  if (stream == nullptr || m_nSize > static_cast<icUInt32Number>(INT_MAX)) return false;
  icUInt32Number entries = m_nSize;
  if (!icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write32(&entries, 1) != 1) return false;
  int count = static_cast<int>(m_nSize);
  if (count != 0 && stream->Write16Float(m_Curve.data(), count) != count) return false;
  stream->Align32();
  return true;
}

void CPxlTagCurve::Describe(std::string& text) const {
  if (m_nSize == 0) {
    text += "identity (no entries)\n";
  } else if (m_nSize == 1) {
    // The gamma is rounded to a 1/256 step as it will be written: 2.2 gives 563 / 256, about
    // 2.199.
    text += "gamma " + icNumberText(std::round(GetGamma() * 256.0) / 256.0) + " (one entry)\n";
  } else {
    text += icCurveSummary(m_Curve.data(), m_Curve.size()) + "\n";
  }
}

void CPxlTagCurve::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  (void)profile;
  if (m_nSize == 0) icAddTagFinding(report, icSeverity::kNote, sig, "no entries: the identity");
  CheckCurve(sig, "", report);
}

void CPxlTagCurve::CheckCurve(icTagSignature sig, const std::string& where, icReport& report) const {
  icCheckReserved(sig, m_nReserved, "reserved bytes after the type", report, where);
  // A curve of fewer than two entries is checked through samples from icSampleCurve instead of its
  // table.
  icCheckMonotonic(GetSize() >= 2 ? std::vector<float>(GetData(), GetData() + GetSize()) : icSampleCurve(*this), sig,
                   where, report);
}
