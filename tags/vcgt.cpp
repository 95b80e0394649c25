/*
 * Builds and writes the 'vcgt' video card gamma tag, either as per-channel ramp tables or as a
 * gamma, minimum and maximum formula per colour, and produces text accounts of it. The constructor
 * fills a linear table, which Write emits big-endian after a type word, and which Describe reads
 * back in host order. icDescribeVcgtData describes a raw big-endian 'vcgt' body without building a
 * tag, sharing the table and formula formatters with Describe.
 */
#include "tags/vcgt.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/validate.h"
#include "tags/tag_report.h"

// The linear ramp maps entry i to i / 255 * 65535, so entry 128 holds 32896. Values are copied in
// host order with memcpy, 2 bytes each.
CPxlTagVcgt::CPxlTagVcgt() {
  try {
    m_Table.resize(size_t{m_nChannels} * m_nEntries * m_nEntrySize);
  } catch (const std::bad_alloc&) {
    // If allocation fails, the tag falls back to the formula form, whose defaults describe the
    // same identity response.
    m_nGammaType = kFormulaForm;
    return;
  }
  for (unsigned c = 0; c < m_nChannels; ++c) {
    for (unsigned i = 0; i < m_nEntries; ++i) {
      auto value = static_cast<icUInt16Number>(static_cast<double>(i) / (m_nEntries - 1) * 65535.0);
      std::memcpy(&m_Table[(size_t{c} * m_nEntries + i) * m_nEntrySize], &value, sizeof(value));
    }
  }
}

bool CPxlTagVcgt::Read(unsigned int size, CPxlIO* stream) {
  (void)size;
  (void)stream;
  return false;
}

bool CPxlTagVcgt::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  // The head is the type signature, a zero reserved word and the gamma type, so a table shape
  // starts at byte 12 and its entries at byte 18.
  icUInt32Number head[3] = {GetType(), 0, m_nGammaType};
  if (stream->Write32(head, 3) != 3) return false;
  if (m_nGammaType == kFormulaForm) {
    icS15Fixed16Number values[9];
    for (int i = 0; i < 9; ++i) values[i] = icDtoF(m_Formula[i]);
    return stream->Write32(values, 9) == 9;
  }
  // Gamma types other than 0 and 1 are not written.
  if (m_nGammaType != kTableForm) return false;
  icUInt16Number shape[3] = {m_nChannels, m_nEntries, m_nEntrySize};
  if (stream->Write16(shape, 3) != 3) return false;
  // This is the entry count, not the byte count: each Write call takes units of m_nEntrySize
  // bytes.
  int count = static_cast<int>(size_t{m_nChannels} * m_nEntries);
  switch (m_nEntrySize) {
    case 2: return stream->Write16(m_Table.data(), count) == count;
    case 4: return stream->Write32(m_Table.data(), count) == count;
    case 8: return stream->Write64(m_Table.data(), count) == count;
    default: return false;
  }
}

namespace {

const char* const kChannelNames[] = {"red", "green", "blue"};

// Colour names are used only for exactly three channels; any other layout is labelled by index,
// e.g. "channel 3".
std::string ChannelName(unsigned c, unsigned channels) {
  return c < 3 && channels == 3 ? kChannelNames[c] : "channel " + std::to_string(c);
}

// The largest value of an entry of `size` bytes, the value that stands for 1.
double EntryScale(unsigned size) { return size >= 8 ? 18446744073709551615.0 : std::ldexp(1.0, 8 * size) - 1; }

// One line per channel; `value(c, i)` is entry i of channel c in [0, 1].
template <class Value>
void DescribeTable(std::string& text, unsigned channels, size_t entries, unsigned entrySize, Value value) {
  text += "table of " + std::to_string(channels) + " channels, " + std::to_string(entrySize) + "-byte entries\n";
  std::vector<float> values(entries);
  for (unsigned c = 0; c < channels; ++c) {
    for (size_t i = 0; i < entries; ++i) values[i] = static_cast<float>(value(c, i));
    text += ChannelName(c, channels) + ": " + icCurveSummary(values.data(), values.size()) + "\n";
  }
}

// Reads the array as red, green and blue triples of gamma, minimum and maximum, at indices 3c,
// 3c+1 and 3c+2.
void DescribeFormula(std::string& text, const double (&formula)[9]) {
  text += "formula\n";
  for (int c = 0; c < 3; ++c) {
    text += std::string(kChannelNames[c]) + ": gamma " + icNumberText(formula[3 * c]) + ", minimum " +
            icNumberText(formula[3 * c + 1]) + ", maximum " + icNumberText(formula[3 * c + 2]) + "\n";
  }
}

// The first byte is the most significant, so bytes 00 01 00 02 read as 65538.
uint64_t BigEndian(const icUInt8Number* p, unsigned size) {
  uint64_t v = 0;
  for (unsigned i = 0; i < size; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

void CPxlTagVcgt::Describe(std::string& text) const {
  if (m_nGammaType == kFormulaForm) {
    double formula[9];
    for (int i = 0; i < 9; ++i) formula[i] = m_Formula[i];
    DescribeFormula(text, formula);
    return;
  }
  const unsigned size = m_nEntrySize;
  // The size guard keeps the lambda below from indexing past m_Table, for example when allocation
  // failed.
  if (size == 0 || size > 8 || m_Table.size() < size_t{m_nChannels} * m_nEntries * size) {
    text += "table of " + std::to_string(m_nChannels) + " channels without its entries\n";
    return;
  }
  const double scale = EntryScale(size);
  DescribeTable(text, m_nChannels, m_nEntries, size, [&](unsigned c, size_t i) {
    // Entries are held in host order, as wide as their size.
    const icUInt8Number* at = &m_Table[(c * size_t{m_nEntries} + i) * size];
    uint64_t v = 0;
    if (size == 1) v = *at;
    if (size == 2)
      v = [&] {
        icUInt16Number n;
        std::memcpy(&n, at, 2);
        return n;
      }();
    if (size == 4)
      v = [&] {
        icUInt32Number n;
        std::memcpy(&n, at, 4);
        return n;
      }();
    if (size == 8) std::memcpy(&v, at, 8);
    return static_cast<double>(v) / scale;
  });
}

// The body starts with a 4-byte gamma type; a formula needs nine more 4-byte numbers, and a table
// needs three 2-byte shape words before its entries.
void icDescribeVcgtData(const icUInt8Number* data, size_t size, std::string& text) {
  if (size < 4) {
    text += "no gamma type\n";
    return;
  }
  const uint64_t type = BigEndian(data, 4);
  if (type == CPxlTagVcgt::kFormulaForm && size >= 4 + 36) {
    double formula[9];
    for (int i = 0; i < 9; ++i) {
      // s15Fixed16 numbers, shown to the five decimals they hold.
      const double raw = static_cast<int32_t>(static_cast<uint32_t>(BigEndian(data + 4 + 4 * i, 4)));
      // Bits 0x00023333 give 143155 / 65536 = 2.184371…, shown as 2.18437; 0xFFFF0000 is signed,
      // so it gives -1.
      formula[i] = std::round(raw / 65536.0 * 1e5) / 1e5;
    }
    DescribeFormula(text, formula);
    return;
  }
  if (type == CPxlTagVcgt::kTableForm && size >= 4 + 6) {
    const unsigned channels = static_cast<unsigned>(BigEndian(data + 4, 2));
    const size_t entries = static_cast<size_t>(BigEndian(data + 6, 2));
    const unsigned entrySize = static_cast<unsigned>(BigEndian(data + 8, 2));
    // At most 65535 x 65535 x 8 bytes: no overflow in 64 bits.
    const uint64_t need = uint64_t{channels} * entries * entrySize;
    // Subtracting 10 is safe because size is at least 10 here. Three channels of 256 two-byte
    // entries need 1536 bytes, so size must be at least 1546; bodies that are too short fall
    // through to the line below.
    if (entrySize >= 1 && entrySize <= 8 && need <= size - 10) {
      const double scale = EntryScale(entrySize);
      const icUInt8Number* table = data + 10;
      DescribeTable(text, channels, entries, entrySize, [&](unsigned c, size_t i) {
        return static_cast<double>(BigEndian(table + (c * entries + i) * entrySize, entrySize)) / scale;
      });
      return;
    }
  }
  // Unknown gamma types also end here.
  text += "gamma type " + std::to_string(type) + " of " + std::to_string(size) + " bytes that do not decode\n";
}

void CPxlTagVcgt::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
}
