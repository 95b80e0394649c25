#include "tags/signature.h"

bool CPxlTagSignature::Read(unsigned int size, CPxlIO* stream) {
  if (stream == nullptr) {
    m_nSig = icSigUnknownType;
    return false;
  }
  if (size < kSize) return false;
  icUInt32Number fields[3];
  if (stream->Read32(fields, 3) != 3) return false;
  m_nReserved = fields[1];
  m_nSig = fields[2];
  return true;
}

bool CPxlTagSignature::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number fields[3] = {GetType(), m_nReserved, m_nSig};
  return stream->Write32(fields, 3) == 3;
}
