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

/* ---- Colorimetric and numeric tag accessors ------------------------------------------ */

/* ---- Tone curve accessors ------------------------------------------------------------ */

/* ---- Lookup-table tag accessors ------------------------------------------------------ */

/* ---- Built-in profile templates ------------------------------------------------------ */

/* ---- Signature, number-string and chromatic-adaptation utilities ---------------------- */

/* ---- Lookup-table curve and matrix accessors ----------------------------------------- */

/* ---- Display profile builder --------------------------------------------------------- */

/* ---- Profile summary reader ---------------------------------------------------------- */

/* The summary of one profile file: its header, its tag table and its 'desc' and 'dscm'
 * texts, read straight from the file without opening it as a profile. Owned by the library
 * from TonixSummaryCreate until TonixSummaryRelease; never changes in between. */
typedef struct TonixSummary TonixSummary;

/* The 128-byte profile header, decoded. */
typedef struct TonixHeader {
  uint32_t size;            /* profile size */
  uint32_t cmmId;           /* CMM type signature */
  uint32_t version;         /* version, as stored */
  uint32_t deviceClass;     /* profile class signature */
  uint32_t colorSpace;      /* data colour space signature */
  uint32_t pcs;             /* connection space signature */
  uint16_t year;            /* creation date and time */
  uint16_t month;
  uint16_t day;
  uint16_t hours;
  uint16_t minutes;
  uint16_t seconds;
  uint32_t magic;           /* 'acsp' */
  uint32_t platform;        /* platform signature */
  uint32_t flags;           /* profile flags */
  uint32_t manufacturer;    /* device manufacturer */
  uint32_t model;           /* device model */
  uint32_t attributes[2];   /* device attributes: header bytes 56-59, then 60-63 */
  uint32_t renderingIntent;
  struct {
    double X;
    double Y;
    double Z;
  } illuminant;             /* connection space illuminant */
  uint32_t creator;         /* profile creator signature */
  uint8_t profileID[16];    /* copied raw */
  uint8_t reserved[28];     /* copied raw */
} TonixHeader;

/* One entry of the tag table, as stored in the file. */
typedef struct TonixTagInfo {
  uint32_t signature;
  uint32_t offset;
  uint32_t size;
} TonixTagInfo;

/* Summarises the profile file at `path` into a new summary stored in `*summary`. Reads only
 * the header, the tag table and the 'desc' and 'dscm' tags. Any failure (missing or short
 * file, wrong magic, a description out of the file, of a wrong type or malformed) gives
 * TONIX_ERR_FAILED and leaves `*summary` untouched. */
TONIX_API int TonixSummaryCreate(const char* path, TonixSummary** summary);
/* Destroys the summary and everything it owns. A null summary is ignored. Returns nothing. */
TONIX_API void TonixSummaryRelease(TonixSummary* summary);
/* The header, by value (all zero for a null summary). */
TONIX_API TonixHeader TonixSummaryGetHeader(const TonixSummary* summary);
/* The tag table in file order. With a null `tags`, `*count` receives the number of tags.
 * Otherwise `*count` is the capacity of `tags`: when it is smaller than the number of tags
 * the result is TONIX_ERR_SMALL_BUFFER and nothing is copied; else every entry is copied
 * and `*count` is left as it was. */
TONIX_API int TonixSummaryGetTagInfo(const TonixSummary* summary, TonixTagInfo* tags, uint32_t* count);
/* The ASCII text of a 'desc' tag of textDescriptionType, valid until TonixSummaryRelease;
 * null when the description is of another type or absent. Returns a pointer, not a code. */
TONIX_API const char* TonixSummaryGetV2Desc(const TonixSummary* summary);
/* The number of records of a 'desc' tag of multiLocalizedUnicodeType (0 for another type).
 * Returns the count, not a code. */
TONIX_API uint32_t TonixSummaryGetV4DescNum(const TonixSummary* summary);
/* Record `index` of a multiLocalizedUnicodeType 'desc': its language and country codes and
 * its text as UTF-8. Null `language` or `country` are skipped. With a null `text`,
 * `*size` receives the text's byte length + 1; otherwise `*size` is the capacity of `text`,
 * and a too small one gives TONIX_ERR_SMALL_BUFFER without copying. TONIX_ERR_FAILED when the
 * 'desc' is not a multiLocalizedUnicodeType, TONIX_ERR_INDEX for an index past the records. */
TONIX_API int TonixSummaryGetV4DescByIndex(const TonixSummary* summary, uint32_t index, uint16_t* language,
                                           uint16_t* country, char* text, uint32_t* size);
/* The number of records of the 'dscm' tag (0 when there is none). Returns the count. */
TONIX_API uint32_t TonixSummaryGetDscmNum(const TonixSummary* summary);
/* Record `index` of the 'dscm' tag, as TonixSummaryGetV4DescByIndex. */
TONIX_API int TonixSummaryGetDscmByIndex(const TonixSummary* summary, uint32_t index, uint16_t* language,
                                         uint16_t* country, char* text, uint32_t* size);

#ifdef __cplusplus
}
#endif

/* ---- Display profile builder: functions with C++ linkage ------------------------------ */
#ifdef __cplusplus
#endif

#endif /* TONIX_H */
