/*
 * Reads and writes the 12-byte head that every element starts with (type, reserved word, input and
 * output counts), creates elements through the process-wide factory list, and holds elements of
 * unknown type verbatim, so Write gives back the same bytes after the head.
 */
#include "mpe/element.h"

#include "core/body_reader.h"
#include "core/tag.h"
#include "core/validate.h"


// Factories are asked newest first; the first one that returns an element decides.
CPxlMultiProcessElement* CPxlMultiProcessElement::Create(icElemTypeSignature sig) {
  return CPxlMpeCreator::GetInstance()->DoCreateElement(sig);
}

bool CPxlMultiProcessElement::ReadHead(CPxlIO* stream, icElemTypeSignature& type) {
  icUInt16Number channels[2];
  if (stream == nullptr || stream->Read32(&type, 1) != 1 || stream->Read32(&m_nReserved, 1) != 1 ||
      stream->Read16(channels, 2) != 2) {
    return false;
  }
  // Both counts are stored only after all 12 bytes were read, so a short read leaves them as they
  // were, though the reserved word may already be overwritten.
  m_nInputChannels = channels[0];
  m_nOutputChannels = channels[1];
  return true;
}

bool CPxlMultiProcessElement::WriteHead(CPxlIO* stream, icElemTypeSignature type) {
  icUInt16Number channels[2] = {m_nInputChannels, m_nOutputChannels};
  return stream != nullptr && stream->Write32(&type, 1) == 1 && stream->Write32(&m_nReserved, 1) == 1 &&
         stream->Write16(channels, 2) == 2;
}

// ---- CPxlMpeUnknown -------------------------------------------------------------------------

bool CPxlMpeUnknown::Read(unsigned int size, CPxlIO* stream) {
  m_data.clear();
  // The reader is bounded by `size` alone, not by the read room, so the data never runs into the
  // next element: for size 20 it takes 8 bytes.
  CPxlBodyReader body(stream, size);
  if (size < kHeadSize || !ReadHead(stream, m_sig)) return false;
  return body.ReadArray(m_data, size - kHeadSize);
}

bool CPxlMpeUnknown::Write(CPxlIO* stream) {
  const int n = static_cast<int>(m_data.size());
  return WriteHead(stream, m_sig) && (n == 0 || stream->Write8(m_data.data(), n) == n);
}

void CPxlMpeUnknown::Describe(std::string& text) const {
  text += std::to_string(m_data.size()) + " bytes of data of a type not known here\n";
}

void CPxlMpeUnknown::Validate(icTagSignature sig, icReport& report, const CPxlProfile*) const {
  ValidateHead(sig, report);
  icAddTagFinding(report, icSeverity::kNote, sig, Where() + "type not known here: the transform cannot be evaluated");
}

std::string CPxlMultiProcessElement::Where() const { return "element " + icSigText(GetType()) + ": "; }

void CPxlMultiProcessElement::ValidateHead(icTagSignature sig, icReport& report) const {
  icCheckReserved(sig, m_nReserved, "reserved bytes", report, Where());
}
