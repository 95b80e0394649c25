/*
 * Reads, writes, describes and checks a colorantTableType tag: a 12-byte header ending in a 32-bit
 * count, then 38 bytes per colorant, which are 32 name bytes and three 16-bit PCS values. Validate
 * compares the entry count with the channels of the colour space the tag signature selects.
 */
#include "tags/colorant_table.h"

#include <cstring>

#include "core/profile.h"
#include "core/validate.h"
#include "tags/tag_report.h"

bool CPxlTagColorantTable::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number count;
  // An empty table is just the header, as writers make it; entries must all be present.
  if (size < kHeaderSize || !body.ReadHead(type, m_nReserved) || !body.Read32(&count, 1)) return false;
  // The check that every entry's bytes remain comes before assign allocates. For example, a count
  // of 2 needs 76 bytes after the header.
  if (count > kMaxCount || !body.HasValues(count, kEntrySize)) return false;
  // Replaces any entries held before with zeroed ones, which the loop then fills in order.
  m_pData.assign(count, icColorantTableEntry{});
  for (icColorantTableEntry& entry : m_pData) {
    if (!body.Read8(entry.name, kNameSize) || !body.Read16(entry.data, 3)) return false;
  }
  return true;
}

bool CPxlTagColorantTable::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  icUInt32Number count = static_cast<icUInt32Number>(m_pData.size());
  if (!icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write32(&count, 1) != 1) return false;
  for (icColorantTableEntry& entry : m_pData) {
    if (stream->Write8(entry.name, kNameSize) != static_cast<int>(kNameSize) || stream->Write16(entry.data, 3) != 3) {
      return false;
    }
  }
  return true;
}

void CPxlTagColorantTable::Describe(std::string& text) const {
  text += std::to_string(m_pData.size()) + " colorants\n";
  for (size_t i = 0; i < m_pData.size() && i < 32; ++i) {
    const icColorantTableEntry& e = m_pData[i];
    const char* name = reinterpret_cast<const char*>(e.name);
    // strnlen stops at 32, so a name that has no terminating 0 is printed as its 32 bytes.
    text += std::to_string(i) + ": " + icQuotedText(std::string(name, strnlen(name, kNameSize))) + ", PCS " +
            std::to_string(e.data[0]) + " " + std::to_string(e.data[1]) + " " + std::to_string(e.data[2]) + "\n";
  }
  // Only the first 32 entries are listed.
  if (m_pData.size() > 32) text += "...\n";
}

void CPxlTagColorantTable::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  if (profile == nullptr) return;
  // 'clot' names the colorants of a device link's output, which the PCS field holds.
  const icColorSpaceSignature space =
      sig == icSigColorantTableOutTag ? profile->m_Header.pcs : profile->m_Header.colorSpace;
  const int channels = icColorSpaceChannels(space);
  // A channel count of 0 from icColorSpaceChannels skips the comparison.
  if (channels != 0 && m_pData.size() != static_cast<size_t>(channels)) {
    icAddTagFinding(report, icSeverity::kWarning, sig,
                    std::to_string(m_pData.size()) + " colorants do not fit the colour space " + icSigText(space));
  }
}
