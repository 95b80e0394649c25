// Summarises arbitrary bytes written to a file and exercises every summary getter.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace {

using tonix_fuzz::Fail;

// A memory-backed file, made once, rewritten for each input; its /proc path is what the
// reader opens.
class MemoryFile {
 public:
  // The memfd is an anonymous file in memory; its /proc/self/fd path lets the summary reader open
  // it by name like any file on disk.
  MemoryFile() : fd_(memfd_create("tonix-fuzz-summary", 0)) {
    if (fd_ < 0) Fail("memfd_create");
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  const char* Write(const uint8_t* data, size_t size) {
    // Truncating first drops bytes left by a longer earlier input. The loop repeats pwrite at
    // explicit offsets because one write may store fewer bytes than asked.
    if (ftruncate(fd_, 0) != 0) Fail("ftruncate");
    size_t done = 0;
    while (done < size) {
      ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) Fail("pwrite");
      done += static_cast<size_t>(n);
    }
    return path_.c_str();
  }

 private:
  int fd_;
  std::string path_;
};

using ByIndex = int (*)(const TonixSummary*, uint32_t, uint16_t*, uint16_t*, char*, uint32_t*);

// Every record with a null, a too small and an exact buffer; the text must be terminated
// and as long as the size said.
void WalkRecords(const TonixSummary* summary, uint32_t count, ByIndex get) {
  // The loop also visits index `count` to check the past-the-end answer; the 256 cap bounds the
  // work when a file claims many records.
  for (uint32_t i = 0; i <= count && i < 256; ++i) {
    uint16_t language = 0, country = 0;
    uint32_t size = 0;
    int rc = get(summary, i, &language, &country, nullptr, &size);
    if (i == count) {
      // A count of 0 is exempt: with a 'desc' of another type the by-index getter gives
      // TONIX_ERR_FAILED rather than TONIX_ERR_INDEX.
      if (rc != TONIX_ERR_INDEX && count != 0) Fail("record index past the count");
      continue;
    }
    if (rc != TONIX_OK) continue;
    if (size == 0) Fail("a text size of 0 has no room for its terminator");
    // The extra byte, preset to 0x7f, is a guard that shows whether the getter wrote past the
    // capacity it was given.
    std::vector<char> text(size + 1, '\x7f');
    // A capacity one short must be refused. For a size of 6: capacity 5 fails, capacity 6 succeeds
    // with text[5] == 0 and strlen 5.
    uint32_t small = size - 1;
    if (get(summary, i, nullptr, nullptr, text.data(), &small) != TONIX_ERR_SMALL_BUFFER) Fail("small buffer");
    uint32_t exact = size;
    if (get(summary, i, nullptr, nullptr, text.data(), &exact) != TONIX_OK) Fail("exact buffer");
    if (text[size - 1] != 0 || std::strlen(text.data()) != size - 1) Fail("text length against its size");
    if (text[size] != '\x7f') Fail("text written past its size");
  }
}

}  // namespace

int TonixFuzzSummary(const uint8_t* data, size_t size) {
  // Static, so the memfd is made once per process and rewritten for each input.
  static MemoryFile file;
  TonixSummary* summary = nullptr;
  if (TonixSummaryCreate(file.Write(data, size), &summary) != TONIX_OK) {
    // A failed create must leave *summary untouched, so it is still null here.
    if (summary != nullptr) Fail("a failed summary stored a pointer");
    return 0;
  }
  TonixHeader header = TonixSummaryGetHeader(summary);
  if (header.magic != 0x61637370) Fail("summary of a file without the magic");
  uint32_t count = 0;
  if (TonixSummaryGetTagInfo(summary, nullptr, &count) != TONIX_OK) Fail("tag count");
  // The 128-byte header plus a 4-byte tag count take 132 bytes, and each entry takes 12, so 10
  // tags need at least 252 bytes.
  if (static_cast<uint64_t>(count) * 12 + 132 > size) Fail("more tags than the file holds");
  // One spare element keeps data() valid even when there are no tags.
  std::vector<TonixTagInfo> tags(count + 1);
  if (count > 0) {
    uint32_t small = count - 1;
    if (TonixSummaryGetTagInfo(summary, tags.data(), &small) != TONIX_ERR_SMALL_BUFFER) Fail("small tag array");
  }
  uint32_t exact = count;
  if (TonixSummaryGetTagInfo(summary, tags.data(), &exact) != TONIX_OK) Fail("exact tag array");
  if (const char* v2 = TonixSummaryGetV2Desc(summary)) {
    // The text comes from the file itself, so it cannot be longer than the file.
    if (std::strlen(v2) > size) Fail("a description longer than the file");
  }
  WalkRecords(summary, TonixSummaryGetV4DescNum(summary), TonixSummaryGetV4DescByIndex);
  WalkRecords(summary, TonixSummaryGetDscmNum(summary), TonixSummaryGetDscmByIndex);
  TonixSummaryRelease(summary);
  return 0;
}
