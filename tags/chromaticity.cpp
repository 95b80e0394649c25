/*
 * Reads, writes, describes and checks a chromaticityType tag: a 12-byte header of type, reserved
 * word, declared channel count and colorant code, then one x, y pair of 32-bit numbers per
 * channel. Read collects the channels in a fresh vector and swaps it in only once every channel
 * has arrived, so the held channels and colorant code stay unchanged when reading fails. Write
 * takes the declared count from the channels held, while Describe and Validate only inspect them.
 */
#include "tags/chromaticity.h"

#include <algorithm>

#include "core/profile.h"
#include "core/validate.h"
#include "tags/tag_report.h"

static_assert(sizeof(CPxlTagChromaticity::Channel) == CPxlTagChromaticity::kChannelSize,
              "channels are read and written as runs of 32-bit numbers");

CPxlTagChromaticity::CPxlTagChromaticity(icUInt16Number channels)
    : m_Channels(std::max(channels, kMinNewChannels), Channel{0, 0}) {}

bool CPxlTagChromaticity::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt16Number layout[2];  // declared channel count, colorant type
  if (size < kMinSize || !body.ReadHead(type, m_nReserved) || !body.Read16(layout, 2)) return false;
  // A partial channel at the end is not read, nor are channels the count could not declare.
  const uint64_t count = std::min<uint64_t>(body.Left() / kChannelSize, kMaxChannels);
  // The body may hold more channels than it declares, and all of them are kept. Declaring 2 with
  // room for 3 keeps 3, while declaring 4 with room for 3 is refused.
  if (count < layout[0] || !body.HasValues(count, kChannelSize)) return false;
  std::vector<Channel> channels(static_cast<size_t>(count));
  // Each channel is read as two consecutive 32-bit values, which the static_assert on Channel's
  // size makes valid.
  if (!body.Read32(channels.data(), 2 * count)) return false;
  m_nColorantType = layout[1];
  m_Channels.swap(channels);
  return true;
}

bool CPxlTagChromaticity::Write(CPxlIO* stream) {
  if (stream == nullptr || m_Channels.empty()) return false;
  // The narrowing in GetSize cannot lose channels, since a read never holds more than
  // kMaxChannels.
  icUInt16Number layout[2] = {GetSize(), m_nColorantType};
  const int values = static_cast<int>(2 * m_Channels.size());
  return icWriteTagHead(stream, GetType(), m_nReserved) && stream->Write16(layout, 2) == 2 &&
         stream->Write32(m_Channels.data(), values) == values;
}

namespace {
const char* const kColorantSets[] = {"unknown", "ITU-R BT.709", "SMPTE RP145", "EBU Tech. 3213-E", "P22"};
}

void CPxlTagChromaticity::Describe(std::string& text) const {
  text += "colorant set: ";
  // Codes 0 to 4 index the names; any other code, such as 7, is printed as "code 7".
  text += m_nColorantType < 5 ? std::string(kColorantSets[m_nColorantType]) : "code " + std::to_string(m_nColorantType);
  text += ", " + std::to_string(m_Channels.size()) + " channels\n";
  // Lists at most the first 16 channels.
  for (size_t i = 0; i < m_Channels.size() && i < 16; ++i) {
    text += std::to_string(i) + ": x " + icFixedText(m_Channels[i].x) + ", y " + icFixedText(m_Channels[i].y) + "\n";
  }
}

void CPxlTagChromaticity::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  if (m_nColorantType > 4) {
    icAddTagFinding(report, icSeverity::kWarning, sig,
                    "colorant set code " + std::to_string(m_nColorantType) + " is outside the defined codes");
  } else if (m_nColorantType != 0 && m_Channels.size() != 3) {
    icAddTagFinding(report, icSeverity::kWarning, sig,
                    std::to_string(m_Channels.size()) + " channels for a colorant set of 3");
  }
  if (profile != nullptr) {
    const int channels = icColorSpaceChannels(profile->m_Header.colorSpace);
    // A channel count of 0 from icColorSpaceChannels skips the comparison.
    if (channels != 0 && m_Channels.size() != static_cast<size_t>(channels)) {
      icAddTagFinding(report, icSeverity::kWarning, sig,
                      std::to_string(m_Channels.size()) + " channels do not fit the colour space " +
                          icSigText(profile->m_Header.colorSpace));
    }
  }
}
