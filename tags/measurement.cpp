#include "tags/measurement.h"

bool CPxlTagMeasurement::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number values[kValueCount];
  if (size < kSize || !body.ReadHead(type, m_nReserved) || !body.Read32(values, kValueCount)) return false;
  m_nStdObserver = values[0];
  m_Backing = icXYZNumber{static_cast<icS15Fixed16Number>(values[1]), static_cast<icS15Fixed16Number>(values[2]),
                          static_cast<icS15Fixed16Number>(values[3])};
  m_nGeometry = values[4];
  m_nFlare = values[5];
  m_nIlluminant = values[6];
  return true;
}

bool CPxlTagMeasurement::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number values[kValueCount] = {m_nStdObserver,
                                        static_cast<icUInt32Number>(m_Backing.X),
                                        static_cast<icUInt32Number>(m_Backing.Y),
                                        static_cast<icUInt32Number>(m_Backing.Z),
                                        m_nGeometry,
                                        m_nFlare,
                                        m_nIlluminant};
  return icWriteTagHead(stream, GetType(), m_nReserved) && stream->Write32(values, kValueCount) == int{kValueCount};
}
