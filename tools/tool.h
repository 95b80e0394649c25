// Helpers shared by the commands of the `tonix` tool.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tonix.h"

namespace tonix_tool {

// JSON objects keep their keys in the order written.
using Json = nlohmann::ordered_json;

// Exit statuses: success; a problem found in a profile (an error in `check`, an identifier that
// does not match in `id`); a failure (bad arguments, a file that cannot be read or written).
constexpr int kExitOk = 0;
constexpr int kExitProblem = 1;
constexpr int kExitFailure = 2;

// "tonix <library version>".
std::string VersionText();

// Prints the one-line error "tonix: <file>: <reason>" to standard error, after what standard
// output holds so far.
void Fail(const std::string& file, const std::string& reason);
// Prints "tonix: <file>: warning: <text>" to standard error the same way; the command goes on.
void Warn(const std::string& file, const std::string& text);

// The whole file; false with the reason ("cannot open: No such file or directory", "is a
// folder", "not a regular file") otherwise. Only a regular file is opened: the type is looked
// at first, so that a pipe without a writer or a device cannot hold the tool.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes, std::string* why);

// A file read as a profile: its header first, then no more than the size the header gives, so
// that what is read is bounded by that size whatever the file holds.
struct ProfileFile {
  // The header and, unless only the header was asked for, what follows it up to the size the
  // header gives, as far as the file goes. Fewer than 128 bytes only when the file is shorter.
  std::vector<unsigned char> image;
  uint64_t fileSize = 0;
  TonixHeader header{};     // the header's fields, when the file holds a header
  uint32_t headerSize = 0;  // the header's size field
  // Why the header is not a profile's ("not a profile: no 'acsp' signature at byte 36"), or
  // "" when it is one's.
  std::string notProfile;

  // How the file's size disagrees with the header's ("cut short: the file holds 1910 of the
  // 3820 bytes its size field gives", "the size field gives 3820 bytes, the file holds 3844"),
  // or "" when they agree.
  std::string SizeMismatch() const;
};
// Reads `path` into `file`: the header alone when `headerOnly`. False with the reason when the
// file cannot be read (as ReadWholeFile), or when the image to read is larger than the library
// takes ("too large: ...").
bool ReadProfileFile(const std::string& path, ProfileFile* file, std::string* why, bool headerOnly = false);

// The files the arguments name: a file as given, a folder as every profile under it (files
// ending in .icc or .icm, any case), sorted. A folder that cannot be read gives an error line
// and sets *failed.
std::vector<std::string> ExpandProfilePaths(const std::vector<std::string>& args, bool* failed);

// A signature as its four characters ('mntr' gives "mntr"); bytes outside printable ASCII as
// \xNN.
std::string SigText(uint32_t sig);
// A text from a file in double quotes, with quotes, backslashes and control characters
// escaped (\x1B), so that nothing a file holds can drive the terminal.
std::string Quoted(const std::string& text);
// The same escapes without the quotes: control characters as \xNN, line breaks kept when
// `keepLineBreaks` (for a multi-line account).
std::string Escaped(const std::string& text, bool keepLineBreaks = false);
// The name of a profile class ("display" for 'mntr'), or "" for an unknown one.
const char* ClassName(uint32_t sig);
// The version field as "4.4.0".
std::string VersionText(uint32_t stored);
// Lower-case hexadecimal.
std::string HexText(const unsigned char* bytes, size_t count);

// The profile identifier of a profile image: MD5 over the image with the flags, the rendering
// intent and the identifier itself set to zero.
struct ProfileId {
  unsigned char stored[16];
  unsigned char computed[16];
  bool storedIsZero;
  bool matches;
  uint32_t version;  // the header's version field, major and minor
  bool defined;      // whether the version has a profile ID (2.4 and later)
};
// False with the reason when the file is not a profile or its image is not whole (the file
// holds fewer bytes than its size field gives, or the field gives fewer than a header).
bool ComputeProfileId(const ProfileFile& file, ProfileId* id, std::string* why);

// Writes `text` to standard output as it stands.
void Print(const std::string& text);
// Writes `json` to standard output, indented, with a final line break; bytes that are not UTF-8
// become U+FFFD.
void PrintJson(const Json& json);

// The summary's header as JSON: signatures as text, the version as "4.4.0", the date in ISO
// 8601, the identifier in hexadecimal.
Json HeaderJson(const TonixHeader& header);

// Writes `size` bytes to `path` as the library saves a profile (TonixSaveBytes): through a
// temporary file beside it that is synced and renamed into place, so a failure leaves any file
// already there as it was. A link is followed to the file it names (one that leads nowhere is
// refused); a replaced file keeps its mode. False with the library's reason on failure.
bool WriteFileSafely(const std::string& path, const unsigned char* data, size_t size, std::string* why);
// Writes `text` to `path` as WriteFileSafely does, or to standard output for "-".
bool WriteText(const std::string& path, const std::string& text, std::string* why);

// Owns a profile handle.
class Profile {
 public:
  Profile() = default;
  explicit Profile(int handle) : handle_(handle) {}
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;
  ~Profile() {
    if (handle_ != 0) TonixClose(handle_);
  }
  int get() const { return handle_; }
  int* out() { return &handle_; }

 private:
  int handle_ = 0;
};

// Saves the profile to `path` (through the library's safe replacement); false with the reason
// otherwise: a folder in the way or missing, or the library's refusal.
bool SaveProfile(int handle, const std::string& path, std::string* why);
// Writes the image the profile would be saved as now to `path`, as WriteFileSafely does; false
// with the reason (the library's when it cannot lay the profile out) otherwise.
bool WriteProfileSafely(int handle, const std::string& path, std::string* why);

// The signature of the metadata dictionary's tag.
constexpr uint32_t kMetaSig = 0x6D657461;  // 'meta'
// The metadata dictionary ('meta'): each name once, in the tag's order, with the value of its
// first entry (the one the library reads and sets); a name holding a 0 character cannot be
// asked for and is left out. TONIX_OK; TONIX_ERR_NO_TAG when the profile has no 'meta' tag;
// another code with the reason ("the 'meta' tag is of type 'text', not 'dict'") otherwise.
struct MetaEntry {
  std::string name, value;
};
int ReadMeta(int handle, std::vector<MetaEntry>* entries, std::string* why);
// The dictionary as a JSON object of names to values, as ReadMeta gives it; null when the
// profile has none or it does not read.
Json MetaJson(int handle);

// Owns a summary.
struct SummaryDeleter {
  void operator()(TonixSummary* s) const { TonixSummaryRelease(s); }
};
using SummaryPtr = std::unique_ptr<TonixSummary, SummaryDeleter>;

// Opens the profile at `path` into `profile`; false with the reason otherwise: that of
// ReadWholeFile for what is not a regular file; for a file larger than the library reads, that
// it is not a profile or too large; else the library's, led by the cut when the file is shorter
// than its size field gives.
bool OpenProfile(const std::string& path, Profile* profile, std::string* why);

// The summary of the profile at `path`; false with the reason otherwise, as OpenProfile gives
// it when the file does not open as a profile either, but without the cut.
bool OpenSummary(const std::string& path, SummaryPtr* summary, std::string* why);

// A text the library writes into a buffer after telling its size, through the two calls.
template <typename SizeQuery, typename Getter>
bool ReadLibraryText(SizeQuery size, Getter get, std::string* text) {
  int bytes = 0;
  if (size(&bytes) != TONIX_OK || bytes <= 0) return false;
  std::vector<char> buffer(static_cast<size_t>(bytes));
  if (get(buffer.data(), bytes) != TONIX_OK) return false;
  text->assign(buffer.data());
  return true;
}

// The same for a text that may hold 0 bytes: every byte before the final one. The library's
// result code.
template <typename SizeQuery, typename Getter>
int ReadLibraryBytes(SizeQuery size, Getter get, std::string* text) {
  int bytes = 0;
  int code = size(&bytes);
  if (code != TONIX_OK) return code;
  if (bytes <= 0) return TONIX_ERR_FAILED;
  std::vector<char> buffer(static_cast<size_t>(bytes));
  if ((code = get(buffer.data(), bytes)) != TONIX_OK) return code;
  text->assign(buffer.data(), buffer.size() - 1);
  return TONIX_OK;
}

}  // namespace tonix_tool
