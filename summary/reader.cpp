// TonixSummaryCreate: reads a profile file's header, tag table and 'desc' and 'dscm' tags.
//
// This is the path callers take to list many profiles, so it keeps system calls to a
// minimum: one read of the file's first block normally holds the header, the tag table and
// the descriptions; only what lies beyond that block is read separately, and no other byte
// of the file is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "summary/summary.h"

namespace tonix_summary {
namespace {

// Bytes [offset, offset + size) of a file, with the size of the file found out only when a
// request needs it.
class ProfileFile {
 public:
  // Opened without waiting, so that a pipe or a device cannot hold the call (it then fails to
  // read, as a folder does).
  explicit ProfileFile(const char* path) : fd_(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~ProfileFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  // Reads the first block with a single system call. A short read normally means the file
  // is that short, but that is not taken for granted: a later request past it is read anyway.
  bool ReadFirstBlock() {
    if (fd_ < 0) return false;
    ssize_t n;
    do {
      n = ::pread(fd_, block_, sizeof block_, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    blockLength_ = static_cast<size_t>(n);
    return true;
  }

  // The bytes, valid until the next call; null when the file does not hold all of them.
  // A request up to the size of the spare block is simply read (a short read tells that the
  // file ends early); for a larger one the file's size is checked before space is set aside.
  const unsigned char* Range(uint64_t offset, uint64_t size) {
    const uint64_t end = offset + size;  // offsets and sizes come from 32-bit fields: no overflow
    if (end <= blockLength_) return block_ + offset;
    if (fileSize_ != kUnknown && end > fileSize_) return nullptr;
    unsigned char* into = spare_;
    if (size > sizeof spare_) {
      if (!LearnSize() || end > fileSize_) return nullptr;
      large_.reset(new unsigned char[size]);
      into = large_.get();
    }
    size_t got = 0;
    if (!ReadAt(offset, into, size, &got) || got != size) return nullptr;
    return into;
  }

 private:
  static constexpr uint64_t kUnknown = ~uint64_t(0);

  bool LearnSize() {
    if (fileSize_ != kUnknown) return true;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) return false;
    fileSize_ = static_cast<uint64_t>(st.st_size);
    return true;
  }

  // Reads up to `size` bytes at `offset`, stopping early only at the end of the file.
  bool ReadAt(uint64_t offset, unsigned char* into, uint64_t size, size_t* got) {
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pread(fd_, into + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    *got = done;
    return true;
  }

  int fd_;
  size_t blockLength_ = 0;
  uint64_t fileSize_ = kUnknown;
  unsigned char block_[4096];
  unsigned char spare_[4096];
  std::unique_ptr<unsigned char[]> large_;
};

struct TagPlace {
  bool found = false;
  uint32_t offset = 0;
  uint32_t size = 0;
};

// Parses the description tag into `summary`; false when it is out of the file, of another
// type or malformed.
bool ReadDesc(ProfileFile& file, const TagPlace& desc, TonixSummary& summary) {
  const unsigned char* bytes = file.Range(desc.offset, desc.size);
  if (bytes == nullptr) return false;
  const uint32_t type = icLoad32(bytes);
  if (type == kSigDesc) {
    DescDesc parsed;
    if (!ParseDescDesc(bytes, desc.size, parsed)) return false;
    summary.v2Text = std::move(parsed.ascii);
  } else if (type == kSigMluc) {
    if (!ParseDescMluc(bytes, desc.size, summary.v4Desc)) return false;
  } else {
    return false;
  }
  summary.descType = type;
  return true;
}

bool ReadDscm(ProfileFile& file, const TagPlace& dscm, TonixSummary& summary) {
  const unsigned char* bytes = file.Range(dscm.offset, dscm.size);
  if (bytes == nullptr) return false;
  const uint32_t type = icLoad32(bytes);
  return type == kSigMluc && ParseDescMluc(bytes, dscm.size, summary.dscmRecords);
}

std::unique_ptr<TonixSummary> Summarise(const char* path) {
  ProfileFile file(path);
  if (!file.ReadFirstBlock()) return nullptr;
  const unsigned char* head = file.Range(0, kTagEntriesAt);
  if (head == nullptr) return nullptr;
  std::unique_ptr<TonixSummary> summary(new TonixSummary);
  summary->header = ParseHeader(head);
  if (summary->header.magic != kSigAcsp) return nullptr;

  const uint32_t count = icLoad32(head + kTagCountAt);
  // A table the file cannot hold is refused before any space is set aside for it.
  const unsigned char* table = file.Range(kTagEntriesAt, uint64_t(count) * kTagEntryBytes);
  if (table == nullptr) return nullptr;
  summary->tags.reserve(count);
  TagPlace desc, dscm;
  for (uint32_t i = 0; i < count; ++i) {
    const icTagEntry entry = icLoadTagEntry(table + size_t(i) * kTagEntryBytes);
    TonixTagInfo info;
    info.signature = entry.sig;
    info.offset = entry.offset;
    info.size = entry.size;
    summary->tags.push_back(info);
    // When a signature occurs more than once, the last entry counts.
    if (info.signature == kSigDesc) desc = TagPlace{true, info.offset, info.size};
    if (info.signature == kSigDscm) dscm = TagPlace{true, info.offset, info.size};
  }

  if (desc.found && desc.size > 7 && !ReadDesc(file, desc, *summary)) return nullptr;
  // Unlike 'desc', a 'dscm' entry at offset 0 is skipped.
  if (dscm.found && dscm.size > 7 && dscm.offset != 0 && !ReadDscm(file, dscm, *summary)) return nullptr;
  return summary;
}

}  // namespace
}  // namespace tonix_summary

extern "C" {

TONIX_API int TonixSummaryCreate(const char* path, TonixSummary** summary) {
  try {
    if (path == nullptr || summary == nullptr) return TONIX_ERR_FAILED;
    std::unique_ptr<TonixSummary> made = tonix_summary::Summarise(path);
    if (!made) return TONIX_ERR_FAILED;
    *summary = made.release();
    return TONIX_OK;
  } catch (...) {
    return TONIX_ERR_FAILED;
  }
}

TONIX_API int TonixGetHeaderFromBytes(const unsigned char* data, int length, TonixHeader* header) {
  if (data == nullptr || header == nullptr || length < static_cast<int>(sizeof(icHeaderLayout))) {
    return TONIX_ERR_FAILED;
  }
  *header = tonix_summary::ParseHeader(data);
  return TONIX_OK;
}

}  // extern "C"
