/*
 * Reads and writes the profile sequence identifier tag. It holds a head, a count, a table of
 * (offset, size) pairs and the entries the table points at, each a 16-byte profile ID followed by
 * a multiLocalizedUnicodeType description. Read follows the table and limits the total description
 * size. Write first reserves a zeroed table, then writes the entries, then goes back and fills the
 * table with the offsets and sizes it measured.
 */
#include "tags/profile_seq_id.h"

#include <climits>
#include <cstdio>

#include "core/validate.h"

// ---- CPxlProfileIdDesc ---------------------------------------------------------------------

bool CPxlProfileIdDesc::Read(unsigned int size, CPxlIO* stream) {
  CPxlBodyReader entry(stream, size);
  // The entry must be large enough for the ID, and the description gets whatever follows the ID.
  return size >= kIdSize && entry.Read8(m_profileID.ID8, kIdSize) && m_desc.Read(size - kIdSize, stream);
}

bool CPxlProfileIdDesc::Write(CPxlIO* stream) {
  return stream != nullptr && stream->Write8(m_profileID.ID8, kIdSize) == static_cast<int>(kIdSize) &&
         m_desc.Write(stream);
}

// ---- CPxlTagProfileSequenceId --------------------------------------------------------------

bool CPxlTagProfileSequenceId::Read(unsigned int size, CPxlIO* stream) {
  m_Entries.clear();
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number count = 0;
  if (size < kHeadSize || !body.ReadHead(type, m_nReserved) || !body.Read32(&count, 1)) return false;
  std::vector<icPositionNumber> table;
  if (!icReadPositionTable(body, count, table)) return false;

  // Each entry adds its ID and its description's written size, even when entries share bytes. A
  // table that names a 1000-byte description twice spends 2032 bytes.
  const uint64_t budget = kBudgetFactor * size;
  uint64_t spent = 0;
  for (const icPositionNumber& position : table) {
    CPxlProfileIdDesc entry;
    if (!body.Seek(position.offset) || !entry.Read(position.size, stream)) return false;
    spent += CPxlProfileIdDesc::kIdSize + entry.m_desc.WrittenSize();
    if (spent > budget) return false;
    m_Entries.push_back(std::move(entry));
  }
  return true;
}

bool CPxlTagProfileSequenceId::Write(CPxlIO* stream) {
  // The table is written with one call, so its values must be countable in an int.
  if (stream == nullptr || m_Entries.size() > INT_MAX / 2) return false;
  const int start = stream->Tell();
  icUInt32Number count = static_cast<icUInt32Number>(m_Entries.size());
  if (start < 0 || !icWriteTagHead(stream, GetType(), m_nReserved) || stream->Write32(&count, 1) != 1) return false;
  const int tableStart = stream->Tell();
  // Zeros hold the table's place until the entries' positions are known, and a count of 0 writes
  // no table.
  std::vector<icUInt32Number> pairs(2 * size_t{count}, 0);
  const int values = static_cast<int>(pairs.size());
  if (values > 0 && stream->Write32(pairs.data(), values) != values) return false;
  size_t i = 0;
  for (CPxlProfileIdDesc& entry : m_Entries) {
    const int at = stream->Tell();
    // Offsets are counted from the tag's start, so a position before it is refused.
    if (at < start || !entry.Write(stream)) return false;
    // With one entry, a 12-byte head and an 8-byte table put the entry at offset 20. Its size is
    // taken before Align32, so the padding is not counted.
    pairs[i++] = static_cast<icUInt32Number>(at - start);
    pairs[i++] = static_cast<icUInt32Number>(stream->Tell() - at);
    if (!stream->Align32()) return false;
  }
  const int end = stream->Tell();
  // The table is rewritten in place, and the stream is left after the last entry's padding.
  return end >= 0 && stream->Seek(tableStart, icSeekSet) == tableStart &&
         (values == 0 || stream->Write32(pairs.data(), values) == values) &&
         stream->Seek(end, icSeekSet) == end;
}

void CPxlTagProfileSequenceId::Describe(std::string& text) const {
  text += std::to_string(m_Entries.size()) + " profiles\n";
  size_t index = 0;
  for (const CPxlProfileIdDesc& entry : m_Entries) {
    std::string id;
    // The 16 ID bytes are printed as 32 lowercase hex digits.
    for (icUInt8Number b : entry.m_profileID.ID8) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x", b);
      id += hex;
    }
    text += std::to_string(index++) + ": ID " + id + "\n";
    std::string inner;
    entry.m_desc.Describe(inner);
    icAppendIndented(text, inner, 2);
  }
}

void CPxlTagProfileSequenceId::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
}
