#include "mpe/acs.h"

#include <algorithm>
#include <cstdio>

#include "core/alloc.h"
#include "core/body_reader.h"

bool CPxlMpeAcs::AllocData(icUInt32Number length) { return icTryAssign(m_data, length); }

bool CPxlMpeAcs::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icElemTypeSignature type;
  if (size < kAcsHeadSize || !ReadHead(stream, type) || !body.Read32(&m_signature, 1)) return false;
  return body.ReadArray(m_data, size - kAcsHeadSize);
}

bool CPxlMpeAcs::Write(CPxlIO* stream) {
  const int n = static_cast<int>(m_data.size());
  return WriteHead(stream, GetType()) && stream->Write32(&m_signature, 1) == 1 &&
         (n == 0 || stream->Write8(m_data.data(), n) == n);
}

bool CPxlMpeAcs::Begin(icElemInterp, CPxlTagMultiProcessElement*) { return m_nInputChannels == m_nOutputChannels; }

void CPxlMpeAcs::Apply(icFloatNumber* out, const icFloatNumber* in) const {
  std::copy(in, in + m_nOutputChannels, out);
}

void CPxlMpeAcs::Describe(std::string& text) const {
  char line[96];
  const icAcsSignature s = m_signature;
  auto c = [&](int shift) {
    const char ch = static_cast<char>((s >> shift) & 0xFF);
    return ch >= 0x20 && ch < 0x7F ? ch : '?';
  };
  std::snprintf(line, sizeof(line), "%s element, connection space '%c%c%c%c', %zu bytes of data\n",
                GetType() == icSigBAcsElemType ? "bACS" : "eACS", c(24), c(16), c(8), c(0), m_data.size());
  text += line;
}
