/*
 * Implements the byte streams whose declarations io.h holds. The base class builds every
 * multi-byte and sample conversion on the virtual Read8 and Write8 of the concrete stream. It
 * takes a shortcut through TakeBytes when the bytes already sit in memory, and otherwise goes
 * through chunk buffers of kChunkBytes. The file, fixed-buffer, growing and size-only streams
 * supply only the byte moves, lengths and positions. Those are all int, so each stream caps them
 * at INT_MAX.
 */
#include "core/io.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace {

template <class T>
T ByteSwap(T v);
// The one-byte case returns its input, so 8-bit samples share the templates below with no special
// path.
template <>
uint8_t ByteSwap(uint8_t v) {
  return v;
}
template <>
uint16_t ByteSwap(uint16_t v) {
  return __builtin_bswap16(v);
}
template <>
uint32_t ByteSwap(uint32_t v) {
  return __builtin_bswap32(v);
}
template <>
uint64_t ByteSwap(uint64_t v) {
  return __builtin_bswap64(v);
}

// Swaps `whole` values of type T from big-endian at `in` into host order at `out` (which may
// be `in` itself).
template <class T>
void SwapValues(unsigned char* out, const unsigned char* in, int whole) {
  // Each value is copied out through memcpy before it is written back, so neither pointer needs
  // alignment and `out` may equal `in`.
  constexpr size_t width = sizeof(T);
  for (int i = 0; i < whole; ++i) {
    T v;
    std::memcpy(&v, in + static_cast<size_t>(i) * width, width);
    v = ByteSwap(v);
    std::memcpy(out + static_cast<size_t>(i) * width, &v, width);
  }
}

// Reads `count` values of type T and converts the complete ones from big-endian into host
// order: straight from a stream in memory, in one pass, or with one Read8 and a pass in place.
template <class T>
int ReadGroups(CPxlIO* io, void* values, int count) {
  constexpr int width = sizeof(T);
  // The guard keeps count * width from overflowing int; a zero or negative count reads nothing and
  // returns 0.
  if (count <= 0 || count > INT_MAX / width) return 0;
  unsigned char* out = static_cast<unsigned char*>(values);
  int got = 0;
  // A short memory read copies the trailing partial bytes unswapped. For example, three uint32
  // values with 10 bytes left give got 10 and whole 2: 8 bytes are swapped, 2 are copied raw, and
  // 2 is returned while the stream has moved 10 bytes.
  if (const unsigned char* in = io->TakeBytes(count * width, &got)) {
    const int whole = got / width;
    SwapValues<T>(out, in, whole);
    std::memcpy(out + static_cast<size_t>(whole) * width, in + static_cast<size_t>(whole) * width, got % width);
    return whole;
  }
  got = io->Read8(values, count * width);
  if (got < 0 || got > count * width) return 0;  // a stream never reports more than asked
  // Bytes of a final partial value stay as read, unswapped, and are not counted.
  SwapValues<T>(out, out, got / width);
  return got / width;
}

// Bytes converted at a time on the way to or from the stream: every bulk conversion below
// makes one stream call per chunk, never one per value.
constexpr int kChunkBytes = 4096;

// Writes `count` values of type T, each reversed into big-endian order in a chunk buffer;
// returns the number of whole values written.
template <class T>
int WriteGroups(CPxlIO* io, const void* values, int count) {
  constexpr int width = sizeof(T);
  constexpr int perChunk = kChunkBytes / width;
  const unsigned char* src = static_cast<const unsigned char*>(values);
  T chunk[perChunk];
  int done = 0;
  while (done < count) {
    const int n = count - done < perChunk ? count - done : perChunk;
    std::memcpy(chunk, src + static_cast<size_t>(done) * width, static_cast<size_t>(n) * width);
    for (int i = 0; i < n; ++i) chunk[i] = ByteSwap(chunk[i]);
    const int wrote = io->Write8(chunk, n * width);
    // On a short write the result counts the whole values that did reach the stream, so a caller
    // can tell how far it got.
    if (wrote != n * width) return done + (wrote > 0 ? wrote / width : 0);
    done += n;
  }
  return done;
}

// Reads `count` unsigned big-endian samples of type T (1 or 2 bytes) and stores each
// divided by `scale`.
template <class T>
int ReadSamples(CPxlIO* io, float* out, int count, float scale) {
  constexpr int width = sizeof(T);
  constexpr int perChunk = kChunkBytes / width;
  int got = 0;
  // A zero, negative or overflowing count skips TakeBytes; the chunk loop then does nothing and 0
  // comes back.
  const unsigned char* in = count > 0 && count <= INT_MAX / width ? io->TakeBytes(count * width, &got) : nullptr;
  if (in != nullptr) {
    const int whole = got / width;
    for (int i = 0; i < whole; ++i) {
      T v;
      std::memcpy(&v, in + static_cast<size_t>(i) * width, width);
      // For example, the byte 0xFF with scale 255 gives 1.0f, and 0x80 gives about 0.502.
      out[i] = static_cast<float>(ByteSwap(v)) / scale;
    }
    return whole;
  }
  T chunk[perChunk];
  int done = 0;
  while (done < count) {
    const int n = count - done < perChunk ? count - done : perChunk;
    got = io->Read8(chunk, n * width);
    const int whole = got < 0 ? 0 : got / width;
    for (int i = 0; i < whole; ++i) out[done + i] = static_cast<float>(ByteSwap(chunk[i])) / scale;
    done += whole;
    // The first short chunk ends the loop, so only values read in full are stored and counted.
    if (whole != n) break;
  }
  return done;
}

// The sample of `v` in [0, max]: clamped to [0, 1], rounded half up; NaN has no sample and
// becomes 0.
// Written without branches so that whole chunks convert in vector registers; the product of
// a float and max is exact in double precision.
template <class T>
T SampleOf(float v, double max) {
  double d = static_cast<double>(v);
  d = d > 1.0 ? 1.0 : d;
  d = d >= 0.0 ? d : 0.0;  // negative or NaN
  // For example, 0.5 with max 255 gives 127.5 + 0.5 = 128. Both 1.2 and -0.1 clamp, to 255 and 0.
  // NaN fails the `> 1.0` test, stays NaN, then fails `>= 0.0` and becomes 0.
  return static_cast<T>(static_cast<int>(d * max + 0.5));
}

// Writes `count` floats as big-endian samples of type T (1 or 2 bytes).
template <class T>
int WriteSamples(CPxlIO* io, const float* in, int count, double max) {
  constexpr int width = sizeof(T);
  constexpr int perChunk = kChunkBytes / width;
  T chunk[perChunk];
  int done = 0;
  while (done < count) {
    const int n = count - done < perChunk ? count - done : perChunk;
    // Each float is clamped and rounded, then reversed into big-endian order before the chunk is
    // written.
    for (int i = 0; i < n; ++i) chunk[i] = ByteSwap(SampleOf<T>(in[done + i], max));
    const int wrote = io->Write8(chunk, n * width);
    if (wrote != n * width) return done + (wrote > 0 ? wrote / width : 0);
    done += n;
  }
  return done;
}

}  // namespace

// ---- CPxlIO -------------------------------------------------------------------------------

int CPxlIO::Read8(void*, int) { return 0; }
// The base stream has no bytes: reads and writes move nothing, its length is 0 and any Seek fails.
int CPxlIO::Write8(void*, int) { return 0; }
int CPxlIO::GetLength() { return 0; }
int CPxlIO::Seek(int, icSeekVal) { return -1; }
int CPxlIO::Tell() { return 0; }

int CPxlIO::Read16(void* values, int count) { return ReadGroups<uint16_t>(this, values, count); }
int CPxlIO::Read32(void* values, int count) { return ReadGroups<uint32_t>(this, values, count); }
int CPxlIO::Read64(void* values, int count) { return ReadGroups<uint64_t>(this, values, count); }
int CPxlIO::Write16(void* values, int count) { return WriteGroups<uint16_t>(this, values, count); }
int CPxlIO::Write32(void* values, int count) { return WriteGroups<uint32_t>(this, values, count); }
int CPxlIO::Write64(void* values, int count) { return WriteGroups<uint64_t>(this, values, count); }

int CPxlIO::Read8Float(void* values, int count) {
  return ReadSamples<uint8_t>(this, static_cast<float*>(values), count, 255.0f);
}

int CPxlIO::Write8Float(void* values, int count) {
  return WriteSamples<uint8_t>(this, static_cast<const float*>(values), count, 255.0);
}

int CPxlIO::Read16Float(void* values, int count) {
  return ReadSamples<uint16_t>(this, static_cast<float*>(values), count, 65535.0f);
}

int CPxlIO::Write16Float(void* values, int count) {
  return WriteSamples<uint16_t>(this, static_cast<const float*>(values), count, 65535.0);
}

// The 32-bit patterns move exactly as Read32 moves them, so a float is carried by its bit pattern
// with no scaling.
int CPxlIO::ReadFloat32Float(void* values, int count) { return Read32(values, count); }
int CPxlIO::WriteFloat32Float(void* values, int count) { return Write32(values, count); }

bool CPxlIO::Align32() {
  int length = GetLength();
  // Pads the image's end to a multiple of 4 with zeros. For example, a length of 10 writes 2 zero
  // bytes. The position is left at the new end.
  if (length % 4 == 0) return true;
  if (Seek(0, icSeekEnd) < 0) return false;
  unsigned char zeros[4] = {0, 0, 0, 0};
  int pad = 4 - length % 4;
  return Write8(zeros, pad) == pad;
}

bool CPxlIO::Sync32(unsigned int base) {
  int position = Tell();
  if (position < 0) return false;
  uint64_t rem = base & 3u;
  // Moves to the first position at or after the current one that is congruent to `base` modulo 4.
  // For example, position 10 with base 1 gives ((10 + 3 - 1) & ~3) + 1 = 13, and position 9 with
  // base 1 stays at 9.
  uint64_t target = ((static_cast<uint64_t>(position) + 3 - rem) & ~uint64_t{3}) + rem;
  if (target > INT_MAX) return false;
  return Seek(static_cast<int>(target), icSeekSet) == static_cast<int>(target);
}

bool CPxlIO::HoldsSlow(uint64_t count) {
  int position = Tell();
  int length = GetLength();
  if (position < 0 || length < position) return false;
  // The remaining length is compared in 64 bits, so a huge announced count fails here instead of
  // wrapping.
  return count <= static_cast<uint64_t>(length - position);
}

// ---- CPxlFileIO ---------------------------------------------------------------------------

CPxlFileIO::~CPxlFileIO() { Close(); }

bool CPxlFileIO::Open(const char* path, const char* mode) {
  // Any earlier file is closed first, so a failed Open leaves the stream closed.
  Close();
  if (path == nullptr || mode == nullptr) return false;
  file_ = std::fopen(path, mode);
  return file_ != nullptr;
}

void CPxlFileIO::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

int CPxlFileIO::Read8(void* buffer, int count) {
  if (file_ == nullptr || count <= 0) return 0;
  return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), file_));
}

int CPxlFileIO::Write8(void* buffer, int count) {
  if (file_ == nullptr || count <= 0) return 0;
  return static_cast<int>(std::fwrite(buffer, 1, static_cast<size_t>(count), file_));
}

int CPxlFileIO::GetLength() {
  if (file_ == nullptr) return 0;
  // Buffered writes are flushed so that they count toward the length. The caller's position is
  // then restored after the seek to the end.
  std::fflush(file_);
  long here = std::ftell(file_);
  if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(file_);
  std::fseek(file_, here, SEEK_SET);
  if (end < 0 || end > INT_MAX) return 0;
  return static_cast<int>(end);
}

int CPxlFileIO::Seek(int offset, icSeekVal origin) {
  if (file_ == nullptr) return -1;
  // The origin goes straight through as a SEEK_ value, so icSeekVal's numbers must stay equal to
  // them.
  if (std::fseek(file_, offset, static_cast<int>(origin)) != 0) return -1;
  long here = std::ftell(file_);
  return (here < 0 || here > INT_MAX) ? -1 : static_cast<int>(here);
}

int CPxlFileIO::Tell() {
  if (file_ == nullptr) return -1;
  long here = std::ftell(file_);
  return (here < 0 || here > INT_MAX) ? -1 : static_cast<int>(here);
}

// ---- CPxlMemIO ----------------------------------------------------------------------------

bool CPxlMemIO::Attach(unsigned char* buffer, unsigned int size, bool write) {
  // A null buffer is refused before Close, so the stream keeps whatever it had attached.
  if (buffer == nullptr) return false;
  Close();
  // Positions are 32-bit signed at the interface: a stream is at most 2 GiB - 1 long.
  if (size > static_cast<unsigned int>(INT_MAX)) size = INT_MAX;
  m_pMem = buffer;
  capacity_ = size;
  // A stream attached for writing starts empty and grows up to capacity_. A stream attached for
  // reading holds every byte at once.
  m_nMemLength = write ? 0 : size;
  m_nMemPos = 0;
  return true;
}

bool CPxlMemIO::AttachShared(std::shared_ptr<const void> owner, const unsigned char* buffer, unsigned int size) {
  // Attached for reading only: nothing writes through the pointer.
  if (!Attach(const_cast<unsigned char*>(buffer), size, false)) return false;
  // The owner is set after Attach, because Attach calls Close and Close drops the owner.
  owner_ = std::move(owner);
  return true;
}

void CPxlMemIO::Close() {
  owner_.reset();
  m_pMem = nullptr;
  m_nMemLength = capacity_ = m_nMemPos = 0;
}

int CPxlMemIO::Read8(void* buffer, int count) {
  if (m_pMem == nullptr || count <= 0) return 0;
  // The position never exceeds m_nMemLength, because Seek raises the length whenever it moves past
  // it, so this subtraction cannot wrap.
  uint32_t n = m_nMemLength - m_nMemPos;
  if (static_cast<uint32_t>(count) < n) n = static_cast<uint32_t>(count);
  std::memcpy(buffer, m_pMem + m_nMemPos, n);
  m_nMemPos += n;
  return static_cast<int>(n);
}

int CPxlMemIO::Write8(void* buffer, int count) {
  if (m_pMem == nullptr || count <= 0) return 0;
  // Writes stop at capacity_, and anything beyond it is dropped and left out of the returned
  // count.
  uint32_t n = capacity_ - m_nMemPos;
  if (static_cast<uint32_t>(count) < n) n = static_cast<uint32_t>(count);
  std::memcpy(m_pMem + m_nMemPos, buffer, n);
  m_nMemPos += n;
  if (m_nMemPos > m_nMemLength) m_nMemLength = m_nMemPos;
  return static_cast<int>(n);
}

int CPxlMemIO::GetLength() { return m_pMem == nullptr ? 0 : static_cast<int>(m_nMemLength); }

int CPxlMemIO::Seek(int offset, icSeekVal origin) {
  if (m_pMem == nullptr) return -1;
  int64_t base = origin == icSeekSet ? 0 : origin == icSeekCur ? m_nMemPos : m_nMemLength;
  int64_t target = base + offset;
  if (target < 0 || target > capacity_) return -1;
  if (target > m_nMemLength) {
    // Seeking past the written length within capacity zero-fills the gap. For example, with length
    // 10 and capacity 100, Seek(20, icSeekSet) clears bytes 10 to 19 and sets the length to 20.
    std::memset(m_pMem + m_nMemLength, 0, static_cast<size_t>(target - m_nMemLength));
    m_nMemLength = static_cast<uint32_t>(target);
  }
  m_nMemPos = static_cast<uint32_t>(target);
  return static_cast<int>(m_nMemPos);
}

int CPxlMemIO::Tell() { return m_pMem == nullptr ? -1 : static_cast<int>(m_nMemPos); }

// ---- CPxlGrowIO ---------------------------------------------------------------------------

int CPxlGrowIO::Read8(void* buffer, int count) {
  if (count <= 0 || position_ >= bytes_.size()) return 0;
  size_t n = bytes_.size() - position_;
  if (static_cast<size_t>(count) < n) n = static_cast<size_t>(count);
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return static_cast<int>(n);
}

std::vector<unsigned char> CPxlGrowIO::Take() {
  position_ = 0;
  return std::move(bytes_);
}

int CPxlGrowIO::Write8(void* buffer, int count) {
  if (count <= 0) return 0;
  // The room left below INT_MAX caps every write, so GetLength and Tell always fit in an int.
  size_t room = static_cast<size_t>(INT_MAX) - position_;
  size_t n = static_cast<size_t>(count) < room ? static_cast<size_t>(count) : room;
  // Overwrites what lies at the position and appends the rest, writing each byte once.
  const unsigned char* in = static_cast<const unsigned char*>(buffer);
  // For example, with 10 bytes and position 8, a 5-byte write overwrites bytes 8 and 9 and appends
  // 3, ending with size 13 and position 13.
  const size_t over = position_ < bytes_.size() ? std::min(n, bytes_.size() - position_) : 0;
  if (over != 0) std::memcpy(bytes_.data() + position_, in, over);
  if (over < n) {
    if (position_ > bytes_.size()) bytes_.resize(position_);
    bytes_.insert(bytes_.end(), in + over, in + n);
  }
  position_ += n;
  return static_cast<int>(n);
}

int CPxlGrowIO::Seek(int offset, icSeekVal origin) {
  int64_t base = origin == icSeekSet   ? 0
                 : origin == icSeekCur ? static_cast<int64_t>(position_)
                                       : static_cast<int64_t>(bytes_.size());
  int64_t target = base + offset;
  if (target < 0 || target > INT_MAX) return -1;
  // As in CPxlMemIO, a seek past the end grows the bytes with zeros, so the position never exceeds
  // the size.
  if (static_cast<size_t>(target) > bytes_.size()) bytes_.resize(static_cast<size_t>(target), 0);
  position_ = static_cast<size_t>(target);
  return static_cast<int>(target);
}

// ---- CPxlSizeIO ---------------------------------------------------------------------------

int CPxlSizeIO::Write8(void*, int count) {
  if (count <= 0) return 0;
  // Only the reach of the write is counted. For example, position 100 and length 120 with a
  // 10-byte write give position 110 and length still 120.
  const int64_t n = std::min<int64_t>(count, INT_MAX - position_);
  position_ += n;
  length_ = std::max(length_, position_);
  return static_cast<int>(n);
}

int CPxlSizeIO::Seek(int offset, icSeekVal origin) {
  const int64_t base = origin == icSeekSet ? 0 : origin == icSeekCur ? position_ : length_;
  const int64_t target = base + offset;
  if (target < 0 || target > INT_MAX) return -1;
  // A seek past the end raises the length just as the zero-filling streams grow theirs, so a sized
  // image matches one that is laid out.
  length_ = std::max(length_, target);
  position_ = target;
  return static_cast<int>(target);
}
