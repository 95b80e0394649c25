// chromaticityType: the x, y chromaticities of a device's colorants (phosphors or primaries),
// with a code for a known colorant set.
#pragma once

#include <vector>

#include "core/tag.h"

class CPxlTagChromaticity : public CPxlTag {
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
  CPxlTagChromaticity(const CPxlTagChromaticity&) = default;
  CPxlTagChromaticity& operator=(const CPxlTagChromaticity&) = default;

  CPxlTag* NewCopy() const override { return new CPxlTagChromaticity(*this); }
  ~CPxlTagChromaticity() override = default;
  icTagTypeSignature GetType() const override { return kType; }
  bool IsArrayType() const override { return m_Channels.size() > 1; }
  const char* GetClassName() const override { return "CPxlTagChromaticity"; }
  // Holds every whole channel in `size` (at most kMaxChannels), which must be at least as
  // many as the body declares; the declared count is not kept.
  bool Read(unsigned int size, CPxlIO* stream) override;
  // Declares the channels held. A tag without channels is not written: it could not be read.
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

  // Resizes to `count` channels, keeping the first ones; new channels are zero.
  void SetSize(icUInt16Number count, bool zeroNew = true);
  icUInt16Number GetSize() const { return static_cast<icUInt16Number>(m_Channels.size()); }
  Channel& operator[](icUInt16Number index) { return m_Channels[index]; }
  const Channel& operator[](icUInt16Number index) const { return m_Channels[index]; }

  icUInt16Number m_nColorantType = 0;  // the code as read

 private:
  std::vector<Channel> m_Channels;  // never more than kMaxChannels
};
