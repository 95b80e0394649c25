// Reading one tag body, or one element inside a body, from a byte stream. The reader knows
// where the body starts and how long it is; every seek and every read is checked against
// the body and against the bytes the stream really holds, in 64-bit arithmetic, before
// anything is allocated or read. Hostile counts, offsets and sizes fail here, in one place.
#pragma once

#include <cstdint>
#include <vector>

#include "core/io.h"
#include "core/types.h"
#include "core/validate.h"

// Why the last read on this thread failed, as far as a reader said: a fault whose reason is
// empty when none did. Readers note a reason where they refuse; the profile reader clears the
// fault before each tag and reports it with the tag's signature and offset.
void icNoteReadFailure(const char* reason);
const icFinding& icLastReadFailure();
void icClearReadFailure();
// Why the last tag write on this thread was refused, as far as a writer said: a fault whose
// reason is empty when none did. Writers note a reason where they refuse content they cannot
// lay out; the profile writer clears the fault before each tag and reports it with the tag's
// signature and type.
void icNoteWriteFailure(const char* reason);
const icFinding& icLastWriteFailure();
void icClearWriteFailure();

class CPxlBodyReader {
 public:
  // The body of `size` bytes that starts at the stream's current position.
  CPxlBodyReader(CPxlIO* stream, uint64_t size);

  // False when there is no stream or its position is unknown; every read then fails.
  bool IsValid() const { return stream_ != nullptr && start_ >= 0; }
  CPxlIO* Stream() const { return stream_; }
  uint64_t Size() const { return size_; }
  // The stream's position as an offset from the start of the body.
  uint64_t Offset() const {
    if (!IsValid()) return 0;
    const int here = stream_->Position();
    return here < start_ ? 0 : static_cast<uint64_t>(here - start_);
  }
  // Bytes from the stream's position to the end of the body (0 past the end).
  uint64_t Left() const {
    if (!IsValid()) return 0;
    const int here = stream_->Position();
    if (here < start_) return 0;
    const uint64_t offset = static_cast<uint64_t>(here - start_);
    return offset >= size_ ? 0 : size_ - offset;
  }
  // True when `count` more bytes lie both inside the body and in the stream.
  bool Has(uint64_t count) const {
    return IsValid() && stream_->Position() >= start_ && count <= Left() && stream_->Holds(count);
  }
  // True when `count` more values of `width` bytes do; no count can wrap the product.
  bool HasValues(uint64_t count, unsigned width) const { return count <= Left() / width && Has(count * width); }
  // Moves to `offset` from the start of the body; the end itself is a valid place, beyond
  // it is not.
  bool Seek(uint64_t offset);
  // A reader for the part of this body from `offset` to its end, positioned there.
  bool Sub(uint64_t offset, CPxlBodyReader& part);

  // The 32-bit value at the reader's position, which stays where it is.
  bool Peek32(uint32_t& value) {
    const uint64_t at = Offset();
    return Read32(&value, 1) && Seek(at);
  }

  // The type signature and the reserved word that start every tag body.
  bool ReadHead(icTagTypeSignature& type, icUInt32Number& reserved);

  // `count` big-endian values of 1, 2, 4 or 8 bytes (or normalised samples as floats);
  // false unless all of them lie inside the body and were read.
  bool Read8(void* values, uint64_t count) { return ReadGroups(values, count, 1); }
  bool Read16(void* values, uint64_t count) { return ReadGroups(values, count, 2); }
  bool Read32(void* values, uint64_t count) { return ReadGroups(values, count, 4); }
  bool Read64(void* values, uint64_t count) { return ReadGroups(values, count, 8); }
  bool Read8Float(float* values, uint64_t count);
  bool Read16Float(float* values, uint64_t count);

  // Sizes `values` to `count` elements and reads them; the bytes are checked first, so a
  // hostile count never reaches the allocation.
  template <class T>
  bool ReadArray(std::vector<T>& values, uint64_t count) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "a number type");
    if (!HasValues(count, sizeof(T))) {
      icNoteReadFailure(kEndsEarly);
      return false;
    }
    values.resize(static_cast<size_t>(count));
    return count == 0 || ReadGroups(values.data(), count, sizeof(T));
  }

 private:
  static constexpr const char* kEndsEarly = "a count or size runs past the end of the body";
  bool ReadGroups(void* values, uint64_t count, unsigned width);

  CPxlIO* stream_;
  int64_t start_;
  uint64_t size_;
};

// One entry of a position table: where an element lies in its body and how long it is.
// Several layouts are a count and then such pairs (profile sequence identifiers, the element
// list of multi-process elements).
struct icPositionNumber {
  icUInt32Number offset;
  icUInt32Number size;
};

// Reads a table of `count` (offset, size) pairs at the reader's position. False, before
// anything is allocated, when the body cannot hold the table; false when an element would
// reach past the end of the body.
bool icReadPositionTable(CPxlBodyReader& body, uint64_t count, std::vector<icPositionNumber>& table);

// The product of `count` factors into `product`; false (and no product) when it would exceed
// `limit`. Each step is checked, so no factor list can overflow 64 bits.
bool icCheckedProduct(const uint64_t* factors, unsigned count, uint64_t limit, uint64_t& product);

// Writes the type signature and the reserved word that start every tag body.
bool icWriteTagHead(CPxlIO* stream, icTagTypeSignature type, icUInt32Number reserved);
