/*
 * Reads, writes, describes and checks the ACS elements declared with it, whose body is the element
 * head, a 4-byte connection-space signature, then opaque data bytes.
 */
#include "mpe/acs.h"

#include "core/alloc.h"
#include "core/body_reader.h"
#include "core/tag.h"
#include "core/validate.h"

bool CPxlMpeAcs::AllocData(icUInt32Number length) { return icTryAssign(m_data, length); }

bool CPxlMpeAcs::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icElemTypeSignature type;
  if (size < kAcsHeadSize || !ReadHead(stream, type) || !body.Read32(&m_signature, 1)) return false;
  // The data takes every byte the size leaves after head and signature, so the size is checked
  // against kAcsHeadSize first to keep this subtraction from wrapping.
  return body.ReadArray(m_data, size - kAcsHeadSize);
}

bool CPxlMpeAcs::Write(CPxlIO* stream) {
  const int n = static_cast<int>(m_data.size());
  return WriteHead(stream, GetType()) && stream->Write32(&m_signature, 1) == 1 &&
         (n == 0 || stream->Write8(m_data.data(), n) == n);
}

void CPxlMpeAcs::Describe(std::string& text) const {
  text += "connection space " + icSigText(m_signature) + ", " + std::to_string(m_data.size()) + " bytes of data\n";
}

void CPxlMpeAcs::Validate(icTagSignature sig, icReport& report, const CPxlProfile*) const {
  ValidateHead(sig, report);
  if (m_nInputChannels != m_nOutputChannels) {
    icAddTagFinding(report, icSeverity::kError, sig, Where() + "input and output channel counts differ");
  }
}
