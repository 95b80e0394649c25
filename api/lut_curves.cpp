// The A, M and B curves and the 3x4 matrix of the lookup-table tags. A curve is addressed by
// slot (A, M or B) and channel and crosses the interface as a tone curve does (curve_access.h).
// Setters check everything first and take the tag for an edit only once the edit will
// happen, so a refused call changes nothing and a body shared with other signatures stays
// theirs.
#include "api/curve_access.h"
#include "api/lut_internal.h"
#include "core/convert.h"

namespace tonix_api {
namespace {

bool IsSlot(LutXtoYCurve slot) { return slot == kLutCurveA || slot == kLutCurveM || slot == kLutCurveB; }

// Channels of a slot: A curves follow the outputs when the matrix is on the input side and
// the inputs otherwise, M and B curves the other way round.
int SlotChannels(const CPxlMBB& tag, LutXtoYCurve slot) {
  return slot == kLutCurveA ? tag.SlotsA() : tag.SlotsMB();
}

// The slot's curve array, or null when it has none (also for a slot number out of range).
CPxlCurveSet* CurvesOf(const CPxlMBB& tag, LutXtoYCurve slot) {
  switch (slot) {
    case kLutCurveA:
      return tag.GetCurvesA();
    case kLutCurveM:
      return tag.GetCurvesM();
    case kLutCurveB:
      return tag.GetCurvesB();
  }
  return nullptr;
}

// The slot's curve array, made (with every position empty) when missing.
CPxlCurveSet* NewCurvesOf(CPxlMBB& tag, LutXtoYCurve slot) {
  switch (slot) {
    case kLutCurveA:
      return tag.NewCurvesA();
    case kLutCurveM:
      return tag.NewCurvesM();
    case kLutCurveB:
      return tag.NewCurvesB();
  }
  return nullptr;
}

// The lookup-table tag of the target, found once: TONIX_ERR_NO_TAG when there is no tag, the
// target's code when it is of another kind.
int FindLut(CPxlProfile& profile, const TagTarget& target, CPxlMBB*& tag) {
  CPxlTag* found = profile.FindTag(target.sig);
  if (found == nullptr) return TONIX_ERR_NO_TAG;
  tag = TonixAsLutTag(found);
  return tag == nullptr ? target.wrongType : TONIX_OK;
}

// The checks every curve accessor makes after the handle, in order: the tag (FindLut), the
// slot (TONIX_ERR_NO_TAG) and the channel (TONIX_ERR_INDEX).
int FindCurvePosition(CPxlProfile& profile, const TagTarget& target, LutXtoYCurve slot, int channel, CPxlMBB*& tag) {
  if (int rc = FindLut(profile, target, tag)) return rc;
  if (!IsSlot(slot)) return TONIX_ERR_NO_TAG;
  if (channel < 0 || channel >= SlotChannels(*tag, slot)) return TONIX_ERR_INDEX;
  return TONIX_OK;
}

// The curve at a position, after FindCurvePosition: TONIX_ERR_NO_TAG when the slot has no
// curve array, TONIX_ERR_TAG_TYPE when the position is empty.
int FindLutCurve(CPxlProfile& profile, const TagTarget& target, LutXtoYCurve slot, int channel, CPxlCurve*& curve) {
  CPxlMBB* tag = nullptr;
  if (int rc = FindCurvePosition(profile, target, slot, channel, tag)) return rc;
  CPxlCurveSet* set = CurvesOf(*tag, slot);
  if (set == nullptr) return TONIX_ERR_NO_TAG;
  curve = set->at(static_cast<size_t>(channel)).get();
  return curve == nullptr ? TONIX_ERR_TAG_TYPE : TONIX_OK;
}

// `curve` as the class of its type signature, or null.
template <class Curve>
Curve* As(CPxlCurve* curve) {
  return curve->GetType() == Curve::kType ? dynamic_cast<Curve*>(curve) : nullptr;
}

// Puts `curve` at a position that passed FindCurvePosition, in the signature's own copy of
// the tag, making the slot's curve array when missing; the curve that was there is destroyed.
int PutLutCurve(CPxlProfile& profile, icTagSignature sig, LutXtoYCurve slot, int channel,
                std::unique_ptr<CPxlCurve> curve) {
  CPxlMBB* tag = TonixEditLutTag(profile, sig);
  if (tag == nullptr) return TONIX_ERR_FAILED;
  NewCurvesOf(*tag, slot)->at(static_cast<size_t>(channel)) = std::move(curve);
  return TONIX_OK;
}

// Runs `body(curve)` on the curve at a position (FindLutCurve) under the profile's lock.
template <class Body>
int WithLutCurve(int h, const TagTarget& target, LutXtoYCurve slot, int channel, Body&& body) {
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlCurve* curve = nullptr;
    if (int rc = FindLutCurve(profile, target, slot, channel, curve)) return rc;
    return body(*curve);
  });
}

// The same for a curveType at the position: TONIX_ERR_NO_TAG for a curve of another type.
template <class Body>
int WithLutTableCurve(int h, const TagTarget& target, LutXtoYCurve slot, int channel, Body&& body) {
  return WithLutCurve(h, target, slot, channel, [&](CPxlCurve& curve) -> int {
    CPxlTagCurve* table = As<CPxlTagCurve>(&curve);
    return table != nullptr ? body(*table) : TONIX_ERR_NO_TAG;
  });
}

// The same for a parametric curve at the position: TONIX_ERR_NO_TAG for a curve of another
// type.
template <class Body>
int WithLutParamCurve(int h, const TagTarget& target, LutXtoYCurve slot, int channel, Body&& body) {
  return WithLutCurve(h, target, slot, channel, [&](CPxlCurve& curve) -> int {
    CPxlTagParametricCurve* para = As<CPxlTagParametricCurve>(&curve);
    return para != nullptr ? body(*para) : TONIX_ERR_NO_TAG;
  });
}

}  // namespace

// The curve's type, always written once the curve is found, and its entry count ('curv') or
// parameter count ('para'); `count` may be null.
int TonixGetXToYTagCurveInfo(int h, TagTarget target, LutXtoYCurve slot, int channel, int* count,
                             icTagTypeSignature* type) {
  if (type == nullptr) return TONIX_ERR_FAILED;
  return WithLutCurve(h, target, slot, channel, [&](CPxlCurve& curve) -> int {
    *type = curve.GetType();
    if (count == nullptr) return TONIX_OK;
    if (CPxlTagCurve* table = As<CPxlTagCurve>(&curve)) {
      *count = static_cast<int>(table->GetSize());
      return TONIX_OK;
    }
    if (CPxlTagParametricCurve* para = As<CPxlTagParametricCurve>(&curve)) {
      *count = para->GetNumParam();
      return TONIX_OK;
    }
    return TONIX_ERR_NO_TAG;
  });
}

// A one-entry curveType, or a parametric curve of function type 0 (its one parameter).
int TonixGetXToYTagCurveGamma(int h, TagTarget target, LutXtoYCurve slot, int channel, double* gamma) {
  if (gamma == nullptr) return TONIX_ERR_FAILED;
  return WithLutCurve(h, target, slot, channel, [&](CPxlCurve& curve) -> int {
    if (CPxlTagCurve* table = As<CPxlTagCurve>(&curve)) {
      if (table->GetSize() != 1) return TONIX_ERR_NO_TAG;
      *gamma = TonixCurveValue(*table, 0);
      return TONIX_OK;
    }
    CPxlTagParametricCurve* para = As<CPxlTagParametricCurve>(&curve);
    if (para == nullptr || para->GetFunctionType() != 0 || para->GetNumParam() != 1) return TONIX_ERR_NO_TAG;
    *gamma = TonixParamValue(*para, 0);
    return TONIX_OK;
  });
}

// `values` holds as many doubles as the curve has entries.
int TonixGetXToYTagCurveEntries(int h, TagTarget target, LutXtoYCurve slot, int channel, double* values) {
  if (values == nullptr) return TONIX_ERR_FAILED;
  return WithLutTableCurve(h, target, slot, channel, [&](const CPxlTagCurve& table) -> int {
    TonixCopyCurveValues(table, values);
    return TONIX_OK;
  });
}

int TonixGetXToYTagCurveEntry(int h, TagTarget target, LutXtoYCurve slot, int channel, int entry, double* value) {
  if (value == nullptr) return TONIX_ERR_FAILED;
  return WithLutTableCurve(h, target, slot, channel, [&](const CPxlTagCurve& table) -> int {
    if (entry < 0 || static_cast<icUInt32Number>(entry) >= table.GetSize()) return TONIX_ERR_INDEX;
    *value = TonixCurveValue(table, static_cast<icUInt32Number>(entry));
    return TONIX_OK;
  });
}

// `params` holds as many doubles as the curve has parameters: at most 7. Both pointers are
// optional.
int TonixGetXToYTagCurveParams(int h, TagTarget target, LutXtoYCurve slot, int channel,
                               unsigned short* functionType, double* params) {
  return WithLutParamCurve(h, target, slot, channel, [&](const CPxlTagParametricCurve& para) -> int {
    return TonixReadParams(para, functionType, params);
  });
}

int TonixGetXToYTagCurveParam(int h, TagTarget target, LutXtoYCurve slot, int channel, int param,
                              unsigned short* functionType, double* value) {
  return WithLutParamCurve(h, target, slot, channel, [&](const CPxlTagParametricCurve& para) -> int {
    return TonixReadParam(para, param, functionType, value);
  });
}

namespace {

// lut8Type and lut16Type hold only tables of samples, in slots A and B: a curve there goes
// through the rule of their table setters (TonixCheckLutTable; an identity becomes a ramp),
// a gamma or parametric curve cannot be written (TONIX_ERR_VALUE), and slot M does not exist
// (TONIX_ERR_TAG_TYPE). Null for a tag of another type.
const CPxlTagLutTable* AsLutTable(const CPxlMBB& tag) {
  const icTagTypeSignature type = tag.GetType();
  return type == icSigLut8Type || type == icSigLut16Type ? dynamic_cast<const CPxlTagLutTable*>(&tag) : nullptr;
}

}  // namespace

// count 0: identity; 1: the gamma values[0]; n >= 2: a table of n samples in [0, 1]. The
// values are checked before the handle.
int TonixSetLutXtoYTypeCurve(int h, TagTarget target, LutXtoYCurve slot, int channel, int count,
                             const double* values) {
  if (int rc = TonixCheckCurveValues(count, values)) return rc;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlMBB* tag = nullptr;
    if (int rc = FindCurvePosition(profile, target, slot, channel, tag)) return rc;
    if (const CPxlTagLutTable* table = AsLutTable(*tag)) {
      if (slot == kLutCurveM) return TONIX_ERR_TAG_TYPE;
      if (count == 1) return TONIX_ERR_VALUE;
      if (int rc = TonixCheckLutTable(*table, slot, channel, count, values)) return rc;
      auto* own = dynamic_cast<CPxlTagLutTable*>(TonixEditLutTag(profile, target.sig));
      if (own == nullptr) return TONIX_ERR_FAILED;
      TonixPutLutTable(*own, slot, channel, count, values);
      return TONIX_OK;
    }
    return PutLutCurve(profile, target.sig, slot, channel, TonixNewCurve(count, values));
  });
}

// `params` holds the 1, 3, 4, 5 or 7 parameters of `functionType`; checked before the handle.
int TonixSetLutXtoYTypeParamCurve(int h, TagTarget target, LutXtoYCurve slot, int channel,
                                  unsigned short functionType, const double* params) {
  if (int rc = TonixCheckCurveParams(functionType, params)) return rc;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlMBB* tag = nullptr;
    if (int rc = FindCurvePosition(profile, target, slot, channel, tag)) return rc;
    if (AsLutTable(*tag) != nullptr) return slot == kLutCurveM ? TONIX_ERR_TAG_TYPE : TONIX_ERR_VALUE;
    return PutLutCurve(profile, target.sig, slot, channel, TonixNewParametricCurve(functionType, params));
  });
}

// Twelve values: e0 to e8 by rows, then the offsets e9 to e11, kept in single precision, each
// one that s15Fixed16 holds. A new matrix object uses its offsets; an existing one keeps its
// use-offsets flag. lut8Type and lut16Type have a 3x3 matrix without offsets: offsets other
// than 0 are refused, and the nine elements are set as their 3x3 setter sets them.
int TonixSetLutXtoYTypeMatrix(int h, TagTarget target, const double* matrix) {
  if (matrix == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlMBB* found = nullptr;
    if (int rc = FindLut(profile, target, found)) return rc;
    if (int rc = TonixCheckLutMatrix(matrix, 12)) return rc;
    const bool table = AsLutTable(*found) != nullptr;
    if (table && (matrix[9] != 0.0 || matrix[10] != 0.0 || matrix[11] != 0.0)) return TONIX_ERR_VALUE;
    CPxlMBB* tag = TonixEditLutTag(profile, target.sig);
    if (tag == nullptr) return TONIX_ERR_FAILED;
    if (table) {
      TonixPutLutTableMatrix(*static_cast<CPxlTagLutTable*>(tag), matrix);
      return TONIX_OK;
    }
    CPxlMatrix* object = tag->NewMatrix();
    for (int i = 0; i < 12; ++i) object->m_e[i] = icNarrowToFloat(matrix[i]);
    return TONIX_OK;
  });
}

// lut8Type and lut16Type always write their stored matrix: it is what they give, with offsets
// of 0, whether or not they have a matrix object.
int TonixGetLutXtoYTypeMatrix(int h, TagTarget target, double* matrix) {
  if (matrix == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlMBB* tag = nullptr;
    if (int rc = FindLut(profile, target, tag)) return rc;
    if (const CPxlTagLutTable* table = AsLutTable(*tag)) {
      for (int i = 0; i < 9; ++i) matrix[i] = static_cast<double>(icFtoD(table->m_XYZMatrix[i]));
      for (int i = 9; i < 12; ++i) matrix[i] = 0.0;
      return TONIX_OK;
    }
    const CPxlMatrix* source = tag->GetMatrix();
    if (source == nullptr) return TONIX_ERR_TAG_TYPE;
    for (int i = 0; i < 12; ++i) matrix[i] = static_cast<double>(source->m_e[i]);
    return TONIX_OK;
  });
}

}  // namespace tonix_api
