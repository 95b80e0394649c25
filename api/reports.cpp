// Accounts and check reports as text: a profile's description, the validation of the image it
// would write or of a caller's image, and why the last create or open, or save or
// serialisation, failed.
#include "api/reports.h"

#include <climits>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "api/registry.h"
#include "api/text_out.h"
#include "check/profile_check.h"
#include "core/validate.h"

using namespace tonix_api;

namespace {

// Why the last TonixCreateWithBytes or TonixOpen of this thread failed; empty after one
// that succeeded.
thread_local std::string t_readFailure;
// Why the last save or serialisation of this thread failed; empty after one that succeeded.
thread_local std::string t_writeFailure;

// ---- Report texts and their size queries ------------------------------------------------------
//
// A producer `produce(text)` makes a report's text and returns TONIX_OK, or the code of the
// call when it cannot (an unknown handle, a profile that does not serialise). The getter copies
// the text and its 0 byte; the size query measures it. Both make the same text from the same
// state, so the size a query tells is the size the getter writes.

template <class Produce>
int CopyReport(Produce&& produce, char* out, int size, int* worst) {
  return TonixCopyText(produce, out, size, [&](const std::string& text) {
    if (worst != nullptr) *worst = static_cast<int>(icWorstFinding(text));
  });
}

template <class Produce>
int MeasureReport(Produce&& produce, int* bytes) {
  return TonixMeasureText(produce, bytes);
}

// The profile under `h` is laid out as it would be saved now (which sets its size field and
// the offsets and sizes of its tag table, as TonixGetBytes does); `use(profile, image)` then
// makes the text.
template <class Use>
auto FromImage(int h, Use use) {
  return [h, use](std::string& text) -> int {
    return WithProfile(h, [&](CPxlProfile& profile) -> int {
      std::vector<unsigned char> image;
      std::string why;
      const bool laid = SerializePxlProfile(&profile, image, &why);
      TonixNoteWriteFailure(why);
      if (!laid) return TONIX_ERR_FAILED;
      text = use(profile, image);
      return TONIX_OK;
    });
  };
}

auto Description(int h) {
  return FromImage(
      h, [](const CPxlProfile& profile, const std::vector<unsigned char>&) { return icDescribeProfile(profile); });
}

auto Validation(int h) {
  return FromImage(h, [](const CPxlProfile&, const std::vector<unsigned char>& image) {
    return icCheckProfileImage(image.data(), image.size());
  });
}

// A caller's image; a null image or a negative length is refused before anything is read.
auto BytesValidation(const unsigned char* data, int length) {
  return [data, length](std::string& text) -> int {
    if (data == nullptr || length < 0) return TONIX_ERR_FAILED;
    text = icCheckProfileImage(data, static_cast<size_t>(length));
    return TONIX_OK;
  };
}

auto ReadFailure() {
  return [](std::string& text) -> int {
    text = t_readFailure;
    return TONIX_OK;
  };
}

auto WriteFailure() {
  return [](std::string& text) -> int {
    text = t_writeFailure;
    return TONIX_OK;
  };
}

}  // namespace

void tonix_api::TonixNoteWriteFailure(const std::string& why) { t_writeFailure = why; }

void tonix_api::TonixNoteReadFailure(const icReadFailure& failure) { t_readFailure = icReadFailureText(failure); }

void tonix_api::TonixNoteFailure(const std::string& why) { t_readFailure = why; }

void tonix_api::TonixClearFailure() { t_readFailure.clear(); }

extern "C" {

TONIX_API int TonixDescribe(int h, char* text, int size) { return CopyReport(Description(h), text, size, nullptr); }
TONIX_API int TonixGetDescribeSize(int h, int* bytes) { return MeasureReport(Description(h), bytes); }

TONIX_API int TonixValidate(int h, char* report, int size, int* worst) {
  return CopyReport(Validation(h), report, size, worst);
}
TONIX_API int TonixGetValidateSize(int h, int* bytes) { return MeasureReport(Validation(h), bytes); }

TONIX_API int TonixValidateBytes(const unsigned char* data, int length, char* report, int size, int* worst) {
  if (data == nullptr || length < 0) return TONIX_ERR_FAILED;
  return CopyReport(BytesValidation(data, length), report, size, worst);
}
TONIX_API int TonixGetValidateBytesSize(const unsigned char* data, int length, int* bytes) {
  if (data == nullptr || length < 0) return TONIX_ERR_FAILED;
  return MeasureReport(BytesValidation(data, length), bytes);
}

TONIX_API int TonixGetReadFailure(char* text, int size) { return CopyReport(ReadFailure(), text, size, nullptr); }
TONIX_API int TonixGetReadFailureSize(int* bytes) { return MeasureReport(ReadFailure(), bytes); }

TONIX_API int TonixGetWriteFailure(char* text, int size) { return CopyReport(WriteFailure(), text, size, nullptr); }
TONIX_API int TonixGetWriteFailureSize(int* bytes) { return MeasureReport(WriteFailure(), bytes); }

}  // extern "C"
