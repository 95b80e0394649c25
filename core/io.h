// Byte streams: every byte of a profile enters and leaves through one. Numbers are stored
// most significant byte first; normalised 8- and 16-bit samples convert to and from float.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

enum icSeekVal { icSeekSet = 0, icSeekCur = 1, icSeekEnd = 2 };

class CPxlIO {
 public:
  virtual ~CPxlIO() = default;
  virtual void Close() {}
  virtual int Read8(void* buffer, int count);
  virtual int Write8(void* buffer, int count);
  virtual int GetLength();
  virtual int Seek(int offset, icSeekVal origin);
  virtual int Tell();

  int Read16(void* values, int count);
  int Read32(void* values, int count);
  int Read64(void* values, int count);
  int Write16(void* values, int count);
  int Write32(void* values, int count);
  int Write64(void* values, int count);

  int Read8Float(void* values, int count);
  int Write8Float(void* values, int count);
  int Read16Float(void* values, int count);
  int Write16Float(void* values, int count);
  int ReadFloat32Float(void* values, int count);
  int WriteFloat32Float(void* values, int count);

  bool Align32();
  bool Sync32(unsigned int base);

  // True when `count` more bytes can be read from the current position. Readers call it
  // with counts computed in 64 bits from what a file announces, before allocating anything
  // for them, so a hostile count fails here instead of in an allocation.
  bool Holds(uint64_t count) {
    if (m_pMem != nullptr) return m_nMemPos <= m_nMemLength && count <= uint64_t{m_nMemLength} - m_nMemPos;
    return HoldsSlow(count);
  }

  // Tell, without a virtual call for a stream whose bytes are in memory.
  int Position() { return m_pMem != nullptr ? static_cast<int>(m_nMemPos) : Tell(); }
  // Seek(offset, icSeekSet), the same way, for a place inside the bytes.
  int SeekTo(int offset) {
    if (m_pMem != nullptr && offset >= 0 && static_cast<uint32_t>(offset) <= m_nMemLength) {
      m_nMemPos = static_cast<uint32_t>(offset);
      return offset;
    }
    return Seek(offset, icSeekSet);
  }
  // For a stream in memory: the next `count` bytes (fewer at the end, their number in *got),
  // read in place; null for any other stream, which has not moved then.
  const unsigned char* TakeBytes(int count, int* got) {
    if (m_pMem == nullptr) return nullptr;
    uint32_t n = m_nMemPos <= m_nMemLength ? m_nMemLength - m_nMemPos : 0;
    if (count < 0) count = 0;
    if (static_cast<uint32_t>(count) < n) n = static_cast<uint32_t>(count);
    const unsigned char* at = m_pMem + m_nMemPos;
    m_nMemPos += n;
    *got = static_cast<int>(n);
    return at;
  }

 protected:
  // A stream whose bytes are in memory keeps them, their length and its position here,
  // so the non-virtual paths above can reach them; null for other streams.
  unsigned char* m_pMem = nullptr;
  uint32_t m_nMemLength = 0;
  uint32_t m_nMemPos = 0;

 private:
  bool HoldsSlow(uint64_t count);
};

class CPxlFileIO : public CPxlIO {
 public:
  CPxlFileIO() = default;
  CPxlFileIO(const CPxlFileIO&) = delete;
  CPxlFileIO& operator=(const CPxlFileIO&) = delete;
  ~CPxlFileIO() override;

  bool Open(const char* path, const char* mode);
  void Close() override;
  int Read8(void* buffer, int count) override;
  int Write8(void* buffer, int count) override;
  int GetLength() override;
  int Seek(int offset, icSeekVal origin) override;
  int Tell() override;

 private:
  FILE* file_ = nullptr;
};

class CPxlMemIO : public CPxlIO {
 public:
  CPxlMemIO() = default;
  CPxlMemIO(const CPxlMemIO&) = delete;
  CPxlMemIO& operator=(const CPxlMemIO&) = delete;
  ~CPxlMemIO() override { Close(); }

  bool Attach(unsigned char* buffer, unsigned int size, bool write);
  // Reads `size` bytes at `buffer`, which `owner` keeps alive and nothing changes any more:
  // readers may then keep views of those bytes, sharing `owner`, instead of copies.
  bool AttachShared(std::shared_ptr<const void> owner, const unsigned char* buffer, unsigned int size);
  // Who keeps the bytes alive: null unless the stream was attached with AttachShared.
  const std::shared_ptr<const void>& Owner() const { return owner_; }
  void Close() override;
  int Read8(void* buffer, int count) override;
  int Write8(void* buffer, int count) override;
  int GetLength() override;
  int Seek(int offset, icSeekVal origin) override;
  int Tell() override;

 private:
  uint32_t capacity_ = 0;
  std::shared_ptr<const void> owner_;
};

// A memory stream that owns its bytes and grows as it is written; the profile writer lays
// an image out here before it reaches a caller's buffer or a file.
class CPxlGrowIO : public CPxlIO {
 public:
  int Read8(void* buffer, int count) override;
  int Write8(void* buffer, int count) override;
  int GetLength() override { return static_cast<int>(bytes_.size()); }
  int Seek(int offset, icSeekVal origin) override;
  int Tell() override { return static_cast<int>(position_); }

  const std::vector<unsigned char>& Bytes() const { return bytes_; }
  // Hands the bytes over, leaving the stream empty.
  std::vector<unsigned char> Take();
  // Sets room aside for an image of about `size` bytes, so that writing it grows nothing.
  void Reserve(size_t size) { bytes_.reserve(size); }

 private:
  std::vector<unsigned char> bytes_;
  size_t position_ = 0;
};

// A stream that keeps no bytes: it only follows how far writes reach, so that an image can be
// sized without being laid out anywhere. Reads give nothing.
class CPxlSizeIO : public CPxlIO {
 public:
  int Write8(void* buffer, int count) override;
  int GetLength() override { return static_cast<int>(length_); }
  int Seek(int offset, icSeekVal origin) override;
  int Tell() override { return static_cast<int>(position_); }

 private:
  int64_t length_ = 0;
  int64_t position_ = 0;
};
