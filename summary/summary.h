// The profile summary reader: parses the header, the tag table and the 'desc' and 'dscm'
// tags of a profile file on its own, without the profile model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/validate.h"
#include "core/wire.h"
#include "tonix.h"

namespace tonix_summary {

// The fault raised while parsing a body, for `reason` (one of the texts below); it never
// leaves the reader.
inline icFault ParseFault(const char* reason) {
  return icFault(TONIX_ERR_FAILED, icMakeError(icPlace::kNone, reason));
}

constexpr const char* kInvalidData = "Invalid data";
constexpr const char* kInvalidRecord = "Invalid record";
constexpr const char* kNotEnoughBytes = "Do not have enough bytes";

constexpr uint32_t Sig(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
         uint32_t(uint8_t(d));
}
constexpr uint32_t kSigDesc = Sig('d', 'e', 's', 'c');
constexpr uint32_t kSigDscm = Sig('d', 's', 'c', 'm');
constexpr uint32_t kSigMluc = Sig('m', 'l', 'u', 'c');
constexpr uint32_t kSigAcsp = Sig('a', 'c', 's', 'p');

constexpr size_t kMlucRecordSize = 12;

// A cursor over one tag's bytes; every read is checked against the end (by the shared cursor),
// and one that does not fit raises ParseError.
class ByteArray {
 public:
  ByteArray(const unsigned char* start, uint32_t size) : cursor_(start, size) {}

  uint32_t size() const { return static_cast<uint32_t>(cursor_.Size()); }
  uint32_t position() const { return static_cast<uint32_t>(cursor_.Position()); }
  uint32_t left() const { return static_cast<uint32_t>(cursor_.Left()); }

  // The next `n` bytes; the cursor moves past them.
  const unsigned char* Take(uint32_t n) {
    const unsigned char* at = cursor_.Take(n);
    if (at == nullptr) throw ParseFault(kNotEnoughBytes);
    return at;
  }
  void Skip(uint32_t n) { Take(n); }
  uint8_t ReadUInt8() { return *Take(1); }
  uint16_t ReadUInt16() { return icLoad16(Take(2)); }
  uint32_t ReadUInt32() { return icLoad32(Take(4)); }

 private:
  icByteCursor cursor_;
};

// One localized text of a multiLocalizedUnicodeType.
struct MlucRecord {
  uint16_t language = 0;
  uint16_t country = 0;
  uint32_t length = 0;  // bytes of UTF-16 text in the tag
  uint32_t offset = 0;  // from the start of the tag
  // The UTF-8 text in DescMluc::texts, where a 0 byte follows it; empty (0 bytes at 0) when
  // the text lies outside the tag.
  uint32_t textAt = 0;
  uint32_t textSize = 0;
};

// The parts of a textDescriptionType. The Unicode and ScriptCode parts must be whole for the
// tag to parse, but nothing returns them, so they only point into the tag's bytes.
struct DescDesc {
  std::string ascii;  // every stored byte, the terminating NUL included
  uint32_t unicodeLanguage = 0;
  const unsigned char* unicode = nullptr;  // big-endian units, the terminating zero unit included
  uint32_t unicodeUnits = 0;
  uint16_t scriptCode = 0;
  const unsigned char* scriptBytes = nullptr;
  uint8_t scriptCount = 0;
};

// The records of a multiLocalizedUnicodeType and their texts, which share one buffer: a
// description in thirty languages costs two allocations, not thirty.
struct DescMluc {
  std::vector<MlucRecord> records;
  std::string texts = std::string(1, '\0');  // starts with the empty text

  size_t size() const { return records.size(); }
  const char* Text(const MlucRecord& record) const { return texts.data() + record.textAt; }
};

// Appends to `out` the UTF-8 form of the `count` big-endian UTF-16 units at `bytes`, up to
// the first zero unit. The conversion has 64 KiB of output space; a longer text is cut at
// the last whole character that fits. Text that is not valid UTF-16 (a broken surrogate
// pair) is given unit by unit instead: each unit below 256 as that byte, any other as '?'.
void AppendUtf16(const unsigned char* bytes, size_t count, std::string& out);

TonixHeader ParseHeader(const unsigned char* bytes);
bool ParseDescDesc(const unsigned char* bytes, uint32_t length, DescDesc& desc);
bool ParseDescMluc(const unsigned char* bytes, uint32_t length, DescMluc& records);

}  // namespace tonix_summary

// The summary handed to callers as an opaque pointer.
struct TonixSummary {
  TonixHeader header{};
  std::vector<TonixTagInfo> tags;
  uint32_t descType = 0;  // 'desc', 'mluc', or 0 when no description was parsed
  std::string v2Text;
  tonix_summary::DescMluc v4Desc;
  tonix_summary::DescMluc dscmRecords;
};
