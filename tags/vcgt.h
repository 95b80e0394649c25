// The video card gamma tag ('vcgt'), as this library writes it: the ramps a display driver
// loads into the video card. It is write-only; 'vcgt' tags read from files are kept as
// unknown tags and written back unchanged.
#pragma once

#include <string>
#include <vector>

#include "core/class_of.h"
#include "core/tag.h"

class CPxlTagVcgt : public CPxlClassOf<CPxlTagVcgt, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigVcgtType;
  static constexpr icUInt32Number kTableForm = 0;
  static constexpr icUInt32Number kFormulaForm = 1;
  static constexpr unsigned kTableHeaderSize = 18;  // up to the first table entry
  static constexpr unsigned kFormulaSize = 48;
  static constexpr icUInt16Number kLinearChannels = 3;
  static constexpr icUInt16Number kLinearEntries = 256;
  static constexpr icUInt16Number kLinearEntrySize = 2;

  // Three linear channels of 256 16-bit entries; the formula form with gamma 1, minimum 0
  // and maximum 1 per channel when the table cannot be allocated.
  CPxlTagVcgt();

  // Never reads: the factory does not create this class.
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  icUInt32Number GetGammaType() const { return m_nGammaType; }

 private:
  icUInt32Number m_nGammaType = kTableForm;
  // Red gamma, minimum, maximum, then green, then blue.
  float m_Formula[9] = {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
  icUInt16Number m_nChannels = kLinearChannels;
  icUInt16Number m_nEntries = kLinearEntries;
  icUInt16Number m_nEntrySize = kLinearEntrySize;
  // channels x entries entries of m_nEntrySize bytes each, host order, channel-major.
  std::vector<icUInt8Number> m_Table;
};

// Appends the account of a 'vcgt' body held verbatim: `data` is everything after the reserved
// word (big-endian), `size` its length. Tables and formulas that do not fit are named as such.
void icDescribeVcgtData(const icUInt8Number* data, size_t size, std::string& text);
