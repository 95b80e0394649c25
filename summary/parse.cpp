// Parsers of the summary reader: the header, textDescriptionType, multiLocalizedUnicodeType,
// and the UTF-16 to UTF-8 conversion of localized texts.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "summary/summary.h"

namespace tonix_summary {

namespace {

uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Get32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// s15Fixed16: the signed 16-bit integer part plus the unsigned 16-bit fraction / 65536.
double ReadS15Fixed16(const unsigned char* p) {
  return static_cast<int16_t>(Get16(p)) + Get16(p + 2) / 65536.0;
}

// The converter's output space starts here and doubles after each too-small report, for at
// most this many conversions.
constexpr size_t kFirstOutputSpace = 1024;
constexpr int kMaxConversions = 7;

// The texts of one multiLocalizedUnicodeType may together take at most this many bytes, or
// the tag's own length when that is larger. Records may share one text, but a hostile tag
// could otherwise make thousands of records point at one long text and have it converted
// and kept once per record.
constexpr uint64_t kMinTextBudget = 1u << 20;

}  // namespace

TonixHeader ParseHeader(const unsigned char* bytes) {
  TonixHeader h{};
  h.size = Get32(bytes + 0);
  h.cmmId = Get32(bytes + 4);
  h.version = Get32(bytes + 8);
  h.deviceClass = Get32(bytes + 12);
  h.colorSpace = Get32(bytes + 16);
  h.pcs = Get32(bytes + 20);
  h.year = Get16(bytes + 24);
  h.month = Get16(bytes + 26);
  h.day = Get16(bytes + 28);
  h.hours = Get16(bytes + 30);
  h.minutes = Get16(bytes + 32);
  h.seconds = Get16(bytes + 34);
  h.magic = Get32(bytes + 36);
  h.platform = Get32(bytes + 40);
  h.flags = Get32(bytes + 44);
  h.manufacturer = Get32(bytes + 48);
  h.model = Get32(bytes + 52);
  h.attributes[0] = Get32(bytes + 56);
  h.attributes[1] = Get32(bytes + 60);
  h.renderingIntent = Get32(bytes + 64);
  h.illuminant.X = ReadS15Fixed16(bytes + 68);
  h.illuminant.Y = ReadS15Fixed16(bytes + 72);
  h.illuminant.Z = ReadS15Fixed16(bytes + 76);
  h.creator = Get32(bytes + 80);
  std::memcpy(h.profileID, bytes + 84, sizeof h.profileID);
  std::memcpy(h.reserved, bytes + 100, sizeof h.reserved);
  return h;
}

bool ParseDescDesc(const unsigned char* bytes, uint32_t length, DescDesc& desc) {
  try {
    if (length <= 7) throw ParseError(kInvalidData);
    ByteArray in(bytes, length);
    in.Skip(8);  // type signature and reserved bytes
    DescDesc parsed;
    const uint32_t asciiCount = in.ReadUInt32();
    const unsigned char* ascii = in.Take(asciiCount);
    parsed.ascii.assign(reinterpret_cast<const char*>(ascii), asciiCount);
    parsed.unicodeLanguage = in.ReadUInt32();
    // The count only tells whether there is Unicode text; the text runs to its zero unit.
    if (in.ReadUInt32() != 0) {
      for (;;) {
        const uint16_t unit = in.ReadUInt16();
        parsed.unicode.push_back(unit);
        if (unit == 0) break;
      }
    }
    parsed.scriptCode = in.ReadUInt16();
    const uint8_t scriptCount = in.ReadUInt8();
    parsed.scriptBytes.assign(reinterpret_cast<const char*>(in.Take(scriptCount)), scriptCount);
    desc = std::move(parsed);
    return true;
  } catch (const ParseError&) {
    desc = DescDesc();
    return false;
  }
}

bool ParseDescMluc(const unsigned char* bytes, uint32_t length, DescMluc& records, Utf16Converter& converter) {
  try {
    if (length <= 7) throw ParseError(kInvalidData);
    ByteArray in(bytes, length);
    in.Skip(8);  // type signature and reserved bytes
    const uint32_t count = in.ReadUInt32();
    const uint32_t recordSize = in.ReadUInt32();
    if (count == 0 && recordSize != kMlucRecordSize) throw ParseError(kInvalidRecord);
    // Records are read 12 bytes apart whatever the stored record size says.
    if (uint64_t(count) * kMlucRecordSize > in.left()) throw ParseError(kNotEnoughBytes);
    DescMluc parsed;
    parsed.reserve(count);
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
        if (used > budget) throw ParseError(kInvalidRecord);
        record.text = converter.Utf16BytesToString(bytes + record.offset, record.length / 2);
      }
      parsed.push_back(std::move(record));
    }
    records = std::move(parsed);
    return true;
  } catch (const ParseError&) {
    return false;
  }
}

Utf16Converter::~Utf16Converter() {
  if (cd_ != nullptr) iconv_close(static_cast<iconv_t>(cd_));
}

bool Utf16Converter::Open() {
  if (!tried_) {
    tried_ = true;
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    if (cd != reinterpret_cast<iconv_t>(-1)) cd_ = cd;
  }
  return cd_ != nullptr;
}

std::string Utf16Converter::Utf16BytesToString(const unsigned char* bytes, size_t count) {
  // The converter reads UTF-16 in the byte order of this little-endian target.
  in_.assign(4 * count + 10, 0);
  for (size_t i = 0; i < count; ++i) {
    in_[2 * i] = static_cast<char>(bytes[2 * i + 1]);
    in_[2 * i + 1] = static_cast<char>(bytes[2 * i]);
  }
  return Convert(count);
}

// Converts the first `count` units held in `in_` (followed there by zero bytes, so the
// output ends in NULs).
std::string Utf16Converter::Convert(size_t count) {
  std::string result;
  bool produced = false;
  if (Open()) {
    iconv_t cd = static_cast<iconv_t>(cd_);
    size_t space = kFirstOutputSpace;
    for (int attempt = 1; attempt <= kMaxConversions; ++attempt, space *= 2) {
      if (out_.size() < space) out_.resize(space);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      char* inAt = in_.data();
      size_t inLeft = in_.size();
      char* outAt = out_.data();
      size_t outLeft = space;
      const size_t rc = iconv(cd, &inAt, &inLeft, &outAt, &outLeft);
      if (rc == static_cast<size_t>(-1)) {
        if (errno != E2BIG) break;                 // a bad sequence: the output is discarded
        if (attempt < kMaxConversions) continue;   // too little space: again with twice as much
      } else {
        iconv(cd, nullptr, nullptr, &outAt, &outLeft);
      }
      const size_t n = static_cast<size_t>(outAt - out_.data());
      produced = n > 0;
      result.assign(out_.data(), strnlen(out_.data(), n));
      break;
    }
  }
  if (!produced && count > 0) {
    // Without a usable conversion, each unit below 256 stands for itself and any other for '?'.
    for (size_t i = 0; i < count; ++i) {
      const unsigned lo = static_cast<unsigned char>(in_[2 * i]);
      const unsigned hi = static_cast<unsigned char>(in_[2 * i + 1]);
      if (lo == 0 && hi == 0) break;
      result.push_back(hi == 0 ? static_cast<char>(lo) : '?');
    }
  }
  return result;
}

}  // namespace tonix_summary
