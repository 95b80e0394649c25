// The in-memory profile: header, tag directory and the tag objects it owns.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "core/io.h"
#include "core/tag.h"
#include "core/types.h"
#include "core/validate.h"

// One row of the tag directory. Several rows may point to one tag object (a shared tag).
struct PxlTagEntry {
  icTagSignature sig = 0;
  icUInt32Number offset = 0;  // from the start of the profile, as last read or written
  icUInt32Number size = 0;    // body length, as last read or written
  CPxlTag* tag = nullptr;     // not owned by the entry
};

struct PxlTagPtr {
  CPxlTag* ptr = nullptr;
};

class CPxlProfile {
 public:
  CPxlProfile();
  CPxlProfile(const CPxlProfile&) = delete;
  CPxlProfile& operator=(const CPxlProfile&) = delete;
  virtual ~CPxlProfile();

  // Sets every header field to the value of a new profile (version 4.0, D50, created now).
  void InitHeader();
  // Replaces the whole content with the profile in `stream`; on failure the profile is
  // left empty (zero header, no tags).
  bool Read(CPxlIO* stream);
  // Writes the whole profile from position 0 and updates the size field and the offset and
  // size of every directory entry. A non-zero profile identifier is computed anew for the
  // image written. False when a tag writer or a stream write fails.
  bool Write(CPxlIO* stream);
  // Sizes the image Write would write now, without laying it out anywhere: the size field and
  // the directory's offsets and sizes are updated as by Write, the identifier is not. False
  // (with the reason, as for Write) when a tag writer fails.
  bool Measure(size_t& length);

  // The length of the image last read or written (0 before either): a size hint, since the
  // size field of a header read from a file is not checked.
  size_t ImageLength() const { return m_nImageLength; }
  // Where and why the last Read failed: an error at the tag that did not read, at the offset
  // where its body starts, or in the header or the tag table, at the offset where they
  // failed. An empty reason when it succeeded.
  const icFinding& ReadFailure() const { return m_failure; }
  // Why the last Write failed: an error at the tag whose body could not be written (with its
  // type), or at the image. An empty reason when it succeeded.
  const icFinding& WriteFailure() const { return m_writeFailure; }

  // Tells a lookup-table or named-colour tag under `sig` the colour spaces of this profile's
  // header that its signature gives it, as the reader does; other tags are left alone.
  void TellColorSpaces(icTagSignature sig, CPxlTag& tag) const;

  CPxlTag* FindTag(icTagSignature sig);
  // The tag under `sig` for an edit in place, or null when there is none. When other
  // signatures share its object, `sig` first gets a copy of its own (keeping its place in
  // the directory), so the edit never changes what another signature reads.
  CPxlTag* FindTagToEdit(icTagSignature sig);
  PxlTagEntry* GetTag(icTagSignature sig);
  PxlTagEntry* GetTag(CPxlTag* tag);
  // Adds `tag` under `sig`; the profile owns it on success. Refused (false, the caller keeps
  // the object) when `sig` is already there with another object.
  bool AttachTag(icTagSignature sig, CPxlTag* tag);
  // Puts `tag` under `sig` in place of what it had there, at the end of the directory; the
  // profile owns it on success. False, changing nothing (the caller keeps the object), when
  // memory runs out.
  bool ReplaceTag(icTagSignature sig, CPxlTag* tag);
  // Removes every entry of `sig` (a malformed table may name it twice) and destroys the tags
  // no other signature shares; false when there was none.
  bool DeleteTag(icTagSignature sig);
  bool DetachTag(CPxlTag* tag);
  void Cleanup();

  icProfileHeader m_Header;
  std::list<PxlTagEntry> m_Tags;
  std::list<PxlTagPtr> m_TagVals;

 private:
  size_t m_nImageLength = 0;
  icFinding m_failure;
  icFinding m_writeFailure;

  // Records why the read fails: at the tag `sig`, or (`sig` 0) in the header or the tag table,
  // as `offset` tells. Always false.
  bool Fail(icTagSignature sig, icUInt32Number offset, std::string reason);

  // Write, with the identifier made anew only when `digest`.
  bool WriteImage(CPxlIO* stream, bool digest);
  bool ReadHeader(CPxlIO* stream);
  bool WriteHeader(CPxlIO* stream);
  bool LoadTag(PxlTagEntry& entry, CPxlIO* stream);
  // Removes every entry of `sig`, destroying each tag that no entry names any more except
  // `keep`; false when there was none.
  bool RemoveEntries(icTagSignature sig, const CPxlTag* keep);
  // Writes one body, recording the first tag that fails and why.
  bool WriteTag(CPxlTag& tag, CPxlIO* stream);
};

// Reads a profile file; null when it does not open or does not parse, and then, when `why`
// is given, says why there (the read failure of an image that does not read).
CPxlProfile* ReadPxlProfile(const char* path, icFinding* why = nullptr);
// Serialises `profile` into `bytes`; false when the image could not be written whole, and
// then, when `why` is given, says why there (the profile's write failure).
bool SerializePxlProfile(CPxlProfile* profile, std::vector<unsigned char>& bytes, icFinding* why = nullptr);
// Serialises `profile` straight into `buffer` of `capacity` bytes and stores the image's length
// in `length`. A buffer too small for the image is left untouched (kTooSmall, with `length` set
// and nothing failed). A large image is sized first and written once, into the buffer.
// kFailed, and then, when `why` is given, the reason there, when the image could not be written.
enum class icSerialized { kWritten, kTooSmall, kFailed };
icSerialized SerializePxlProfileInto(CPxlProfile* profile, unsigned char* buffer, size_t capacity, size_t& length,
                                     icFinding* why = nullptr);
// Saves `profile` to `path`. The image goes to a temporary file beside the target, which
// replaces the target only once it was written, flushed and closed without error. On failure
// `why`, when given, says what failed: the image (as above) or the file system.
bool SavePxlProfile(const char* path, CPxlProfile* profile, icFinding* why = nullptr);
// Saves the `size` bytes at `data` to `path` the same way; on failure `why`, when given, says
// which step failed and the system's reason.
bool SavePxlImage(const char* path, const unsigned char* data, size_t size, icFinding* why = nullptr);
