// responseCurveSet16Type ('rcs2'): measured device responses, one curve structure per
// measurement unit, each with one list of responses per channel.
#pragma once

#include <list>
#include <vector>

#include "core/class_of.h"
#include "core/tag.h"

using icMeasurementUnitSig = icSignature;

// One measured response: the device code, a reserved word and the measurement value.
struct icResponse16Number {
  icUInt16Number deviceCode;
  icUInt16Number reserved;
  icS15Fixed16Number measurementValue;
};

// The responses of all channels for one measurement unit.
class CPxlResponseCurveStruct {
 public:
  // Layout: the unit signature, one response count per channel, one XYZ per channel, then
  // each channel's responses in turn.
  static constexpr unsigned kUnitSize = 4;
  static constexpr unsigned kCountSize = 4;
  static constexpr unsigned kXYZSize = 12;
  static constexpr unsigned kResponseSize = 8;
  static constexpr unsigned kChannelSize = kCountSize + kXYZSize;  // without responses

  // `channels` XYZ values of zero and as many empty response lists.
  explicit CPxlResponseCurveStruct(icUInt16Number channels = 0);

  icUInt16Number GetChannels() const { return m_nChannels; }
  // True when there are channels and both lists have one entry per channel.
  bool IsComplete() const {
    return m_nChannels != 0 && m_MaxColorantXYZ.size() == m_nChannels && m_Response.size() == m_nChannels;
  }

  // Reads a structure of GetChannels() channels at the reader's position; false for a
  // structure of no channels and when it does not fit in the body.
  bool Read(CPxlBodyReader& body);
  // False, writing nothing, unless the structure is complete.
  bool Write(CPxlIO* stream) const;

  icMeasurementUnitSig m_nMeasurementUnitSig = 0;
  // The XYZ of the patch with the maximum colorant value, per channel.
  std::vector<icXYZNumber> m_MaxColorantXYZ;
  // The responses, per channel.
  std::vector<std::vector<icResponse16Number>> m_Response;

 private:
  icUInt16Number m_nChannels;
};

class CPxlTagResponseCurveSet16 : public CPxlClassOf<CPxlTagResponseCurveSet16, CPxlTag> {
 public:
  static constexpr icTagTypeSignature kType = icSigResponseCurveSet16Type;
  // Layout: type signature, reserved word, channel count (16 bits), structure count (16
  // bits), the offset of each structure from the start of the tag, then the structures one
  // after another.
  static constexpr unsigned kHeadSize = 12;
  static constexpr unsigned kOffsetSize = 4;

  using Curves = std::list<CPxlResponseCurveStruct>;

  CPxlTagResponseCurveSet16() = default;

  // The structures are read one after another from the end of the offset table; the
  // offsets themselves are not used.
  bool Read(unsigned int size, CPxlIO* stream) override;
  // Fails, writing nothing, unless every structure is complete with m_nChannels channels.
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  icUInt16Number m_nChannels = 0;
  Curves m_Curves;
};
