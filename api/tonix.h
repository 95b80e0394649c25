/*
 * Tonix: colour profiles (ISO 15076-1, versions 2 and 4) for display-calibration software.
 *
 * Every function returns a TonixError code as int unless its comment says otherwise, and
 * delivers results through pointer arguments. Profiles are named by integer handles issued
 * from 1 upward. The library starts no threads and takes no locks: callers that use it from
 * several threads serialise their calls. No function throws.
 */
#ifndef TONIX_H
#define TONIX_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(_WIN32)
#define TONIX_API
#else
#define TONIX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. Code 7 is not used. */
typedef enum TonixError {
  TONIX_OK = 0,
  TONIX_ERR_FAILED = 1,       /* null required pointer, or the operation failed */
  TONIX_ERR_HANDLE = 2,       /* no open profile has this handle */
  TONIX_ERR_NO_TAG = 3,       /* no such tag, or a tag index outside the directory */
  TONIX_ERR_TAG_TYPE = 4,     /* the tag is of another type than the operation needs */
  TONIX_ERR_VALUE = 5,        /* an argument value is not supported */
  TONIX_ERR_INDEX = 6,        /* an entry, channel or record index outside its table */
  TONIX_ERR_SMALL_BUFFER = 8  /* the caller's buffer is too small */
} TonixError;

/* Date and time of a profile header: year, month, day, hours, minutes, seconds. */
typedef struct icDateTimeNumber {
  uint16_t year;
  uint16_t month;
  uint16_t day;
  uint16_t hours;
  uint16_t minutes;
  uint16_t seconds;
} icDateTimeNumber;

/* ---- Registry and lifecycle ---------------------------------------------------------- */

/* The library version, 0x01030001. */
TONIX_API int TonixLibVersion(void);
/* A new profile with a default header (version 4.0, PCS 'Lab ', creation time now). */
TONIX_API int TonixCreate(int* handle);
/* A profile read from an image in memory. The handle is issued even when the image does
 * not parse (the result is then TONIX_ERR_FAILED and the profile is empty); close it. */
TONIX_API int TonixCreateWithBytes(unsigned char* data, int size, int* handle);
/* A profile read from a file. Nothing is registered when the file does not open or parse. */
TONIX_API int TonixOpen(const char* path, int* handle);
/* Saves the profile to a file. A failed save leaves any file already at `path` as it was. */
TONIX_API int TonixSave(int handle, const char* path);
/* Serialises the profile into `buffer` of capacity `size`. When the image does not fit the
 * result is TONIX_ERR_FAILED, nothing is written, and TonixGetSize then tells the size the
 * image needs. */
TONIX_API int TonixGetBytes(int handle, unsigned char* buffer, int size);
TONIX_API int TonixClose(int handle);
/* Closes every profile and starts the handle numbering again at 1. */
TONIX_API int TonixAllClose(void);

/* ---- Header fields and tag directory ------------------------------------------------- */

TONIX_API int TonixGetSize(int h, int* size);
TONIX_API int TonixSetCMMType(int h, int sig);
TONIX_API int TonixGetCMMType(int h, int* sig);
/* Versions 2.0, 2.1, 2.2, 4.0 and 4.2 are accepted; others give TONIX_ERR_VALUE. */
TONIX_API int TonixSetVersion(int h, double version);
TONIX_API int TonixGetVersion(int h, double* version);
TONIX_API int TonixSetProfClass(int h, int sig);
TONIX_API int TonixGetProfClass(int h, int* sig);
TONIX_API int TonixSetColorSpace(int h, int sig);
TONIX_API int TonixGetColorSpace(int h, int* sig);
TONIX_API int TonixSetPCS(int h, int sig);
TONIX_API int TonixGetPCS(int h, int* sig);
TONIX_API int TonixSetDateTime(int h, icDateTimeNumber when);
TONIX_API int TonixGetDateTime(int h, icDateTimeNumber* when);
TONIX_API int TonixSetCurrentDateTime(int h);
TONIX_API int TonixGetMagic(int h, int* sig);
TONIX_API int TonixSetPlatform(int h, int sig);
TONIX_API int TonixGetPlatform(int h, int* sig);
TONIX_API int TonixSetFlags(int h, bool embedded, bool dependent);
TONIX_API int TonixGetFlags(int h, bool* embedded, bool* dependent);
TONIX_API int TonixSetManufacturer(int h, int sig);
TONIX_API int TonixGetManufacturer(int h, int* sig);
TONIX_API int TonixSetModel(int h, int model);
TONIX_API int TonixGetModel(int h, int* model);
TONIX_API int TonixSetAttributes(int h, bool transparency, bool matte, bool negative, bool blackWhite);
TONIX_API int TonixGetAttributes(int h, bool* transparency, bool* matte, bool* negative, bool* blackWhite);
TONIX_API int TonixSetRenderingIntent(int h, int intent);
TONIX_API int TonixGetRenderingIntent(int h, int* intent);
TONIX_API int TonixGetIlluminantXYZ(int h, double* x, double* y, double* z);
TONIX_API int TonixSetCreator(int h, int sig);
TONIX_API int TonixGetCreator(int h, int* sig);
TONIX_API int TonixGetProfileID(int h, unsigned char id[16]);

TONIX_API int TonixGetNumTag(int h, int* count);
TONIX_API int TonixGetTagInfo(int h, int index, int* sig, int* type, int* offset, int* size);
TONIX_API int TonixGetTagTypeByTagIndex(int h, int index, int* type);
TONIX_API int TonixGetTagTypeByTagSig(int h, int sig, int* type);
TONIX_API int TonixDeleteTag(int h, int sig);

/* ---- Text tag accessors -------------------------------------------------------------- */

/* Version 2 copyright (textType) and description (textDescriptionType): plain byte strings.
 * A setter replaces a tag of another type; TonixV2SetDESCtag sets the ASCII part and keeps
 * an existing tag's Unicode and ScriptCode parts. A getter copies the text and its 0 byte
 * into `buffer`, which must have room for them; a tag of another type gives
 * TONIX_ERR_TAG_TYPE. */
TONIX_API int TonixV2SetCPRTtag(int h, const char* text);
TONIX_API int TonixV2GetCPRTtag(int h, char* buffer);
TONIX_API int TonixV2SetDESCtag(int h, const char* text);
TONIX_API int TonixV2GetDESCtag(int h, char* buffer);

/* Localised texts (multiLocalizedUnicodeType): version 4 description and copyright, and
 * 'dscm' in either version. Languages and countries are two letters, the first in the high
 * byte ('en' = 0x656E, 'US' = 0x5553). Text is passed as UTF-8 and stored as UTF-16; bytes
 * that are not valid UTF-8, and texts of 1024 or more UTF-16 units, are stored byte by byte
 * (each byte one unit). A setter replaces the text of the record with the same codes or
 * appends a record, and replaces a tag of another type. Buffers receive UTF-8 and a 0 byte:
 * room for 3 bytes per stored unit plus 1. TONIX_ERR_NO_TAG: no tag, a tag of another
 * type, no record with the codes, or an index outside the records. In the by-index
 * getters every output may be null. Deleting codes that no record has is not an error;
 * the tag stays when its last record is deleted. */
TONIX_API int TonixV4SetDESCtag(int h, uint16_t language, uint16_t country, const char* text);
TONIX_API int TonixV4SetCPRTtag(int h, uint16_t language, uint16_t country, const char* text);
TONIX_API int TonixSetDSCMtag(int h, uint16_t language, uint16_t country, const char* text);
TONIX_API int TonixV4GetDESCtagByLang(int h, uint16_t language, uint16_t country, char* buffer);
TONIX_API int TonixV4GetCPRTtagByLang(int h, uint16_t language, uint16_t country, char* buffer);
TONIX_API int TonixV4GetDESCtagByIndex(int h, int index, uint16_t* language, uint16_t* country, char* buffer);
TONIX_API int TonixV4GetCPRTtagByIndex(int h, int index, uint16_t* language, uint16_t* country, char* buffer);
TONIX_API int TonixGetDSCMtagByIndex(int h, int index, uint16_t* language, uint16_t* country, char* buffer);
TONIX_API int TonixV4GetNumDESCtag(int h, int* count);
TONIX_API int TonixV4GetNumCPRTtag(int h, int* count);
TONIX_API int TonixGetNumDSCMtag(int h, int* count);
TONIX_API int TonixV4DeleteDESCtag(int h, uint16_t language, uint16_t country);
TONIX_API int TonixV4DeleteCPRTtag(int h, uint16_t language, uint16_t country);

/* ---- Colorimetric and numeric tag accessors ------------------------------------------ */

/* Colorants, media white and black point and luminance (XYZType). Each setter replaces the
 * tag by a one-entry XYZType tag. Values must be finite, and except for luminance X and Z
 * must lie in [-1, 2] and Y in [0, 1]: otherwise the result is TONIX_ERR_VALUE (checked
 * before the handle) and the profile is unchanged. Values are stored as s15Fixed16 after
 * narrowing to single precision; luminance saturates at -32768 and 32767.99998.
 * The getters return the tag's first entry; null outputs are skipped. */
TONIX_API int TonixSetRedXYZtag(int h, double x, double y, double z);
TONIX_API int TonixSetGreenXYZtag(int h, double x, double y, double z);
TONIX_API int TonixSetBlueXYZtag(int h, double x, double y, double z);
TONIX_API int TonixSetWTPTtag(int h, double x, double y, double z);
/* The D50 white 0.9642, 1.0, 0.8249. */
TONIX_API int TonixSetWTPTtagD50(int h);
TONIX_API int TonixSetBKPTtag(int h, double x, double y, double z);
TONIX_API int TonixSetLUMItag(int h, double x, double y, double z);
TONIX_API int TonixGetRedXYZtag(int h, double* x, double* y, double* z);
TONIX_API int TonixGetGreenXYZtag(int h, double* x, double* y, double* z);
TONIX_API int TonixGetBlueXYZtag(int h, double* x, double* y, double* z);
TONIX_API int TonixGetWTPTtag(int h, double* x, double* y, double* z);
TONIX_API int TonixGetBKPTtag(int h, double* x, double* y, double* z);
TONIX_API int TonixGetLUMItag(int h, double* x, double* y, double* z);
/* The chromatic adaptation matrix 'chad', nine values row by row, stored as s15Fixed16.
 * A value that is not finite gives TONIX_ERR_VALUE and changes nothing. The getter stops
 * at the first failure (TONIX_ERR_INDEX when the tag holds fewer than nine values; the
 * values before it are stored). */
TONIX_API int TonixSetCHADtag(int h, const double matrix[9]);
TONIX_API int TonixGetCHADtag(int h, double matrix[9]);
/* Replaces any 'vcgt' tag by a linear video card gamma table (3 channels, 256 entries). */
TONIX_API int TonixSetVCGTTagLiner(int h);

/* ---- Tone curve accessors ------------------------------------------------------------ */

/* ---- Lookup-table tag accessors ------------------------------------------------------ */

/* ---- Built-in profile templates ------------------------------------------------------ */

/* ---- Signature, number-string and chromatic-adaptation utilities ---------------------- */

/* ---- Lookup-table curve and matrix accessors ----------------------------------------- */

/* ---- Display profile builder --------------------------------------------------------- */

/* ---- Profile summary reader ---------------------------------------------------------- */

#ifdef __cplusplus
}
#endif

/* ---- Display profile builder: functions with C++ linkage ------------------------------ */
#ifdef __cplusplus
#endif

#endif /* TONIX_H */
