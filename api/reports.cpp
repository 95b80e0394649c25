// Accounts and check reports as text: a profile's description, the validation of the image it
// would write or of a caller's image, and why the last create or open, or save or
// serialisation, failed. Faults and findings stay records until here, where they become text.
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

// Why the last TonixCreateWithBytes or TonixOpen of this thread failed; no reason after one
// that succeeded.
thread_local icFinding t_readFailure;
// Why the last save or serialisation of this thread failed; no reason after one that succeeded.
thread_local icFinding t_writeFailure;

// A report's text and the most severe of the findings it tells.
struct ReportText {
  std::string text;
  icSeverity worst = icSeverity::kNone;
};

// ---- Report texts and their size queries ------------------------------------------------------
//
// A producer `produce(report)` makes a report's text and returns TONIX_OK, or the code of the
// call when it cannot (an unknown handle, a profile that does not serialise). The getter copies
// the text and its 0 byte; the size query measures it. Both make the same text from the same
// state, so the size a query tells is the size the getter writes.

// The text of a report producer as a text producer (api/text_out.h); `worst` receives the most
// severe finding.
template <class Produce>
auto AsText(Produce& produce, icSeverity& worst) {
  return [&produce, &worst](std::string& text) -> int {
    ReportText report;
    const int rc = produce(report);
    text = std::move(report.text);
    worst = report.worst;
    return rc;
  };
}

template <class Produce>
int CopyReport(Produce&& produce, char* out, int size, int* worst) {
  icSeverity found = icSeverity::kNone;
  return TonixCopyText(AsText(produce, found), out, size, [&](const std::string&) {
    if (worst != nullptr) *worst = static_cast<int>(found);
  });
}

template <class Produce>
int MeasureReport(Produce&& produce, int* bytes) {
  icSeverity found = icSeverity::kNone;
  return TonixMeasureText(AsText(produce, found), bytes);
}

// The profile under `h` is laid out as it would be saved now (which sets its size field and
// the offsets and sizes of its tag table, as TonixGetBytes does); `use(profile, image)` then
// makes the report.
template <class Use>
auto FromImage(int h, Use use) {
  return [h, use](ReportText& report) -> int {
    return WithProfile(h, [&](CPxlProfile& profile) -> int {
      std::vector<unsigned char> image;
      icFinding why;
      const bool laid = SerializePxlProfile(&profile, image, &why);
      TonixNoteWriteFailure(why);
      if (!laid) return TONIX_ERR_FAILED;
      use(profile, image, report);
      return TONIX_OK;
    });
  };
}

// The checks of an image, as text.
void CheckImage(const unsigned char* data, size_t length, ReportText& report) {
  const icReport findings = icCheckProfileImage(data, length);
  report.text = icReportText(findings);
  report.worst = icWorstFinding(findings);
}

auto Description(int h) {
  return FromImage(h, [](const CPxlProfile& profile, const std::vector<unsigned char>&, ReportText& report) {
    report.text = icDescribeProfile(profile);
  });
}

auto Validation(int h) {
  return FromImage(h, [](const CPxlProfile&, const std::vector<unsigned char>& image, ReportText& report) {
    CheckImage(image.data(), image.size(), report);
  });
}

// A caller's image; a null image or a negative length is refused before anything is read.
auto BytesValidation(const unsigned char* data, int length) {
  return [data, length](ReportText& report) -> int {
    if (data == nullptr || length < 0) return TONIX_ERR_FAILED;
    CheckImage(data, static_cast<size_t>(length), report);
    return TONIX_OK;
  };
}

// The fault this thread last noted under `fault`, as text.
auto FaultText(const icFinding& fault) {
  return [&fault](ReportText& report) -> int {
    report.text = icFaultText(fault);
    return TONIX_OK;
  };
}

}  // namespace

void tonix_api::TonixNoteWriteFailure(const icFinding& why) { t_writeFailure = why; }

void tonix_api::TonixNoteReadFailure(const icFinding& failure) { t_readFailure = failure; }

void tonix_api::TonixNoteFailure(const std::string& why) { t_readFailure = icMakeError(icPlace::kNone, why); }

void tonix_api::TonixClearFailure() { t_readFailure = icFinding(); }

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

TONIX_API int TonixGetReadFailure(char* text, int size) {
  return CopyReport(FaultText(t_readFailure), text, size, nullptr);
}
TONIX_API int TonixGetReadFailureSize(int* bytes) { return MeasureReport(FaultText(t_readFailure), bytes); }

TONIX_API int TonixGetWriteFailure(char* text, int size) {
  return CopyReport(FaultText(t_writeFailure), text, size, nullptr);
}
TONIX_API int TonixGetWriteFailureSize(int* bytes) { return MeasureReport(FaultText(t_writeFailure), bytes); }

}  // extern "C"
