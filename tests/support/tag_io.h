// Helpers of the tag unit tests: a tag's body as bytes, and a body read back from bytes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/io.h"
#include "core/tag.h"

namespace tonix_test {

// The bytes `tag` writes (padding included).
inline std::vector<unsigned char> Written(CPxlTag& tag) {
  CPxlGrowIO io;
  EXPECT_TRUE(tag.Write(&io));
  return io.Bytes();
}

// Reads `bytes` as a body of `size` bytes (the whole buffer when `size` is negative).
inline bool ReadBody(CPxlTag& tag, std::vector<unsigned char> bytes, long size = -1) {
  CPxlMemIO io;
  io.Attach(bytes.data(), static_cast<unsigned>(bytes.size()), false);
  return tag.Read(size < 0 ? static_cast<unsigned>(bytes.size()) : static_cast<unsigned>(size), &io);
}

}  // namespace tonix_test
