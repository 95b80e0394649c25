#include "core/tag.h"

#include <memory>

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

// ---- CPxlTagCreator -----------------------------------------------------------------------

CPxlTagCreator* CPxlTagCreator::GetInstance() {
  static std::unique_ptr<CPxlTagCreator> theTagCreator;
  if (!theTagCreator) {
    theTagCreator.reset(new CPxlTagCreator);
    theTagCreator->DoPushFactory(new CPxlSpecTagFactory);
  }
  return theTagCreator.get();
}

CPxlTagCreator::~CPxlTagCreator() {
  while (IPxlTagFactory* factory = DoPopFactory()) delete factory;
}

CPxlTag* CPxlTagCreator::DoCreateTag(icTagTypeSignature type) {
  for (IPxlTagFactory* factory : factories_) {
    if (CPxlTag* tag = factory->CreateTag(type)) return tag;
  }
  return nullptr;
}

const char* CPxlTagCreator::DoGetTagSigName(icTagSignature sig) {
  for (IPxlTagFactory* factory : factories_) {
    if (const char* name = factory->GetTagSigName(sig)) return name;
  }
  return nullptr;
}

const char* CPxlTagCreator::DoGetTagTypeSigName(icTagTypeSignature type) {
  for (IPxlTagFactory* factory : factories_) {
    if (const char* name = factory->GetTagTypeSigName(type)) return name;
  }
  return nullptr;
}

void CPxlTagCreator::DoPushFactory(IPxlTagFactory* factory) { factories_.push_front(factory); }

IPxlTagFactory* CPxlTagCreator::DoPopFactory(bool) {
  if (factories_.empty()) return nullptr;
  IPxlTagFactory* front = factories_.front();
  factories_.pop_front();
  return front;
}
