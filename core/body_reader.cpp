/*
 * Implements the bounded body reader and the per-thread records of read and write faults. Every
 * read is checked with Has or HasValues before its count is narrowed to the int the stream takes,
 * so a count the body cannot hold fails before any stream call. Seek and Sub keep positions within
 * the body, the end included. Where they refuse, Seek, ReadGroups and ReadArray note a reason that
 * callers read back through icLastReadFailure; the record is per thread and stays until cleared.
 */
#include "core/body_reader.h"

#include <climits>

// A null stream gives start_ = -1, which IsValid reads as no reader; otherwise the body begins
// wherever the stream stands now, so the caller positions the stream first.
CPxlBodyReader::CPxlBodyReader(CPxlIO* stream, uint64_t size)
    : stream_(stream), start_(stream != nullptr ? stream->Position() : -1), size_(size) {}

namespace {

// One record per thread and per direction, so readers on different threads never see each other's
// reasons.
thread_local icFinding t_readFailure;
thread_local icFinding t_writeFailure;

// Keeps the reason's storage, so that noting a fault after the first allocates nothing.
void Note(icFinding& fault, const char* reason) {
  // A null reason leaves the record as it was, so an earlier reason survives.
  if (reason == nullptr) return;
  fault.severity = icSeverity::kError;
  fault.reason.assign(reason);
}
void Clear(icFinding& fault) {
  fault.severity = icSeverity::kNone;
  fault.reason.clear();
}

}  // namespace

void icNoteReadFailure(const char* reason) { Note(t_readFailure, reason); }
const icFinding& icLastReadFailure() { return t_readFailure; }
void icClearReadFailure() { Clear(t_readFailure); }
void icNoteWriteFailure(const char* reason) { Note(t_writeFailure, reason); }
const icFinding& icLastWriteFailure() { return t_writeFailure; }
void icClearWriteFailure() { Clear(t_writeFailure); }

bool CPxlBodyReader::Seek(uint64_t offset) {
  // offset == size_ passes, so a reader may stand at the very end; the INT_MAX refusal below notes
  // no reason.
  if (!IsValid() || offset > size_) {
    icNoteReadFailure("an offset points outside the body");
    return false;
  }
  const uint64_t target = static_cast<uint64_t>(start_) + offset;
  // The stream addresses positions as int; a target past INT_MAX fails here instead of wrapping in
  // the cast.
  if (target > static_cast<uint64_t>(INT_MAX)) return false;
  return stream_->SeekTo(static_cast<int>(target)) == static_cast<int>(target);
}

bool CPxlBodyReader::Sub(uint64_t offset, CPxlBodyReader& part) {
  if (!Seek(offset)) return false;
  // Seek has checked offset <= size_, so this cannot wrap; e.g. size 100 and offset 40 give a part
  // of 60 bytes starting at the new position.
  part = CPxlBodyReader(stream_, size_ - offset);
  return part.IsValid();
}

bool CPxlBodyReader::ReadHead(icTagTypeSignature& type, icUInt32Number& reserved) {
  icUInt32Number head[2];
  if (!Read32(head, 2)) return false;
  type = head[0];
  reserved = head[1];
  return true;
}

bool CPxlBodyReader::ReadGroups(void* values, uint64_t count, unsigned width) {
  if (count == 0) return true;
  // Bounding by the body and the stream first is what makes the narrowing to int below harmless.
  if (!HasValues(count, width) || count > static_cast<uint64_t>(INT_MAX)) {
    icNoteReadFailure(kEndsEarly);
    return false;
  }
  const int n = static_cast<int>(count);
  switch (width) {
    case 1:
      return stream_->Read8(values, n) == n;
    case 2:
      return stream_->Read16(values, n) == n;
    case 4:
      return stream_->Read32(values, n) == n;
    case 8:
      return stream_->Read64(values, n) == n;
    // Any other width fails without noting a reason.
    default:
      return false;
  }
}

bool CPxlBodyReader::Read8Float(float* values, uint64_t count) {
  if (count == 0) return true;
  // One byte per value, so Has takes the count as bytes; this refusal notes no reason.
  if (!Has(count) || count > static_cast<uint64_t>(INT_MAX)) return false;
  const int n = static_cast<int>(count);
  return stream_->Read8Float(values, n) == n;
}

bool CPxlBodyReader::Read16Float(float* values, uint64_t count) {
  if (count == 0) return true;
  if (!HasValues(count, 2) || count > static_cast<uint64_t>(INT_MAX)) return false;
  const int n = static_cast<int>(count);
  return stream_->Read16Float(values, n) == n;
}

bool icReadPositionTable(CPxlBodyReader& body, uint64_t count, std::vector<icPositionNumber>& table) {
  std::vector<icUInt32Number> pairs;
  // ReadArray checks that the body holds 2 x count words before sizing pairs, and table is sized
  // only after that succeeds.
  if (!body.ReadArray(pairs, 2 * count)) return false;
  table.resize(static_cast<size_t>(count));
  for (size_t i = 0; i < table.size(); ++i) {
    table[i] = {pairs[2 * i], pairs[2 * i + 1]};
    // The sum is taken in 64 bits, so offset 0xFFFFFFF0 with size 0x20 gives 0x100000010, past any
    // body, instead of wrapping to 0x10.
    if (uint64_t{table[i].offset} + table[i].size > body.Size()) return false;
  }
  return true;
}

bool icCheckedProduct(const uint64_t* factors, unsigned count, uint64_t limit, uint64_t& product) {
  for (unsigned i = 0; i < count; ++i) {
    // A zero factor makes the product 0 whatever the others are, and handling it first keeps limit
    // / f below from dividing by zero.
    if (factors[i] == 0) {
      product = 0;
      return true;
    }
  }
  uint64_t p = 1;
  for (unsigned i = 0; i < count; ++i) {
    const uint64_t f = factors[i];
    // Testing p against limit / f before multiplying keeps p <= limit at each step; e.g. 3, 4, 5
    // with limit 50: p becomes 3, then 12, and 12 > 50 / 5 = 10 refuses.
    if (p > limit / f) return false;
    p *= f;
  }
  // Reached with p still 1 when the list is empty, which limit 0 refuses.
  if (p > limit) return false;
  product = p;
  return true;
}

bool icWriteTagHead(CPxlIO* stream, icTagTypeSignature type, icUInt32Number reserved) {
  icUInt32Number head[2] = {type, reserved};
  return stream != nullptr && stream->Write32(head, 2) == 2;
}
