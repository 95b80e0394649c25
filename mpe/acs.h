// The ACS elements: 'bACS' opens and 'eACS' closes a span of processing in an alternate
// connection space. Each carries that space's signature and opaque data; values pass through
// them unchanged.
#pragma once

#include <vector>

#include "core/class_of.h"
#include "mpe/element.h"

class CPxlMpeAcs : public CPxlMultiProcessElement {
 public:
  // The head, then the ACS signature; the data bytes follow.
  static constexpr unsigned kAcsHeadSize = kHeadSize + 4;

  void Describe(std::string& text) const override;
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;
  bool IsAcs() const override { return true; }
  virtual icAcsSignature GetAcsSig() const { return m_signature; }

  // Replaces the data by `length` bytes (0 bytes: none); false when they cannot be
  // allocated.
  bool AllocData(icUInt32Number length);
  icUInt8Number* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
  icUInt32Number GetDataSize() const { return static_cast<icUInt32Number>(m_data.size()); }

  icAcsSignature m_signature = 0;

 private:
  std::vector<icUInt8Number> m_data;
};

class CPxlMpeBAcs : public CPxlClassOf<CPxlMpeBAcs, CPxlMpeAcs> {
 public:
  static constexpr icElemTypeSignature kType = icSigBAcsElemType;
  icAcsSignature GetBAcsSig() const override { return m_signature; }
};

class CPxlMpeEAcs : public CPxlClassOf<CPxlMpeEAcs, CPxlMpeAcs> {
 public:
  static constexpr icElemTypeSignature kType = icSigEAcsElemType;
  icAcsSignature GetEAcsSig() const override { return m_signature; }
};
