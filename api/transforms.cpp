// Colour transforms by handle: made from a chain of open profiles and two pixel formats, then
// applied to pixels from any number of threads at once.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/registry.h"
#include "api/reports.h"
#include "api/transform_cache.h"
#include "api/transform_entry.h"
#include "core/profile.h"
#include "tags/multi_localized_unicode.h"
#include "tags/signature.h"
#include "tags/text_description.h"
#include "transform/connection.h"

using namespace tonix_api;

namespace {

// The open transforms by handle.
TonixHandleTable<const TonixTransformEntry>& Transforms() {
  static TonixHandleTable<const TonixTransformEntry> g_transforms;
  return g_transforms;
}

// The tag under `sig` if it is of class `Tag` and carries its type signature, else null.
template <class Tag>
const Tag* FindConstTag(const CPxlProfile& profile, icTagSignature sig) {
  const CPxlTag* found = icFindTag(profile, sig);
  if (found == nullptr || found->GetType() != Tag::kType) return nullptr;
  return dynamic_cast<const Tag*>(found);
}

// What a device link made from the transform records of `profile`.
TonixChainMember ChainMember(const CPxlProfile& profile) {
  TonixChainMember member;
  member.manufacturer = profile.m_Header.manufacturer;
  member.model = profile.m_Header.model;
  member.attributes = profile.m_Header.attributes;
  if (const auto* technology = FindConstTag<CPxlTagSignature>(profile, icSigTechnologyTag)) {
    member.technology = technology->GetValue();
  }
  if (const auto* text = FindConstTag<CPxlTagTextDescription>(profile, icSigProfileDescriptionTag)) {
    member.description = text->GetText();
  } else if (const auto* mluc = FindConstTag<CPxlTagMultiLocalizedUnicode>(profile, icSigProfileDescriptionTag)) {
    if (!mluc->m_Strings.empty()) member.description = mluc->m_Strings.front().GetUtf8();
  }
  return member;
}

// The result code of a chain that Build refused.
int BuildCode(icBuildFailure::Kind kind) {
  switch (kind) {
    case icBuildFailure::kNoTag:
      return TONIX_ERR_NO_TAG;
    case icBuildFailure::kTagType:
      return TONIX_ERR_TAG_TYPE;
    case icBuildFailure::kValue:
      return TONIX_ERR_VALUE;
    default:
      return TONIX_ERR_FAILED;
  }
}

// Refuses a create with `code`, telling why through the read failure of this thread.
int Refuse(int code, const std::string& why) {
  TonixNoteFailure(why);
  return code;
}

// The profiles of a chain, each locked once (a chain may name one profile many times), in the
// order of their handles: two creates on other threads that share profiles cannot wait on
// each other.
class ChainLocks {
 public:
  // TONIX_ERR_HANDLE, having locked nothing, when a handle is not open.
  int Acquire(const int* handles, int count, std::vector<const CPxlProfile*>& profiles) {
    std::vector<std::pair<int, std::shared_ptr<TonixEntry>>> entries;
    entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      std::shared_ptr<TonixEntry> entry = TonixFindEntry(handles[i]);
      if (!entry) return TONIX_ERR_HANDLE;
      entries.emplace_back(handles[i], std::move(entry));
    }
    std::vector<std::pair<int, std::shared_ptr<TonixEntry>>> distinct = entries;
    std::sort(distinct.begin(), distinct.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    distinct.erase(
        std::unique(distinct.begin(), distinct.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        distinct.end());
    for (auto& entry : distinct) m_held.emplace_back(entry.second->lock);
    m_entries = std::move(entries);
    profiles.clear();
    for (const auto& entry : m_entries) profiles.push_back(entry.second->profile.get());
    return TONIX_OK;
  }

  // The digests of the chain's profiles in order, into `digests`; false when one cannot be
  // serialised. Only after Acquire.
  bool Digests(std::vector<TonixContentDigest>& digests) {
    digests.resize(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
      if (!TonixDigestProfile(*m_entries[i].second, digests[i])) return false;
    }
    return true;
  }

 private:
  std::vector<std::pair<int, std::shared_ptr<TonixEntry>>> m_entries;
  std::vector<std::unique_lock<std::recursive_mutex>> m_held;
};

// The parts of a format word, or a refusal naming the side it is on.
int ParseFormat(unsigned word, const char* side, TonixPixelFormat& format) {
  std::string why;
  if (TonixParsePixelFormat(word, format, why)) return TONIX_OK;
  return Refuse(TONIX_ERR_VALUE, std::string("the ") + side + " format: " + why);
}

int Create(int* handle, const int* profiles, int count, int intent, unsigned flags, unsigned inputFormat,
           unsigned outputFormat) {
  if (handle == nullptr || profiles == nullptr) return TONIX_ERR_FAILED;
  if (count < 1) return Refuse(TONIX_ERR_VALUE, "a chain of no profiles");
  if (intent < icIntentPerceptual || intent > icIntentAbsolute) {
    return Refuse(TONIX_ERR_VALUE, "rendering intent " + std::to_string(intent) + " is outside 0 to 3");
  }
  if ((flags & ~(icTransformBpc | icTransformExact)) != 0) return Refuse(TONIX_ERR_VALUE, "unknown flags");
  TonixPixelFormat in, out;
  if (int rc = ParseFormat(inputFormat, "input", in)) return rc;
  if (int rc = ParseFormat(outputFormat, "output", out)) return rc;

  // A transform made recently from the same profile contents, intent, flags and formats is
  // shared; a chain with a profile that cannot be serialised is built and not cached.
  TonixTransformKey key{{}, intent, flags, inputFormat, outputFormat};
  bool keyed = false;
  std::shared_ptr<const TonixTransformEntry> entry;
  std::shared_ptr<const CPxlColourTransform> transform;
  std::vector<TonixChainMember> members;
  icBuildFailure failure;
  {
    ChainLocks held;
    std::vector<const CPxlProfile*> chain;
    if (held.Acquire(profiles, count, chain) != TONIX_OK) {
      return Refuse(TONIX_ERR_HANDLE, "a profile of the chain is not open");
    }
    keyed = held.Digests(key.profiles);
    if (keyed) entry = TonixCachedTransform(key);
    if (!entry) {
      transform = CPxlColourTransform::Build(chain, intent, flags, failure);
      if (transform) {
        for (const CPxlProfile* profile : chain) members.push_back(ChainMember(*profile));
      }
    }
  }
  if (!entry) {
    if (!transform) {
      if (failure.finding.reason.empty()) failure.finding = icMakeError(icPlace::kNone, "the chain cannot be built");
      TonixNoteReadFailure(failure.finding);
      return BuildCode(failure.kind);
    }
    std::string why;
    if (!TonixFormatServes(in, transform->InputSpace(), transform->InputChannels(), transform->InputIsIndex(), why)) {
      return Refuse(TONIX_ERR_VALUE, "the input format: " + why);
    }
    if (!TonixFormatServes(out, transform->OutputSpace(), transform->OutputChannels(), false, why)) {
      return Refuse(TONIX_ERR_VALUE, "the output format: " + why);
    }
    entry = std::make_shared<const TonixTransformEntry>(std::move(transform), in, out, intent, flags, std::move(members));
  }
  int issued = 0;
  if (!Transforms().Add(entry, &issued)) return Refuse(TONIX_ERR_FAILED, "no transform handle left");
  if (keyed) TonixRememberTransform(key, std::move(entry));
  TonixClearFailure();
  *handle = issued;
  return TONIX_OK;
}

// `count` items of `bytes` bytes, or false when the product does not fit a size_t.
bool Product(size_t count, size_t bytes, size_t& product) {
  if (bytes != 0 && count > SIZE_MAX / bytes) return false;
  product = count * bytes;
  return true;
}

// An image is spread over threads only in parts of at least this many pixels: a thread costs
// tens of microseconds to start and join.
constexpr size_t kPixelsPerThread = 64 * 1024;

// The number of parts `rows` rows of `width` (> 0) pixels are split into for `threads`
// threads (0: one per core): as many as asked, but no more than the rows, and none under
// kPixelsPerThread pixels unless the whole image is.
size_t PartCount(size_t width, size_t rows, int threads) {
  const size_t wanted = threads > 0 ? static_cast<size_t>(threads) : std::max(1u, std::thread::hardware_concurrency());
  const size_t rowsPerPart = width >= kPixelsPerThread ? 1 : (kPixelsPerThread + width - 1) / width;
  return std::max<size_t>(1, std::min(wanted, rows / rowsPerPart));
}

// Runs `work(part)` for every part from 0 to `parts` - 1: part 0 on the calling thread, the
// others on threads started for this call and joined before it returns. A part whose thread
// does not start runs on the calling thread. False when a part threw (memory ran out).
template <class Work>
bool RunParts(size_t parts, const Work& work) {
  std::atomic<bool> threw{false};
  const auto run = [&](size_t part) {
    try {
      work(part);
    } catch (...) {
      threw = true;
    }
  };
  std::vector<std::thread> started;
  try {
    started.reserve(parts - 1);
  } catch (...) {
    // Each thread is then added as the vector grows, or its part runs here.
  }
  for (size_t part = 1; part < parts; ++part) {
    try {
      started.emplace_back(run, part);
    } catch (...) {
      run(part);
    }
  }
  run(0);
  for (std::thread& thread : started) thread.join();
  return !threw;
}

// Converts `rows` rows of `width` pixels, each row `inputStride` and `outputStride` bytes after
// the previous one (`packed`: right after it, whatever the strides say), split over up to
// `threads` threads (0: one per core). Every colour sample is checked before the first is
// written; a pixel is read whole before it is written, so a buffer converted in place (equal
// pixel sizes and strides) comes out right.
int ApplyImage(int handle, const void* input, size_t inputStride, void* output, size_t outputStride, size_t width,
               size_t rows, bool packed, int threads) {
  const bool empty = width == 0 || rows == 0;
  if (!empty && (input == nullptr || output == nullptr)) return TONIX_ERR_FAILED;
  // Held for the whole call: a close on another thread leaves this conversion its transform.
  std::shared_ptr<const TonixTransformEntry> entry = Transforms().Find(handle);
  if (!entry) return TONIX_ERR_HANDLE;
  if (threads < 0) return TONIX_ERR_VALUE;
  if (empty) return TONIX_OK;
  const TonixPixelCodec& in = entry->input;
  const TonixPixelCodec& out = entry->output;
  const size_t inBytes = in.Format().PixelBytes(), outBytes = out.Format().PixelBytes();
  size_t inRow = 0, outRow = 0, inSpan = 0, outSpan = 0;
  if (!Product(width, inBytes, inRow) || !Product(width, outBytes, outRow)) return TONIX_ERR_VALUE;
  if (packed) {
    inputStride = inRow;
    outputStride = outRow;
  }
  if (inputStride < inRow || outputStride < outRow) return TONIX_ERR_VALUE;
  // The bytes the image spans, so that no row's address wraps.
  if (!Product(rows - 1, inputStride, inSpan) || inSpan > SIZE_MAX - inRow) return TONIX_ERR_VALUE;
  if (!Product(rows - 1, outputStride, outSpan) || outSpan > SIZE_MAX - outRow) return TONIX_ERR_VALUE;

  const auto* source = static_cast<const unsigned char*>(input);
  auto* target = static_cast<unsigned char*>(output);
  // Part `part` of `parts` holds the rows from first(part) up to first(part + 1).
  const size_t parts = PartCount(width, rows, threads);
  const auto first = [&](size_t part) { return part * (rows / parts) + std::min(part, rows % parts); };
  if (in.Format().IsFloat()) {
    std::atomic<bool> refused{false};
    const bool checked = RunParts(parts, [&](size_t part) {
      for (size_t y = first(part); y < first(part + 1) && !refused; ++y) {
        const unsigned char* pixel = source + y * inputStride;
        for (size_t x = 0; x < width; ++x, pixel += inBytes) {
          if (!in.Finite(pixel)) refused = true;
        }
      }
    });
    if (!checked) return TONIX_ERR_FAILED;
    if (refused) return TONIX_ERR_VALUE;
  }
  const bool converted = RunParts(parts, [&](size_t part) {
    const size_t from = first(part);
    TonixConvertRows(*entry, source + from * inputStride, inputStride, target + from * outputStride, outputStride,
                     width, first(part + 1) - from);
  });
  return converted ? TONIX_OK : TONIX_ERR_FAILED;
}

}  // namespace

std::shared_ptr<const TonixTransformEntry> tonix_api::TonixFindTransform(int handle) { return Transforms().Find(handle); }

extern "C" {

TONIX_API int TonixTransformCreate(int* transform, const int* profiles, int count, int intent, unsigned flags,
                                   unsigned inputFormat, unsigned outputFormat) {
  return TonixGuard([&] { return Create(transform, profiles, count, intent, flags, inputFormat, outputFormat); });
}

TONIX_API int TonixTransformApply(int transform, const void* input, void* output, size_t pixels) {
  return TonixGuard([&] { return ApplyImage(transform, input, 0, output, 0, pixels, 1, true, 1); });
}

TONIX_API int TonixTransformApplyImage(int transform, const void* input, size_t inputStride, void* output,
                                       size_t outputStride, size_t width, size_t rows) {
  return TonixGuard(
      [&] { return ApplyImage(transform, input, inputStride, output, outputStride, width, rows, false, 1); });
}

TONIX_API int TonixTransformApplyImageThreads(int transform, const void* input, size_t inputStride, void* output,
                                              size_t outputStride, size_t width, size_t rows, int threads) {
  return TonixGuard(
      [&] { return ApplyImage(transform, input, inputStride, output, outputStride, width, rows, false, threads); });
}

TONIX_API int TonixTransformClose(int transform) {
  return TonixGuard([&] { return Transforms().Remove(transform) ? TONIX_OK : TONIX_ERR_HANDLE; });
}

TONIX_API int TonixTransformGetFormats(int transform, unsigned* inputFormat, unsigned* outputFormat) {
  return TonixGuard([&]() -> int {
    std::shared_ptr<const TonixTransformEntry> entry = Transforms().Find(transform);
    if (!entry) return TONIX_ERR_HANDLE;
    if (inputFormat != nullptr) *inputFormat = entry->input.Format().word;
    if (outputFormat != nullptr) *outputFormat = entry->output.Format().word;
    return TONIX_OK;
  });
}

}  // extern "C"
