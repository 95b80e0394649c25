// Directories whose entries point at bodies by (offset, size), where several entries may
// point at one body: the profile's tag directory, the element list of a multi-process element
// tag and the channel table of a curve set. Entries at the offset of an earlier entry share
// its object when read; each distinct object is written once and every entry gets its
// object's offset and size.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/body_reader.h"
#include "core/io.h"

// Remembers the first value seen for each key: a scan of a small inline table while there
// are few keys (a profile has a dozen tags or so, and this runs for every one read or
// written), a hash map once there are many, so that a hostile entry count stays linear.
template <class Key, class Value>
class FirstSeen {
 public:
  const Value* Find(const Key& key) const {
    if (count_ <= kInline) {
      for (size_t i = 0; i < count_; ++i) {
        if (few_[i].first == key) return &few_[i].second;
      }
      return nullptr;
    }
    auto found = many_.find(key);
    return found != many_.end() ? &found->second : nullptr;
  }
  void Add(const Key& key, const Value& value) {
    if (count_ < kInline) {
      few_[count_] = {key, value};
    } else {
      if (count_ == kInline) many_.insert(few_.begin(), few_.end());
      many_.emplace(key, value);
    }
    ++count_;
  }

 private:
  static constexpr size_t kInline = 32;
  std::array<std::pair<Key, Value>, kInline> few_{};
  std::unordered_map<Key, Value> many_;
  size_t count_ = 0;
};

// Gives every entry of `entries` (each with `offset`, `size` and the object pointer named by
// `object`) its object. An entry at the offset of an earlier one shares that entry's object;
// `load(entry)` reads each other one and returns it, or null to fail the whole read. Entries
// that already hold an object are left alone.
template <class Entries, class Entry, class Object, class Load>
bool icLoadSharedBodies(Entries& entries, Object* Entry::*object, Load&& load) {
  FirstSeen<uint32_t, Object*> byOffset;
  for (Entry& entry : entries) {
    if (entry.*object != nullptr) continue;
    if (Object* const* shared = byOffset.Find(entry.offset)) {
      entry.*object = *shared;
      continue;
    }
    Object* loaded = load(entry);
    if (loaded == nullptr) return false;
    entry.*object = loaded;
    byOffset.Add(entry.offset, loaded);
  }
  return true;
}

// Writes the object of every entry that has one at the end of `stream`, each distinct object
// once, every body starting at a 4-byte boundary, and sets each entry's offset (from `base`)
// and size to its object's. `write(object)` writes one body. Entries without an object are
// skipped. False when a write fails (the remaining bodies are still written).
template <class Entries, class Entry, class Object, class Write>
bool icWriteSharedBodies(CPxlIO* stream, int base, Entries& entries, Object* Entry::*object, Write&& write) {
  FirstSeen<const Object*, const Entry*> written;
  bool ok = true;
  for (Entry& entry : entries) {
    const Object* body = entry.*object;
    if (body == nullptr) continue;
    if (const Entry* const* first = written.Find(body)) {
      entry.offset = (*first)->offset;
      entry.size = (*first)->size;
      continue;
    }
    ok = stream->Align32() && ok;
    const int start = stream->GetLength();
    ok = start >= base && stream->Seek(start, icSeekSet) == start && ok;
    ok = write(*(entry.*object)) && ok;
    entry.offset = static_cast<uint32_t>(start - base);
    entry.size = static_cast<uint32_t>(stream->GetLength() - start);
    written.Add(body, &entry);
  }
  return stream->Align32() && ok;
}

// The layout of the element list of a multi-process element tag and of the channel table of
// a curve set: `count` (offset, size) pairs at the reader's position, offsets from the start
// of the body, then the bodies. Reads the table into `entries` and each distinct body with
// `load(entry)`, called with the reader at the entry's offset. The distinct bodies together
// may take at most `budget` bytes: bodies of distinct entries may overlap in a hostile body,
// and memory stays in proportion to the input.
template <class Entry, class Object, class Load>
bool icReadSharedTable(CPxlBodyReader& body, uint64_t count, std::vector<Entry>& entries, Object* Entry::*object,
                       uint64_t budget, Load&& load) {
  std::vector<icPositionNumber> table;
  if (!icReadPositionTable(body, count, table)) return false;
  entries.clear();
  entries.reserve(table.size());
  for (const icPositionNumber& position : table) {
    Entry entry{};
    entry.offset = position.offset;
    entry.size = position.size;
    entries.push_back(entry);
  }
  uint64_t spent = 0;
  return icLoadSharedBodies(entries, object, [&](const Entry& entry) -> Object* {
    spent += entry.size;
    if (spent > budget || !body.Seek(entry.offset)) return nullptr;
    return load(entry);
  });
}

// Writes that layout for `entries` at the stream's position, which is its end: a table of
// pairs, then each distinct object once with `write(object)`, every body on a 4-byte
// boundary; then fills in the table. `start` is the stream position the offsets count from.
// Every entry must have its object.
template <class Entry, class Object, class Write>
bool icWriteSharedTable(CPxlIO* stream, int start, std::vector<Entry>& entries, Object* Entry::*object, Write&& write) {
  if (entries.size() > INT_MAX / 2) return false;
  const int tableStart = stream->Tell();
  std::vector<uint32_t> pairs(2 * entries.size(), 0);
  const int values = static_cast<int>(pairs.size());
  if (values == 0) return true;
  if (tableStart < start || stream->Write32(pairs.data(), values) != values) return false;
  if (!icWriteSharedBodies(stream, start, entries, object, write)) return false;
  for (size_t i = 0; i < entries.size(); ++i) {
    pairs[2 * i] = entries[i].offset;
    pairs[2 * i + 1] = entries[i].size;
  }
  const int end = stream->Tell();
  return end >= 0 && stream->Seek(tableStart, icSeekSet) == tableStart &&
         stream->Write32(pairs.data(), values) == values && stream->Seek(end, icSeekSet) == end;
}
