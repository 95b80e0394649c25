// Parsers of the summary reader: the header, textDescriptionType, multiLocalizedUnicodeType,
// and the UTF-16 to UTF-8 conversion of localized texts.
#include <algorithm>
#include <cstring>

#include "summary/summary.h"

namespace tonix_summary {

namespace {

// s15Fixed16: the signed 16-bit integer part plus the unsigned 16-bit fraction / 65536.
double ReadS15Fixed16(const unsigned char* p) { return static_cast<int16_t>(Big16(p)) + Big16(p + 2) / 65536.0; }

// A text converts into at most this many bytes of UTF-8, counting the NULs that stand for
// the zero units after it (as many as the text has units, plus five); a longer text is cut
// at the last whole character that fits.
constexpr size_t kOutputSpace = 65536;

// The form of a text that is not valid UTF-16 (a broken surrogate pair): each unit below 256
// stands for the byte of that value and any other for '?', up to the first zero unit.
void AppendUndecodable(const unsigned char* bytes, size_t count, std::string& out) {
  for (size_t i = 0; i < count; ++i) {
    if (bytes[2 * i] == 0 && bytes[2 * i + 1] == 0) break;
    out.push_back(bytes[2 * i] == 0 ? static_cast<char>(bytes[2 * i + 1]) : '?');
  }
}

// The texts of one multiLocalizedUnicodeType may together take at most this many bytes, or
// the tag's own length when that is larger. Records may share one text, but a hostile tag
// could otherwise make thousands of records point at one long text and have it converted
// and kept once per record.
constexpr uint64_t kMinTextBudget = 1u << 20;

}  // namespace

TonixHeader ParseHeader(const unsigned char* bytes) {
  TonixHeader h{};
  h.size = Big32(bytes + 0);
  h.cmmId = Big32(bytes + 4);
  h.version = Big32(bytes + 8);
  h.deviceClass = Big32(bytes + 12);
  h.colorSpace = Big32(bytes + 16);
  h.pcs = Big32(bytes + 20);
  h.year = Big16(bytes + 24);
  h.month = Big16(bytes + 26);
  h.day = Big16(bytes + 28);
  h.hours = Big16(bytes + 30);
  h.minutes = Big16(bytes + 32);
  h.seconds = Big16(bytes + 34);
  h.magic = Big32(bytes + 36);
  h.platform = Big32(bytes + 40);
  h.flags = Big32(bytes + 44);
  h.manufacturer = Big32(bytes + 48);
  h.model = Big32(bytes + 52);
  h.attributes[0] = Big32(bytes + 56);
  h.attributes[1] = Big32(bytes + 60);
  h.renderingIntent = Big32(bytes + 64);
  h.illuminant.X = ReadS15Fixed16(bytes + 68);
  h.illuminant.Y = ReadS15Fixed16(bytes + 72);
  h.illuminant.Z = ReadS15Fixed16(bytes + 76);
  h.creator = Big32(bytes + 80);
  std::memcpy(h.profileID, bytes + 84, sizeof h.profileID);
  std::memcpy(h.reserved, bytes + 100, sizeof h.reserved);
  return h;
}

bool ParseDescDesc(const unsigned char* bytes, uint32_t length, DescDesc& desc) {
  try {
    if (length <= 7) throw ParseFault(kInvalidData);
    ByteArray in(bytes, length);
    in.Skip(8);  // type signature and reserved bytes
    DescDesc parsed;
    const uint32_t asciiCount = in.ReadUInt32();
    const unsigned char* ascii = in.Take(asciiCount);
    parsed.ascii = std::string(reinterpret_cast<const char*>(ascii), asciiCount);
    parsed.unicodeLanguage = in.ReadUInt32();
    // The count only tells whether there is Unicode text; the text runs to its zero unit.
    if (in.ReadUInt32() != 0) {
      parsed.unicode = bytes + in.position();
      while (in.ReadUInt16() != 0) ++parsed.unicodeUnits;
      ++parsed.unicodeUnits;
    }
    parsed.scriptCode = in.ReadUInt16();
    parsed.scriptCount = in.ReadUInt8();
    parsed.scriptBytes = in.Take(parsed.scriptCount);
    desc = std::move(parsed);
    return true;
  } catch (const icFault&) {
    desc = DescDesc();
    return false;
  }
}

bool ParseDescMluc(const unsigned char* bytes, uint32_t length, DescMluc& records) {
  try {
    if (length <= 7) throw ParseFault(kInvalidData);
    ByteArray in(bytes, length);
    in.Skip(8);  // type signature and reserved bytes
    const uint32_t count = in.ReadUInt32();
    const uint32_t recordSize = in.ReadUInt32();
    if (count == 0 && recordSize != kMlucRecordSize) throw ParseFault(kInvalidRecord);
    // Records are read 12 bytes apart whatever the stored record size says.
    if (uint64_t(count) * kMlucRecordSize > in.left()) throw ParseFault(kNotEnoughBytes);
    DescMluc parsed;
    parsed.records.reserve(count);
    // Texts that do not share their units take at most 3 bytes of UTF-8 for 2 of UTF-16,
    // and a 0 byte each: room for them all at once, within the budget below.
    parsed.texts.reserve(static_cast<size_t>(std::min<uint64_t>(uint64_t{length} * 3 / 2 + count + 1, kMinTextBudget)));
    const uint64_t budget = std::max<uint64_t>(length, kMinTextBudget);
    uint64_t used = 0;
    for (uint32_t i = 0; i < count; ++i) {
      MlucRecord record;
      record.language = in.ReadUInt16();
      record.country = in.ReadUInt16();
      record.length = in.ReadUInt32();
      record.offset = in.ReadUInt32();
      if (uint64_t(record.offset) + record.length <= length) {
        used += record.length;
        if (used > budget) throw ParseFault(kInvalidRecord);
        const size_t at = parsed.texts.size();
        AppendUtf16(bytes + record.offset, record.length / 2, parsed.texts);
        record.textAt = static_cast<uint32_t>(at);  // the budget keeps the texts far below 4 GiB
        record.textSize = static_cast<uint32_t>(parsed.texts.size() - at);
        parsed.texts.push_back('\0');
      }
      parsed.records.push_back(record);
    }
    records = std::move(parsed);
    return true;
  } catch (const icFault&) {
    return false;
  }
}

void AppendUtf16(const unsigned char* bytes, size_t count, std::string& text) {
  auto unit = [bytes](size_t i) { return static_cast<uint32_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]); };
  auto isHigh = [](uint32_t code) { return code >= 0xD800 && code <= 0xDBFF; };
  auto isLow = [](uint32_t code) { return code >= 0xDC00 && code <= 0xDFFF; };

  // Each unit gives at most 3 bytes (a surrogate pair 4 for its two units); the room is set
  // aside at the end of `text` and cut back to what the conversion made.
  const size_t start = text.size();
  text.resize(start + std::min(3 * count, kOutputSpace));
  unsigned char* const out = reinterpret_cast<unsigned char*>(&text[start]);
  const auto undecodable = [&] {
    text.resize(start);
    AppendUndecodable(bytes, count, text);
  };
  size_t produced = 0;  // bytes of the whole conversion
  size_t i = 0;
  for (; i < count; ++i) {
    uint32_t code = unit(i);
    if (code == 0) break;
    if (code < 0x80) {
      if (produced == kOutputSpace) break;  // out of space: the text is what fitted
      out[produced++] = static_cast<unsigned char>(code);
      continue;
    }
    if (isLow(code)) return undecodable();
    if (isHigh(code)) {
      const uint32_t low = i + 1 < count ? unit(i + 1) : 0;
      if (!isLow(low)) return undecodable();
      if (produced + 4 > kOutputSpace) break;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      out[produced++] = static_cast<unsigned char>(0xF0 | (code >> 18));
      out[produced++] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
      out[produced++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      out[produced++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
      ++i;
    } else if (code < 0x800) {
      if (produced + 2 > kOutputSpace) break;
      out[produced++] = static_cast<unsigned char>(0xC0 | (code >> 6));
      out[produced++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else {
      if (produced + 3 > kOutputSpace) break;
      out[produced++] = static_cast<unsigned char>(0xE0 | (code >> 12));
      out[produced++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      out[produced++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    }
  }
  text.resize(start + produced);

  // The text ends at a zero unit, but the units after it still have to convert (into
  // output space that the NULs use up) or the whole text is undecodable.
  if (i < count && unit(i) == 0) {
    for (; i < count; ++i) {
      const uint32_t code = unit(i);
      size_t length = code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
      if (isLow(code)) return undecodable();
      if (isHigh(code)) {
        if (!isLow(i + 1 < count ? unit(i + 1) : 0)) return undecodable();
        length = 4;
        ++i;
      }
      if (produced + length > kOutputSpace) break;
      produced += length;
    }
  }
}

}  // namespace tonix_summary
