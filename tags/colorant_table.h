// colorantTableType: the name and PCS values of each colorant.
#pragma once

#include <vector>

#include "tags/array_tag.h"

// One colorant: its name, bytes as read (normally 0-terminated ASCII), and its three PCS
// values.
struct icColorantTableEntry {
  icUInt8Number name[32];
  icUInt16Number data[3];
};

class CPxlTagColorantTable : public CPxlArrayTagOf<CPxlTagColorantTable, icUInt16Number, false> {
 public:
  static constexpr icTagTypeSignature kType = icSigColorantTableType;
  static constexpr unsigned kHeaderSize = 12;  // type signature, reserved word, count
  static constexpr unsigned kNameSize = 32;
  static constexpr unsigned kEntrySize = kNameSize + 3 * 2;  // name, three u16
  // The count is held in 16 bits; a tag that announces more colorants is refused.
  static constexpr icUInt32Number kMaxCount = 0xFFFF;

  // `count` zero entries.
  explicit CPxlTagColorantTable(icUInt16Number count = 1) : m_pData(count, icColorantTableEntry{}) {}
  // Bytes of the body after the announced entries are not read.
  bool Read(unsigned int size, CPxlIO* stream) override;
  bool Write(CPxlIO* stream) override;
  void Describe(std::string& text) const override;
  void Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const override;

 private:
  friend CPxlArrayTagOf;
  std::vector<icColorantTableEntry> m_pData;  // never more than kMaxCount entries
  static constexpr auto kEntries = &CPxlTagColorantTable::m_pData;
};
