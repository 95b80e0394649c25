/*
 * Implements the curve-set element and the segmented curves and segments it is built from. Reading
 * goes down from the element's channel table to each curve, then to each curve's break points and
 * segments, each level bounded by a size from its caller, and writing follows the same path.
 * Channels may share one curve object: m_entries holds plain pointers while m_owned owns each
 * distinct curve once, and copying, SetCurve and Validate keep that sharing intact.
 */
#include "mpe/curve_set.h"

#include <algorithm>
#include <climits>

#include "core/alloc.h"
#include "core/shared_bodies.h"
#include "core/tag.h"
#include "core/validate.h"
#include "tags/tag_report.h"

namespace {

// The values go out as 32-bit floats; a count too large for the int the stream call takes fails,
// and an empty vector writes nothing.
bool WriteFloats(CPxlIO* stream, const std::vector<icFloatNumber>& values) {
  if (values.size() > INT_MAX) return false;
  const int n = static_cast<int>(values.size());
  return n == 0 || stream->WriteFloat32Float(const_cast<icFloatNumber*>(values.data()), n) == n;
}

}  // namespace

// ---- Segments ---------------------------------------------------------------------------------

CPxlCurveSegment* CPxlCurveSegment::Create(icCurveSegSignature type, icFloatNumber start, icFloatNumber end) {
  // An unknown segment type yields null, which the curve reader treats as failure.
  switch (type) {
    case icSigFormulaCurveSeg:
      return new CPxlFormulaCurveSegment(start, end);
    case icSigSampledCurveSeg:
      return new CPxlSampledCurveSegment(start, end);
    default:
      return nullptr;
  }
}

// Formula type 0 has 4 parameters and types 1 and 2 have 5; any other type gives 0, which callers
// use to reject it.
icUInt8Number CPxlFormulaCurveSegment::ParameterCount(icUInt16Number type) {
  switch (type) {
    case 0:
      return 4;
    case 1:
    case 2:
      return 5;
    default:
      return 0;
  }
}

bool CPxlFormulaCurveSegment::SetFunction(icUInt16Number type, const icFloatNumber* params) {
  const icUInt8Number count = ParameterCount(type);
  if (count == 0 || params == nullptr) return false;
  m_nFunctionType = type;
  m_params.assign(params, params + count);
  return true;
}

bool CPxlFormulaCurveSegment::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icCurveSegSignature type;
  icUInt16Number words[2];  // function type, reserved
  if (size < kHeadSize || !body.ReadHead(type, m_nReserved) || !body.Read16(words, 2)) return false;
  // Types above kMaxFunctionType are refused before their parameters, whose count then comes from
  // ParameterCount.
  if (words[0] > kMaxFunctionType) return false;
  m_nFunctionType = words[0];
  m_nReserved2 = words[1];
  return body.ReadArray(m_params, ParameterCount(m_nFunctionType));
}

bool CPxlFormulaCurveSegment::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  // A known type must carry exactly ParameterCount parameters, or nothing is written.
  if (m_nFunctionType <= kMaxFunctionType && m_params.size() != ParameterCount(m_nFunctionType)) return false;
  const icUInt16Number words[2] = {m_nFunctionType, m_nReserved2};
  return icWriteTagHead(stream, kType, m_nReserved) && stream->Write16(const_cast<icUInt16Number*>(words), 2) == 2 &&
         WriteFloats(stream, m_params);
}

void CPxlFormulaCurveSegment::Describe(std::string& text) const {
  // Both tables are indexed only when known holds; type 0 has four names, so its fifth slot is
  // null and that parameter prints without a name.
  static const char* const kForms[] = {"(a x + b)^g + c", "a log10(b x^g + c) + d", "a b^(c x + d) + e"};
  static const char* const kNames[][5] = {{"g", "a", "b", "c"}, {"g", "a", "b", "c", "d"}, {"a", "b", "c", "d", "e"}};
  const bool known = m_nFunctionType <= kMaxFunctionType;
  text += "formula type " + std::to_string(m_nFunctionType) + ": " + (known ? kForms[m_nFunctionType] : "unknown");
  for (size_t i = 0; i < m_params.size(); ++i) {
    const char* name = known && i < 5 ? kNames[m_nFunctionType][i] : nullptr;
    // The first parameter is set off by "; " and each later one by ", ".
    text += (i ? ", " : "; ") + (name != nullptr ? std::string(name) + " " : std::string()) + icFloatText(m_params[i]);
  }
  text += "\n";
}

void CPxlFormulaCurveSegment::Validate(icTagSignature sig, const std::string& where, icReport& report) const {
  CPxlCurveSegment::Validate(sig, where, report);
  icCheckReserved(sig, m_nReserved2, "reserved bytes after the function type", report, where);
  // The two findings exclude each other: the parameter count is compared only for a known type.
  if (ParameterCount(m_nFunctionType) == 0) {
    icAddTagFinding(report, icSeverity::kError, sig, where + "unknown formula type " + std::to_string(m_nFunctionType));
  } else if (m_params.size() != ParameterCount(m_nFunctionType)) {
    icAddTagFinding(
        report, icSeverity::kError, sig,
        where + std::to_string(m_params.size()) + " parameters for formula type " + std::to_string(m_nFunctionType));
  }
}

bool CPxlSampledCurveSegment::SetSize(icUInt32Number count, bool) { return icTryAssign(m_samples, count); }

bool CPxlSampledCurveSegment::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icCurveSegSignature type;
  icUInt32Number count = 0;
  if (size < kHeadSize || !body.ReadHead(type, m_nReserved) || !body.Read32(&count, 1)) return false;
  // The count read from the stream goes to a body reader bounded by this segment's size.
  return body.ReadArray(m_samples, count);
}

bool CPxlSampledCurveSegment::Write(CPxlIO* stream) {
  // The sample count is stored in 32 bits, so longer lists are refused before anything is written.
  if (stream == nullptr || m_samples.size() > UINT32_MAX) return false;
  icUInt32Number count = static_cast<icUInt32Number>(m_samples.size());
  return icWriteTagHead(stream, kType, m_nReserved) && stream->Write32(&count, 1) == 1 &&
         WriteFloats(stream, m_samples);
}

void CPxlSampledCurveSegment::Describe(std::string& text) const {
  text += "sampled: " + icCurveSummary(m_samples.data(), m_samples.size(), "samples", true) + "\n";
}

void CPxlSampledCurveSegment::Validate(icTagSignature sig, const std::string& where, icReport& report) const {
  CPxlCurveSegment::Validate(sig, where, report);
  if (m_samples.empty()) icAddTagFinding(report, icSeverity::kError, sig, where + "a sampled segment without samples");
}

void CPxlCurveSegment::Validate(icTagSignature sig, const std::string& where, icReport& report) const {
  icCheckReserved(sig, m_nReserved, "reserved bytes of the segment", report, where);
}

// ---- Curves -------------------------------------------------------------------------------------

CPxlCurveSetCurve* CPxlCurveSetCurve::Create(icCurveElemSignature type) {
  return type == icSigSegmentedCurve ? new CPxlSegmentedCurve : nullptr;
}

CPxlSegmentedCurve::CPxlSegmentedCurve(const CPxlSegmentedCurve& other)
    : CPxlClassOf(other), m_nReserved1(other.m_nReserved1), m_nReserved2(other.m_nReserved2) {
  // Each segment is copied through NewCopy, so the new curve shares no segment with other.
  m_list.reserve(other.m_list.size());
  for (const auto& segment : other.m_list) m_list.emplace_back(segment->NewCopy());
}

CPxlSegmentedCurve& CPxlSegmentedCurve::operator=(const CPxlSegmentedCurve& other) {
  if (this != &other) {
    // Copying first means a throwing copy leaves this curve unchanged; the old segments leave with
    // copy and are freed there.
    CPxlSegmentedCurve copy(other);
    m_nReserved1 = other.m_nReserved1;
    m_nReserved2 = other.m_nReserved2;
    m_list.swap(copy.m_list);
  }
  return *this;
}

bool CPxlSegmentedCurve::Read(unsigned int size, CPxlIO* stream) {
  // Clearing first leaves no segments from an earlier read if this one fails.
  m_list.clear();
  CPxlBodyReader body(stream, size);
  icCurveElemSignature type;
  icUInt16Number words[2];  // segment count, reserved
  if (size < kHeadSize || !body.ReadHead(type, m_nReserved1) || !body.Read16(words, 2)) return false;
  m_nReserved2 = words[1];
  const icUInt16Number m = words[0];
  // A count of 0 is accepted with no break points or segments; Validate reports the empty curve.
  if (m == 0) return true;
  // Every segment takes at least its 12-byte head, and every one after the first a break
  // point: a count the body cannot hold fails before anything is made.
  if (!body.Has(uint64_t{CPxlCurveSegment::kHeadSize} * m + 4u * (m - 1u))) return false;
  std::vector<icFloatNumber> breaks;
  // m segments have m - 1 break points, stored before the segments; with 3 segments and break
  // points 0 and 1 the ranges are up to 0, 0 to 1, and from 1 on.
  if (!body.ReadArray(breaks, m - 1u)) return false;
  m_list.reserve(m);
  for (icUInt16Number j = 0; j < m; ++j) {
    icCurveSegSignature segType = 0;
    // The type is only peeked, because the segment's own Read reads its head again from the same
    // position.
    if (!body.Peek32(segType)) return false;
    // The first segment starts at minus the largest 32-bit float and the last ends at plus it;
    // with break points {0, 1}, segment 1 runs from 0 to 1.
    const icFloatNumber start = j == 0 ? -icMaxFloat32Number : breaks[j - 1u];
    const icFloatNumber end = j + 1u == m ? icMaxFloat32Number : breaks[j];
    std::unique_ptr<CPxlCurveSegment> segment(CPxlCurveSegment::Create(segType, start, end));
    const uint64_t left = body.Left();
    // A segment's size is not stored, so each may use all the body has left; a remainder above
    // UINT_MAX cannot be passed, and any failure drops the segments already read.
    if (!segment || left > UINT_MAX || !segment->Read(static_cast<unsigned>(left), stream)) {
      m_list.clear();
      return false;
    }
    m_list.push_back(std::move(segment));
  }
  return true;
}

bool CPxlSegmentedCurve::Write(CPxlIO* stream) {
  // The segment count is written in 16 bits, so more than 0xFFFF segments are refused.
  if (stream == nullptr || m_list.size() > 0xFFFF) return false;
  const icUInt16Number words[2] = {static_cast<icUInt16Number>(m_list.size()), m_nReserved2};
  if (!icWriteTagHead(stream, kType, m_nReserved1) || stream->Write16(const_cast<icUInt16Number*>(words), 2) != 2) {
    return false;
  }
  std::vector<icFloatNumber> breaks;
  // Break points are taken from the start of every segment after the first.
  for (size_t j = 1; j < m_list.size(); ++j) breaks.push_back(m_list[j]->StartPoint());
  if (!WriteFloats(stream, breaks)) return false;
  // all_of stops at the first segment that fails to write, leaving the stream part-written.
  return std::all_of(m_list.begin(), m_list.end(), [&](const auto& segment) { return segment->Write(stream); });
}

void CPxlSegmentedCurve::Describe(std::string& text) const {
  text += std::to_string(m_list.size()) + (m_list.size() == 1 ? " segment\n" : " segments\n");
  for (size_t j = 0; j < m_list.size(); ++j) {
    const CPxlCurveSegment& segment = *m_list[j];
    // The first segment is open below and the last open above.
    const std::string low = j == 0 ? "(-inf" : "(" + icFloatText(segment.StartPoint());
    // Inner ranges open with "(" and close with "]", so a value on a break point shows within the
    // lower segment's range.
    const std::string high = j + 1 == m_list.size() ? "+inf)" : icFloatText(segment.EndPoint()) + "]";
    std::string inner;
    segment.Describe(inner);
    text += low + ", " + high + ": " + inner;
  }
}

void CPxlSegmentedCurve::Validate(icTagSignature sig, const std::string& where, icReport& report) const {
  icCheckReserved(sig, m_nReserved1, "reserved bytes of the curve", report, where);
  icCheckReserved(sig, m_nReserved2, "reserved bytes after the segment count", report, where);
  if (m_list.empty()) {
    icAddTagFinding(report, icSeverity::kError, sig, where + "a segmented curve without segments");
    return;
  }
  // The break points are the ends of every segment but the last; each must lie above the one
  // before.
  for (size_t j = 1; j + 1 < m_list.size(); ++j) {
    // The negated comparison also flags NaN break points, and only the first failure is reported.
    if (!(m_list[j]->EndPoint() > m_list[j - 1]->EndPoint())) {
      icAddTagFinding(report, icSeverity::kError, sig, where + "break points do not increase");
      break;
    }
  }
  for (size_t j = 0; j < m_list.size(); ++j)
    m_list[j]->Validate(sig, where + "segment " + std::to_string(j) + ": ", report);
}

// ---- The element -------------------------------------------------------------------------------

CPxlMpeCurveSet::CPxlMpeCurveSet(const CPxlMpeCurveSet& other) : CPxlClassOf(other) {
  // Channels that shared a curve share its copy.
  m_entries = other.m_entries;
  // Entries first hold other's pointers; FirstSeen maps each original to its single copy in
  // m_owned, so channels 0 and 2 on one curve both end on the same copy.
  FirstSeen<const CPxlCurveSetCurve*, CPxlCurveSetCurve*> copies;
  for (PxlCurveEntry& entry : m_entries) {
    if (entry.curve == nullptr) continue;
    if (CPxlCurveSetCurve* const* copy = copies.Find(entry.curve)) {
      entry.curve = *copy;
      continue;
    }
    m_owned.emplace_back(entry.curve->NewCopy());
    copies.Add(entry.curve, m_owned.back().get());
    entry.curve = m_owned.back().get();
  }
}

CPxlMpeCurveSet& CPxlMpeCurveSet::operator=(const CPxlMpeCurveSet& other) {
  if (this != &other) {
    // Building the whole copy first means a throwing copy leaves this element unchanged; the swaps
    // hand the old curves to copy, which frees them.
    CPxlMpeCurveSet copy(other);
    CPxlMultiProcessElement::operator=(other);
    m_entries.swap(copy.m_entries);
    m_owned.swap(copy.m_owned);
  }
  return *this;
}

void CPxlMpeCurveSet::SetSize(icUInt16Number channels) {
  // Every curve is freed and each channel is left with no curve and zero offset and size; input
  // and output counts both become channels.
  m_owned.clear();
  m_entries.assign(channels, PxlCurveEntry{0, 0, nullptr});
  m_nInputChannels = m_nOutputChannels = channels;
}

bool CPxlMpeCurveSet::SetCurve(icUInt16Number index, CPxlCurveSetCurve* curve) {
  // The set takes ownership of curve unless m_owned already holds it, so one curve may be given to
  // several channels.
  if (index >= m_entries.size() || curve == nullptr) return false;
  CPxlCurveSetCurve* old = m_entries[index].curve;
  m_entries[index].curve = curve;
  const bool owned = std::any_of(m_owned.begin(), m_owned.end(), [&](const auto& c) { return c.get() == curve; });
  if (!owned) m_owned.emplace_back(curve);
  // The old curve goes when no channel uses it any more.
  if (old != nullptr && old != curve &&
      std::none_of(m_entries.begin(), m_entries.end(), [&](const PxlCurveEntry& e) { return e.curve == old; })) {
    m_owned.erase(std::find_if(m_owned.begin(), m_owned.end(), [&](const auto& c) { return c.get() == old; }));
  }
  return true;
}

bool CPxlMpeCurveSet::Read(unsigned int size, CPxlIO* stream) {
  // The channel table must fit the size given; the curves may use the room the tag allows.
  CPxlBodyReader body(stream, ReadRoom(size));
  icElemTypeSignature type;
  // A curve set maps each channel to itself, so differing input and output counts are refused.
  if (size < kHeadSize || !ReadHead(stream, type) || m_nInputChannels != m_nOutputChannels) return false;
  SetSize(m_nInputChannels);
  if (m_entries.empty()) return true;
  // Each channel has an 8-byte table entry after the head, so 3 channels need kHeadSize + 24 bytes
  // within size.
  if (uint64_t{kHeadSize} + 8 * uint64_t{m_nInputChannels} > size) return false;
  // The lambda builds one entry's curve: a zero offset or size, an unreadable or unknown curve
  // type, or a failed read yields null, and each curve read is kept in m_owned.
  const bool ok =
      icReadSharedTable(body, m_entries.size(), m_entries, &PxlCurveEntry::curve, kBodyBudgetFactor * body.Size(),
                        [&](const PxlCurveEntry& entry) -> CPxlCurveSetCurve* {
                          icCurveElemSignature type = 0;
                          if (entry.offset == 0 || entry.size == 0 || !body.Peek32(type)) return nullptr;
                          std::unique_ptr<CPxlCurveSetCurve> curve(CPxlCurveSetCurve::Create(type));
                          if (!curve || !curve->Read(entry.size, stream)) return nullptr;
                          m_owned.push_back(std::move(curve));
                          return m_owned.back().get();
                        });
  // On failure every channel and curve is dropped, so no half-read set remains.
  if (!ok) SetSize(0);
  return ok;
}

bool CPxlMpeCurveSet::Write(CPxlIO* stream) {
  // Every channel needs its curve: checked before anything is written.
  if (stream == nullptr || m_entries.size() > 0xFFFF ||
      std::any_of(m_entries.begin(), m_entries.end(), [](const PxlCurveEntry& e) { return e.curve == nullptr; })) {
    return false;
  }
  // The stream position before the head is handed to the shared-table writer as its start, and a
  // negative position counts as failure.
  const int start = stream->Tell();
  m_nInputChannels = m_nOutputChannels = static_cast<icUInt16Number>(m_entries.size());
  if (start < 0 || !WriteHead(stream, kType)) return false;
  return icWriteSharedTable(stream, start, m_entries, &PxlCurveEntry::curve,
                            [&](CPxlCurveSetCurve& curve) { return curve.Write(stream); });
}

void CPxlMpeCurveSet::Describe(std::string& text) const {
  text += std::to_string(m_entries.size()) + " curves\n";
  for (size_t i = 0; i < m_entries.size(); ++i) {
    std::string inner;
    if (m_entries[i].curve != nullptr) {
      m_entries[i].curve->Describe(inner);
    } else {
      inner = "none\n";
    }
    text += "channel " + std::to_string(i) + ": ";
    // Only the first line of a curve's description follows the channel label; the remaining lines
    // are indented by 2.
    const size_t firstLine = inner.find('\n');
    text += inner.substr(0, firstLine + 1);
    if (firstLine + 1 < inner.size()) icAppendIndented(text, inner.substr(firstLine + 1), 2);
  }
}

void CPxlMpeCurveSet::Validate(icTagSignature sig, icReport& report, const CPxlProfile*) const {
  ValidateHead(sig, report);
  // A curve that several channels share is checked once, under the first of them.
  std::vector<const CPxlCurveSetCurve*> checked;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const std::string where = Where() + "channel " + std::to_string(i) + ": ";
    const CPxlCurveSetCurve* curve = m_entries[i].curve;
    if (curve == nullptr) {
      icAddTagFinding(report, icSeverity::kError, sig, where + "no curve");
    } else if (std::find(checked.begin(), checked.end(), curve) == checked.end()) {
      checked.push_back(curve);
      curve->Validate(sig, where, report);
    }
  }
}
