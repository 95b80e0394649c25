// The exported lookup-table accessors: every one a single forward to its internal function,
// stamped out from the families of lut_families.h.
#include "api/lut_internal.h"

extern "C" {

#define TONIX_DEFINE_LUT_FUNCTION(W, sig, Verb, Tail, params, args, fn, wrong)     \
  TONIX_API int Tonix##Verb##W##Tail(int h, TONIX_UNPAREN params) {                \
    return tonix_api::fn(h, tonix_api::TagTarget{sig, wrong}, TONIX_UNPAREN args); \
  }
#define TONIX_DEFINE_LUT_WORD(W, sig, ws) TONIX_LUT_OPERATIONS(TONIX_DEFINE_LUT_FUNCTION, W, sig, ws)
TONIX_LUT_WORDS(TONIX_DEFINE_LUT_WORD)
#undef TONIX_DEFINE_LUT_WORD
#undef TONIX_DEFINE_LUT_FUNCTION

}  // extern "C"
