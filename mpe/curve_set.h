// The curve set element ('cvst'): one curve per channel. Each curve is a segmented curve
// ('curf'): segments over consecutive intervals of the real line, split at break points, each
// a formula ('parf') or evenly spaced samples ('samf'). The classes hold the curves as data;
// the transform engine compiles them to evaluate them.
#pragma once

#include <memory>
#include <vector>

#include "core/body_reader.h"
#include "core/class_of.h"
#include "mpe/element.h"

constexpr icCurveElemSignature icSigSegmentedCurve = icSig('c', 'u', 'r', 'f');
constexpr icCurveSegSignature icSigFormulaCurveSeg = icSig('p', 'a', 'r', 'f');
constexpr icCurveSegSignature icSigSampledCurveSeg = icSig('s', 'a', 'm', 'f');

// The largest finite single-precision value: the open ends of the first and last segments.
constexpr icFloatNumber icMaxFloat32Number = 3.4028235e38f;

// ---- Segments ---------------------------------------------------------------------------------

class CPxlCurveSegment {
 public:
  // Type, reserved word, and the 32 bits every segment type has after them.
  static constexpr unsigned kHeadSize = 12;

  CPxlCurveSegment(icFloatNumber start, icFloatNumber end) : m_startPoint(start), m_endPoint(end) {}
  virtual ~CPxlCurveSegment() = default;
  virtual CPxlCurveSegment* NewCopy() const = 0;
  virtual icCurveSegSignature GetType() const = 0;
  virtual const char* GetClassName() const = 0;
  virtual void Describe(std::string& text) const = 0;
  // Reads the segment (type first) at the stream's position; `size` is the most it may take.
  virtual bool Read(unsigned int size, CPxlIO* stream) = 0;
  virtual bool Write(CPxlIO* stream) = 0;
  // Appends the findings of the segment, in the tag under `sig`, to `report`; `where` starts
  // each reason ("element 'cvst': channel 0: segment 1: "). This one checks the reserved word.
  virtual void Validate(icTagSignature sig, const std::string& where, icReport& report) const;

  // A segment of `type` over (start, end]; null for a type without a class.
  static CPxlCurveSegment* Create(icCurveSegSignature type, icFloatNumber start, icFloatNumber end);

  icFloatNumber StartPoint() const { return m_startPoint; }
  icFloatNumber EndPoint() const { return m_endPoint; }

  icUInt32Number m_nReserved = 0;

 protected:
  CPxlCurveSegment(const CPxlCurveSegment&) = default;
  CPxlCurveSegment& operator=(const CPxlCurveSegment&) = default;

  icFloatNumber m_startPoint;
  icFloatNumber m_endPoint;
};

// A formula segment. Function types and their parameters, in file order:
//   0: y = (a x + b)^g + c               (g, a, b, c)
//   1: y = a log10(b x^g + c) + d        (g, a, b, c, d)
//   2: y = a b^(c x + d) + e             (a, b, c, d, e)
class CPxlFormulaCurveSegment : public CPxlClassOf<CPxlFormulaCurveSegment, CPxlCurveSegment> {
 public:
  static constexpr icCurveSegSignature kType = icSigFormulaCurveSeg;
  static constexpr icUInt16Number kMaxFunctionType = 2;

  using CPxlClassOf::CPxlClassOf;
  void Describe(std::string& text) const override;
  bool Read(unsigned int size, CPxlIO* stream) override;
  // False when the parameter count does not fit the function type.
  bool Write(CPxlIO* stream) override;
  void Validate(icTagSignature sig, const std::string& where, icReport& report) const override;

  // The parameter count of function type `type` (0 for a type without a formula).
  static icUInt8Number ParameterCount(icUInt16Number type);
  // Sets the function type and its parameters (ParameterCount(type) values).
  bool SetFunction(icUInt16Number type, const icFloatNumber* params);
  icUInt16Number GetFunctionType() const { return m_nFunctionType; }
  icUInt8Number GetParameterCount() const { return static_cast<icUInt8Number>(m_params.size()); }
  const icFloatNumber* GetParams() const { return m_params.data(); }

  icUInt16Number m_nReserved2 = 0;

 private:
  icUInt16Number m_nFunctionType = 0;
  std::vector<icFloatNumber> m_params;
};

// A sampled segment: k samples evenly spaced over the interval, the first one interval step
// after the start. The value at the start itself is the previous segment's there (the first
// sample when there is no previous segment); values between are interpolated linearly.
class CPxlSampledCurveSegment : public CPxlClassOf<CPxlSampledCurveSegment, CPxlCurveSegment> {
 public:
  static constexpr icCurveSegSignature kType = icSigSampledCurveSeg;

  using CPxlClassOf::CPxlClassOf;
  void Describe(std::string& text) const override;
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Validate(icTagSignature sig, const std::string& where, icReport& report) const override;

  // Replaces the samples by `count` zeros (whatever `zero` says: a new array is always
  // cleared here); false when they cannot be allocated. `count` 0 frees them.
  virtual bool SetSize(icUInt32Number count, bool zero = true);
  virtual icUInt32Number GetSize() const { return static_cast<icUInt32Number>(m_samples.size()); }
  virtual icFloatNumber* GetSamples() { return m_samples.empty() ? nullptr : m_samples.data(); }

 private:
  std::vector<icFloatNumber> m_samples;
};

// ---- Curves -------------------------------------------------------------------------------------

class CPxlCurveSetCurve {
 public:
  CPxlCurveSetCurve() = default;
  virtual ~CPxlCurveSetCurve() = default;
  virtual CPxlCurveSetCurve* NewCopy() const = 0;
  virtual icCurveElemSignature GetType() const = 0;
  virtual const char* GetClassName() const = 0;
  virtual void Describe(std::string& text) const = 0;
  virtual bool Read(unsigned int size, CPxlIO* stream) = 0;
  virtual bool Write(CPxlIO* stream) = 0;
  // Appends the findings of the curve, in the tag under `sig`, to `report`; `where` starts each
  // reason.
  virtual void Validate(icTagSignature sig, const std::string& where, icReport& report) const {
    (void)sig;
    (void)where;
    (void)report;
  }

  // A curve of `type`: a segmented curve for 'curf', null for any other type.
  static CPxlCurveSetCurve* Create(icCurveElemSignature type);

 protected:
  CPxlCurveSetCurve(const CPxlCurveSetCurve&) = default;
  CPxlCurveSetCurve& operator=(const CPxlCurveSetCurve&) = default;
};

// Segment j covers (-inf, b0] for the first, (b(j-1), b(j)] between, (b(m-2), +inf) for the
// last, where b are the break points: the end points of every segment but the last.
class CPxlSegmentedCurve : public CPxlClassOf<CPxlSegmentedCurve, CPxlCurveSetCurve> {
 public:
  static constexpr icCurveElemSignature kType = icSigSegmentedCurve;
  static constexpr unsigned kHeadSize = 12;

  CPxlSegmentedCurve() = default;
  CPxlSegmentedCurve(const CPxlSegmentedCurve& other);
  CPxlSegmentedCurve& operator=(const CPxlSegmentedCurve& other);

  void Describe(std::string& text) const override;
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  // No segments, break points that do not increase, and each segment's findings.
  void Validate(icTagSignature sig, const std::string& where, icReport& report) const override;

  // Appends `segment`; the curve owns it.
  void Insert(CPxlCurveSegment* segment) { m_list.emplace_back(segment); }
  void Reset() { m_list.clear(); }
  const std::vector<std::unique_ptr<CPxlCurveSegment>>& GetSegments() const { return m_list; }

  icUInt32Number m_nReserved1 = 0;
  icUInt16Number m_nReserved2 = 0;

 private:
  std::vector<std::unique_ptr<CPxlCurveSegment>> m_list;
};

// ---- The element -------------------------------------------------------------------------------

// One channel: its curve and, after a read or a write, where the curve lies in the element.
struct PxlCurveEntry {
  icUInt32Number offset;
  icUInt32Number size;
  CPxlCurveSetCurve* curve;
};

class CPxlMpeCurveSet : public CPxlClassOf<CPxlMpeCurveSet, CPxlMultiProcessElement> {
 public:
  static constexpr icElemTypeSignature kType = icSigCurveSetElemType;
  // The distinct curve bodies of one element may together take at most this many times the
  // element's size (bodies of distinct channels may overlap in a hostile file).
  static constexpr uint64_t kBodyBudgetFactor = 1;

  explicit CPxlMpeCurveSet(icUInt16Number channels = 0) { SetSize(channels); }
  CPxlMpeCurveSet(const CPxlMpeCurveSet& other);
  CPxlMpeCurveSet& operator=(const CPxlMpeCurveSet& other);

  void Describe(std::string& text) const override;
  bool Read(unsigned int size, CPxlIO* stream) override;
  // False when a channel has no curve.
  bool Write(CPxlIO* stream) override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // Destroys every curve and makes `channels` empty channels (both channel counts).
  void SetSize(icUInt16Number channels);
  // Gives channel `index` the curve `curve`, owned by the element from now on; one curve may
  // serve several channels. False for an index beyond the channels (the caller keeps it).
  bool SetCurve(icUInt16Number index, CPxlCurveSetCurve* curve);
  CPxlCurveSetCurve* GetCurve(icUInt16Number index) const {
    return index < m_entries.size() ? m_entries[index].curve : nullptr;
  }
  const std::vector<PxlCurveEntry>& Entries() const { return m_entries; }

 private:
  std::vector<PxlCurveEntry> m_entries;
  std::vector<std::unique_ptr<CPxlCurveSetCurve>> m_owned;  // each distinct curve once
};
