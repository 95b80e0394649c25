/*
 * Keeps the CLUT element's table in an owned pointer that copy and assignment duplicate. Read
 * takes the element head, then 16 grid-size bytes, then 4-byte samples into a new table, and a
 * failed Read leaves no table. Write emits the same layout, and Validate reports a missing table
 * or channel counts that disagree with it.
 */
#include "mpe/clut.h"

#include <algorithm>

#include "core/body_reader.h"
#include "core/tag.h"
#include "core/validate.h"
#include "tags/tag_report.h"

CPxlMpeCLUT::CPxlMpeCLUT(const CPxlMpeCLUT& other)
    : CPxlClassOf(other), m_clut(other.m_clut ? new CPxlCLUT(*other.m_clut) : nullptr) {}

CPxlMpeCLUT& CPxlMpeCLUT::operator=(const CPxlMpeCLUT& other) {
  if (this != &other) {
    // The table is copied before the base is assigned, so a throwing allocation leaves this
    // element unchanged.
    std::unique_ptr<CPxlCLUT> clut(other.m_clut ? new CPxlCLUT(*other.m_clut) : nullptr);
    CPxlMultiProcessElement::operator=(other);
    m_clut = std::move(clut);
  }
  return *this;
}

void CPxlMpeCLUT::SetCLUT(CPxlCLUT* clut) {
  m_clut.reset(clut);
  if (clut != nullptr) {
    m_nInputChannels = clut->GetInputChannels();
    m_nOutputChannels = clut->GetOutputChannels();
  }
}

bool CPxlMpeCLUT::Read(unsigned int size, CPxlIO* stream) {
  m_clut.reset();
  CPxlBodyReader body(stream, ReadRoom(size));
  icElemTypeSignature type;
  icUInt8Number grid[CPxlCLUT::kMaxInputs];
  if (size < kGridHeadSize || !ReadHead(stream, type) || !body.Read8(grid, CPxlCLUT::kMaxInputs)) return false;
  const icUInt16Number n = m_nInputChannels, o = m_nOutputChannels;
  // The channel counts come from ReadHead, and the limits of 1 to kMaxInputs inputs and at most
  // 255 outputs keep the unsigned char casts below lossless.
  if (n < 1 || n > CPxlCLUT::kMaxInputs || o > 255) return false;
  // Every sample must be in the body before the table is made.
  uint64_t samples = 0;
  const auto inputs = static_cast<unsigned char>(n), outputs = static_cast<unsigned char>(o);
  // The limit passed is body.Left() / 4, the count of 4-byte values the body still holds; 400
  // bytes left allow at most 100 samples.
  if (!CPxlCLUT::SampleCount(inputs, outputs, grid, body.Left() / 4, &samples)) return false;
  std::unique_ptr<CPxlCLUT> clut(new CPxlCLUT(inputs, outputs, 4));
  // The new table must hold exactly the count already checked against the body before any sample
  // is read into it.
  if (!clut->Init(grid) || clut->NumSamples() != samples) return false;
  if (samples != 0 && !body.Read32(clut->GetData(), samples)) return false;
  m_clut = std::move(clut);
  return true;
}

bool CPxlMpeCLUT::Write(CPxlIO* stream) {
  if (!WriteHead(stream, kType)) return false;
  // With no table, only the head is written.
  if (!m_clut) return true;
  icUInt8Number grid[CPxlCLUT::kMaxInputs];
  std::copy(m_clut->GridPoints(), m_clut->GridPoints() + CPxlCLUT::kMaxInputs, grid);
  const int n = static_cast<int>(m_clut->NumSamples());
  return stream->Write8(grid, CPxlCLUT::kMaxInputs) == static_cast<int>(CPxlCLUT::kMaxInputs) &&
         (n == 0 || stream->WriteFloat32Float(m_clut->GetData(), n) == n);
}

void CPxlMpeCLUT::Describe(std::string& text) const {
  if (!m_clut) {
    text += "no table\n";
    return;
  }
  text += icClutShape(*m_clut) + ", single-precision samples\n";
}

void CPxlMpeCLUT::Validate(icTagSignature sig, icReport& report, const CPxlProfile*) const {
  ValidateHead(sig, report);
  if (!m_clut) {
    icAddTagFinding(report, icSeverity::kError, sig, Where() + "no table");
    return;
  }
  if (m_clut->GetInputChannels() != m_nInputChannels || m_clut->GetOutputChannels() != m_nOutputChannels) {
    icAddTagFinding(report, icSeverity::kError, sig, Where() + "the table does not have the element's channel counts");
  }
  icCheckClutGrid(*m_clut, sig, Where(), report);
}
