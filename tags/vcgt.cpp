#include "tags/vcgt.h"

#include <cstring>
#include <new>

#include "core/convert.h"

CPxlTagVcgt::CPxlTagVcgt() {
  try {
    m_Table.resize(size_t{m_nChannels} * m_nEntries * m_nEntrySize);
  } catch (const std::bad_alloc&) {
    m_nGammaType = kFormulaForm;
    return;
  }
  for (unsigned c = 0; c < m_nChannels; ++c) {
    for (unsigned i = 0; i < m_nEntries; ++i) {
      auto value = static_cast<icUInt16Number>(static_cast<double>(i) / (m_nEntries - 1) * 65535.0);
      std::memcpy(&m_Table[(size_t{c} * m_nEntries + i) * m_nEntrySize], &value, sizeof(value));
    }
  }
}

bool CPxlTagVcgt::Read(unsigned int size, CPxlIO* stream) {
  (void)size;
  (void)stream;
  return false;
}

bool CPxlTagVcgt::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number head[3] = {GetType(), 0, m_nGammaType};
  if (stream->Write32(head, 3) != 3) return false;
  if (m_nGammaType == kFormulaForm) {
    icS15Fixed16Number values[9];
    for (int i = 0; i < 9; ++i) values[i] = icDtoF(m_Formula[i]);
    return stream->Write32(values, 9) == 9;
  }
  if (m_nGammaType != kTableForm) return false;
  icUInt16Number shape[3] = {m_nChannels, m_nEntries, m_nEntrySize};
  if (stream->Write16(shape, 3) != 3) return false;
  int count = static_cast<int>(size_t{m_nChannels} * m_nEntries);
  switch (m_nEntrySize) {
    case 2: return stream->Write16(m_Table.data(), count) == count;
    case 4: return stream->Write32(m_Table.data(), count) == count;
    case 8: return stream->Write64(m_Table.data(), count) == count;
    default: return false;
  }
}
