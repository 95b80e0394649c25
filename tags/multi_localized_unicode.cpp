/*
 * Holds a list of UTF-16 texts, each tagged with a language and a country code, and converts them
 * to and from UTF-8 through iconv. Each CPxlLocalizedUnicode stores its code units in host order,
 * always followed by a 0. Read reads the whole record table first, then seeks to each text by its
 * offset, under a budget on the total text size. Write lays the body out in memory, byte-swapped
 * to big-endian, with every text stored after the table in record order, and writes it in one
 * call.
 */
#include "tags/multi_localized_unicode.h"

#include <iconv.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/alloc.h"
#include "core/validate.h"
#include "tags/tag_report.h"

// Code units are held in host order and handed to the converter as "UTF-16LE".
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "UTF-16 units are converted as little-endian");

// ---- CPxlLocalizedUnicode ------------------------------------------------------------------

void CPxlLocalizedUnicode::SetText(const icUInt16Number* units, icUInt16Number language, icUInt16Number country) {
  // Counts up to the 0 terminator; a null pointer gives count 0, which is the empty text.
  size_t count = 0;
  if (units != nullptr) {
    while (units[count] != 0) ++count;
  }
  SetUnits(units, count);
  m_nLanguageCode = language;
  m_nCountryCode = country;
}

void CPxlLocalizedUnicode::SetUnits(const icUInt16Number* units, size_t count) {
  // The new buffer is built whole and then swapped in. m_Text therefore always ends in 0, so
  // GetLength (size minus one) never underflows.
  std::vector<icUInt16Number> text(count + 1, 0);
  for (size_t i = 0; i < count; ++i) text[i] = units[i];
  m_Text.swap(text);
}

bool CPxlLocalizedUnicode::ReadUnits(CPxlBodyReader& body, uint64_t count) {
  // Checks that the units are in the body before allocating; on failure m_Text is left as it was.
  if (!body.HasValues(count, 2)) return false;
  std::vector<icUInt16Number> text(static_cast<size_t>(count) + 1);
  if (!body.Read16(text.data(), count)) return false;
  // Read16 fills only the first `count` entries, and the last one is set to the terminator here.
  text.back() = 0;
  m_Text.swap(text);
  return true;
}

char* CPxlLocalizedUnicode::GetAnsi(char* buffer, size_t size) const {
  if (buffer == nullptr) return nullptr;
  if (GetLength() == 0) {
    buffer[0] = 0;
    return buffer;
  }
  // A non-empty text with no room leaves the buffer untouched.
  if (size == 0) return buffer;
  // For example, size 10 gives at most 9 bytes of whole characters, and the memcpy then writes at
  // most 10 bytes with the 0.
  const std::string text = GetUtf8(size - 1);  // one byte stays for the terminator
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

// ---- Conversions ----------------------------------------------------------------------------

bool icUtf8ToUnits(const char* text, size_t length, std::vector<icUInt16Number>& units) {
  units.clear();
  // Empty input succeeds with empty `units` and never opens a converter.
  if (length == 0) return true;
  iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  // No character takes fewer bytes of UTF-8 than units of UTF-16, so a unit per byte holds
  // any text.
  units.assign(length, 0);
  char* in = const_cast<char*>(text);
  size_t inLeft = length;
  char* out = reinterpret_cast<char*>(units.data());
  size_t outLeft = units.size() * sizeof(icUInt16Number);
  const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  // Any stop before the end of the input counts as a failure, including an invalid sequence or a
  // truncated one.
  if (result == static_cast<size_t>(-1) || inLeft != 0) {
    units.clear();
    return false;
  }
  // `outLeft` is the unused byte room, so half of it is the number of unused units.
  units.resize(units.size() - outLeft / sizeof(icUInt16Number));
  return true;
}

std::string icUnitsToUtf8(const icUInt16Number* units, size_t count, size_t limit) {
  // A unit takes at most 3 bytes of UTF-8 (a surrogate pair 4 for its two units).
  std::string text(std::min(3 * count, limit), '\0');
  char* out = &text[0];
  size_t room = text.size();
  iconv_t converter = iconv_open("UTF-8", "UTF-16LE");
  if (converter != reinterpret_cast<iconv_t>(-1)) {
    char* in = reinterpret_cast<char*>(const_cast<icUInt16Number*>(units));
    size_t inLeft = count * 2;
    // Stops before a sequence that is not valid UTF-16, or when the room is used up; only
    // whole characters are ever written.
    iconv(converter, &in, &inLeft, &out, &room);
    iconv_close(converter);
  } else {
    // Fallback without a converter: one byte per unit, stopping when the room runs out.
    for (size_t i = 0; i < count && room > 0; ++i, --room) {
      icUInt16Number unit = units[i];
      *out++ = unit < 256 ? static_cast<char>(unit) : '?';
    }
  }
  // Trims the room iconv or the fallback left unused, including everything after a stop at an
  // invalid sequence.
  text.resize(text.size() - room);
  return text;
}

// ---- CPxlTagMultiLocalizedUnicode ------------------------------------------------------------

CPxlLocalizedUnicode* CPxlTagMultiLocalizedUnicode::Find(icUInt16Number language, icUInt16Number country) {
  // A linear search that returns the first match, so a later duplicate pair of codes is never
  // found.
  for (CPxlLocalizedUnicode& record : m_Strings) {
    if (record.m_nLanguageCode == language && record.m_nCountryCode == country) return &record;
  }
  return nullptr;
}

uint64_t CPxlTagMultiLocalizedUnicode::WrittenSize() const {
  uint64_t bytes = kHeaderSize;
  // Each record is counted with its own text, as Write stores it. Records that shared one text in
  // the file therefore grow on writing.
  for (const CPxlLocalizedUnicode& record : m_Strings) bytes += kRecordSize + uint64_t{2} * record.GetLength();
  return bytes;
}

bool CPxlTagMultiLocalizedUnicode::Read(unsigned int size, CPxlIO* stream) {
  m_Strings.clear();
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number layout[2];  // record count, record size
  // Reads the header and the record count and size before any record; a failure here returns with
  // the list already cleared.
  if (size < kHeaderSize || !body.ReadHead(type, m_nReserved) || !body.Read32(layout, 2)) return false;
  const icUInt32Number count = layout[0];
  // Only 12-byte records are accepted; any other record size fails the read.
  if (layout[1] != kRecordSize) return false;
  if (count == 0) return true;
  if (size < kHeaderSize + kRecordSize) return false;

  // The whole record table at once: it must lie inside the body before it is set aside.
  std::vector<unsigned char> table;
  // The product is taken in 64 bits, so a huge count cannot wrap to a small read.
  if (!body.ReadArray(table, uint64_t{kRecordSize} * count)) return false;
  // The table holds raw file bytes, so these helpers decode big-endian fields.
  const auto get16 = [](const unsigned char* p) { return static_cast<icUInt16Number>((p[0] << 8) | p[1]); };
  const auto get32 = [](const unsigned char* p) {
    return static_cast<icUInt32Number>(p[0]) << 24 | static_cast<icUInt32Number>(p[1]) << 16 |
           static_cast<icUInt32Number>(p[2]) << 8 | p[3];
  };
  // Each record adds its length even when texts are shared. For example, a 100-byte tag may read
  // at most 1600 bytes of text in all.
  const uint64_t budget = kTextBudgetFactor * size;
  uint64_t textBytes = 0;
  m_Strings.reserve(count);  // the table of `count` records is there
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* row = table.data() + size_t{kRecordSize} * i;
    const uint64_t length = get32(row + 4);
    const uint64_t offset = get32(row + 8);
    // Both operands are 64-bit, so two 32-bit values near the maximum cannot wrap past the check.
    if (length + offset > size) return false;
    textBytes += length;
    if (textBytes > budget) return false;
    // An odd last byte is ignored.
    if (!body.Seek(offset)) return false;
    m_Strings.emplace_back();
    CPxlLocalizedUnicode& record = m_Strings.back();
    // Length 7 reads 3 units.
    if (!record.ReadUnits(body, length / 2)) return false;
    // The language is in the row's first two bytes and the country in the next two; Write packs
    // them the same way into one 32-bit word.
    record.m_nLanguageCode = get16(row);
    record.m_nCountryCode = get16(row + 2);
  }
  return true;
}

bool CPxlTagMultiLocalizedUnicode::Write(CPxlIO* stream) {
  const icUInt32Number count = static_cast<icUInt32Number>(m_Strings.size());
  if (stream == nullptr) return false;
  // The body is laid out in memory and written with one call: a description in many
  // languages would otherwise take three stream calls per record.
  const uint64_t total = WrittenSize();
  // Write8 takes and returns an int count, so a larger body is refused before anything is
  // allocated.
  if (total > static_cast<uint64_t>(INT_MAX)) return false;
  icByteBuffer body(static_cast<size_t>(total));
  unsigned char* out = body.data();
  const auto put32 = [](unsigned char* at, uint32_t v) {
    // The static_assert above makes the host little-endian, so the swap gives the file's
    // big-endian order.
    v = __builtin_bswap32(v);
    std::memcpy(at, &v, 4);
  };
  put32(out, GetType());
  put32(out + 4, m_nReserved);
  put32(out + 8, count);
  put32(out + 12, kRecordSize);
  unsigned char* row = out + kHeaderSize;
  unsigned char* text = out + kHeaderSize + size_t{kRecordSize} * count;
  for (const CPxlLocalizedUnicode& record : m_Strings) {
    const icUInt32Number units = record.GetLength();
    put32(row, static_cast<uint32_t>(record.m_nLanguageCode) << 16 | record.m_nCountryCode);
    put32(row + 4, units * 2);
    // Offsets count from the tag's start. For example, two records of 3 and 5 units give a 40-byte
    // head, offsets 40 and 46, lengths 6 and 10, and 56 bytes in all.
    put32(row + 8, static_cast<uint32_t>(text - out));
    row += kRecordSize;
    const icUInt16Number* from = record.GetBuf();
    for (icUInt32Number i = 0; i < units; ++i) {
      const icUInt16Number v = __builtin_bswap16(from[i]);
      std::memcpy(text + 2 * size_t{i}, &v, 2);
    }
    text += 2 * size_t{units};
  }
  const int bytes = static_cast<int>(total);
  // Written in one call. A short write is reported as failure, even though part of the body may
  // already be out.
  return stream->Write8(body.data(), bytes) == bytes;
}

namespace {

// A language or country code as its two characters.
std::string CodeText(icUInt16Number code) {
  // High byte first, and bytes outside printable ASCII become '?': 0x656E gives "en".
  std::string text;
  for (int shift : {8, 0}) {
    const char c = static_cast<char>((code >> shift) & 0xFF);
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

}  // namespace

void CPxlTagMultiLocalizedUnicode::Describe(std::string& text) const {
  text += std::to_string(m_Strings.size()) + (m_Strings.size() == 1 ? " text\n" : " texts\n");
  for (const CPxlLocalizedUnicode& record : m_Strings) {
    text += CodeText(record.m_nLanguageCode) +
            (record.m_nCountryCode != 0 ? "-" + CodeText(record.m_nCountryCode) : std::string()) + ": " +
            icQuotedText(record.GetUtf8()) + "\n";
  }
}

void CPxlTagMultiLocalizedUnicode::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  // Only these description tags are checked further; under any other signature only the base
  // checks run.
  constexpr icTagSignature kDescriptions[] = {icSigProfileDescriptionTag, icSigDeviceMfgDescTag,
                                              icSigDeviceModelDescTag, icSigViewingCondDescTag, icSigCopyrightTag};
  bool description = false;
  for (icTagSignature d : kDescriptions) description = description || d == sig;
  if (!description) return;
  if (m_Strings.empty()) {
    icAddTagFinding(report, icSeverity::kError, sig, "no text at all");
    return;
  }
  // The code packs 'e' into the high byte, in the same order Read gives language codes.
  constexpr icUInt16Number kEnglish = ('e' << 8) | 'n';
  bool english = false;
  for (const CPxlLocalizedUnicode& record : m_Strings) english = english || record.m_nLanguageCode == kEnglish;
  if (!english) icAddTagFinding(report, icSeverity::kWarning, sig, "no English text");
}
