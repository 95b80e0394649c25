// Helpers for the tag and element tests: hand-built big-endian bodies, and reading and writing
// a tag through the same streams and factory the profile uses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/io.h"
#include "core/tag.h"
#include "support/test_support.h"

namespace tonix_test {

using Bytes = std::vector<unsigned char>;

// Appends big-endian numbers to a body under construction.
class BodyBuilder {
 public:
  // Bytes without a tag head.
  BodyBuilder() = default;
  // `type`: the four characters of the type signature.
  explicit BodyBuilder(const char* type, uint32_t reserved = 0) {
    bytes_.assign(type, type + 4);
    U32(reserved);
  }
  BodyBuilder& Add(const Bytes& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  // Zero bytes up to a multiple of 4.
  BodyBuilder& Pad() { return Zeros((4 - bytes_.size() % 4) % 4); }
  size_t size() const { return bytes_.size(); }
  BodyBuilder& U8s(std::initializer_list<uint8_t> values) {
    bytes_.insert(bytes_.end(), values.begin(), values.end());
    return *this;
  }
  BodyBuilder& Text(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  BodyBuilder& Zeros(size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
  }
  BodyBuilder& U16(uint16_t v) { return Be(v, 2); }
  BodyBuilder& U32(uint32_t v) { return Be(v, 4); }
  BodyBuilder& U64(uint64_t v) { return Be(v, 8); }
  const Bytes& bytes() const { return bytes_; }
  operator const Bytes&() const { return bytes_; }

 private:
  BodyBuilder& Be(uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) bytes_.push_back(static_cast<unsigned char>(v >> (8 * i)));
    return *this;
  }
  Bytes bytes_;
};

// The bytes `tag` writes, or an empty vector when Write fails.
inline Bytes WriteTag(CPxlTag& tag) {
  CPxlGrowIO stream;
  if (!tag.Write(&stream)) return {};
  return stream.Bytes();
}

// The tag the factory makes for the type in `body`, read with `size` (the whole body when
// 0); null when Read fails.
inline std::unique_ptr<CPxlTag> ReadTag(const Bytes& body, unsigned size = 0) {
  if (body.size() < 4) return nullptr;
  uint32_t type = (uint32_t(body[0]) << 24) | (uint32_t(body[1]) << 16) | (uint32_t(body[2]) << 8) | body[3];
  std::unique_ptr<CPxlTag> tag(CPxlTag::Create(type));
  Bytes copy = body;
  CPxlMemIO stream;
  stream.Attach(copy.data(), static_cast<unsigned>(copy.size()), false);
  if (!tag->Read(size != 0 ? size : static_cast<unsigned>(body.size()), &stream)) return nullptr;
  return tag;
}

// Reads `body` as its own type and writes it again.
inline Bytes RoundTrip(const Bytes& body, unsigned size = 0) {
  std::unique_ptr<CPxlTag> tag = ReadTag(body, size);
  return tag ? WriteTag(*tag) : Bytes{};
}

// The bytes `tag` writes (padding included), expecting the write to succeed.
inline Bytes Written(CPxlTag& tag) {
  CPxlGrowIO io;
  EXPECT_TRUE(tag.Write(&io));
  return io.Bytes();
}

// Reads `bytes` into `tag` as a body of `size` bytes (the whole buffer when `size` is negative).
inline bool ReadBody(CPxlTag& tag, Bytes bytes, long size = -1) {
  CPxlMemIO io;
  io.Attach(bytes.data(), static_cast<unsigned>(bytes.size()), false);
  return tag.Read(size < 0 ? static_cast<unsigned>(bytes.size()) : static_cast<unsigned>(size), &io);
}

}  // namespace tonix_test
