#include "tags/signature.h"

bool CPxlTagSignature::Read(unsigned int size, CPxlIO* stream) {
  if (stream == nullptr) {
    m_nSig = icSigUnknownType;
    return false;
  }
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  return size >= kSize && body.ReadHead(type, m_nReserved) && body.Read32(&m_nSig, 1);
}

bool CPxlTagSignature::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  return icWriteTagHead(stream, GetType(), m_nReserved) && stream->Write32(&m_nSig, 1) == 1;
}
