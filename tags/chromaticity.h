// chromaticityType: the x, y chromaticities of a device's colorants (phosphors or primaries),
// with a code for a known colorant set.
#pragma once

#include <vector>

#include "tags/array_tag.h"

class CPxlTagChromaticity : public CPxlArrayTagOf<CPxlTagChromaticity, icUInt16Number> {
 public:
  static constexpr icTagTypeSignature kType = icSigChromaticityType;
  static constexpr unsigned kHeaderSize = 12;  // type, reserved, channel count, colorant type
  static constexpr unsigned kChannelSize = 8;  // x and y, u16Fixed16 each
  static constexpr unsigned kMinSize = kHeaderSize + kChannelSize;
  static constexpr unsigned kMaxChannels = 0xFFFF;  // what the 16-bit count can declare
  static constexpr icUInt16Number kMinNewChannels = 3;

  // One colorant; the raw u16Fixed16 numbers (decode with icFtoD).
  struct Channel {
    icUInt32Number x;
    icUInt32Number y;
  };

  // `channels` zero channels; a request for fewer than 3 gives 3.
  explicit CPxlTagChromaticity(icUInt16Number channels = kMinNewChannels);
  // Holds every whole channel in `size` (at most kMaxChannels), which must be at least as
  // many as the body declares; the declared count is not kept.
  bool Read(unsigned int size, CPxlIO* stream) override;
  // Declares the channels held. A tag without channels is not written: it could not be read.
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  icUInt16Number m_nColorantType = 0;  // the code as read

 private:
  friend CPxlArrayTagOf;
  std::vector<Channel> m_Channels;  // never more than kMaxChannels
  static constexpr auto kEntries = &CPxlTagChromaticity::m_Channels;
};
