#include "core/profile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>

#include "core/alloc.h"
#include "core/convert.h"
#include "core/profile_id.h"
#include "core/shared_bodies.h"
#include "core/validate.h"

namespace {

// Calls `visit(field, bytes)` for every header field and its bytes in the layout: the one list
// of fields that reading and writing the header both go through.
template <class Header, class Layout, class Visit>
void VisitHeader(Header& H, Layout& L, Visit&& visit) {
  visit(H.size, L.size);
  visit(H.cmmId, L.cmmId);
  visit(H.version, L.version);
  visit(H.deviceClass, L.deviceClass);
  visit(H.colorSpace, L.colorSpace);
  visit(H.pcs, L.pcs);
  visit(H.date.year, L.date.year);
  visit(H.date.month, L.date.month);
  visit(H.date.day, L.date.day);
  visit(H.date.hours, L.date.hours);
  visit(H.date.minutes, L.date.minutes);
  visit(H.date.seconds, L.date.seconds);
  visit(H.magic, L.magic);
  visit(H.platform, L.platform);
  visit(H.flags, L.flags);
  visit(H.manufacturer, L.manufacturer);
  visit(H.model, L.model);
  visit(H.attributes, L.attributes);
  visit(H.renderingIntent, L.renderingIntent);
  visit(H.illuminant.X, L.illuminant.X);
  visit(H.illuminant.Y, L.illuminant.Y);
  visit(H.illuminant.Z, L.illuminant.Z);
  visit(H.creator, L.creator);
  visit(H.profileID.ID8, L.profileId);
  visit(H.reserved, L.reserved);
}

// Moves one header field between its host form and its bytes in the layout: a number from or
// to big-endian, a byte array as it stands. Loads into the field when `kLoad`, else stores it.
template <bool kLoad>
struct MoveField {
  template <class T, class Byte, size_t N>
  void operator()(T& field, Byte (&at)[N]) const {
    static_assert(sizeof(T) == N, "the field and its bytes have one length");
    using Wire = std::conditional_t<N == 2, uint16_t, std::conditional_t<N == 4, uint32_t, uint64_t>>;
    if constexpr (std::is_array_v<T> && kLoad) {
      std::memcpy(field, at, N);
    } else if constexpr (std::is_array_v<T>) {
      std::memcpy(at, field, N);
    } else if constexpr (kLoad && N == 2) {
      field = static_cast<T>(icLoad16(at));
    } else if constexpr (kLoad && N == 4) {
      field = static_cast<T>(icLoad32(at));
    } else if constexpr (kLoad) {
      field = static_cast<T>(icLoad64(at));
    } else if constexpr (N == 2) {
      icStore16(at, static_cast<Wire>(field));
    } else if constexpr (N == 4) {
      icStore32(at, static_cast<Wire>(field));
    } else {
      icStore64(at, static_cast<Wire>(field));
    }
  }
};

// Writes the table entry of `entry` at the stream's position.
bool WriteTagEntry(const PxlTagEntry& entry, CPxlIO* stream) {
  unsigned char row[kTagEntryBytes];
  icStoreTagEntry(row, icTagEntry{entry.sig, entry.offset, entry.size});
  return stream->Write8(row, sizeof(row)) == static_cast<int>(sizeof(row));
}

// Bodies of distinct tags may overlap in a hostile file. Their total may be this many
// times the image's length before the read is refused, which keeps memory in proportion
// to the input; a well-formed profile never comes near it.
constexpr uint64_t kBodyBudgetFactor = 16;

}  // namespace

CPxlProfile::CPxlProfile() { std::memset(&m_Header, 0, sizeof(m_Header)); }

CPxlProfile::~CPxlProfile() { Cleanup(); }

void CPxlProfile::InitHeader() {
  std::memset(&m_Header, 0, sizeof(m_Header));
  m_Header.size = 0;
  m_Header.cmmId = icSig('Z', 'O', 'L', 'T');
  m_Header.version = 0x04000000;
  m_Header.deviceClass = 0;
  m_Header.colorSpace = 0;
  m_Header.pcs = icSigLabData;
  m_Header.date = icCurrentDateTime();
  m_Header.magic = icMagicNumber;
  m_Header.illuminant.X = icDtoF(icD50XYZ[0]);
  m_Header.illuminant.Y = icDtoF(icD50XYZ[1]);
  m_Header.illuminant.Z = icDtoF(icD50XYZ[2]);
  m_Header.creator = icSig('Z', 'O', 'L', 'T');
}

bool CPxlProfile::ReadHeader(CPxlIO* stream) {
  icHeaderLayout bytes;
  if (stream->Read8(&bytes, sizeof(bytes)) != static_cast<int>(sizeof(bytes))) return false;
  VisitHeader(m_Header, bytes, MoveField<true>());
  return true;
}

bool CPxlProfile::WriteHeader(CPxlIO* stream) {
  icHeaderLayout bytes;
  VisitHeader(m_Header, bytes, MoveField<false>());
  return stream->Write8(&bytes, sizeof(bytes)) == static_cast<int>(sizeof(bytes));
}

bool CPxlProfile::Fail(icTagSignature sig, icUInt32Number offset, std::string reason) {
  m_failure.severity = icSeverity::kError;
  m_failure.place = sig != 0 ? icPlace::kTag : offset < kProfileHeaderSize ? icPlace::kHeader : icPlace::kTagTable;
  m_failure.sig = sig;
  m_failure.offset = offset;
  m_failure.reason = std::move(reason);
  return false;
}

bool CPxlProfile::LoadTag(PxlTagEntry& entry, CPxlIO* stream) {
  const auto fail = [&](std::string reason) { return Fail(entry.sig, entry.offset, std::move(reason)); };
  if (entry.offset < kProfileHeaderSize) return fail("the body starts inside the header");
  if (entry.size == 0) return fail("the body is empty");
  if (entry.offset > static_cast<uint32_t>(INT_MAX)) return fail("the body starts past the end of the image");
  int offset = static_cast<int>(entry.offset);
  if (stream->Seek(offset, icSeekSet) != offset) return fail("the body starts past the end of the image");
  CPxlBodyReader body(stream, entry.size);
  icTagTypeSignature type = 0;
  if (!body.Peek32(type)) return fail("the body is shorter than a type signature");
  std::unique_ptr<CPxlTag> tag(CPxlTag::Create(type));
  if (!tag) return fail("out of memory");
  icClearReadFailure();
  if (!tag->Read(entry.size, stream)) {
    const std::string& reason = icLastReadFailure().reason;
    return fail("the body does not read as " + icSigText(type) + (reason.empty() ? "" : ": " + reason));
  }

  TellColorSpaces(entry.sig, *tag);
  m_TagVals.push_back(PxlTagPtr{tag.get()});
  entry.tag = tag.release();
  return true;
}

void CPxlProfile::TellColorSpaces(icTagSignature sig, CPxlTag& tag) const {
  const bool lut = tag.IsMBBType();
  const icTagSigInfo* row = lut || tag.GetType() == icSigNamedColor2Type ? icFindTagSig(sig) : nullptr;
  if (row == nullptr) return;
  const icProfileHeader& H = m_Header;
  switch (row->role) {
    case icColorSpaceRole::kDeviceToPcs:
      if (lut) tag.SetColorSpaces(H.colorSpace, H.pcs);
      break;
    case icColorSpaceRole::kPcsToDevice:
      if (lut) tag.SetColorSpaces(H.pcs, H.colorSpace);
      break;
    case icColorSpaceRole::kGamut:
      if (lut) tag.SetColorSpaces(H.pcs, icSigGamutTag);
      break;
    case icColorSpaceRole::kNamedColor:
      if (!lut) tag.SetColorSpaces(H.pcs, H.colorSpace);
      break;
    case icColorSpaceRole::kNone:
      break;
  }
}

bool CPxlProfile::Read(CPxlIO* stream) {
  Cleanup();
  m_failure = icFinding();
  if (stream == nullptr) return Fail(0, 0, "nothing to read");
  bool ok = [&] {
    if (stream->Seek(0, icSeekSet) != 0) return Fail(0, 0, "the image cannot be read");
    if (!ReadHeader(stream)) return Fail(0, 0, "the image is shorter than a header (128 bytes)");
    if (m_Header.magic != icMagicNumber) {
      return Fail(0, offsetof(icHeaderLayout, magic), "not a profile: the header lacks the signature 'acsp'");
    }
    uint32_t count = 0;
    if (stream->Read32(&count, 1) != 1) return Fail(0, kTagCountAt, "the image ends before the tag count");
    // The table must be present in full before any entry is set aside for it.
    if (!stream->Holds(uint64_t{kTagEntryBytes} * count)) {
      return Fail(0, kTagCountAt, "the tag table runs past the end of the image");
    }
    for (uint32_t i = 0; i < count; ++i) {
      unsigned char row[kTagEntryBytes];
      if (stream->Read8(row, sizeof(row)) != static_cast<int>(sizeof(row))) {
        return Fail(0, kTagCountAt, "the tag table cannot be read");
      }
      const icTagEntry read = icLoadTagEntry(row);
      m_Tags.push_back(PxlTagEntry{read.sig, read.offset, read.size, nullptr});
    }
    uint64_t budget = kBodyBudgetFactor * static_cast<uint64_t>(stream->GetLength());
    uint64_t loaded = 0;
    // Entries with the offset of an earlier entry share its object (sizes are not compared).
    return icLoadSharedBodies(m_Tags, &PxlTagEntry::tag, [&](PxlTagEntry& entry) -> CPxlTag* {
      loaded += entry.size;
      if (loaded > budget) {
        Fail(entry.sig, entry.offset, "the tag bodies together are far larger than the image");
        return nullptr;
      }
      return LoadTag(entry, stream) ? entry.tag : nullptr;
    });
  }();
  if (!ok) Cleanup();
  m_nImageLength = ok ? static_cast<size_t>(stream->GetLength()) : 0;
  return ok;
}

bool CPxlProfile::Write(CPxlIO* stream) { return WriteImage(stream, true); }

bool CPxlProfile::Measure(size_t& length) {
  CPxlSizeIO stream;
  if (!WriteImage(&stream, false)) return false;
  length = static_cast<size_t>(stream.GetLength());
  return true;
}

bool CPxlProfile::WriteImage(CPxlIO* stream, bool digest) {
  m_writeFailure = icFinding();
  if (stream == nullptr) return false;
  bool ok = stream->Seek(0, icSeekSet) == 0;
  ok = WriteHeader(stream) && ok;
  uint32_t count = 0;
  for (const PxlTagEntry& entry : m_Tags) {
    if (entry.tag != nullptr) ++count;
  }
  ok = stream->Write32(&count, 1) == 1 && ok;

  int tableStart = stream->GetLength();
  for (PxlTagEntry& entry : m_Tags) {
    if (entry.tag == nullptr) continue;
    entry.offset = entry.size = 0;
    ok = WriteTagEntry(entry, stream) && ok;
  }

  ok = icWriteSharedBodies(stream, 0, m_Tags, &PxlTagEntry::tag, [&](CPxlTag& tag) { return WriteTag(tag, stream); }) &&
       ok;

  ok = stream->Seek(tableStart, icSeekSet) == tableStart && ok;
  for (const PxlTagEntry& entry : m_Tags) {
    if (entry.tag != nullptr) ok = WriteTagEntry(entry, stream) && ok;
  }

  m_Header.size = static_cast<uint32_t>(stream->GetLength());
  m_nImageLength = m_Header.size;
  ok = stream->Seek(0, icSeekSet) == 0 && ok;
  uint32_t size = m_Header.size;
  ok = stream->Write32(&size, 1) == 1 && ok;

  // An identifier claims to digest the content: one that is carried is made anew for the
  // image just written, so an edited profile never keeps the identifier of its original.
  // A profile without one stays without, and in versions before 2.4 the bytes are reserved
  // and written as read.
  if (ok && digest && icHasProfileID(m_Header)) {
    icProfileID id;
    const int at = static_cast<int>(kProfileIDOffset);
    ok = icComputeProfileID(stream, id) && stream->Seek(at, icSeekSet) == at &&
         stream->Write8(id.ID8, sizeof(id.ID8)) == static_cast<int>(sizeof(id.ID8));
    if (ok) m_Header.profileID = id;
  }
  if (!ok && m_writeFailure.reason.empty()) {
    m_writeFailure.severity = icSeverity::kError;
    m_writeFailure.place = icPlace::kImage;
    m_writeFailure.reason = "the stream refused a write";
  }
  return ok;
}

bool CPxlProfile::WriteTag(CPxlTag& tag, CPxlIO* stream) {
  icClearWriteFailure();
  if (tag.Write(stream)) return true;
  // The first tag that fails is the one named; a shared body is written under the first
  // signature that names it.
  if (m_writeFailure.reason.empty()) {
    const PxlTagEntry* entry = GetTag(&tag);
    const std::string& reason = icLastWriteFailure().reason;
    m_writeFailure.severity = icSeverity::kError;
    m_writeFailure.sig = entry != nullptr ? entry->sig : 0;
    m_writeFailure.place = m_writeFailure.sig != 0 ? icPlace::kTag : icPlace::kImage;
    m_writeFailure.type = tag.GetType();
    m_writeFailure.reason = reason.empty() ? "the body could not be written" : reason;
  }
  return false;
}

CPxlTag* CPxlProfile::FindTag(icTagSignature sig) {
  PxlTagEntry* entry = GetTag(sig);
  return entry != nullptr ? entry->tag : nullptr;
}

CPxlTag* CPxlProfile::FindTagToEdit(icTagSignature sig) {
  PxlTagEntry* entry = GetTag(sig);
  if (entry == nullptr || entry->tag == nullptr) return nullptr;
  CPxlTag* shared = entry->tag;
  bool alone = true;
  for (const PxlTagEntry& other : m_Tags) {
    if (&other != entry && other.tag == shared) alone = false;
  }
  if (alone) return shared;
  // Both allocations happen before the entry changes, so a failure leaves the profile as
  // it was (the exception reaches the accessor's guard).
  std::unique_ptr<CPxlTag> copy(shared->NewCopy());
  std::list<PxlTagPtr> owned{PxlTagPtr{copy.get()}};
  m_TagVals.splice(m_TagVals.end(), owned);
  entry->tag = copy.release();
  return entry->tag;
}

PxlTagEntry* CPxlProfile::GetTag(icTagSignature sig) {
  for (PxlTagEntry& entry : m_Tags) {
    if (entry.sig == sig) return &entry;
  }
  return nullptr;
}

PxlTagEntry* CPxlProfile::GetTag(CPxlTag* tag) {
  for (PxlTagEntry& entry : m_Tags) {
    if (entry.tag == tag) return &entry;
  }
  return nullptr;
}

bool CPxlProfile::AttachTag(icTagSignature sig, CPxlTag* tag) {
  if (PxlTagEntry* existing = GetTag(sig)) return existing->tag == tag;
  bool known = false;
  for (const PxlTagPtr& owned : m_TagVals) {
    if (owned.ptr == tag) {
      known = true;
      break;
    }
  }
  // Reserve both nodes before changing anything, so an allocation failure leaves the
  // profile as it was and the caller still owning `tag`.
  std::list<PxlTagEntry> entry{PxlTagEntry{sig, 0, 0, tag}};
  std::list<PxlTagPtr> owned;
  if (!known) owned.push_back(PxlTagPtr{tag});
  m_Tags.splice(m_Tags.end(), entry);
  m_TagVals.splice(m_TagVals.end(), owned);
  return true;
}

bool CPxlProfile::ReplaceTag(icTagSignature sig, CPxlTag* tag) {
  if (tag == nullptr) return false;
  if (PxlTagEntry* existing = GetTag(sig)) {
    if (existing->tag == tag) return true;
  }
  const bool known = std::any_of(m_TagVals.begin(), m_TagVals.end(), [&](const PxlTagPtr& p) { return p.ptr == tag; });
  // Both nodes are made before the old entry goes, so an allocation failure leaves the
  // profile as it was and the caller still owning `tag`; nothing after this allocates.
  std::list<PxlTagEntry> entry{PxlTagEntry{sig, 0, 0, tag}};
  std::list<PxlTagPtr> owned;
  if (!known) owned.push_back(PxlTagPtr{tag});
  RemoveEntries(sig, tag);
  m_Tags.splice(m_Tags.end(), entry);
  m_TagVals.splice(m_TagVals.end(), owned);
  return true;
}

bool CPxlProfile::DeleteTag(icTagSignature sig) { return RemoveEntries(sig, nullptr); }

bool CPxlProfile::RemoveEntries(icTagSignature sig, const CPxlTag* keep) {
  // A malformed table may name a signature twice: every entry goes, so that what replaces the
  // tag is the only one the signature finds.
  bool found = false;
  for (auto it = m_Tags.begin(); it != m_Tags.end();) {
    if (it->sig != sig) {
      ++it;
      continue;
    }
    found = true;
    CPxlTag* tag = it->tag;
    it = m_Tags.erase(it);
    if (tag != nullptr && tag != keep && GetTag(tag) == nullptr && DetachTag(tag)) delete tag;
  }
  return found;
}

bool CPxlProfile::DetachTag(CPxlTag* tag) {
  if (tag == nullptr) return false;
  auto it = m_TagVals.begin();
  while (it != m_TagVals.end() && it->ptr != tag) ++it;
  if (it == m_TagVals.end()) return false;
  m_TagVals.erase(it);
  m_Tags.remove_if([tag](const PxlTagEntry& entry) { return entry.tag == tag; });
  return true;
}

void CPxlProfile::Cleanup() {
  for (PxlTagPtr& owned : m_TagVals) delete owned.ptr;
  m_TagVals.clear();
  m_Tags.clear();
  std::memset(&m_Header, 0, sizeof(m_Header));
}

// ---- Files --------------------------------------------------------------------------------

namespace {

// An open descriptor, closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

CPxlProfile* ReadPxlProfile(const char* path, icFinding* why) {
  const auto fail = [why](std::string reason) -> CPxlProfile* {
    if (why != nullptr) *why = icMakeError(icPlace::kNone, std::move(reason));
    return nullptr;
  };
  const auto systemFail = [&](const char* step) {
    return fail(std::string(step) + ": " + std::error_code(errno, std::generic_category()).message());
  };
  if (path == nullptr) return fail("no file name");
  // Opened without waiting, so that a pipe or a device cannot hold the call; the type is
  // checked on what was opened, so nothing can change it in between.
  Descriptor file(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return systemFail("cannot open");
  struct stat st;
  if (::fstat(file.get(), &st) != 0) return systemFail("cannot read the file");
  if (S_ISDIR(st.st_mode)) return fail("cannot open: the path names a folder");
  if (!S_ISREG(st.st_mode)) return fail("cannot open: not a regular file");
  if (st.st_size == 0) return fail("the file is empty");
  // Offsets and sizes within an image are 32-bit and the streams count in int.
  if (st.st_size > INT_MAX) return fail("the file is too large for a profile image (over 2 GiB)");
  // Parse from memory: one read of the file, and every bounds check against its real length.
  // The bytes are shared: a table whose stored samples are most of the file keeps a view of
  // them instead of a copy, and with it the buffer.
  auto bytes = std::make_shared<icByteBuffer>(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes->size()) {
    const ssize_t n = ::read(file.get(), bytes->data() + done, bytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemFail("cannot read the file");
    if (n == 0) break;  // the file shrank meanwhile: what it holds now is parsed
    done += static_cast<size_t>(n);
  }
  bytes->resize(done);
  if (bytes->empty()) return fail("the file is empty");
  CPxlMemIO memory;
  memory.AttachShared(bytes, bytes->data(), static_cast<unsigned>(bytes->size()));
  std::unique_ptr<CPxlProfile> profile(new CPxlProfile);
  if (!profile->Read(&memory)) {
    if (why != nullptr) *why = profile->ReadFailure();
    return nullptr;
  }
  return profile.release();
}

bool SerializePxlProfile(CPxlProfile* profile, std::vector<unsigned char>& bytes, icFinding* why) {
  if (profile == nullptr) return false;
  CPxlGrowIO stream;
  // The image last read or written is a good guess at the size of the next one.
  stream.Reserve(profile->ImageLength());
  if (!profile->Write(&stream)) {
    if (why != nullptr) *why = profile->WriteFailure();
    return false;
  }
  bytes = stream.Take();
  return true;
}

namespace {

// Images last read or written smaller than this are laid out in a scratch stream and copied:
// buffers of their size come from memory the allocator holds already, and the copy costs less
// than a second pass over the tags. Larger ones are sized first and written once, straight into
// the caller's buffer: every buffer of their size comes as fresh pages the kernel has to fill.
// Measured: at 150 KB (lut16 profiles with long tables) the second pass costs more than the
// pages save in a program that serialises again and again; at 430 KB it costs less.
constexpr size_t kSizeFirstFrom = 256 * 1024;

}  // namespace

icSerialized SerializePxlProfileInto(CPxlProfile* profile, unsigned char* buffer, size_t capacity, size_t& length,
                                     icFinding* why) {
  if (profile == nullptr || (buffer == nullptr && capacity != 0)) return icSerialized::kFailed;
  const auto failed = [&] {
    if (why != nullptr) *why = profile->WriteFailure();
    return icSerialized::kFailed;
  };
  if (profile->ImageLength() < kSizeFirstFrom) {
    std::vector<unsigned char> bytes;
    if (!SerializePxlProfile(profile, bytes, why)) return icSerialized::kFailed;
    length = bytes.size();
    if (length > capacity) return icSerialized::kTooSmall;
    std::memcpy(buffer, bytes.data(), length);
    return icSerialized::kWritten;
  }
  if (!profile->Measure(length)) return failed();
  if (length > capacity) {
    // The image goes nowhere, but a carried identifier is still made anew for it, as after any
    // serialisation: that takes the bytes.
    std::vector<unsigned char> bytes;
    if (icHasProfileID(profile->m_Header) && !SerializePxlProfile(profile, bytes, why)) return icSerialized::kFailed;
    return icSerialized::kTooSmall;
  }
  // The stream ends where the image does, so the buffer is never written past it.
  CPxlMemIO stream;
  if (!stream.Attach(buffer, static_cast<unsigned>(length), true) || !profile->Write(&stream)) return failed();
  if (static_cast<size_t>(stream.GetLength()) != length) {
    if (why != nullptr) *why = icMakeError(icPlace::kImage, "its size changed while it was written");
    return icSerialized::kFailed;
  }
  return icSerialized::kWritten;
}

namespace {

// Writes all `size` bytes at `data` to the open descriptor; false on any error.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}


// Splits the file a save to `path` replaces into its folder and its name there. When the path
// names a symbolic link, the save goes to the file the link leads to and the link stays as it is;
// a link that leads nowhere (or loops) is refused, since following it would create a file
// wherever it happens to point and replacing it would silently destroy the caller's link.
bool SaveTarget(const char* path, std::string& folder, std::string& name) {
  std::string target = path;
  struct stat link;
  if (::lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
    char* real = ::realpath(path, nullptr);
    if (real == nullptr) return false;
    target = real;
    std::free(real);
  }
  size_t slash = target.find_last_of('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  name = slash == std::string::npos ? target : target.substr(slash + 1);
  return !name.empty() && name != "." && name != "..";
}

// A fresh, unpredictable, hidden name for the temporary file beside `name`. Threads and
// processes saving into one folder draw different names; the exclusive create settles the
// unlikely clash.
std::string TemporaryName(const std::string& name) {
  static std::atomic<uint64_t> counter{0};
  uint64_t salt = 0;
  if (::getrandom(&salt, sizeof salt, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof salt)) salt = 0;
  salt ^= (static_cast<uint64_t>(::getpid()) << 32) + counter.fetch_add(1, std::memory_order_relaxed);
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(salt));
  return "." + name.substr(0, 200) + suffix;  // stays within the 255 bytes a name may have
}

}  // namespace

// The image goes (in SavePxlImage) to a temporary file beside the target, which is synchronised
// and renamed over the target; the folder is synchronised after the rename. Until the rename the old file is
// untouched, so a failure (or a crash) leaves either the old file or the new one, never a mix.
bool SavePxlProfile(const char* path, CPxlProfile* profile, icFinding* why) {
  if (path == nullptr || profile == nullptr || *path == 0) {
    if (why != nullptr) *why = icMakeError(icPlace::kNone, "no file name");
    return false;
  }
  std::vector<unsigned char> bytes;
  if (!SerializePxlProfile(profile, bytes, why)) return false;
  return SavePxlImage(path, bytes.data(), bytes.size(), why);
}

bool SavePxlImage(const char* path, const unsigned char* data, size_t size, icFinding* why) {
  // The reason names the failing step and the system's word for it.
  const auto fail = [why](const char* step) {
    if (why != nullptr) {
      *why = icMakeError(icPlace::kNone,
                         std::string(step) + ": " + std::error_code(errno, std::generic_category()).message());
    }
    return false;
  };
  if (path == nullptr || *path == 0 || (data == nullptr && size != 0)) {
    if (why != nullptr) *why = icMakeError(icPlace::kNone, data == nullptr && size != 0 ? "no image" : "no file name");
    return false;
  }

  std::string folder, name;
  if (!SaveTarget(path, folder, name)) {
    if (why != nullptr) *why = icMakeError(icPlace::kNone, "the path names no file, or a link that leads nowhere");
    return false;
  }
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return fail("cannot open the folder");
  struct stat existing;
  bool replacing = ::fstatat(dir.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (replacing && !S_ISREG(existing.st_mode)) {
    if (why != nullptr) *why = icMakeError(icPlace::kNone, "the path names something other than a regular file");
    return false;
  }
  if (!replacing && errno != ENOENT) return fail("cannot look up the file");

  // A new file gets mode 0666 as the umask (or a default ACL of the folder) narrows it, applied
  // by the kernel. A file that replaces another stays private until it has the old file's owner
  // and permission bits, which a change of owner would otherwise clear.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 64; ++attempt) {
    temp = TemporaryName(name);
    fd = ::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail("cannot create a file in the folder");
  const char* step = nullptr;
  if (replacing) {
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
      // Only root gives a file away, and a user can only pick a group of their own: the file
      // then belongs to the saver, like any file the saver creates.
    }
    if (::fchmod(fd, existing.st_mode & 0777) != 0) step = "cannot set the file's mode";
  }
  if (step == nullptr && !WriteAll(fd, data, size)) step = "cannot write the file";
  if (step == nullptr && ::fsync(fd) != 0) step = "cannot flush the file";
  if (::close(fd) != 0 && step == nullptr) step = "cannot close the file";
  if (step == nullptr && ::renameat(dir.get(), temp.c_str(), dir.get(), name.c_str()) != 0) {
    step = "cannot put the file in place";
  }
  if (step != nullptr) {
    const int error = errno;
    ::unlinkat(dir.get(), temp.c_str(), 0);
    errno = error;
    return fail(step);
  }
  // Without this the rename may not survive a power cut. The new file is in place even when
  // it fails; a file system that cannot synchronise a folder at all answers EINVAL.
  if (::fsync(dir.get()) == 0 || errno == EINVAL) return true;
  return fail("cannot flush the folder");
}
