#include "tags/tag_lut_ab.h"

#include <memory>

#include "core/convert.h"
#include "tags/tag_parametric_curve.h"

namespace {

// Where the five elements are, in the order of their offsets in the header.
enum Element { kCurvesB, kMatrix, kCurvesM, kClut, kCurvesA, kElements };

// Reads a curve set of `set.size()` curves starting `offset` bytes into the tag. Every curve
// is a curveType or parametricCurveType body, read with the rest of the tag as its size, and
// the next one starts on the next multiple of 4 from the start of the set. A parametric curve
// of an unknown function type has no length of its own (it would take the rest of the tag,
// and the elements written after it would become its parameters when read again), so it is
// refused.
bool ReadCurveSet(CPxlBodyReader& body, uint64_t offset, CPxlCurveSet& set) {
  if (!body.Seek(offset)) return false;
  for (size_t i = 0; i < set.size(); ++i) {
    if (i > 0) {
      const uint64_t padded = offset + ((body.Offset() - offset + 3) & ~uint64_t{3});
      if (!body.Seek(padded)) return false;
    }
    icTagTypeSignature type = 0;
    const uint64_t start = body.Offset();
    if (!body.Read32(&type, 1) || !body.Seek(start)) return false;
    if (type != icSigCurveType && type != icSigParametricCurveType) {
      icNoteReadFailure("a curve of the table is neither 'curv' nor 'para'");
      return false;
    }
    std::unique_ptr<CPxlTag> tag(CPxlTag::Create(type));
    auto* curve = dynamic_cast<CPxlCurve*>(tag.get());
    if (curve == nullptr || !curve->Read(static_cast<unsigned>(body.Left()), body.Stream())) return false;
    auto* parametric = dynamic_cast<CPxlTagParametricCurve*>(curve);
    if (parametric != nullptr && CPxlTagParametricCurve::ParamCount(parametric->GetFunctionType()) == 0) {
      icNoteReadFailure("a parametric curve of the table has an unknown function type");
      return false;
    }
    tag.release();
    set[i].reset(curve);
  }
  return true;
}

// Every curve of `set`, each followed by padding to 4 bytes. A slot that holds no curve yet
// (a set made by giving one channel its curve) is the identity, written as a curveType
// without entries: the format wants a curve for every channel.
bool WriteCurveSet(CPxlIO* stream, const CPxlCurveSet& set) {
  for (const std::unique_ptr<CPxlCurve>& curve : set) {
    if (curve) {
      if (!curve->Write(stream)) return false;
    } else {
      icUInt32Number count = 0;
      if (!icWriteTagHead(stream, icSigCurveType, 0) || stream->Write32(&count, 1) != 1) return false;
    }
    if (!stream->Align32()) return false;
  }
  return true;
}

bool HasSlots(const CPxlCurveSet* set, size_t slots) { return set == nullptr || set->size() == slots; }

}  // namespace

CPxlTagLutAtoB::CPxlTagLutAtoB(const CPxlTagLutAtoB& other) : CPxlClassOf(other) {}

CPxlTagLutAtoB& CPxlTagLutAtoB::operator=(const CPxlTagLutAtoB& other) {
  if (this == &other) return *this;
  CPxlMBB::operator=(other);
  m_nReservedWord = 0;
  return *this;
}

bool CPxlTagLutAtoB::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt8Number counts[2];
  icUInt32Number offsets[kElements];
  if (size < kHeadSize || !body.ReadHead(type, m_nReserved) || type != GetType()) return false;
  if (!body.Read8(counts, 2) || !body.Read16(&m_nReservedWord, 1) || !body.Read32(offsets, kElements)) return false;
  for (icUInt32Number offset : offsets) {
    if (offset >= size) {
      icNoteReadFailure("an element offset lies outside the tag");
      return false;
    }
  }
  const icUInt8Number inputs = counts[0], outputs = counts[1];
  if (inputs == 0 || inputs > CPxlCLUT::kMaxInputs || outputs == 0) {
    icNoteReadFailure("the channel counts are outside 1 to 16 inputs and 1 output or more");
    return false;
  }
  Init(inputs, outputs);

  if (offsets[kCurvesB] != 0 && !ReadCurveSet(body, offsets[kCurvesB], *NewCurvesB())) return false;
  if (offsets[kMatrix] != 0) {
    icS15Fixed16Number values[12];
    if (uint64_t{offsets[kMatrix]} + kMatrixSize > size || !body.Seek(offsets[kMatrix]) || !body.Read32(values, 12)) {
      icNoteReadFailure("the matrix runs past the end of the tag");
      return false;
    }
    CPxlMatrix* matrix = NewMatrix();
    matrix->FromFixed(values, 12);
  }
  if (offsets[kCurvesM] != 0 && !ReadCurveSet(body, offsets[kCurvesM], *NewCurvesM())) return false;
  if (offsets[kClut] != 0) {
    if (!body.Seek(offsets[kClut])) return false;
    std::unique_ptr<CPxlCLUT> clut(new CPxlCLUT(inputs, outputs, 2));
    if (!clut->Read(static_cast<unsigned>(body.Left()), stream)) return false;
    m_CLUT = std::move(clut);
  }
  return offsets[kCurvesA] == 0 || ReadCurveSet(body, offsets[kCurvesA], *NewCurvesA());
}

bool CPxlTagLutAtoB::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  if (!HasSlots(m_CurvesB.get(), SlotsMB()) || !HasSlots(m_CurvesM.get(), SlotsMB()) ||
      !HasSlots(m_CurvesA.get(), SlotsA())) {
    icNoteWriteFailure("a curve set does not have one curve per channel");
    return false;
  }
  if (m_CLUT && (m_CLUT->GetInputChannels() != m_nInput || m_CLUT->GetOutputChannels() != m_nOutput)) {
    icNoteWriteFailure("the CLUT's channel counts are not the tag's");
    return false;
  }

  const int start = stream->Tell();
  icUInt8Number counts[2] = {m_nInput, m_nOutput};
  icUInt16Number reserved = m_nReservedWord;
  if (start < 0 || !icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write8(counts, 2) != 2 ||
      stream->Write16(&reserved, 1) != 1) {
    return false;
  }
  const int table = stream->Tell();
  icUInt32Number offsets[kElements] = {};
  if (stream->Write32(offsets, kElements) != kElements) return false;

  auto place = [&](Element element) { offsets[element] = static_cast<icUInt32Number>(stream->Tell() - start); };
  if (m_CurvesB) {
    place(kCurvesB);
    if (!WriteCurveSet(stream, *m_CurvesB)) return false;
  }
  if (m_Matrix) {
    place(kMatrix);
    icS15Fixed16Number values[12];
    for (int i = 0; i < 12; ++i) values[i] = m_Matrix->ToFixed(i);
    if (stream->Write32(values, 12) != 12) return false;
  }
  if (m_CurvesM) {
    place(kCurvesM);
    if (!WriteCurveSet(stream, *m_CurvesM)) return false;
  }
  if (m_CLUT) {
    place(kClut);
    if (!m_CLUT->Write(stream) || !stream->Align32()) return false;
  }
  if (m_CurvesA) {
    place(kCurvesA);
    if (!WriteCurveSet(stream, *m_CurvesA)) return false;
  }
  const int end = stream->Tell();
  return stream->Seek(table, icSeekSet) == table && stream->Write32(offsets, kElements) == kElements &&
         stream->Seek(end, icSeekSet) == end;
}
