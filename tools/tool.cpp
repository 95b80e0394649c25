#include "tools/tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tonix_tool {

namespace {

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool IsProfileName(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".icc" || ext == ".icm";
}

// The header's length, and where its 'acsp' signature lies (named in a reason).
constexpr size_t kHeaderSize = 128, kMagicAt = 36;
constexpr uint32_t kMagic = 0x61637370;  // 'acsp'
// The largest image the library takes: sizes cross its interface as int.
constexpr uint64_t kLargestImage = INT_MAX;

// A size beyond kLargestImage, as a reason: "too large: <what> <size> bytes; ...".
std::string TooLarge(const std::string& what, uint64_t size) {
  return "too large: " + what + std::to_string(size) + " bytes; the library reads profiles of up to " +
         std::to_string(kLargestImage);
}

// Why a file of this type is not read: "" for a regular file.
std::string WhyNotRegular(mode_t mode) {
  if (S_ISREG(mode)) return "";
  return S_ISDIR(mode) ? "is a folder" : "not a regular file";
}

// Whether `path` names a regular file, found without opening it, so that a pipe without a
// writer or a device cannot hold the tool: false with the reason ("cannot open: No such file
// or directory", "is a folder", "not a regular file") otherwise.
bool CheckRegularFile(const std::string& path, std::string* why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    *why = ErrnoText("cannot open");
    return false;
  }
  *why = WhyNotRegular(st.st_mode);
  return why->empty();
}

// Opens a regular file for reading and stores its size; -1 with the reason otherwise. The type
// is looked at before the open, and the open itself does not wait either; what was opened is
// looked at again, in case the path changed in between.
int OpenRegularFile(const std::string& path, uint64_t* size, std::string* why) {
  if (!CheckRegularFile(path, why)) return -1;
  struct stat st {};
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = ErrnoText("cannot open");
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    *why = ErrnoText("cannot read");
  } else {
    *why = WhyNotRegular(st.st_mode);
  }
  if (!why->empty()) {
    ::close(fd);
    return -1;
  }
  *size = static_cast<uint64_t>(st.st_size);
  return fd;
}

// Reads up to `count` bytes at `offset`; the bytes read (fewer at the end of the file), or -1.
ssize_t ReadAt(int fd, unsigned char* into, size_t count, uint64_t offset) {
  size_t done = 0;
  while (done < count) {
    ssize_t got = ::pread(fd, into + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

std::string VersionText() {
  unsigned v = static_cast<unsigned>(TonixLibVersion());
  return "tonix " + std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string(v & 0xFFFF);
}

void Fail(const std::string& file, const std::string& reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "tonix: %s: %s\n", file.c_str(), reason.c_str());
}

void Warn(const std::string& file, const std::string& text) { Fail(file, "warning: " + text); }

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes, std::string* why) {
  uint64_t size = 0;
  int fd = OpenRegularFile(path, &size, why);
  if (fd < 0) return false;
  bytes->clear();
  unsigned char chunk[65536];
  for (;;) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *why = ErrnoText("cannot read");
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    bytes->insert(bytes->end(), chunk, chunk + got);
  }
  ::close(fd);
  return true;
}

std::string ProfileFile::SizeMismatch() const {
  const std::string given = std::to_string(headerSize), held = std::to_string(fileSize);
  if (fileSize < headerSize)
    return "cut short: the file holds " + held + " of the " + given + " bytes its size field gives";
  if (fileSize > headerSize) return "the size field gives " + given + " bytes, the file holds " + held;
  return "";
}

bool ReadProfileFile(const std::string& path, ProfileFile* file, std::string* why, bool headerOnly) {
  uint64_t size = 0;
  int fd = OpenRegularFile(path, &size, why);
  if (fd < 0) return false;
  ProfileFile read;
  read.fileSize = size;
  read.image.resize(static_cast<size_t>(std::min<uint64_t>(size, kHeaderSize)));
  ssize_t got = ReadAt(fd, read.image.data(), read.image.size(), 0);
  bool ok = got >= 0;
  if (ok) read.image.resize(static_cast<size_t>(got));
  if (!ok) {
    *why = ErrnoText("cannot read");
  } else if (read.image.empty()) {
    read.notProfile = "not a profile: the file is empty";
  } else if (read.image.size() < kHeaderSize) {
    read.notProfile = "not a profile: " + std::to_string(read.image.size()) + " bytes, shorter than a profile header";
  } else if (TonixGetHeaderFromBytes(read.image.data(), static_cast<int>(read.image.size()), &read.header) != TONIX_OK ||
             read.header.magic != kMagic) {
    read.notProfile = "not a profile: no 'acsp' signature at byte " + std::to_string(kMagicAt);
  } else {
    read.headerSize = read.header.size;
  }
  // The image as far as the size field and the file both go, and at least the header.
  const uint64_t wanted = std::min<uint64_t>(size, std::max<uint64_t>(read.headerSize, kHeaderSize));
  if (ok && read.notProfile.empty() && !headerOnly && wanted > read.image.size()) {
    if (wanted > kLargestImage) {
      *why = TooLarge("the size field gives ", read.headerSize);
      ok = false;
    } else {
      read.image.resize(static_cast<size_t>(wanted));
      got = ReadAt(fd, read.image.data() + kHeaderSize, read.image.size() - kHeaderSize, kHeaderSize);
      ok = got >= 0;
      if (!ok) *why = ErrnoText("cannot read");
      if (ok && kHeaderSize + static_cast<size_t>(got) < read.image.size()) {
        // The file was cut while it was read: it holds what was read.
        read.image.resize(kHeaderSize + static_cast<size_t>(got));
        read.fileSize = read.image.size();
      }
    }
  }
  ::close(fd);
  if (ok) *file = std::move(read);
  return ok;
}

std::vector<std::string> ExpandProfilePaths(const std::vector<std::string>& args, bool* failed) {
  namespace fs = std::filesystem;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    std::error_code ec;
    if (!fs::is_directory(arg, ec)) {
      paths.push_back(arg);
      continue;
    }
    std::vector<std::string> found;
    fs::recursive_directory_iterator it(arg, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      if (IsProfileName(it->path()) && it->is_regular_file(ec)) found.push_back(it->path().string());
    }
    if (ec) {
      Fail(arg, "cannot read the folder: " + ec.message());
      *failed = true;
    }
    std::sort(found.begin(), found.end());
    paths.insert(paths.end(), found.begin(), found.end());
  }
  return paths;
}

std::string SigText(uint32_t sig) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    unsigned c = (sig >> shift) & 0xFF;
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '\'') {
      text += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      text += escaped;
    }
  }
  return text;
}

namespace {

// `c` onto `out`, a control character as \xNN (a line break kept when `keepLineBreaks`).
void AppendEscaped(std::string& out, unsigned char c, bool keepLineBreaks) {
  if ((c < 0x20 && !(keepLineBreaks && c == '\n')) || c == 0x7F) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
    out += escaped;
  } else {
    out += static_cast<char>(c);
  }
}

}  // namespace

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    AppendEscaped(quoted, c, false);
  }
  return quoted + "\"";
}

std::string Escaped(const std::string& text, bool keepLineBreaks) {
  std::string out;
  for (unsigned char c : text) AppendEscaped(out, c, keepLineBreaks);
  return out;
}

namespace {

// Opens the profile at `path`, its header read into `header` first; false with the reason
// otherwise: that of ReadProfileFile, what the header says of a file larger than the library
// reads (which it would call empty), or the library's own.
bool OpenAfterHeader(const std::string& path, Profile* profile, ProfileFile* header, std::string* why) {
  if (!ReadProfileFile(path, header, why, true)) return false;
  if (header->fileSize > kLargestImage) {
    *why = header->notProfile.empty() ? TooLarge("the file holds ", header->fileSize) : header->notProfile;
    return false;
  }
  if (TonixOpen(path.c_str(), profile->out()) == TONIX_OK) return true;
  if (!ReadLibraryText(TonixGetReadFailureSize, TonixGetReadFailure, why) || why->empty()) *why = "does not read";
  return false;
}

}  // namespace

bool OpenProfile(const std::string& path, Profile* profile, std::string* why) {
  ProfileFile header;
  if (OpenAfterHeader(path, profile, &header, why)) return true;
  // A file cut short fails at some tag past its end; the cut is what went wrong.
  if (header.notProfile.empty() && header.fileSize < header.headerSize) *why = header.SizeMismatch() + "; " + *why;
  return false;
}

bool OpenSummary(const std::string& path, SummaryPtr* summary, std::string* why) {
  if (!CheckRegularFile(path, why)) return false;
  TonixSummary* made = nullptr;
  if (TonixSummaryCreate(path.c_str(), &made) == TONIX_OK) {
    summary->reset(made);
    return true;
  }
  // The summary reader gives no reason; opening the file as a profile does. The library's reason
  // stands as it is, as the Python binding's info gives it too.
  Profile profile;
  ProfileFile header;
  if (OpenAfterHeader(path, &profile, &header, why)) *why = "its description ('desc' or 'dscm') does not read";
  return false;
}

bool SaveProfile(int handle, const std::string& path, std::string* why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (fs::is_directory(path, ec)) {
    *why = "is a folder";
  } else if (!folder.empty() && !fs::is_directory(folder, ec)) {
    *why = fs::exists(folder, ec) ? "'" + folder.string() + "' is not a folder"
                                  : "folder '" + folder.string() + "' does not exist";
  } else if (TonixSave(handle, path.c_str()) != TONIX_OK) {
    *why = ::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0 ? ErrnoText("cannot write")
                                                                      : "cannot save the profile";
  } else {
    return true;
  }
  return false;
}

bool WriteProfileSafely(int handle, const std::string& path, std::string* why) {
  // A buffer of no bytes is too small for any image: the library then tells the size it needs.
  unsigned char probe = 0;
  int size = 0;
  std::vector<unsigned char> image;
  if (TonixGetBytes(handle, &probe, 0) != TONIX_OK && TonixGetSize(handle, &size) == TONIX_OK && size > 0) {
    image.resize(static_cast<size_t>(size));
    if (TonixGetBytes(handle, image.data(), size) != TONIX_OK) image.clear();
  }
  if (image.empty()) {
    if (!ReadLibraryText(TonixGetWriteFailureSize, TonixGetWriteFailure, why) || why->empty()) {
      *why = "cannot lay the profile out";
    }
    return false;
  }
  return WriteFileSafely(path, image.data(), image.size(), why);
}

int ReadMeta(int handle, std::vector<MetaEntry>* entries, std::string* why) {
  int count = 0;
  int code = TonixGetMetaCount(handle, &count);
  if (code == TONIX_ERR_NO_TAG) return code;
  if (code == TONIX_ERR_TAG_TYPE) {
    int type = 0;
    TonixGetTagTypeByTagSig(handle, static_cast<int>(kMetaSig), &type);
    *why = "the 'meta' tag is of type '" + SigText(static_cast<uint32_t>(type)) + "', not 'dict'";
    return code;
  }
  for (int i = 0; code == TONIX_OK && i < count; ++i) {
    MetaEntry entry;
    code = ReadLibraryBytes([&](int* bytes) { return TonixGetMetaNameSize(handle, i, bytes); },
                            [&](char* text, int size) { return TonixGetMetaName(handle, i, text, size); },
                            &entry.name);
    if (code != TONIX_OK || entry.name.find('\0') != std::string::npos) continue;
    bool seen = false;
    for (const MetaEntry& e : *entries) seen = seen || e.name == entry.name;
    if (seen) continue;
    const char* name = entry.name.c_str();
    code = ReadLibraryBytes([&](int* bytes) { return TonixGetMetaValueSize(handle, name, bytes); },
                            [&](char* text, int size) { return TonixGetMetaValue(handle, name, text, size); },
                            &entry.value);
    entries->push_back(std::move(entry));
  }
  if (code != TONIX_OK) *why = "the 'meta' tag does not read";
  return code;
}

Json MetaJson(int handle) {
  std::vector<MetaEntry> entries;
  std::string why;
  if (ReadMeta(handle, &entries, &why) != TONIX_OK) return nullptr;
  Json meta = Json::object();
  for (const MetaEntry& e : entries) meta[e.name] = e.value;
  return meta;
}

const char* ClassName(uint32_t sig) {
  switch (sig) {
    case 0x73636E72:
      return "input";  // 'scnr'
    case 0x6D6E7472:
      return "display";  // 'mntr'
    case 0x70727472:
      return "output";  // 'prtr'
    case 0x6C696E6B:
      return "device link";  // 'link'
    case 0x73706163:
      return "colour space";  // 'spac'
    case 0x61627374:
      return "abstract";  // 'abst'
    case 0x6E6D636C:
      return "named colour";  // 'nmcl'
    default:
      return "";
  }
}

std::string VersionText(uint32_t stored) {
  return std::to_string(stored >> 24) + "." + std::to_string((stored >> 20) & 0xF) + "." +
         std::to_string((stored >> 16) & 0xF);
}

std::string HexText(const unsigned char* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text;
}

bool ComputeProfileId(const ProfileFile& file, ProfileId* id, std::string* why) {
  if (!file.notProfile.empty()) {
    *why = file.notProfile;
    return false;
  }
  const std::vector<unsigned char>& image = file.image;
  if (image.size() != file.headerSize) {
    *why = file.SizeMismatch();
    if (why->empty()) *why = "the image was not read whole";
    return false;
  }
  std::memcpy(id->stored, file.header.profileID, 16);
  id->storedIsZero = std::all_of(id->stored, id->stored + 16, [](unsigned char b) { return b == 0; });
  if (TonixComputeProfileID(image.data(), static_cast<int>(image.size()), id->computed) != TONIX_OK) {
    *why = "the image was not read whole";
    return false;
  }
  id->matches = std::memcmp(id->stored, id->computed, 16) == 0;
  id->version = file.header.version & 0xFFFF0000u;
  // A stamp is refused before the version that brought the identifier, and only then.
  std::vector<unsigned char> probe(image.begin(), image.begin() + kHeaderSize);
  id->defined = TonixStampProfileID(probe.data(), static_cast<int>(probe.size())) == TONIX_OK;
  return true;
}

Json HeaderJson(const TonixHeader& h) {
  char date[64];
  std::snprintf(date, sizeof date, "%04u-%02u-%02uT%02u:%02u:%02uZ", h.year, h.month, h.day, h.hours, h.minutes,
                h.seconds);
  return {{"size", h.size},
          {"cmm", SigText(h.cmmId)},
          {"version", VersionText(h.version)},
          {"class", SigText(h.deviceClass)},
          {"colorSpace", SigText(h.colorSpace)},
          {"pcs", SigText(h.pcs)},
          {"created", date},
          {"platform", SigText(h.platform)},
          {"flags", h.flags},
          {"manufacturer", SigText(h.manufacturer)},
          {"model", h.model},
          {"attributes", {h.attributes[0], h.attributes[1]}},
          {"renderingIntent", h.renderingIntent},
          {"illuminant", {h.illuminant.X, h.illuminant.Y, h.illuminant.Z}},
          {"creator", SigText(h.creator)},
          {"profileId", HexText(h.profileID, 16)}};
}

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void PrintJson(const Json& json) { Print(json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"); }

bool WriteText(const std::string& path, const std::string& text, std::string* why) {
  if (path == "-") {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
      *why = ErrnoText("cannot write to standard output");
      return false;
    }
    return true;
  }
  return WriteFileSafely(path, reinterpret_cast<const unsigned char*>(text.data()), text.size(), why);
}

bool WriteFileSafely(const std::string& path, const unsigned char* data, size_t size, std::string* why) {
  if (size > kLargestImage) {
    *why = TooLarge("", size);
    return false;
  }
  if (TonixSaveBytes(path.c_str(), data, static_cast<int>(size)) == TONIX_OK) return true;
  if (!ReadLibraryText(TonixGetWriteFailureSize, TonixGetWriteFailure, why) || why->empty()) *why = "cannot write";
  return false;
}

}  // namespace tonix_tool
