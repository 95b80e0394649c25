#include "core/tag.h"

CPxlTag* CPxlTag::Create(icTagTypeSignature type) {
  return CPxlTagCreator::GetInstance()->DoCreateTag(type);
}

// ---- CPxlTagUnknown -----------------------------------------------------------------------

bool CPxlTagUnknown::Read(unsigned int size, CPxlIO* stream) {
  m_data.clear();
  m_data.shrink_to_fit();
  if (size < 4 || stream == nullptr) return false;
  if (stream->Read32(&m_nType, 1) != 1) return false;
  uint64_t rest = size - 4u;
  if (rest == 0) return true;
  if (!stream->Holds(rest)) return false;
  m_data.resize(static_cast<size_t>(rest));
  return stream->Read8(m_data.data(), static_cast<int>(rest)) == static_cast<int>(rest);
}

bool CPxlTagUnknown::Write(CPxlIO* stream) {
  icTagTypeSignature type = m_nType;
  if (stream->Write32(&type, 1) != 1) return false;
  if (m_data.empty()) return true;
  return stream->Write8(m_data.data(), static_cast<int>(m_data.size())) == static_cast<int>(m_data.size());
}
