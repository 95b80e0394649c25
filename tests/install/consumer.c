/* A program outside the project, built against the installed library: it makes a profile,
 * serialises it, reads the image back and prints the library version it runs with. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tonix.h>

static int RoundTrip(void) {
  char text[16] = "";
  unsigned char small[1];
  int made = 0, read = 0, size = 0;
  unsigned char* image = NULL;
  int ok = TonixCreate(&made) == TONIX_OK && TonixSetVersion(made, 2.1) == TONIX_OK &&
           TonixV2SetDESCtag(made, "consumer") == TONIX_OK;
  /* A one-byte buffer is too small; the size the image needs is known after it. */
  ok = ok && TonixGetBytes(made, small, 1) == TONIX_ERR_FAILED &&
       TonixGetSize(made, &size) == TONIX_OK && size > 128;
  ok = ok && (image = malloc((size_t)size)) != NULL && TonixGetBytes(made, image, size) == TONIX_OK;
  ok = ok && TonixCreateWithBytes(image, size, &read) == TONIX_OK && TonixV2GetDESCtag(read, text) == TONIX_OK &&
       strcmp(text, "consumer") == 0;
  free(image);
  TonixAllClose();
  return ok;
}

int main(void) {
  unsigned version = (unsigned)TonixLibVersion();
  if (!RoundTrip()) {
    fprintf(stderr, "consumer: the profile did not survive the round trip\n");
    return 1;
  }
  printf("tonix %u.%u.%u\n", version >> 24, (version >> 16) & 0xFFu, version & 0xFFFFu);
  return 0;
}
