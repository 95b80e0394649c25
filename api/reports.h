// What the lifecycle calls tell the report functions: why the last create or open, and the
// last save or serialisation, on this thread failed.
#pragma once

#include <string>

#include "core/profile.h"
#include "core/validate.h"

namespace tonix_api {

// Records that the last TonixCreateWithBytes or TonixOpen of this thread failed, and why.
void TonixNoteReadFailure(const icFinding& failure);
// The same for a failure that only a reason tells (no image was given).
void TonixNoteFailure(const std::string& why);
// Records a success: the reason becomes empty.
void TonixClearFailure();

// Records the outcome of a save or serialisation of this thread: `why` has no reason after one
// that succeeded.
void TonixNoteWriteFailure(const icFinding& why);

}  // namespace tonix_api
