// Small helpers shared by the fuzz targets.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tonix.h"

namespace tonix_fuzz {

// Aborts with a message: the fuzzer records the input as a finding.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "tonix fuzz invariant broken: %s\n", what);
  std::abort();
}

// Serialises profile `h`; an empty vector when it does not serialise.
inline std::vector<unsigned char> Serialise(int h) {
  int size = 0;
  std::vector<unsigned char> image(4096);
  int rc = TonixGetBytes(h, image.data(), static_cast<int>(image.size()));
  if (rc == TONIX_ERR_FAILED && TonixGetSize(h, &size) == TONIX_OK && size > 4096) {
    image.resize(static_cast<size_t>(size));
    rc = TonixGetBytes(h, image.data(), size);
  }
  if (rc != TONIX_OK) return {};
  if (TonixGetSize(h, &size) != TONIX_OK || size < 0 || static_cast<size_t>(size) > image.size()) {
    Fail("size after a successful serialisation");
  }
  image.resize(static_cast<size_t>(size));
  return image;
}

// Reads bytes off the front of the input.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return size_ == 0; }
  uint8_t Byte() { return size_ == 0 ? 0 : (--size_, *data_++); }
  uint32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return v;
  }
  double Number() {
    // A spread of interesting values: small integers, fractions, extremes and non-finite.
    static const double kSpecial[] = {0.0, 1.0, -1.0, 0.5, 2.2, 1e-9, 65535.0, 1e300, -1e300,
                                      __builtin_nan(""), __builtin_inf(), -__builtin_inf()};
    uint8_t pick = Byte();
    if (pick < sizeof(kSpecial) / sizeof(kSpecial[0])) return kSpecial[pick];
    return static_cast<int32_t>(Word()) / 65536.0;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace tonix_fuzz
