// Parsers of the summary reader: the header, textDescriptionType, multiLocalizedUnicodeType,
// and the UTF-16 to UTF-8 conversion of localized texts.
#include <algorithm>
#include <cstring>

#include "summary/summary.h"

namespace tonix_summary {

namespace {

// s15Fixed16: the signed 16-bit integer part plus the unsigned 16-bit fraction / 65536.
double ReadS15Fixed16(const unsigned char* p) { return static_cast<int16_t>(icLoad16(p)) + icLoad16(p + 2) / 65536.0; }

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
  const icHeaderLayout& l = icLayoutAt<icHeaderLayout>(bytes);
  TonixHeader h{};
  h.size = icLoad32(l.size);
  h.cmmId = icLoad32(l.cmmId);
  h.version = icLoad32(l.version);
  h.deviceClass = icLoad32(l.deviceClass);
  h.colorSpace = icLoad32(l.colorSpace);
  h.pcs = icLoad32(l.pcs);
  h.year = icLoad16(l.date.year);
  h.month = icLoad16(l.date.month);
  h.day = icLoad16(l.date.day);
  h.hours = icLoad16(l.date.hours);
  h.minutes = icLoad16(l.date.minutes);
  h.seconds = icLoad16(l.date.seconds);
  h.magic = icLoad32(l.magic);
  h.platform = icLoad32(l.platform);
  h.flags = icLoad32(l.flags);
  h.manufacturer = icLoad32(l.manufacturer);
  h.model = icLoad32(l.model);
  h.attributes[0] = icLoad32(l.attributes);
  h.attributes[1] = icLoad32(l.attributes + 4);
  h.renderingIntent = icLoad32(l.renderingIntent);
  h.illuminant.X = ReadS15Fixed16(l.illuminant.X);
  h.illuminant.Y = ReadS15Fixed16(l.illuminant.Y);
  h.illuminant.Z = ReadS15Fixed16(l.illuminant.Z);
  h.creator = icLoad32(l.creator);
  static_assert(sizeof h.profileID == sizeof l.profileId && sizeof h.reserved == sizeof l.reserved, "as stored");
  std::memcpy(h.profileID, l.profileId, sizeof h.profileID);
  std::memcpy(h.reserved, l.reserved, sizeof h.reserved);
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
