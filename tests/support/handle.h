// The one class of the tests that owns a profile handle and closes it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tonix.h"

namespace tonix_test {

// A profile handle owned by one test, closed when the object goes. It converts to the handle
// (0 while it holds none).
class Handle {
 public:
  // A new profile (TonixCreate), which must be made.
  Handle() { EXPECT_EQ(TonixCreate(&h_), TONIX_OK); }
  // The profile in the file at `path` (TonixOpen), which must open.
  explicit Handle(const std::string& path) { EXPECT_EQ(TonixOpen(path.c_str(), &h_), TONIX_OK); }
  // The profile in `image` (TonixCreateWithBytes), kept as long as the handle; the result is
  // kept in rc(), and a handle that did not open is 0.
  explicit Handle(std::vector<unsigned char> image) : image_(std::move(image)) {
    rc_ = TonixCreateWithBytes(image_.data(), static_cast<int>(image_.size()), &h_);
    if (rc_ != TONIX_OK) Reset(0);
  }
  // Owns `h`, a handle made elsewhere (0: none yet).
  static Handle Adopt(int h = 0) { return Handle(h, Adopted{}); }

  ~Handle() { Reset(0); }
  Handle(Handle&& other) noexcept : image_(std::move(other.image_)), h_(other.h_), rc_(other.rc_) { other.h_ = 0; }
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Reset(other.h_);
      other.h_ = 0;
      image_ = std::move(other.image_);
      rc_ = other.rc_;
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  operator int() const { return h_; }
  // The result of opening an image (TONIX_OK for the other ways of making one).
  int rc() const { return rc_; }
  // Closes the handle held and owns `h` instead.
  void Reset(int h) {
    if (h_ > 0 && h_ != h) TonixClose(h_);
    h_ = h;
  }
  // Where a call that makes a profile puts its handle; the handle held is closed first.
  int* Out() {
    Reset(0);
    return &h_;
  }

 private:
  struct Adopted {};
  Handle(int h, Adopted) : h_(h) {}

  std::vector<unsigned char> image_;
  int h_ = 0;
  int rc_ = TONIX_OK;
};

}  // namespace tonix_test
