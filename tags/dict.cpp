/*
 * Reads, writes, describes and checks the dictionary tag. Read first checks every (offset, size)
 * pair in the record table: it must lie within bounds, must not overlap the table, names and
 * values must have even sizes, parts must not overlap each other, and the total must fit a size
 * budget. Only then does it read any text, checking the budget again against what the parsed parts
 * hold. WrittenSize follows the same layout as Write, so Write can size one zeroed buffer, fill it
 * and write it with a single call. Validate tracks names in a map to find repeats.
 */
#include "tags/dict.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

#include "core/alloc.h"
#include "core/profile.h"
#include "core/validate.h"
#include "tags/tag_report.h"

namespace {

// The parts of a record, in the order of its pairs.
enum Part : unsigned { kName, kValue, kDisplayName, kDisplayValue, kPartCount };

// Records the reason and returns false, so each refusal fits in a single return statement.
bool Refuse(const char* why) {
  icNoteReadFailure(why);
  return false;
}

// The bytes of a name or value.
uint64_t TextBytes(const icDictText& text) { return text ? 2 * uint64_t{text->size()} : 0; }

// Rounds up to a multiple of 4: 13 becomes 16, and 16 stays 16.
uint64_t Aligned(uint64_t offset) { return (offset + 3) & ~uint64_t{3}; }

// Where one part of a record lies.
struct Span {
  uint64_t offset, size;
  // Ordering by offset and then by size puts identical spans next to each other after sorting,
  // which the overlap check in Read relies on to skip shared places.
  bool operator<(const Span& other) const {
    return offset != other.offset ? offset < other.offset : size < other.size;
  }
  bool operator==(const Span& other) const { return offset == other.offset && size == other.size; }
};

// Reads the name or value at `span` into `text`.
bool ReadText(CPxlBodyReader& body, const Span& span, icDictText& text) {
  std::vector<icUInt16Number> units;
  // A span of n bytes gives n/2 units; Read only lets even sizes through for names and values.
  if (!body.Seek(span.offset) || !body.ReadArray(units, span.size / 2)) return false;
  text = std::move(units);
  return true;
}

// Reads the display text at `span` into `display`: a multiLocalizedUnicodeType body, or the
// bytes as they are when they do not read as one.
bool ReadDisplay(CPxlBodyReader& body, const Span& span, CPxlDictDisplay& display) {
  uint32_t type = 0;
  if (!body.Seek(span.offset)) return false;
  // Only a span that begins with the 'mluc' signature is tried as a multiLocalizedUnicodeType
  // body, and the span size is passed as the size of that body.
  if (span.size >= 4 && body.Peek32(type) && type == icSigMultiLocalizedUnicodeType) {
    CPxlTagMultiLocalizedUnicode texts;
    if (texts.Read(static_cast<unsigned>(span.size), body.Stream())) {
      display.texts = std::move(texts);
      return true;
    }
  }
  // This is the fallback: the stream is sought back to the span's start because the failed read
  // may have moved it, and the raw bytes are kept.
  std::vector<icUInt8Number> bytes;
  if (!body.Seek(span.offset) || !body.ReadArray(bytes, span.size)) return false;
  display.bytes = std::move(bytes);
  return true;
}

// The bytes a display text takes once read: what the budget counts.
uint64_t HeldSize(const CPxlDictDisplay& display) { return display.IsPresent() ? display.WrittenSize() : 0; }

// A text's units, or none for an absent text.
const std::vector<icUInt16Number>& UnitsOf(const icDictText& text) {
  // A static empty vector lets the function return a reference even when the text is absent.
  static const std::vector<icUInt16Number> kNone;
  return text ? *text : kNone;
}

std::string Utf8Of(const icDictText& text) {
  const std::vector<icUInt16Number>& units = UnitsOf(text);
  return icUnitsToUtf8(units.data(), units.size());
}

// True when the units pair every surrogate.
bool IsValidUtf16(const std::vector<icUInt16Number>& units) {
  for (size_t i = 0; i < units.size(); ++i) {
    // High surrogates are 0xD800 to 0xDBFF and low ones are 0xDC00 to 0xDFFF. {0xD83D, 0xDE00}
    // passes, while {0xDE00} alone, or 0xD83D as the last unit, fails.
    const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF, low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
    if (low) return false;
    if (high) {
      if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

void DescribeDisplay(const char* what, const CPxlDictDisplay& display, std::string& text) {
  if (!display.IsPresent()) return;
  std::string inner;
  if (display.texts) {
    display.texts->Describe(inner);
  } else {
    inner = std::to_string(display.bytes->size()) + " bytes that are not a 'mluc' body\n";
  }
  text += std::string("  ") + what + ": ";
  const size_t firstLine = inner.find('\n');
  text += inner.substr(0, firstLine + 1);
  icAppendIndented(text, inner.substr(firstLine + 1), 4);
}

void CheckText(icTagSignature sig, const std::string& where, const icDictText& text, icReport& report) {
  if (!text) return;
  if (std::find(text->begin(), text->end(), icUInt16Number{0}) != text->end()) {
    icAddTagFinding(report, icSeverity::kWarning, sig, where + " holds a 0 character, where many readers end it");
  }
  if (!IsValidUtf16(*text)) {
    icAddTagFinding(report, icSeverity::kWarning, sig,
                    where + " is not valid UTF-16 (a lone surrogate), where readers cut it short");
  }
}

void CheckDisplay(icTagSignature sig, const std::string& where, const CPxlDictDisplay& display, icReport& report) {
  // Raw bytes are kept only when the span did not read as an 'mluc' body, which is why they are
  // reported as an error.
  if (display.bytes) {
    icAddTagFinding(report, icSeverity::kError, sig, where + " is not a multiLocalizedUnicodeType ('mluc') body");
  } else if (display.texts) {
    icCheckReserved(sig, display.texts->m_nReserved, "reserved bytes", report, where + ": ");
    if (display.texts->m_Strings.empty()) icAddTagFinding(report, icSeverity::kWarning, sig, where + " has no text");
  }
}

}  // namespace

// A parsed body takes precedence over raw bytes; an absent display counts as 0 bytes.
uint64_t CPxlDictDisplay::WrittenSize() const {
  if (texts) return texts->WrittenSize();
  return bytes ? bytes->size() : 0;
}

// ---- Reading ----------------------------------------------------------------------------------

bool CPxlTagDict::Read(unsigned int size, CPxlIO* stream) {
  // The entries are cleared first, so a refused body never leaves the entries of an earlier read
  // behind.
  m_Entries.clear();
  CPxlBodyReader body(stream, size);
  icTagTypeSignature type;
  icUInt32Number layout[2];  // entry count, record length
  if (size < kHeadSize || !body.ReadHead(type, m_nReserved) || !body.Read32(layout, 2)) {
    return Refuse("the body is shorter than the head of a dictionary");
  }
  const uint64_t count = layout[0], length = layout[1];
  if (length != kShortRecord && length != kNamedRecord && length != kFullRecord) {
    return Refuse("the record length is not 16, 24 or 32");
  }
  // count is below 2^32 and length is at most 32, so the product stays below 2^37. For example, 3
  // entries of 24 bytes give tableEnd = 16 + 72 = 88.
  const uint64_t tableEnd = kHeadSize + count * length;  // at most 2^37: no wrap
  if (tableEnd > size) return Refuse("the entry count puts the record table past the end of the body");
  std::vector<icUInt32Number> words;
  // Each record length is a multiple of 8, so the table divides exactly into 32-bit words, two per
  // (offset, size) pair.
  if (!body.ReadArray(words, count * length / 4)) return false;

  // Every place first, before anything is set aside for what lies there.
  const unsigned parts = static_cast<unsigned>(length / kPairSize);
  // parts is 2, 3 or 4 pairs per record, so spans[e * parts + p] is part p of entry e.
  std::vector<Span> spans(words.size() / 2);
  std::vector<Span> used;  // the parts that take bytes
  uint64_t budget = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    const Span span{words[2 * i], words[2 * i + 1]};
    spans[i] = span;
    // An offset of 0 with a non-zero size is not absent; it is refused below because 0 lies inside
    // the record table.
    if (span.offset == 0 && span.size == 0) continue;  // absent
    // Both values fit in 32 bits, so their 64-bit sum cannot wrap.
    if (span.offset + span.size > size) return Refuse("a name, value or display text lies outside the tag");
    if (span.offset < tableEnd) return Refuse("a name, value or display text overlaps the record table");
    // i % parts is the part index; only kName (0) and kValue (1) are below kDisplayName and need
    // whole 16-bit units.
    if (i % parts < kDisplayName && span.size % 2 != 0) return Refuse("a name or value has an odd number of bytes");
    if (span.size > 0) used.push_back(span);
    // The budget counts every pair, so a place shared by several parts is counted once for each of
    // them.
    budget += span.size;
  }
  // Parts may share their place, but no part may reach into another.
  std::sort(used.begin(), used.end());
  uint64_t end = 0;
  for (size_t i = 0; i < used.size(); ++i) {
    // Identical spans are skipped. (100,8) then (104,8) is refused because 104 is below the end at
    // 108, and (100,4) then (100,8) is refused because 100 is below 104.
    if (i > 0 && used[i] == used[i - 1]) continue;
    if (used[i].offset < end) return Refuse("two names, values or display texts overlap");
    end = std::max(end, used[i].offset + used[i].size);
  }
  const uint64_t limit = kBudgetFactor * size;
  if (budget > limit) return Refuse("the entries together are far larger than the tag");

  // The table has already been shown to lie inside the body, so count is at most about size/16 and
  // this allocation stays bounded.
  m_Entries.resize(static_cast<size_t>(count));  // the records of `count` entries are there
  uint64_t held = 0;
  for (size_t e = 0; e < m_Entries.size(); ++e) {
    CPxlDictEntry& entry = m_Entries[e];
    const Span* record = &spans[e * parts];
    // Shorter records have no pairs for the display parts, so those parts count as absent.
    const auto present = [&](Part part) {
      return part < parts && (record[part].offset != 0 || record[part].size != 0);
    };
    if (present(kName) && !ReadText(body, record[kName], entry.name)) return false;
    if (present(kValue) && !ReadText(body, record[kValue], entry.value)) return false;
    if (present(kDisplayName) && !ReadDisplay(body, record[kDisplayName], entry.displayName)) return false;
    if (present(kDisplayValue) && !ReadDisplay(body, record[kDisplayValue], entry.displayValue)) return false;
    // A display text may hold more than its bytes (its own records may share texts).
    held += TextBytes(entry.name) + TextBytes(entry.value) + HeldSize(entry.displayName) + HeldSize(entry.displayValue);
    if (held > limit) return Refuse("the entries together are far larger than the tag");
  }
  return true;
}

// ---- Writing ----------------------------------------------------------------------------------

unsigned CPxlTagDict::RecordLength() const {
  // Returns 32 as soon as any entry has a display value; otherwise it returns 24 if any entry has
  // a display name, and 16 if none does.
  unsigned length = kShortRecord;
  for (const CPxlDictEntry& entry : m_Entries) {
    if (entry.displayValue.IsPresent()) return kFullRecord;
    if (entry.displayName.IsPresent()) length = kNamedRecord;
  }
  return length;
}

uint64_t CPxlTagDict::WrittenSize() const {
  // Follows Write's layout. For example, one entry with a 3-unit name, a 2-unit value and a
  // 20-byte display name gives 16 + 24 = 40, plus 6 + 4 = 50, aligned to 52, plus 20 = 72.
  uint64_t at = kHeadSize + uint64_t{RecordLength()} * m_Entries.size();
  for (const CPxlDictEntry& entry : m_Entries) {
    at += TextBytes(entry.name) + TextBytes(entry.value);
    for (const CPxlDictDisplay* display : {&entry.displayName, &entry.displayValue}) {
      if (display->IsPresent()) at = Aligned(at) + display->WrittenSize();
    }
  }
  return at;
}

bool CPxlTagDict::Write(CPxlIO* stream) {
  if (stream == nullptr) return false;
  const uint64_t total = WrittenSize();
  if (total > static_cast<uint64_t>(INT_MAX)) {
    icNoteWriteFailure("the dictionary takes more than 2 GiB");
    return false;
  }
  // The body is laid out in memory and written with one call.
  icByteBuffer out(static_cast<size_t>(total));
  // Zero fill makes the alignment padding 0, and leaves the pair of an absent part reading as
  // offset 0 and size 0.
  std::fill(out.begin(), out.end(), 0);
  const auto put32 = [&](size_t at, uint32_t v) {
    // Each word is byte-swapped before it is copied into the buffer.
    v = __builtin_bswap32(v);
    std::memcpy(out.data() + at, &v, 4);
  };
  const unsigned length = RecordLength();
  put32(0, GetType());
  put32(4, m_nReserved);
  put32(8, static_cast<uint32_t>(m_Entries.size()));
  put32(12, length);
  const unsigned parts = length / kPairSize;
  size_t row = kHeadSize;
  // Texts start right after the record table; at then moves forward through the buffer as each
  // part is placed.
  size_t at = kHeadSize + size_t{length} * m_Entries.size();
  // place writes the current data position and the given size into the pair at row, so it must be
  // called before at is advanced.
  const auto place = [&](size_t bytes) {
    put32(row, static_cast<uint32_t>(at));
    put32(row + 4, static_cast<uint32_t>(bytes));
  };
  for (CPxlDictEntry& entry : m_Entries) {
    for (const icDictText* text : {&entry.name, &entry.value}) {
      // An absent text leaves its pair as zeros, while a present empty text gets the current
      // position with size 0; row moves on in both cases.
      if (*text) {
        place(2 * (*text)->size());
        for (icUInt16Number unit : **text) {
          out[at++] = static_cast<unsigned char>(unit >> 8);
          out[at++] = static_cast<unsigned char>(unit);
        }
      }
      row += kPairSize;
    }
    CPxlDictDisplay* const displays[] = {&entry.displayName, &entry.displayValue};
    // Only the display parts that the record length has are written. With length 32, an entry that
    // has no display name still gets a zero pair for it.
    for (unsigned part = kDisplayName; part < parts; ++part) {
      CPxlDictDisplay& display = *displays[part - kDisplayName];
      if (display.IsPresent()) {
        at = static_cast<size_t>(Aligned(at));
        std::vector<unsigned char> inner;
        if (display.texts) {
          CPxlGrowIO written;
          if (!display.texts->Write(&written)) return false;
          inner = written.Take();
        } else {
          inner = *display.bytes;
        }
        // Guards the copy against a display whose bytes came out longer than WrittenSize counted.
        if (inner.size() > out.size() - at) return false;
        place(inner.size());
        std::copy(inner.begin(), inner.end(), out.begin() + static_cast<long>(at));
        at += inner.size();
      }
      row += kPairSize;
    }
  }
  // total was checked against INT_MAX above, so the conversion keeps its value.
  const int bytes = static_cast<int>(total);
  return stream->Write8(out.data(), bytes) == bytes;
}

// ---- Account and check ------------------------------------------------------------------------

const CPxlDictEntry* CPxlTagDict::Find(const std::vector<icUInt16Number>& name) const {
  // A linear scan that returns the first match, so of any repeated names only the earliest entry
  // can be found.
  for (const CPxlDictEntry& entry : m_Entries) {
    if (entry.IsNamed(name)) return &entry;
  }
  return nullptr;
}

void CPxlTagDict::Describe(std::string& text) const {
  text += std::to_string(m_Entries.size()) + (m_Entries.size() == 1 ? " entry\n" : " entries\n");
  for (const CPxlDictEntry& entry : m_Entries) {
    text += (entry.name ? icQuotedText(Utf8Of(entry.name)) : std::string("(no name)")) + " = " +
            (entry.value ? icQuotedText(Utf8Of(entry.value)) : std::string("(no value)")) + "\n";
    DescribeDisplay("display name", entry.displayName, text);
    DescribeDisplay("display value", entry.displayValue, text);
  }
}

void CPxlTagDict::Validate(icTagSignature sig, icReport& report, const CPxlProfile* profile) const {
  CPxlTag::Validate(sig, report, profile);
  // The version keeps its major number in the top byte and its minor number in the next 4 bits;
  // for example, 0x02100000 prints as "2.1".
  constexpr icUInt32Number kFirstVersion = 0x04300000;  // 4.3
  if (profile != nullptr && profile->m_Header.version < kFirstVersion) {
    const icUInt32Number v = profile->m_Header.version;
    icAddTagFinding(report, icSeverity::kWarning, sig,
                    "the dictionary type belongs to version 4.3 and later, and this profile is version " +
                        std::to_string(v >> 24) + "." + std::to_string((v >> 20) & 0xF) +
                        ": its readers may not know it");
  }
  // UnitsOf maps an absent name to no units, so an absent name and an empty name count as repeats
  // of each other here.
  std::map<std::vector<icUInt16Number>, size_t> first;  // each name and the entry that has it first
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    const CPxlDictEntry& entry = m_Entries[i];
    const std::string where = "entry " + std::to_string(i);
    if (!entry.name) {
      icAddTagFinding(report, icSeverity::kError, sig, where + " has no name");
    } else if (entry.name->empty()) {
      icAddTagFinding(report, icSeverity::kWarning, sig, where + " has an empty name");
    }
    // emplace keeps the index that was stored first, so each repeat is reported against the
    // earliest entry with that name.
    const auto seen = first.emplace(UnitsOf(entry.name), i);
    if (!seen.second) {
      icAddTagFinding(report, icSeverity::kWarning, sig,
                      where + " repeats the name " + icQuotedText(Utf8Of(entry.name)) + " of entry " +
                          std::to_string(seen.first->second) + ": a reader finds only one of them");
    }
    CheckText(sig, where + ": the name", entry.name, report);
    CheckText(sig, where + ": the value", entry.value, report);
    CheckDisplay(sig, where + ": the display name", entry.displayName, report);
    CheckDisplay(sig, where + ": the display value", entry.displayValue, report);
  }
}
