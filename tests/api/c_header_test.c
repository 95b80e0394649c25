/* The public header is plain C99: this translation unit is compiled as C. */
#include <stddef.h>

#include "tonix.h"
#include <stddef.h>

int tonix_c_header_create_and_close(void);

int tonix_c_header_create_and_close(void) {
  int h = 0;
  bool embedded = true;
  icDateTimeNumber when;
  if (TonixCreate(&h) != TONIX_OK) return -1;
  if (TonixGetFlags(h, &embedded, NULL) != TONIX_OK || embedded) return -2;
  if (TonixGetDateTime(h, &when) != TONIX_OK) return -3;
  return TonixClose(h) == TONIX_OK ? h : -4;
}
