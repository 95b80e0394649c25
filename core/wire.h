// The wire form of a profile image, written once: where each header field and each part of
// the tag table lies and how long it is, the big-endian loads and stores every byte-level
// reader and writer goes through, and a cursor over bytes in memory whose every read is
// checked against the bytes present.
//
// A layout is a struct of byte arrays, so that offsetof gives a field's place and sizeof its
// length, and an image is read by viewing its bytes through the struct: nothing in it needs
// alignment or has padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// ---- Big-endian numbers -----------------------------------------------------------------------

inline uint16_t icLoad16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t icLoad32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
inline uint64_t icLoad64(const unsigned char* p) { return (static_cast<uint64_t>(icLoad32(p)) << 32) | icLoad32(p + 4); }
inline void icStore16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}
inline void icStore32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}
inline void icStore64(unsigned char* p, uint64_t v) {
  icStore32(p, static_cast<uint32_t>(v >> 32));
  icStore32(p + 4, static_cast<uint32_t>(v));
}

// ---- The header -------------------------------------------------------------------------------

// dateTimeNumber: six 16-bit numbers.
struct icDateTimeLayout {
  uint8_t year[2];
  uint8_t month[2];
  uint8_t day[2];
  uint8_t hours[2];
  uint8_t minutes[2];
  uint8_t seconds[2];
};

// XYZNumber: three s15Fixed16 numbers.
struct icXYZLayout {
  uint8_t X[4];
  uint8_t Y[4];
  uint8_t Z[4];
};

// The 128-byte header. The identifier digests the image with `flags`, `renderingIntent` and
// `profileId` taken as zero; before version 2.4 `profileId` is reserved.
struct icHeaderLayout {
  uint8_t size[4];
  uint8_t cmmId[4];
  uint8_t version[4];
  uint8_t deviceClass[4];
  uint8_t colorSpace[4];
  uint8_t pcs[4];
  icDateTimeLayout date;
  uint8_t magic[4];
  uint8_t platform[4];
  uint8_t flags[4];
  uint8_t manufacturer[4];
  uint8_t model[4];
  uint8_t attributes[8];
  uint8_t renderingIntent[4];
  icXYZLayout illuminant;
  uint8_t creator[4];
  uint8_t profileId[16];
  uint8_t reserved[28];
};
static_assert(sizeof(icHeaderLayout) == 128, "the header is 128 bytes");

// The tag table follows the header: a count, then one entry a tag.
struct icTagEntryLayout {
  uint8_t sig[4];
  uint8_t offset[4];  // from the start of the image
  uint8_t size[4];
};
static_assert(sizeof(icTagEntryLayout) == 12, "a tag entry is 12 bytes");

// A field's place is offsetof(icHeaderLayout, field), its length sizeof(icHeaderLayout::field).
constexpr size_t kTagCountAt = sizeof(icHeaderLayout);
constexpr size_t kTagEntriesAt = kTagCountAt + 4;
constexpr size_t kTagEntryBytes = sizeof(icTagEntryLayout);

// The bytes of an image viewed as a layout (which has byte arrays only: any address will do).
template <class Layout>
const Layout& icLayoutAt(const unsigned char* bytes) {
  return *reinterpret_cast<const Layout*>(bytes);
}
template <class Layout>
Layout& icLayoutAt(unsigned char* bytes) {
  return *reinterpret_cast<Layout*>(bytes);
}

// One entry of the tag table, numbers in host order.
struct icTagEntry {
  uint32_t sig;
  uint32_t offset;
  uint32_t size;
};
inline icTagEntry icLoadTagEntry(const unsigned char* p) {
  const icTagEntryLayout& e = icLayoutAt<icTagEntryLayout>(p);
  return icTagEntry{icLoad32(e.sig), icLoad32(e.offset), icLoad32(e.size)};
}
inline void icStoreTagEntry(unsigned char* p, const icTagEntry& entry) {
  icTagEntryLayout& e = icLayoutAt<icTagEntryLayout>(p);
  icStore32(e.sig, entry.sig);
  icStore32(e.offset, entry.offset);
  icStore32(e.size, entry.size);
}

// ---- A cursor over bytes in memory ------------------------------------------------------------

// Reads forward through `size` bytes. Every read is checked against the bytes left, in 64-bit
// arithmetic, before anything is touched: one that does not fit fails and leaves the cursor
// where it was, so no announced count or offset can reach past the bytes present.
class icByteCursor {
 public:
  icByteCursor(const unsigned char* data, uint64_t size) : data_(data), size_(data != nullptr ? size : 0) {}

  uint64_t Size() const { return size_; }
  uint64_t Position() const { return pos_; }
  uint64_t Left() const { return size_ - pos_; }
  // True when `count` more bytes are present.
  bool Has(uint64_t count) const { return count <= Left(); }
  // True when `count` more values of `width` bytes are; no count can wrap the product.
  bool HasValues(uint64_t count, uint64_t width) const { return width != 0 && count <= Left() / width; }

  // The next `count` bytes, in place, the cursor past them; null when fewer are left.
  const unsigned char* Take(uint64_t count) {
    if (!Has(count)) return nullptr;
    const unsigned char* at = data_ + pos_;
    pos_ += count;
    return at;
  }
  bool Skip(uint64_t count) { return Take(count) != nullptr; }
  // Moves to `offset` from the start; the end itself is a place, beyond it is not.
  bool Seek(uint64_t offset) {
    if (offset > size_) return false;
    pos_ = offset;
    return true;
  }
  // A cursor over the `count` bytes at `offset` from the start; false when they are not all
  // present.
  bool Part(uint64_t offset, uint64_t count, icByteCursor& part) const {
    if (offset > size_ || count > size_ - offset) return false;
    part = icByteCursor(data_ + offset, count);
    return true;
  }

  bool Read8(uint8_t& value) { return Load(value, [](const unsigned char* p) { return *p; }); }
  bool Read16(uint16_t& value) { return Load(value, icLoad16); }
  bool Read32(uint32_t& value) { return Load(value, icLoad32); }
  bool Read64(uint64_t& value) { return Load(value, icLoad64); }

 private:
  template <class T, class Decode>
  bool Load(T& value, Decode decode) {
    const unsigned char* at = Take(sizeof(T));
    if (at == nullptr) return false;
    value = static_cast<T>(decode(at));
    return true;
  }

  const unsigned char* data_;
  uint64_t size_;
  uint64_t pos_ = 0;
};

// The tag table of the image in `image`: its count, then `visit(index, entry)` for every entry.
// False, before any entry is visited, when the image ends before the count or the table; the
// entries' offsets and sizes are not checked here.
template <class Visit>
bool icReadTagTable(icByteCursor image, uint32_t& count, Visit&& visit) {
  if (!image.Seek(kTagCountAt) || !image.Read32(count)) return false;
  if (!image.HasValues(count, kTagEntryBytes)) return false;
  const unsigned char* table = image.Take(uint64_t{count} * kTagEntryBytes);
  for (uint32_t i = 0; i < count; ++i) visit(i, icLoadTagEntry(table + uint64_t{i} * kTagEntryBytes));
  return true;
}
