// The account and the checks of the lookup-table tags (the multi-block family): they look at
// what each type of the family stores beside the common parts, so they stand above all of them.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/validate.h"
#include "tags/mbb.h"
#include "tags/tag_curve.h"
#include "tags/tag_lut_ab.h"
#include "tags/tag_lut_table.h"
#include "tags/tag_parametric_curve.h"
#include "tags/tag_report.h"

namespace {

// One element of a lookup-table tag in processing order.
enum class MbbPart { kCurvesA, kCurvesM, kCurvesB, kMatrix, kClut };

// The curves of a set, one line each when their account is one line.
void DescribeCurves(std::string& text, const char* title, const CPxlCurveSet& set) {
  text += std::string(title) + " (" + std::to_string(set.size()) + "):\n";
  for (size_t i = 0; i < set.size(); ++i) {
    const std::string head = std::to_string(i) + ": ";
    if (!set[i]) {
      icAppendIndented(text, head + "none", 2);
      continue;
    }
    std::string inner;
    set[i]->Describe(inner);
    const std::string type = icSigText(set[i]->GetType());
    if (inner.find('\n') + 1 == inner.size()) {
      icAppendIndented(text, head + type + " " + inner, 2);
    } else {
      icAppendIndented(text, head + type, 2);
      icAppendIndented(text, inner, 4);
    }
  }
}

void DescribeMatrix(std::string& text, const CPxlMatrix& m) {
  text += "matrix:\n";
  for (int row = 0; row < 3; ++row) {
    std::string line;
    for (int col = 0; col < 3; ++col) line += (col ? " " : "") + icFloatText(m.m_e[3 * row + col]);
    if (m.m_bUseOffsets) line += " + " + icFloatText(m.m_e[9 + row]);
    icAppendIndented(text, line, 2);
  }
}

void DescribeClut(std::string& text, const CPxlCLUT& clut, int precision) {
  text += "CLUT: " + icClutShape(clut) + ", " + std::to_string(precision) + "-byte samples\n";
}

// The checks of whichever curve type stands in a slot.
void CheckCurve(const CPxlCurve& curve, icTagSignature sig, const std::string& where, icReport& report) {
  if (curve.GetType() == icSigCurveType) {
    static_cast<const CPxlTagCurve&>(curve).CheckCurve(sig, where, report);
  } else if (curve.GetType() == icSigParametricCurveType) {
    static_cast<const CPxlTagParametricCurve&>(curve).CheckCurve(sig, where, report);
  } else {
    icCheckReserved(sig, curve.m_nReserved, "reserved bytes after the type", report, where);
    icCheckMonotonic(icSampleCurve(curve), sig, where, report);
  }
}

}  // namespace

void CPxlMBB::Describe(std::string& text) const {
  const icTagTypeSignature type = GetType();
  const bool table = type == icSigLut8Type || type == icSigLut16Type;
  text += std::to_string(m_nInput) + " inputs, " + std::to_string(m_nOutput) + " outputs";
  if (m_csInput != icSigUnknownType && m_csOutput != icSigUnknownType) {
    text += ", " + icSigText(m_csInput) + " to " + icSigText(m_csOutput);
  }
  text += "\n";
  std::array<MbbPart, 5> order = {MbbPart::kCurvesA, MbbPart::kClut, MbbPart::kCurvesM, MbbPart::kMatrix,
                                  MbbPart::kCurvesB};
  if (table || m_bInputMatrix) {
    order = {MbbPart::kCurvesB, MbbPart::kMatrix, MbbPart::kCurvesM, MbbPart::kClut, MbbPart::kCurvesA};
    if (table) std::swap(order[0], order[1]);  // the matrix comes first in lut8Type and lut16Type
  }
  for (MbbPart part : order) {
    switch (part) {
      case MbbPart::kCurvesA:
        if (m_CurvesA) DescribeCurves(text, table ? "output tables" : "A curves", *m_CurvesA);
        break;
      case MbbPart::kCurvesM:
        if (m_CurvesM) DescribeCurves(text, "M curves", *m_CurvesM);
        break;
      case MbbPart::kCurvesB:
        if (m_CurvesB) DescribeCurves(text, table ? "input tables" : "B curves", *m_CurvesB);
        break;
      case MbbPart::kMatrix:
        if (table) {
          // The matrix as stored, whatever the input.
          CPxlMatrix stored;
          stored.FromFixed(static_cast<const CPxlTagLutTable*>(this)->m_XYZMatrix, 9);
          DescribeMatrix(text, stored);
        } else if (m_Matrix) {
          DescribeMatrix(text, *m_Matrix);
        }
        break;
      case MbbPart::kClut:
        if (m_CLUT) {
          const int precision = type == icSigLut8Type ? 1 : table ? 2 : m_CLUT->GetPrecision();
          DescribeClut(text, *m_CLUT, precision);
        }
        break;
    }
  }
}

void CPxlMBB::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  const icTagTypeSignature type = GetType();
  const bool table = type == icSigLut8Type || type == icSigLut16Type;
  if (const auto* lut = dynamic_cast<const CPxlTagLutTable*>(this)) {
    icCheckReserved(sig, lut->m_nReservedByte, "padding byte after the grid size", report);
  } else if (const auto* ab = dynamic_cast<const CPxlTagLutAtoB*>(this)) {
    icCheckReserved(sig, ab->m_nReservedWord, "reserved bytes after the channel counts", report);
  }
  icCheckChannelCounts(sig, profile, m_nInput, m_nOutput, report);

  if (m_CLUT) {
    if (m_CLUT->GetInputChannels() != m_nInput || m_CLUT->GetOutputChannels() != m_nOutput) {
      icAddTagFinding(report, icSeverity::kError, sig, "the CLUT's channel counts differ from the tag's");
    }
    icCheckClutGrid(*m_CLUT, sig, "", report);
  }
  const std::pair<const CPxlCurveSet*, const char*> sets[] = {{m_CurvesA.get(), table ? "output table " : "A curve "},
                                                              {m_CurvesM.get(), "M curve "},
                                                              {m_CurvesB.get(), table ? "input table " : "B curve "}};
  for (const auto& set : sets) {
    if (set.first == nullptr) continue;
    for (size_t i = 0; i < set.first->size(); ++i) {
      const CPxlCurve* curve = (*set.first)[i].get();
      if (curve == nullptr) {
        icAddTagFinding(report, icSeverity::kError, sig, set.second + std::to_string(i) + " is missing");
      } else {
        CheckCurve(*curve, sig, set.second + std::to_string(i) + ": ", report);
      }
    }
  }

  if (table) {
    icColorSpaceSignature input = m_csInput, output = 0;
    icTagColorSpaces(sig, profile, input, output);
    const auto* lut = static_cast<const CPxlTagLutTable*>(this);
    const icS15Fixed16Number* m = lut->m_XYZMatrix;
    const bool identity = m[0] == 0x10000 && m[4] == 0x10000 && m[8] == 0x10000 && m[1] == 0 && m[2] == 0 &&
                          m[3] == 0 && m[5] == 0 && m[6] == 0 && m[7] == 0;
    if (!identity && input != icSigXYZData && input != icSigUnknownType) {
      icAddTagFinding(report, icSeverity::kWarning, sig,
                      "the matrix is not the identity but the input is " + icSigText(input) + ", not XYZ");
    }
    return;
  }

  // lutAtoBType and lutBtoAType: B curves always; A curves with a CLUT; M curves with a matrix.
  if (!m_CurvesB) icAddTagFinding(report, icSeverity::kError, sig, "the B curves are missing");
  if (!m_CurvesA != !m_CLUT) {
    icAddTagFinding(report, icSeverity::kError, sig, m_CLUT ? "a CLUT without A curves" : "A curves without a CLUT");
  }
  if (!m_CurvesM != !m_Matrix) {
    icAddTagFinding(report, icSeverity::kError, sig,
                    m_Matrix ? "a matrix without M curves" : "M curves without a matrix");
  }
  if (!m_CLUT && m_nInput != m_nOutput) {
    icAddTagFinding(report, icSeverity::kError, sig, "without a CLUT the input and output channel counts must agree");
  }
  const unsigned matrixSide = m_bInputMatrix ? m_nInput : m_nOutput;
  if (m_Matrix && matrixSide != 3) {
    icAddTagFinding(report, icSeverity::kError, sig,
                    "a matrix on a side of " + std::to_string(matrixSide) + " channels instead of 3");
  }
}
