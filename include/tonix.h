/*
 * Tonix: colour profiles (ISO 15076-1, versions 2 and 4) for display-calibration software.
 *
 * Every function returns a TonixError code as int unless its comment says otherwise, and
 * delivers results through pointer arguments. Profiles are named by integer handles issued
 * from 1 upward. Calls on different profiles may run at the same time on any threads; calls
 * on one profile from several threads are serialised by the library, each call whole. The
 * library starts no threads. No function throws.
 *
 * A function that takes a profile handle gives TONIX_ERR_HANDLE when no open profile has it
 * (some refuse a null pointer or a bad value first, as their comments say), and every
 * function that returns a code gives TONIX_ERR_FAILED when memory runs out. The comment at the
 * head of each family below lists the other codes its functions give.
 */
#ifndef TONIX_H
#define TONIX_H

#include <stddef.h>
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

/* A four-character tag type signature, the first character in the most significant byte
 * ('curv' = 0x63757276). */
typedef uint32_t icTagTypeSignature;
/* A four-character colour space signature ('Lab ' = 0x4C616220). */
typedef uint32_t icColorSpaceSignature;

/* ---- Registry and lifecycle ---------------------------------------------------------- */

/* TONIX_ERR_FAILED: a null `handle`, `path` or `buffer` (TonixSave checks `path` before the
 * handle), a negative size, bytes or a file that do not read as a profile, a file that does not
 * open or cannot be saved, a buffer too small for the image, or no handle left to issue.
 * TonixAllClose always gives TONIX_OK. */

/* The library version as one number 0xMMmmpppp: major, minor and patch number (1.2.3 reads
 * 0x01020003). Returns the number, not a code. */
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
/* Closes every profile and starts the handle numbering again at 1. It also empties the cache
 * of recent transforms (see TonixTransformCreate); open transforms stay open. */
TONIX_API int TonixAllClose(void);

/* ---- Header fields and tag directory ------------------------------------------------- */

/* TONIX_ERR_FAILED: a null output (checked before the handle); the getters of the flags, the
 * attributes, the illuminant and the tag information (TonixGetTagInfo,
 * TonixGetTagTypeByTagIndex) skip null outputs instead. TONIX_ERR_VALUE: a version that
 * TonixSetVersion does not take. TONIX_ERR_NO_TAG: a tag index outside the directory, or a
 * signature that no tag has (TonixDeleteTag gives TONIX_OK for it). */

TONIX_API int TonixGetSize(int h, int* size);
TONIX_API int TonixSetCMMType(int h, int sig);
TONIX_API int TonixGetCMMType(int h, int* sig);
/* Versions 2.0, 2.1, 2.2, 4.0 and 4.2 are accepted, as is any value that rounds to one of
 * them in single precision (so what the getter returns can be set again); others give
 * TONIX_ERR_VALUE. The getter rounds through single precision: 2.1 reads 2.0999999046325684. */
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
/* The 16 identifier bytes as held: zero for a new profile. A profile of version 2.4 or later
 * that carries a non-zero identifier gets it computed anew (MD5 of the image, with the flags,
 * rendering intent and identifier taken as zero) each time it is saved or serialised; this
 * reports the new one. Before version 2.4 these bytes are reserved and kept as they are. */
TONIX_API int TonixGetProfileID(int h, unsigned char id[16]);

TONIX_API int TonixGetNumTag(int h, int* count);
TONIX_API int TonixGetTagInfo(int h, int index, int* sig, int* type, int* offset, int* size);
TONIX_API int TonixGetTagTypeByTagIndex(int h, int index, int* type);
TONIX_API int TonixGetTagTypeByTagSig(int h, int sig, int* type);
TONIX_API int TonixDeleteTag(int h, int sig);

/* ---- Text tag accessors -------------------------------------------------------------- */

/* A file may store one body for several tags ('desc' and 'dmdd', say). Editing a text through
 * one signature changes only what that signature reads; the others keep the shared body.
 *
 * TONIX_ERR_FAILED: a null `text` of a setter, a null `buffer` of a version 2 getter or a
 * by-language getter, or a null `count` (checked before the handle). TONIX_ERR_NO_TAG: no
 * tag; for the localised texts also a tag of another type, no record with the codes, or an
 * index outside the records. TONIX_ERR_TAG_TYPE: a version 2 getter meets a tag of another
 * type. A setter replaces a tag of another type instead of failing. */

/* Version 2 copyright (textType) and description (textDescriptionType): plain byte strings.
 * TonixV2SetDESCtag sets the ASCII part and keeps an existing tag's Unicode and ScriptCode
 * parts. A getter copies the text and its 0 byte into `buffer`, which must have room for
 * them. */
TONIX_API int TonixV2SetCPRTtag(int h, const char* text);
TONIX_API int TonixV2GetCPRTtag(int h, char* buffer);
TONIX_API int TonixV2SetDESCtag(int h, const char* text);
TONIX_API int TonixV2GetDESCtag(int h, char* buffer);

/* Localised texts (multiLocalizedUnicodeType): version 4 description and copyright, and
 * 'dscm' in either version. Languages and countries are two letters, the first in the high
 * byte ('en' = 0x656E, 'US' = 0x5553). Text is passed as UTF-8 of any length and stored as
 * UTF-16, characters outside the Basic Multilingual Plane as surrogate pairs; a text that is
 * not valid UTF-8 is stored byte by byte (each byte one unit). A setter replaces the text of
 * the record with the same codes or appends a record. Buffers receive UTF-8 and a 0 byte:
 * room for 3 bytes per stored unit plus 1. In the by-index getters every output may be null.
 * Deleting codes that no record has is not an error; the tag stays when its last record is
 * deleted. */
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

/* ---- Additions: sizes of the texts the text getters write ---------------------------- */

/* Additions to the original interface: one size query per text getter family. The getters
 * above take a buffer without its size; a size query stores in *bytes the number of bytes its
 * getter writes for the same arguments, the final 0 byte included, so that the caller can
 * allocate exactly. It gives the result code its getter gives for the same arguments, and
 * TONIX_ERR_FAILED for a null `bytes` (checked before the handle) or a size beyond INT_MAX.
 * *bytes is left as it was on failure. */

/* Version 2 copyright and description, as TonixV2GetCPRTtag and TonixV2GetDESCtag write
 * them: the text (the ASCII part of the description) and its 0 byte. */
TONIX_API int TonixV2GetCPRTtagSize(int h, int* bytes);
TONIX_API int TonixV2GetDESCtagSize(int h, int* bytes);
/* A localised text as TonixV4GetDESCtagByLang and TonixV4GetCPRTtagByLang write it: UTF-8
 * and a 0 byte. A text read from a file may hold a 0 unit; the size then also counts the
 * bytes the getter writes after it. */
TONIX_API int TonixV4GetDESCtagSizeByLang(int h, uint16_t language, uint16_t country, int* bytes);
TONIX_API int TonixV4GetCPRTtagSizeByLang(int h, uint16_t language, uint16_t country, int* bytes);
/* The same for the record at `index`, as TonixV4GetDESCtagByIndex, TonixV4GetCPRTtagByIndex
 * and TonixGetDSCMtagByIndex write it. */
TONIX_API int TonixV4GetDESCtagSizeByIndex(int h, int index, int* bytes);
TONIX_API int TonixV4GetCPRTtagSizeByIndex(int h, int index, int* bytes);
TONIX_API int TonixGetDSCMtagSizeByIndex(int h, int index, int* bytes);

/* ---- Colorimetric and numeric tag accessors ------------------------------------------ */

/* TONIX_ERR_VALUE: a value a setter refuses (below). TONIX_ERR_FAILED: a null `matrix`
 * (checked before the handle). TONIX_ERR_NO_TAG: a getter finds no tag, or an XYZType tag
 * without entries; TONIX_ERR_TAG_TYPE: it finds a tag of another type. */

/* Colorants, media white and black point and luminance (XYZType). Each setter replaces the
 * tag by a one-entry XYZType tag. Values must be finite, and except for luminance X and Z
 * must lie in [-1, 2] and Y in [0, 1]: otherwise the result is TONIX_ERR_VALUE (checked
 * before the handle) and the profile is unchanged. Values are stored as s15Fixed16 after
 * narrowing to single precision; luminance saturates at -32768 and 32767 (any value above
 * 32767 is stored as 32767).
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

/* TONIX_ERR_VALUE: a curve a setter refuses; TONIX_ERR_FAILED: missing values or parameters
 * (both checked before the handle). A getter that finds no tag, or not the kind of curve it
 * reads, gives TONIX_ERR_NO_TAG (never TONIX_ERR_TAG_TYPE); TONIX_ERR_FAILED answers a null
 * required output (checked before the handle, except by the Gamma getters and for the Info
 * functions' `count`), a tag of a third type in the Info functions and a parametric curve of
 * an unknown function type; TONIX_ERR_INDEX a parameter index outside the curve. */

/* The tone curves of a display profile: 'rTRC', 'gTRC' and 'bTRC'. Each operation comes in
 * a Red, a Green and a Blue form that act alike on their own tag. A curve is an identity, a
 * gamma (the exponent itself; stored in steps of 1/256 once saved), a table of samples in
 * [0, 1] (stored as 16-bit values), or a parametric function of type 0 to 4 with 1, 3, 4, 5
 * or 7 parameters g, a, b, c, d, e, f. Setters replace the tag (it moves to the end of the
 * tag directory); a setter refuses a bad value before it looks at the handle. */

/* An identity curve (no entries). */
TONIX_API int TonixSetRedTRCtagIdentity(int h);
TONIX_API int TonixSetGreenTRCtagIdentity(int h);
TONIX_API int TonixSetBlueTRCtagIdentity(int h);
/* A gamma curve; TONIX_ERR_VALUE for a gamma the curve cannot hold: below 0, above
 * 255 + 255/256, or not a number. */
TONIX_API int TonixSetRedTRCtagGamma(int h, double gamma);
TONIX_API int TonixSetGreenTRCtagGamma(int h, double gamma);
TONIX_API int TonixSetBlueTRCtagGamma(int h, double gamma);
/* count 0: identity; 1: the gamma values[0] (checked as by the gamma setter); n >= 2: a
 * table of n samples, each in [0, 1] (TONIX_ERR_VALUE otherwise, as for a negative count). */
TONIX_API int TonixSetRedTRCtagEntries(int h, int count, const double* values);
TONIX_API int TonixSetGreenTRCtagEntries(int h, int count, const double* values);
TONIX_API int TonixSetBlueTRCtagEntries(int h, int count, const double* values);
/* A parametric curve; `params` holds the parameters of `functionType` (0 to 4, else
 * TONIX_ERR_VALUE, as for a parameter that is not finite). */
TONIX_API int TonixSetRedTRCtagParam(int h, unsigned short functionType, const double* params);
TONIX_API int TonixSetGreenTRCtagParam(int h, unsigned short functionType, const double* params);
TONIX_API int TonixSetBlueTRCtagParam(int h, unsigned short functionType, const double* params);
/* The tag's type ('curv' or 'para'; `type` required) and its entry count (0 identity,
 * 1 gamma, n table; `count` required) or parameter count (`count` optional). A tag of another
 * type gives TONIX_ERR_FAILED with its type in *type; no tag gives TONIX_ERR_NO_TAG. */
TONIX_API int TonixGetRedTRCtagInfo(int h, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetGreenTRCtagInfo(int h, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetBlueTRCtagInfo(int h, int* count, icTagTypeSignature* type);
/* The gamma of a gamma curve; TONIX_ERR_NO_TAG for any other curve or tag. */
TONIX_API int TonixGetRedTRCtagGamma(int h, double* gamma);
TONIX_API int TonixGetGreenTRCtagGamma(int h, double* gamma);
TONIX_API int TonixGetBlueTRCtagGamma(int h, double* gamma);
/* Every entry of a curveType tag (the gamma for a gamma curve, nothing for an identity);
 * `values` holds the count that the Info function reports. TONIX_ERR_NO_TAG for a tag of
 * another type. */
TONIX_API int TonixGetRedTRCtagEntries(int h, double* values);
TONIX_API int TonixGetGreenTRCtagEntries(int h, double* values);
TONIX_API int TonixGetBlueTRCtagEntries(int h, double* values);
/* One entry; TONIX_ERR_NO_TAG also for an index outside the curve. */
TONIX_API int TonixGetRedTRCtagEntry(int h, int index, double* value);
TONIX_API int TonixGetGreenTRCtagEntry(int h, int index, double* value);
TONIX_API int TonixGetBlueTRCtagEntry(int h, int index, double* value);
/* The function type and every parameter of a parametricCurveType tag (both optional;
 * `params` holds the count that the Info function reports, at most 7). TONIX_ERR_NO_TAG for
 * a tag of another type; TONIX_ERR_FAILED, writing nothing, for a curve read from a file
 * with a function type other than 0 to 4 (its parameter count is then unbounded). */
TONIX_API int TonixGetRedTRCtagParams(int h, unsigned short* functionType, double* params);
TONIX_API int TonixGetGreenTRCtagParams(int h, unsigned short* functionType, double* params);
TONIX_API int TonixGetBlueTRCtagParams(int h, unsigned short* functionType, double* params);
/* One parameter (g = 0, a = 1, ...) and the function type, both optional; TONIX_ERR_INDEX
 * for an index outside the parameters, TONIX_ERR_FAILED as for the Params functions. */
TONIX_API int TonixGetRedTRCtagParam(int h, int index, unsigned short* functionType, double* value);
TONIX_API int TonixGetGreenTRCtagParam(int h, int index, unsigned short* functionType, double* value);
TONIX_API int TonixGetBlueTRCtagParam(int h, int index, unsigned short* functionType, double* value);

/* ---- Lookup-table tag accessors ------------------------------------------------------ */

/* The lookup-table tags 'A2B0', 'A2B1', 'A2B2', 'B2A0', 'B2A1', 'B2A2' and 'gamt' each have
 * their own copy of every function, with the tag word AToB0 ... BToA2 or Gamut in its name.
 *
 * TagBasic makes the tag: type 'mft1' (lut8, one grid size gridPoints[0], 256-entry identity
 * tables, identity matrix, zero CLUT), 'mft2' (lut16, two-entry tables) or 'mAB '/'mBA '
 * (the class follows the tag: lutAtoB for A2B, lutBtoA for B2A, and for 'gamt' the class the
 * type names; a CLUT with gridPoints[i] (2 to 255) points on input i when gridPoints is not
 * null, precision 1 or 2; no curves and no matrix). Inputs are 1 to 16, outputs 1 to 255. A
 * refused call keeps the tag that was there. TagInfo reports the counts,
 * the grid and the tag's type (also when it fails); a lutAtoB or lutBtoA tag without a CLUT
 * reports grid sizes and a total of 0.
 *
 * CLUT entries are numbered by grid point, each holding one value per output. Values are in
 * [0, 1], except that with the colour space 'Lab ' or 'XYZ ' three values of an entry are
 * colour values (L 0..100, a and b -128..127; X, Y, Z 0..1+32767/32768), encoded as the tag
 * type stores them; a value the encoding cannot hold (lut16's legacy Lab reaches L 100.39 and
 * a, b 127.996) or that is not finite gives TONIX_ERR_VALUE and nothing is written, a whole
 * table's worth included. The getters ending in InLutType use the PCS for the A2B tags and the data
 * colour space for the others; those ending in InLutAtoBType always use the PCS; both report
 * the space in *space. The arrays hold one entry (output count values) or every entry.
 *
 * Channel tables and the 3x3 matrix (9 values by rows) belong to lut8 and lut16 tags: an
 * input or output table of a lut8 tag has 256 entries, of a lut16 tag 2 to 65535, each entry
 * in [0, 1], and all tables of a side are equally long: a table of another length is taken
 * only while the side's other tables are identity ramps, which then take its length. Matrix
 * elements are s15Fixed16 values (-32768 to 32767). `values` of a getter holds the count that
 * the Num function reports.
 *
 * TONIX_ERR_NO_TAG: no tag under the signature. A tag that is no lookup table (and, for the
 * channel-table and matrix functions, a lutAtoB or lutBtoA tag) gives TONIX_ERR_NO_TAG in the
 * CLUT-entry getters, the Num...Entries getters, GetInputChannelEntry and GetMatrix, and
 * TONIX_ERR_FAILED in every other function; TagInfo still reports its type. TagBasic, which
 * looks at no tag, gives TONIX_ERR_FAILED for a type that names no lookup table. Then:
 * TONIX_ERR_FAILED for a null required pointer (of TagInfo only `type`, checked before the
 * handle; for TagBasic `gridPoints` of a lut8 or lut16 tag); TONIX_ERR_VALUE for counts, grid
 * sizes or a precision outside their ranges (above), a CLUT of more samples than a tag holds,
 * or a table length the type does not take; TONIX_ERR_NO_TAG for a CLUT function on a tag
 * without a CLUT or a table slot that holds no table; TONIX_ERR_INDEX for a CLUT entry, channel
 * or table entry outside its table. */
/* BEGIN GENERATED LOOKUP-TABLE TAG PROTOTYPES: made from api/lut_families.h; TONIX_UPDATE_HEADER=1 rewrites them. */
TONIX_API int TonixSetAToB0TagBasic(int h, int inputs, const int* gridPoints, int outputs, icTagTypeSignature type, int precision);
TONIX_API int TonixGetAToB0TagInfo(int h, int* inputs, int* gridPoints, int* totalGridPoints, int* outputs, icTagTypeSignature* type);
TONIX_API int TonixSetAToB0TagCLUTEntriesInLutType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetAToB0TagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetAToB0TagCLUTEntryInLutType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixSetAToB0TagCLUTEntryInLutAtoBType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixGetAToB0TagCLUTEntriesInLutType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetAToB0TagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetAToB0TagCLUTEntryInLutType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetAToB0TagCLUTEntryInLutAtoBType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixSetAToB0TagInputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixSetAToB0TagOutputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixGetAToB0TagNumInputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetAToB0TagInputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetAToB0TagInputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetAToB0TagNumOutputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetAToB0TagOutputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetAToB0TagOutputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixSetAToB0TagMatrixInLutType(int h, const double* matrix);
TONIX_API int TonixGetAToB0TagMatrixInLutType(int h, double* matrix);
TONIX_API int TonixSetAToB1TagBasic(int h, int inputs, const int* gridPoints, int outputs, icTagTypeSignature type, int precision);
TONIX_API int TonixGetAToB1TagInfo(int h, int* inputs, int* gridPoints, int* totalGridPoints, int* outputs, icTagTypeSignature* type);
TONIX_API int TonixSetAToB1TagCLUTEntriesInLutType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetAToB1TagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetAToB1TagCLUTEntryInLutType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixSetAToB1TagCLUTEntryInLutAtoBType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixGetAToB1TagCLUTEntriesInLutType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetAToB1TagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetAToB1TagCLUTEntryInLutType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetAToB1TagCLUTEntryInLutAtoBType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixSetAToB1TagInputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixSetAToB1TagOutputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixGetAToB1TagNumInputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetAToB1TagInputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetAToB1TagInputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetAToB1TagNumOutputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetAToB1TagOutputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetAToB1TagOutputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixSetAToB1TagMatrixInLutType(int h, const double* matrix);
TONIX_API int TonixGetAToB1TagMatrixInLutType(int h, double* matrix);
TONIX_API int TonixSetAToB2TagBasic(int h, int inputs, const int* gridPoints, int outputs, icTagTypeSignature type, int precision);
TONIX_API int TonixGetAToB2TagInfo(int h, int* inputs, int* gridPoints, int* totalGridPoints, int* outputs, icTagTypeSignature* type);
TONIX_API int TonixSetAToB2TagCLUTEntriesInLutType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetAToB2TagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetAToB2TagCLUTEntryInLutType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixSetAToB2TagCLUTEntryInLutAtoBType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixGetAToB2TagCLUTEntriesInLutType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetAToB2TagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetAToB2TagCLUTEntryInLutType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetAToB2TagCLUTEntryInLutAtoBType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixSetAToB2TagInputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixSetAToB2TagOutputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixGetAToB2TagNumInputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetAToB2TagInputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetAToB2TagInputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetAToB2TagNumOutputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetAToB2TagOutputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetAToB2TagOutputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixSetAToB2TagMatrixInLutType(int h, const double* matrix);
TONIX_API int TonixGetAToB2TagMatrixInLutType(int h, double* matrix);
TONIX_API int TonixSetBToA0TagBasic(int h, int inputs, const int* gridPoints, int outputs, icTagTypeSignature type, int precision);
TONIX_API int TonixGetBToA0TagInfo(int h, int* inputs, int* gridPoints, int* totalGridPoints, int* outputs, icTagTypeSignature* type);
TONIX_API int TonixSetBToA0TagCLUTEntriesInLutType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetBToA0TagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetBToA0TagCLUTEntryInLutType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixSetBToA0TagCLUTEntryInLutAtoBType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixGetBToA0TagCLUTEntriesInLutType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetBToA0TagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetBToA0TagCLUTEntryInLutType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetBToA0TagCLUTEntryInLutAtoBType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixSetBToA0TagInputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixSetBToA0TagOutputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixGetBToA0TagNumInputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetBToA0TagInputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetBToA0TagInputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetBToA0TagNumOutputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetBToA0TagOutputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetBToA0TagOutputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixSetBToA0TagMatrixInLutType(int h, const double* matrix);
TONIX_API int TonixGetBToA0TagMatrixInLutType(int h, double* matrix);
TONIX_API int TonixSetBToA1TagBasic(int h, int inputs, const int* gridPoints, int outputs, icTagTypeSignature type, int precision);
TONIX_API int TonixGetBToA1TagInfo(int h, int* inputs, int* gridPoints, int* totalGridPoints, int* outputs, icTagTypeSignature* type);
TONIX_API int TonixSetBToA1TagCLUTEntriesInLutType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetBToA1TagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetBToA1TagCLUTEntryInLutType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixSetBToA1TagCLUTEntryInLutAtoBType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixGetBToA1TagCLUTEntriesInLutType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetBToA1TagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetBToA1TagCLUTEntryInLutType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetBToA1TagCLUTEntryInLutAtoBType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixSetBToA1TagInputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixSetBToA1TagOutputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixGetBToA1TagNumInputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetBToA1TagInputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetBToA1TagInputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetBToA1TagNumOutputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetBToA1TagOutputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetBToA1TagOutputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixSetBToA1TagMatrixInLutType(int h, const double* matrix);
TONIX_API int TonixGetBToA1TagMatrixInLutType(int h, double* matrix);
TONIX_API int TonixSetBToA2TagBasic(int h, int inputs, const int* gridPoints, int outputs, icTagTypeSignature type, int precision);
TONIX_API int TonixGetBToA2TagInfo(int h, int* inputs, int* gridPoints, int* totalGridPoints, int* outputs, icTagTypeSignature* type);
TONIX_API int TonixSetBToA2TagCLUTEntriesInLutType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetBToA2TagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetBToA2TagCLUTEntryInLutType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixSetBToA2TagCLUTEntryInLutAtoBType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixGetBToA2TagCLUTEntriesInLutType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetBToA2TagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetBToA2TagCLUTEntryInLutType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetBToA2TagCLUTEntryInLutAtoBType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixSetBToA2TagInputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixSetBToA2TagOutputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixGetBToA2TagNumInputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetBToA2TagInputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetBToA2TagInputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetBToA2TagNumOutputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetBToA2TagOutputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetBToA2TagOutputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixSetBToA2TagMatrixInLutType(int h, const double* matrix);
TONIX_API int TonixGetBToA2TagMatrixInLutType(int h, double* matrix);
TONIX_API int TonixSetGamutTagBasic(int h, int inputs, const int* gridPoints, int outputs, icTagTypeSignature type, int precision);
TONIX_API int TonixGetGamutTagInfo(int h, int* inputs, int* gridPoints, int* totalGridPoints, int* outputs, icTagTypeSignature* type);
TONIX_API int TonixSetGamutTagCLUTEntriesInLutType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetGamutTagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature space, double* values);
TONIX_API int TonixSetGamutTagCLUTEntryInLutType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixSetGamutTagCLUTEntryInLutAtoBType(int h, icColorSpaceSignature space, int entry, double* values);
TONIX_API int TonixGetGamutTagCLUTEntriesInLutType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetGamutTagCLUTEntriesInLutAtoBType(int h, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetGamutTagCLUTEntryInLutType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixGetGamutTagCLUTEntryInLutAtoBType(int h, int entry, icColorSpaceSignature* space, double* values);
TONIX_API int TonixSetGamutTagInputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixSetGamutTagOutputChannelInLutType(int h, int channel, int count, double* values);
TONIX_API int TonixGetGamutTagNumInputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetGamutTagInputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetGamutTagInputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetGamutTagNumOutputChannelEntriesInLutType(int h, int channel, int* count);
TONIX_API int TonixGetGamutTagOutputChannelEntriesInLutType(int h, int channel, double* values);
TONIX_API int TonixGetGamutTagOutputChannelEntryInLutType(int h, int channel, int entry, double* value);
TONIX_API int TonixSetGamutTagMatrixInLutType(int h, const double* matrix);
TONIX_API int TonixGetGamutTagMatrixInLutType(int h, double* matrix);
/* END GENERATED LOOKUP-TABLE TAG PROTOTYPES */

/* ---- Built-in profile templates ------------------------------------------------------ */

/* A new placeholder RGB display profile of version 4.2 (localised texts) or 2.2 (textual
 * ones): display header with CMM and platform 'MSFT', manufacturer and creator 'Vela'; 'desc',
 * dummy colorants, gamma 2.2 curves, the D50 white as 'wtpt', an identity 'chad', the library's
 * copyright notice as 'cprt', and 'lumi' (0, 0.95, 0). Its handle goes to *handle.
 * TONIX_ERR_FAILED: a null `handle`, or the profile cannot be made (no handle left to issue);
 * nothing stays registered then. */
TONIX_API int TonixV4CreateVelaProfile(int* handle);
TONIX_API int TonixV2CreateVelaProfile(int* handle);

/* ---- Signature, number-string and chromatic-adaptation utilities ---------------------- */

/* These need no profile. Text functions return `text` (null for a null `text`). Of the two
 * adaptation functions, which return a code, only TonixGetChromaticAdaptationTransformsByBradford
 * fails: TONIX_ERR_FAILED for a null `matrix`. */

/* The signature of the first four characters of `text`, padded with blanks ("RGB" gives
 * 'RGB '); an empty text gives '????'. */
TONIX_API uint32_t TonixStrToSig(const char* text);
/* The four characters of `sig` into `text` (at least 5 bytes), shorter when it ends in zero
 * bytes; a signature that is not text gives the first four digits of its hexadecimal form. */
TONIX_API char* TonixSigToStr(int sig, char* text);
/* The name of a tag signature ("mediaWhitePointTag" for 'wtpt') into `text` (at least 34
 * bytes), or its four characters when it has no name. */
TONIX_API char* TonixGetTagSigStr(int sig, char* text);
/* The name of a tag type signature ("XYZ Type" for 'XYZ ') into `text` (at least 30 bytes),
 * or its four characters when it has no name. */
TONIX_API char* TonixGetTagTypeStr(int type, char* text);
/* A two-letter code such as a language or country code: "en" gives 0x656E; texts shorter
 * than two characters give 0. */
TONIX_API unsigned short TonixStrToUINT16(const char* text);
/* The two letters of `code` into `text` (at least 3 bytes); "00" when the code is not text,
 * the empty text for 0. */
TONIX_API char* TonixUINT16ToStr(int code, char* text);
/* The library's copyright notice, 80 characters and a zero byte, into `text` (at least 81
 * bytes). */
TONIX_API char* TonixGetPxlCopyright(char* text);
/* A colour measured on a display (mx, my, mz), less the display's black (bx, by, bz),
 * relative to the luminance of its white (wx, wy, wz) and adapted from that white to D50
 * with the Bradford transform. Each out-pointer is optional. Inputs are not checked: a white
 * with Y = 0 gives infinities or NaNs. */
TONIX_API int TonixMeasuredXYZToAdaptedXYZByBradford(double* x, double* y, double* z, double mx, double my,
                                                     double mz, double bx, double by, double bz, double wx,
                                                     double wy, double wz);
/* The 3 x 3 Bradford adaptation matrix (row-major, 9 doubles, required) from the white
 * (wx, wy, wz) to D50. */
TONIX_API int TonixGetChromaticAdaptationTransformsByBradford(double* matrix, double wx, double wy, double wz);

/* ---- Lookup-table curve and matrix accessors ----------------------------------------- */

/* The A, M and B curves of the lookup-table tags (on lut8 and lut16 tags the output tables are
 * the A curves and the input tables the B curves) and the 3x4 matrix (12 values: 3x3 by rows,
 * then the offsets), by tag word as above and by curve slot A, M or B in the name. A curve is
 * read and set by channel exactly as the tone curves are: identity, gamma, table of samples in
 * [0, 1] or parametric function (parameters -32768 to 32767). A parameter getter writes at
 * most 7 values. lut8 and lut16 tags take in slots A and B only what their tables hold, by the
 * rule of their channel-table setters: an identity becomes the identity table of the side's
 * length, a gamma or parametric curve is refused (TONIX_ERR_VALUE), and slot M, which they do
 * not have, gives TONIX_ERR_TAG_TYPE; their matrix takes offsets of 0 only, and the 3x4 getter
 * gives their 3x3 matrix with offsets 0, what a save writes. A lutAtoB or lutBtoA curve set
 * given some channels only is written with identity curves in the others. Matrix elements
 * beyond s15Fixed16 or not finite give TONIX_ERR_VALUE.
 *
 * TONIX_ERR_VALUE: a curve a setter refuses; TONIX_ERR_FAILED: missing values or parameters,
 * or a null `type`, gamma, value, `values` or matrix (all checked before the handle), and a
 * parametric curve of a function type other than 0 to 4 in a parameter getter.
 * TONIX_ERR_NO_TAG: no tag, a slot without curves, or a curve of another kind than the getter
 * reads (a gamma is a one-entry table or a function of type 0). TONIX_ERR_TAG_TYPE: a tag that
 * is no lookup table, a channel that holds no curve, or no matrix for the matrix getter.
 * TONIX_ERR_INDEX: a channel outside the slot, or an entry or parameter outside the curve. */
/* BEGIN GENERATED LOOKUP-TABLE CURVE AND MATRIX PROTOTYPES: made from api/lut_families.h; TONIX_UPDATE_HEADER=1 rewrites them. */
TONIX_API int TonixGetAToB0TagACurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetAToB0TagACurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetAToB0TagACurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetAToB0TagACurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetAToB0TagACurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetAToB0TagACurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetAToB0TagACurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetAToB0TagACurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetAToB0TagACurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetAToB0TagACurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetAToB0TagMCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetAToB0TagMCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetAToB0TagMCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetAToB0TagMCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetAToB0TagMCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetAToB0TagMCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetAToB0TagMCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetAToB0TagMCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetAToB0TagMCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetAToB0TagMCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetAToB0TagBCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetAToB0TagBCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetAToB0TagBCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetAToB0TagBCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetAToB0TagBCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetAToB0TagBCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetAToB0TagBCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetAToB0TagBCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetAToB0TagBCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetAToB0TagBCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixSetAToB0TagMatrixInLutAtoBType(int h, const double* matrix);
TONIX_API int TonixGetAToB0TagMatrixInLutAtoBType(int h, double* matrix);
TONIX_API int TonixGetAToB1TagACurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetAToB1TagACurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetAToB1TagACurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetAToB1TagACurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetAToB1TagACurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetAToB1TagACurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetAToB1TagACurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetAToB1TagACurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetAToB1TagACurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetAToB1TagACurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetAToB1TagMCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetAToB1TagMCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetAToB1TagMCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetAToB1TagMCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetAToB1TagMCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetAToB1TagMCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetAToB1TagMCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetAToB1TagMCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetAToB1TagMCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetAToB1TagMCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetAToB1TagBCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetAToB1TagBCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetAToB1TagBCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetAToB1TagBCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetAToB1TagBCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetAToB1TagBCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetAToB1TagBCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetAToB1TagBCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetAToB1TagBCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetAToB1TagBCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixSetAToB1TagMatrixInLutAtoBType(int h, const double* matrix);
TONIX_API int TonixGetAToB1TagMatrixInLutAtoBType(int h, double* matrix);
TONIX_API int TonixGetAToB2TagACurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetAToB2TagACurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetAToB2TagACurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetAToB2TagACurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetAToB2TagACurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetAToB2TagACurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetAToB2TagACurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetAToB2TagACurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetAToB2TagACurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetAToB2TagACurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetAToB2TagMCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetAToB2TagMCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetAToB2TagMCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetAToB2TagMCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetAToB2TagMCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetAToB2TagMCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetAToB2TagMCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetAToB2TagMCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetAToB2TagMCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetAToB2TagMCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetAToB2TagBCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetAToB2TagBCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetAToB2TagBCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetAToB2TagBCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetAToB2TagBCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetAToB2TagBCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetAToB2TagBCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetAToB2TagBCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetAToB2TagBCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetAToB2TagBCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixSetAToB2TagMatrixInLutAtoBType(int h, const double* matrix);
TONIX_API int TonixGetAToB2TagMatrixInLutAtoBType(int h, double* matrix);
TONIX_API int TonixGetBToA0TagACurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetBToA0TagACurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetBToA0TagACurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetBToA0TagACurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetBToA0TagACurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetBToA0TagACurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetBToA0TagACurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetBToA0TagACurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetBToA0TagACurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetBToA0TagACurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetBToA0TagMCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetBToA0TagMCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetBToA0TagMCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetBToA0TagMCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetBToA0TagMCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetBToA0TagMCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetBToA0TagMCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetBToA0TagMCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetBToA0TagMCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetBToA0TagMCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetBToA0TagBCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetBToA0TagBCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetBToA0TagBCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetBToA0TagBCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetBToA0TagBCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetBToA0TagBCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetBToA0TagBCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetBToA0TagBCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetBToA0TagBCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetBToA0TagBCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixSetBToA0TagMatrixInLutAtoBType(int h, const double* matrix);
TONIX_API int TonixGetBToA0TagMatrixInLutAtoBType(int h, double* matrix);
TONIX_API int TonixGetBToA1TagACurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetBToA1TagACurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetBToA1TagACurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetBToA1TagACurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetBToA1TagACurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetBToA1TagACurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetBToA1TagACurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetBToA1TagACurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetBToA1TagACurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetBToA1TagACurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetBToA1TagMCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetBToA1TagMCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetBToA1TagMCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetBToA1TagMCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetBToA1TagMCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetBToA1TagMCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetBToA1TagMCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetBToA1TagMCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetBToA1TagMCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetBToA1TagMCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetBToA1TagBCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetBToA1TagBCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetBToA1TagBCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetBToA1TagBCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetBToA1TagBCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetBToA1TagBCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetBToA1TagBCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetBToA1TagBCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetBToA1TagBCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetBToA1TagBCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixSetBToA1TagMatrixInLutAtoBType(int h, const double* matrix);
TONIX_API int TonixGetBToA1TagMatrixInLutAtoBType(int h, double* matrix);
TONIX_API int TonixGetBToA2TagACurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetBToA2TagACurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetBToA2TagACurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetBToA2TagACurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetBToA2TagACurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetBToA2TagACurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetBToA2TagACurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetBToA2TagACurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetBToA2TagACurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetBToA2TagACurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetBToA2TagMCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetBToA2TagMCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetBToA2TagMCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetBToA2TagMCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetBToA2TagMCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetBToA2TagMCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetBToA2TagMCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetBToA2TagMCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetBToA2TagMCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetBToA2TagMCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetBToA2TagBCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetBToA2TagBCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetBToA2TagBCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetBToA2TagBCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetBToA2TagBCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetBToA2TagBCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetBToA2TagBCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetBToA2TagBCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetBToA2TagBCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetBToA2TagBCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixSetBToA2TagMatrixInLutAtoBType(int h, const double* matrix);
TONIX_API int TonixGetBToA2TagMatrixInLutAtoBType(int h, double* matrix);
TONIX_API int TonixGetGamutTagACurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetGamutTagACurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetGamutTagACurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetGamutTagACurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetGamutTagACurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetGamutTagACurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetGamutTagACurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetGamutTagACurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetGamutTagACurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetGamutTagACurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetGamutTagMCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetGamutTagMCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetGamutTagMCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetGamutTagMCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetGamutTagMCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetGamutTagMCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetGamutTagMCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetGamutTagMCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetGamutTagMCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetGamutTagMCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixGetGamutTagBCurveInfoInLutAtoBType(int h, int channel, int* count, icTagTypeSignature* type);
TONIX_API int TonixGetGamutTagBCurveGammaInLutAtoBType(int h, int channel, double* gamma);
TONIX_API int TonixGetGamutTagBCurveEntriesInLutAtoBType(int h, int channel, double* values);
TONIX_API int TonixGetGamutTagBCurveEntryInLutAtoBType(int h, int channel, int entry, double* value);
TONIX_API int TonixGetGamutTagBCurveParamsInLutAtoBType(int h, int channel, unsigned short* functionType, double* params);
TONIX_API int TonixGetGamutTagBCurveParamInLutAtoBType(int h, int channel, int param, unsigned short* functionType, double* value);
TONIX_API int TonixSetGamutTagBCurveIdentityInLutAtoBType(int h, int channel);
TONIX_API int TonixSetGamutTagBCurveGammaInLutAtoBType(int h, int channel, double gamma);
TONIX_API int TonixSetGamutTagBCurveEntriesInLutAtoBType(int h, int channel, int count, const double* values);
TONIX_API int TonixSetGamutTagBCurveParamInLutAtoBType(int h, int channel, unsigned short functionType, const double* params);
TONIX_API int TonixSetGamutTagMatrixInLutAtoBType(int h, const double* matrix);
TONIX_API int TonixGetGamutTagMatrixInLutAtoBType(int h, double* matrix);
/* END GENERATED LOOKUP-TABLE CURVE AND MATRIX PROTOTYPES */

/* ---- Display profile builder --------------------------------------------------------- */

/* The builder turns display calibration data (measured red, green, blue, white and black, one
 * tone curve per channel, and the white's luminance) into the tags of a display profile and
 * reads such data back. Its records are plain values that callers fill; their layouts are
 * part of the interface. */

/* One measured colour. Measurements are given in one consistent unit (the white's Y is
 * normally its luminance in cd/m^2). The setters read only X, Y and Z; the getters fill X, Y,
 * Z and the chromaticity x, y. The spare fields are the caller's: the builder never reads
 * them (TonixExtGetRGB returns them as 0, TonixExtGetWhite leaves them as they were). */
typedef struct colour {
  double spare[7];
  double X;
  double Y;
  double Z;
  double x; /* X / (X + Y + Z) */
  double y; /* Y / (X + Y + Z) */
  double spare2[6];
} colour;

/* Kinds of tone curve record (TonixExtTRC.type). */
enum {
  TONIX_EXT_TRC_GAMMA = 1,     /* output = input ^ curve.gamma */
  TONIX_EXT_TRC_TABLE = 2,     /* curve.table[i] is the output for input i / (entries - 1) */
  TONIX_EXT_TRC_PARAMETRIC = 3 /* curve.param: function type 0 to 4 and g, a, b, c, d, e, f */
};

/* A parametric tone curve: the function type (0 to 4) of the format's parametric curves and
 * its parameters g, a, b, c, d, e, f; types with fewer parameters leave the rest 0. */
typedef struct TonixExtTRCParam {
  int32_t funcType;
  double params[7];
} TonixExtTRCParam;

/* One channel's tone response curve with a 256-entry table view. */
typedef struct TonixExtTRC {
  int32_t type; /* TONIX_EXT_TRC_GAMMA, _TABLE or _PARAMETRIC */
  union {
    double gamma;
    double table[256];
    TonixExtTRCParam param;
  } curve;
} TonixExtTRC;

/* The same with a 1024-entry table view. */
typedef struct TonixExtTRC10bit {
  int32_t type;
  union {
    double gamma;
    double table[1024];
    TonixExtTRCParam param;
  } curve;
} TonixExtTRC10bit;

/* Everything one display profile is built from. `luminance` is the white's luminance in
 * cd/m^2, written as the 'lumi' tag when greater than 0. */
typedef struct TonixExtDisplayData {
  double luminance;
  colour white;
  colour black;
  colour red;
  colour green;
  colour blue;
  TonixExtTRC redTRC;
  TonixExtTRC greenTRC;
  TonixExtTRC blueTRC;
} TonixExtDisplayData;

typedef struct TonixExtDisplayData10bit {
  double luminance;
  colour white;
  colour black;
  colour red;
  colour green;
  colour blue;
  TonixExtTRC10bit redTRC;
  TonixExtTRC10bit greenTRC;
  TonixExtTRC10bit blueTRC;
} TonixExtDisplayData10bit;

/* Whether the measured black is folded into the colorants or the tone curves. */
typedef enum TonixExtBlackLevelReflection {
  TONIX_EXT_BLACK_LEVEL_OFF = 0,
  TONIX_EXT_BLACK_LEVEL_ON = 1
} TonixExtBlackLevelReflection;

/* Builder version codes of TonixExtSetDesc and TonixExtCreateDisplayProfile. */
#define TONIX_EXT_VERSION_2_2 0x02020000
#define TONIX_EXT_VERSION_4_2 0x04020000

/* TONIX_ERR_VALUE: measurements that would make the builder's arithmetic not finite (a white
 * whose Y is 0, values that are not finite), primaries that are linearly dependent, a version
 * code, record type or function type other than those above, or a colorant or curve that its
 * tag setter would refuse. TONIX_ERR_FAILED: a null description or output. Values, codes and
 * the getters' outputs are checked before the handle, except a null description and the table
 * samples or colorants that a tag setter would refuse: those are checked after it (for the
 * first tag a call writes, before it). A call checks all of its values before it writes
 * anything, so a refused call changes nothing (only memory running out can stop it between two
 * writes). A getter gives the code of the accessor it reads through: TONIX_ERR_NO_TAG for a
 * missing tag or a curve the record cannot take (an identity), TONIX_ERR_TAG_TYPE for an XYZ
 * tag of another type, TONIX_ERR_FAILED for a curve tag of a third type and the faults of
 * stored curves named at TonixExtGetDisplayData, and TONIX_ERR_VALUE for a 'chad' that cannot
 * be undone. */

/* The display header: CMM type, platform, model, flags, attributes and rendering intent 0,
 * class 'mntr', colour space 'RGB ', PCS 'XYZ ', creation time now, manufacturer and creator
 * 'Vela'. The version is left alone. */
TONIX_API int TonixExtSetHeader(int profile);
/* Header version, description and copyright. TONIX_EXT_VERSION_2_2: version 2.2, a textual
 * 'desc' and 'cprt'; TONIX_EXT_VERSION_4_2: version 4.2, 'desc' in en/US and ja/JP, 'cprt' in
 * en/US. Other codes give TONIX_ERR_VALUE and change nothing. A null copyright writes
 * "Copyright (C) <current UTC year> The Tonix developers". */
TONIX_API int TonixExtSetDesc(int profile, int version, const char* description, const char* copyright);
/* 'chad' (Bradford adaptation from the white to D50), 'wtpt' = D50, and 'lumi' = (0,
 * luminance, 0) when the luminance is greater than 0 (otherwise any 'lumi' stays). */
TONIX_API int TonixExtSetWhite(int profile, double luminance, colour white);
/* 'rXYZ', 'gXYZ', 'bXYZ': the primaries scaled to add up to the white, relative to the
 * white's Y and adapted to D50; components below 0 become 0. A non-zero `blackLevel`
 * removes the black level black.Y / white.Y that each channel adds to the other two. */
TONIX_API int TonixExtSetRGB(int profile, unsigned char blackLevel, colour red, colour green, colour blue,
                             colour white, colour black);
/* Tone curves 'rTRC', 'gTRC', 'bTRC' with a black level (fraction of full output) folded into
 * each table or parametric curve so that its output at input 0 becomes that level; gamma
 * curves are written as they are. A record type other than 1 to 3, or a function type outside
 * 0 to 4, gives TONIX_ERR_VALUE. */
TONIX_API int TonixExtSetTRC(int profile, TonixExtTRC red, TonixExtTRC green, TonixExtTRC blue,
                             double blackRed, double blackGreen, double blackBlue);
/* The black level each channel leaks (bR, bG, bB) and that of the black relative to the white
 * (bY = black.Y / white.Y, at least 0). Every output may be null. Inputs are not checked. */
TONIX_API void TonixExtCalcBlackLevel(double* bR, double* bG, double* bB, double* bY, colour red, colour green,
                                      colour blue, colour white, colour black);
/* White, colorants and tone curves of `data`; the black level black.Y / white.Y folded into
 * the colorants and, independently, into all three curves as chosen. */
TONIX_API int TonixExtSetDisplayData(int profile, TonixExtDisplayData data, TonixExtBlackLevelReflection colorants,
                                     TonixExtBlackLevelReflection curves);
/* The display data back from the profile: curves resampled to the record's table size,
 * primaries and white absolute again (scaled by 'lumi'), black all 0. On failure `data` is
 * left as it was. A stored table whose size is not a power of two of at least 64, that does
 * not start at its minimum and end at its maximum, or that is all 0, and a parametric curve
 * of an unknown function type, give TONIX_ERR_FAILED. */
TONIX_API int TonixExtGetDisplayData(int profile, TonixExtDisplayData* data);
TONIX_API int TonixExtGetDisplayData10bit(int profile, TonixExtDisplayData10bit* data);
/* A new display profile from `data` (256-entry curves): description and copyright as
 * TonixExtSetDesc, the display header, the display data and a linear 'vcgt'. Returns the new
 * profile's handle (save and close it), or 0 on any failure, in which case nothing stays
 * registered. */
TONIX_API int TonixExtCreateDisplayProfile(int version, const char* description, const char* copyright,
                                           TonixExtBlackLevelReflection colorants,
                                           TonixExtBlackLevelReflection curves, TonixExtDisplayData data);

/* ---- Profile summary reader ---------------------------------------------------------- */

/* No handles here. TONIX_ERR_FAILED: a null summary or required pointer, or a file that does
 * not summarise; TONIX_ERR_SMALL_BUFFER: a capacity too small (nothing is copied);
 * TONIX_ERR_INDEX: a record index past the records. */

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
/* The tag table in file order. With a null `tags`, `*count` receives the number of tags (a null
 * `count` is then skipped). Otherwise `*count` is the capacity of `tags`: when it is smaller
 * than the number of tags the result is TONIX_ERR_SMALL_BUFFER and nothing is copied; else
 * every entry is copied and `*count` is left as it was. */
TONIX_API int TonixSummaryGetTagInfo(const TonixSummary* summary, TonixTagInfo* tags, uint32_t* count);
/* The ASCII text of a 'desc' tag of textDescriptionType, valid until TonixSummaryRelease;
 * null when the description is of another type or absent. Returns a pointer, not a code. */
TONIX_API const char* TonixSummaryGetV2Desc(const TonixSummary* summary);
/* The number of records of a 'desc' tag of multiLocalizedUnicodeType (0 for another type).
 * Returns the count, not a code. */
TONIX_API uint32_t TonixSummaryGetV4DescNum(const TonixSummary* summary);
/* Record `index` of a multiLocalizedUnicodeType 'desc': its language and country codes and
 * its text as UTF-8. Null `language` or `country` are skipped, and with a null `size` so is the
 * text. With a null `text`, `*size` receives the text's byte length + 1; otherwise `*size` is
 * the capacity of `text`, and a too small one gives TONIX_ERR_SMALL_BUFFER without copying.
 * TONIX_ERR_FAILED when the 'desc' is not a multiLocalizedUnicodeType, TONIX_ERR_INDEX for an
 * index past the records. */
TONIX_API int TonixSummaryGetV4DescByIndex(const TonixSummary* summary, uint32_t index, uint16_t* language,
                                           uint16_t* country, char* text, uint32_t* size);
/* The number of records of the 'dscm' tag (0 when there is none). Returns the count. */
TONIX_API uint32_t TonixSummaryGetDscmNum(const TonixSummary* summary);
/* Record `index` of the 'dscm' tag, as TonixSummaryGetV4DescByIndex. */
TONIX_API int TonixSummaryGetDscmByIndex(const TonixSummary* summary, uint32_t index, uint16_t* language,
                                         uint16_t* country, char* text, uint32_t* size);

/* ---- Additions: describing and validating profiles ------------------------------------ */

/* Additions to the original interface: a profile's account and its check report as text,
 * and why a profile did not open.
 *
 * A report holds one finding a line, "<severity>: <where>: <reason>", where severity is
 * "error" (a rule the format states as "shall" is broken), "warning" (a "should" is broken,
 * or a value will surprise a reader) or "note", and where is "header", "tag table" or a tag
 * signature in quotes ('rXYZ'). Lines come in that order, the tags in the order of the tag
 * table. An empty report means nothing was found.
 *
 * Every text getter takes a buffer and its capacity: when the text and its final 0 byte do
 * not fit, the result is TONIX_ERR_SMALL_BUFFER and nothing is written (not even *worst). Its
 * size query stores in *bytes the bytes the getter writes, the 0 byte included. A null buffer
 * or `bytes`, a negative capacity, a null image or a negative image length give
 * TONIX_ERR_FAILED (checked before the handle), as do a profile that cannot be laid out as an
 * image and a size query whose size exceeds INT_MAX. */

/* The worst finding of a report. */
typedef enum TonixSeverity {
  TONIX_SEVERITY_NONE = 0,
  TONIX_SEVERITY_NOTE = 1,
  TONIX_SEVERITY_WARNING = 2,
  TONIX_SEVERITY_ERROR = 3
} TonixSeverity;

/* The account of a profile: its header field by field, its tag table, then each tag under a
 * heading ("'rTRC' curveType, 14 bytes") with its decoded content indented. The profile is
 * laid out as it would be saved first, so the size field and the table's offsets and sizes
 * are those of the image TonixGetBytes would write now (and the profile keeps them, as after
 * TonixGetBytes). */
TONIX_API int TonixDescribe(int h, char* text, int size);
TONIX_API int TonixGetDescribeSize(int h, int* bytes);
/* The check report of the image the profile would be saved as now: what a caller is about to
 * save is what is checked. *worst (skipped when null) receives the worst severity found. */
TONIX_API int TonixValidate(int h, char* report, int size, int* worst);
TONIX_API int TonixGetValidateSize(int h, int* bytes);
/* The check report of the profile image `data` of `length` bytes, which need not read as a
 * profile: one that does not says which tag, at which offset, failed and why. */
TONIX_API int TonixValidateBytes(const unsigned char* data, int length, char* report, int size, int* worst);
TONIX_API int TonixGetValidateBytesSize(const unsigned char* data, int length, int* bytes);
/* Why the last TonixCreateWithBytes, TonixOpen or TonixTransformCreate of the calling thread
 * failed: "'A2B0' at offset 1234: the body does not read as 'mft2': ...", "header at offset
 * 36: ...", "cannot open: No such file or directory", or for a transform the profile, tag or
 * format that stopped it; an empty text when it succeeded (or before any). A call refused for
 * a null `handle`, `path`, `transform` or `profiles` leaves it as it was. */
TONIX_API int TonixGetReadFailure(char* text, int size);
TONIX_API int TonixGetReadFailureSize(int* bytes);
/* Why the last TonixSave, TonixSaveBytes, TonixGetBytes, TonixDescribe, TonixValidate or their
 * size queries of the calling thread could not lay out or save its profile: the tag and why
 * ("'A2B0' ('mft2'): ...", "image: ..." when no tag is to blame), or the step of the save and
 * the system's reason ("cannot create a file in the folder: Permission denied"); an empty
 * text after one that succeeded (or before any). A call refused before the profile is reached
 * (a null pointer, an unknown handle) leaves it as it was. A buffer too small for the image
 * (TonixGetBytes) is no failure to lay it out: the text is then empty. */
TONIX_API int TonixGetWriteFailure(char* text, int size);
TONIX_API int TonixGetWriteFailureSize(int* bytes);

/* ---- Additions: copying tags ------------------------------------------------------------ */

/* Addition to the original interface. A copy of the tag under `fromSig` of profile `from`, as
 * its type writes it, put under `toSig` of profile `to` (which may be `from`) in place of any
 * tag there, at the end of the directory; the copy shares nothing with its source, and a
 * lookup-table or named-colour tag takes the colour spaces the destination's header gives its
 * signature. TONIX_ERR_HANDLE: either handle is unknown; TONIX_ERR_NO_TAG: `from` has no tag
 * under `fromSig`; TONIX_ERR_TAG_TYPE: the format does not allow the tag's type under `toSig`
 * in the destination's version (a signature the format does not name takes any type);
 * TONIX_ERR_FAILED: the tag cannot be written and read again. */
TONIX_API int TonixCopyTag(int from, int fromSig, int to, int toSig);

/* ---- Additions: the metadata dictionary ------------------------------------------------- */

/* Additions to the original interface: the entries of the metadata dictionary, the 'meta' tag
 * (dictType), where calibration and colour-management software keep pairs of a name and a
 * value (a display's EDID digest, its vendor and model, the calibration's settings, ...).
 * Names and values are given and returned as UTF-8; entries are numbered from 0 in the order
 * of the tag, and an entry added comes last.
 *
 * Every getter takes a buffer and its capacity: when the text and its final 0 byte do not fit,
 * the result is TONIX_ERR_SMALL_BUFFER and nothing is written. Its size query stores in *bytes
 * the bytes the getter writes, the 0 byte included. A name or value read from a file may hold
 * a 0 character; the size then also counts the bytes the getter writes after it.
 *
 * A file may give an entry no value at all, which is not the same as an empty one: such a
 * value reads as "". An entry without a name reads as the name "" and is found by it. When
 * several entries have one name, the first of them is the one read and set.
 *
 * Result codes, in the order they are checked: TONIX_ERR_FAILED for a null pointer or a
 * negative capacity (before the handle); TONIX_ERR_HANDLE; TONIX_ERR_NO_TAG when the profile
 * has no 'meta' tag; TONIX_ERR_TAG_TYPE when its 'meta' tag is of another type than dictType;
 * TONIX_ERR_INDEX for an index outside the entries; TONIX_ERR_VALUE for a name or value that
 * is not valid UTF-8; TONIX_ERR_NO_TAG when no entry has the name; TONIX_ERR_SMALL_BUFFER. */

/* The number of entries. */
TONIX_API int TonixGetMetaCount(int h, int* count);
/* The name of entry `index`. */
TONIX_API int TonixGetMetaNameSize(int h, int index, int* bytes);
TONIX_API int TonixGetMetaName(int h, int index, char* name, int size);
/* The value of the entry named `name`. */
TONIX_API int TonixGetMetaValueSize(int h, const char* name, int* bytes);
TONIX_API int TonixGetMetaValue(int h, const char* name, char* value, int size);
/* Sets the value of the entry named `name`, or adds an entry of that name; a profile without a
 * 'meta' tag gets one. A new value drops the entry's display value (its value in words for
 * people, which would no longer say the same); its display name stays. Setting the value an
 * entry has changes nothing. When the tag's body is shared with other signatures, 'meta' gets a
 * copy of its own first and they keep theirs. No TONIX_ERR_NO_TAG; TONIX_ERR_VALUE also for an
 * empty name, and for a dictionary that would grow past what a profile holds (2 GiB). The
 * type came with version 4.3: the check report warns about it in an earlier version. */
TONIX_API int TonixSetMetaValue(int h, const char* name, const char* value);
/* Removes every entry named `name`; the tag stays, also when it is left without entries. */
TONIX_API int TonixDeleteMetaEntry(int h, const char* name);

/* ---- Additions: profile images as bytes ------------------------------------------------- */

/* Additions to the original interface, for programs that keep a profile image as bytes (the
 * tonix tool's `id` command stamps one this way). None of them needs the image to read as a
 * profile. TONIX_ERR_FAILED: a null pointer, a negative length, or an image shorter than a
 * header (128 bytes; TonixSaveBytes takes any length). */

/* The header fields of the image `data` of `length` bytes, as TonixSummaryGetHeader gives
 * them. */
TONIX_API int TonixGetHeaderFromBytes(const unsigned char* data, int length, TonixHeader* header);
/* The profile identifier of the image: the MD5 digest of all `length` bytes with the flags,
 * the rendering intent and the identifier itself taken as zero, which TonixSave and
 * TonixGetBytes make anew for a profile that carries one. */
TONIX_API int TonixComputeProfileID(const unsigned char* data, int length, unsigned char id[16]);
/* Stores that identifier in the image's header. TONIX_ERR_VALUE, changing nothing, when the
 * version field is before 2.4, whose header has no identifier (its bytes are reserved). */
TONIX_API int TonixStampProfileID(unsigned char* data, int length);
/* Saves the `length` bytes at `data` to `path` as TonixSave saves a profile's image: a failed
 * save leaves any file already at `path` as it was, and TonixGetWriteFailure tells why. */
TONIX_API int TonixSaveBytes(const char* path, const unsigned char* data, int length);

/* ---- Additions: colour transforms ------------------------------------------------------- */

/* Additions to the original interface: colours and pixels converted through a chain of
 * profiles.
 *
 * A pixel format is an unsigned number made by TONIX_PIXEL_FORMAT from a colour space, the
 * count of colour channels (1 to 15; the space's own count for gray 1, RGB, Lab and XYZ 3,
 * CMYK 4, an index 1), the count of extra channels (0 to 15, alpha say), the sample type and
 * the order flags; any other bit set makes the format unknown. Samples are interleaved, in
 * the machine's byte order. Device values run from 0 to the sample type's maximum (255,
 * 65535, or 1.0 for float and double) in every device space, CMYK included. Lab is L 0..100
 * with a and b in their own units as float or double; 8 bits hold L x 255/100 and a + 128, 16
 * bits L x 65535/100 and (a + 128) x 257. XYZ as float or double has the PCS white's Y at 1;
 * 16 bits hold X x 32768 (1 + 32767/32768 at most); XYZ has no 8-bit format. An index is the
 * integer sample itself, or the float or double value. Integer outputs are rounded to the
 * nearest code and clipped to the type's range; float and double outputs are not clipped
 * where the chain itself does not clip (matrix and curve chains pass values beyond 0..1
 * through).
 *
 * Extra channels are copied from input to output: the first ones of the output from those of
 * the input, each rescaled between sample types as a device value is (alpha 255 in 8 bits is
 * 65535 in 16 and 1.0 as a float) and otherwise unchanged; extra channels of the output
 * beyond the input's count keep what the output buffer held. */
#define TONIX_SPACE_GRAY 1u
#define TONIX_SPACE_RGB 2u
#define TONIX_SPACE_CMYK 3u
#define TONIX_SPACE_LAB 4u
#define TONIX_SPACE_XYZ 5u
/* Any colour space but Lab and XYZ with the format's channel count (CMY, 6-colour, ...). */
#define TONIX_SPACE_DEVICE 6u
/* The colour index of a named-colour profile at the start of a chain: one channel. */
#define TONIX_SPACE_INDEX 7u

#define TONIX_SAMPLE_8 0u
#define TONIX_SAMPLE_16 1u
#define TONIX_SAMPLE_FLOAT 2u
#define TONIX_SAMPLE_DOUBLE 3u

/* The colour channels in reverse order (BGR). */
#define TONIX_PIXEL_REVERSED 0x400u
/* The extra channels before the colour channels (ARGB) instead of after them. */
#define TONIX_PIXEL_EXTRA_FIRST 0x800u

#define TONIX_PIXEL_FORMAT(space, channels, extra, sample, flags) \
  (((unsigned)(space) << 16) | (unsigned)(flags) | ((unsigned)(sample) << 8) | ((unsigned)(extra) << 4) | (unsigned)(channels))
#define TONIX_PIXEL_SPACE(format) (((unsigned)(format) >> 16) & 0xFFu)
#define TONIX_PIXEL_CHANNELS(format) ((unsigned)(format)&0xFu)
#define TONIX_PIXEL_EXTRA(format) (((unsigned)(format) >> 4) & 0xFu)
#define TONIX_PIXEL_SAMPLE(format) (((unsigned)(format) >> 8) & 0x3u)

#define TONIX_PIXEL_GRAY_8 TONIX_PIXEL_FORMAT(TONIX_SPACE_GRAY, 1, 0, TONIX_SAMPLE_8, 0)
#define TONIX_PIXEL_GRAY_16 TONIX_PIXEL_FORMAT(TONIX_SPACE_GRAY, 1, 0, TONIX_SAMPLE_16, 0)
#define TONIX_PIXEL_GRAY_FLOAT TONIX_PIXEL_FORMAT(TONIX_SPACE_GRAY, 1, 0, TONIX_SAMPLE_FLOAT, 0)
#define TONIX_PIXEL_RGB_8 TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 0, TONIX_SAMPLE_8, 0)
#define TONIX_PIXEL_RGBA_8 TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 1, TONIX_SAMPLE_8, 0)
#define TONIX_PIXEL_BGRA_8 TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 1, TONIX_SAMPLE_8, TONIX_PIXEL_REVERSED)
#define TONIX_PIXEL_RGB_16 TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 0, TONIX_SAMPLE_16, 0)
#define TONIX_PIXEL_RGBA_16 TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 1, TONIX_SAMPLE_16, 0)
#define TONIX_PIXEL_RGB_FLOAT TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 0, TONIX_SAMPLE_FLOAT, 0)
#define TONIX_PIXEL_RGBA_FLOAT TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 1, TONIX_SAMPLE_FLOAT, 0)
#define TONIX_PIXEL_CMYK_8 TONIX_PIXEL_FORMAT(TONIX_SPACE_CMYK, 4, 0, TONIX_SAMPLE_8, 0)
#define TONIX_PIXEL_CMYK_16 TONIX_PIXEL_FORMAT(TONIX_SPACE_CMYK, 4, 0, TONIX_SAMPLE_16, 0)
#define TONIX_PIXEL_CMYK_FLOAT TONIX_PIXEL_FORMAT(TONIX_SPACE_CMYK, 4, 0, TONIX_SAMPLE_FLOAT, 0)
#define TONIX_PIXEL_LAB_FLOAT TONIX_PIXEL_FORMAT(TONIX_SPACE_LAB, 3, 0, TONIX_SAMPLE_FLOAT, 0)
#define TONIX_PIXEL_LAB_DOUBLE TONIX_PIXEL_FORMAT(TONIX_SPACE_LAB, 3, 0, TONIX_SAMPLE_DOUBLE, 0)
#define TONIX_PIXEL_XYZ_FLOAT TONIX_PIXEL_FORMAT(TONIX_SPACE_XYZ, 3, 0, TONIX_SAMPLE_FLOAT, 0)
#define TONIX_PIXEL_XYZ_DOUBLE TONIX_PIXEL_FORMAT(TONIX_SPACE_XYZ, 3, 0, TONIX_SAMPLE_DOUBLE, 0)

/* Flags of TonixTransformCreate. */
#define TONIX_TRANSFORM_BPC 0x1u   /* black-point compensation */
#define TONIX_TRANSFORM_EXACT 0x2u /* the double-precision chain for every pixel */

/* Rendering intents. */
#define TONIX_INTENT_PERCEPTUAL 0
#define TONIX_INTENT_RELATIVE 1
#define TONIX_INTENT_SATURATION 2
#define TONIX_INTENT_ABSOLUTE 3

/* A transform from the device space of profiles[0] through the others in order to the device
 * space of profiles[count - 1], with one rendering intent for every step, into *transform (a
 * handle of its own kind, from 1 upward). Each profile is read, under its lock, during this
 * call only: the transform keeps what it needs, so closing or editing the profiles afterwards
 * changes nothing. TONIX_ERR_FAILED: a null `transform` or `profiles`, or a tag that cannot
 * be evaluated as it stands; TONIX_ERR_HANDLE: a profile handle that is not open;
 * TONIX_ERR_VALUE: a count below 1, an intent outside 0 to 3, unknown flags, an unknown
 * format, a chain whose spaces do not meet, or a format whose space or channel count the
 * chain's end does not have (a chain that starts with a named-colour profile takes an index
 * format, and only it does); TONIX_ERR_NO_TAG: a profile lacks the tags its place needs;
 * TONIX_ERR_TAG_TYPE: such a tag is of a type that cannot serve. On failure *transform is
 * untouched and, unless a required pointer was null, TonixGetReadFailure tells why (which
 * profile and tag, where a profile is to blame); a success empties that text.
 *
 * The library keeps the 32 transforms made most recently (a count, not a byte size; the one
 * used longest ago goes first). Making a transform again from profiles with the same contents
 * in the same order (compared as the images they would save, through a SHA-256 digest: two
 * handles of one file match, a profile edited since does not unless the edit leaves its saved
 * image as it was), with the same intent, flags and both format words, gives a new handle sharing
 * the transform already made instead of building it again. The first transform made from a
 * profile after any other call on it serialises the profile once for its digest; a profile
 * that cannot be serialised is simply not cached. Only successful creates are cached. A
 * cached transform is immutable: closing one handle, or the cache letting the transform go,
 * never affects another handle. TonixAllClose empties the cache. */
TONIX_API int TonixTransformCreate(int* transform, const int* profiles, int count, int intent, unsigned flags,
                                   unsigned inputFormat, unsigned outputFormat);
/* Converts `pixels` pixels from `input` to `output`. The two may be the same buffer when the
 * formats have the same pixel size (conversion in place); otherwise they must not overlap.
 * Any number of threads may apply one transform at once, and a transform closed meanwhile
 * lives until their calls end. TONIX_ERR_FAILED: a null buffer with pixels > 0;
 * TONIX_ERR_HANDLE: no open transform has the handle; TONIX_ERR_VALUE: a float or double
 * colour sample of the input that is NaN or infinite (every sample is checked before anything
 * is written), or more pixels than memory can hold. Zero pixels convert nothing. */
TONIX_API int TonixTransformApply(int transform, const void* input, void* output, size_t pixels);
/* The same for an image of `rows` rows of `width` pixels, each row starting `inputStride` and
 * `outputStride` bytes after the previous one; the bytes between the end of a row and the next
 * row are left alone. In place: the same buffer, the same pixel size and the same stride.
 * TONIX_ERR_VALUE also for a stride smaller than a row of its format, or an image whose
 * extent does not fit a size_t. */
TONIX_API int TonixTransformApplyImage(int transform, const void* input, size_t inputStride, void* output,
                                       size_t outputStride, size_t width, size_t rows);
/* The same, with the rows of the image split over up to `threads` threads (0: one for each core
 * of the machine; 1: the calling thread alone): threads started for this call and joined
 * before it returns, the calling thread converting one part; the library starts no thread
 * anywhere else. Each thread takes at least 65536 pixels, so small images use fewer threads;
 * a thread that cannot be started leaves its part to the calling thread. The results, checks
 * and codes are those of TonixTransformApplyImage, and TONIX_ERR_VALUE also for threads < 0
 * (checked after the handle). */
TONIX_API int TonixTransformApplyImageThreads(int transform, const void* input, size_t inputStride, void* output,
                                              size_t outputStride, size_t width, size_t rows, int threads);
/* TONIX_ERR_HANDLE for a handle that no open transform has. */
TONIX_API int TonixTransformClose(int transform);
/* The formats a transform was made for; either pointer may be null. */
TONIX_API int TonixTransformGetFormats(int transform, unsigned* inputFormat, unsigned* outputFormat);
/* A new profile handle holding a built-in profile, an ordinary profile from then on: "srgb",
 * "display-p3", "rec2020", "srgb-linear" (version 4 display profiles of the named primaries
 * with their D65 white adapted to D50 by the Bradford transform, 'chad' holding the
 * adaptation, and one parametric curve: the sRGB curve, also Display P3's, the inverse of the
 * BT.2020 transfer function, or gamma 1), "lab" (an abstract Lab D50 identity, version 4),
 * "lab-v2" (the same in version 2, with lut16Type tables), "xyz" (an abstract XYZ identity,
 * version 4). Each is the same image every time it is made. TONIX_ERR_FAILED: a null pointer;
 * TONIX_ERR_VALUE: another name (names are matched exactly, in lower case). */
TONIX_API int TonixCreateBuiltinProfile(int* profile, const char* name);
/* A new profile handle in *profile holding a device link that maps what `transform` maps:
 * class 'link', the transform's input space as the colour space, its output space in the PCS
 * field, its intent in the header, a 'desc' naming the chain's ends, a 'cprt', a 'pseq' of the
 * chain's profiles and one A2B0 table made by evaluating the transform's exact chain at every
 * point of a grid of `gridPoints` points on each input (2 to 255; 0 lets the library choose
 * by input count: 33 for three inputs, 17 for four, fewer for more). Version 4 makes a 4.3
 * profile whose table is a lutAtoBType (identity A curves, a 16-bit CLUT, B curves); version 2
 * a 2.4 profile with a lut16Type (the same, input and output tables). Lab and XYZ at either end
 * are encoded as the table type encodes PCS values (the legacy Lab encoding in a lut16Type),
 * PCS outputs clipped to the encoding's range, with identity output curves. Device outputs are
 * stored shaped by a power chosen per channel, over an extended range, and their output curves
 * undo that and clip to 0..1, so colours out of gamut are interpolated before they are clipped.
 * The link is independent of the transform, which stays open. TONIX_ERR_FAILED: a null `profile` (checked before the handle);
 * TONIX_ERR_HANDLE: no open transform has the handle; TONIX_ERR_VALUE: a version other than 2
 * or 4, a grid outside 2 to 255 (but 0), a transform that starts with a colour index, one of
 * more than 15 inputs, or a grid whose table would hold more than 2^26 samples (grid points
 * times outputs). On failure *profile is untouched. */
TONIX_API int TonixTransformToDeviceLink(int transform, int version, int gridPoints, int* profile);

#ifdef __cplusplus
}
#endif

/* ---- Display profile builder: functions with C++ linkage ------------------------------ */
#ifdef __cplusplus
/* Their result codes are those of the builder above. */
/* The primaries back from the colorant tags, absolute again (scaled by 'lumi') with the light
 * each channel emits at input 0 (tR, tG, tB, fractions of full output) put back. */
TONIX_API int TonixExtGetRGB(int profile, double tR, double tG, double tB, colour* red, colour* green,
                             colour* blue);
/* The white back from 'wtpt' and 'chad', scaled by 'lumi'; *luminance is the 'lumi' Y, or 0
 * when the profile has none. Only X, Y, Z, x and y of `white` are written. */
TONIX_API int TonixExtGetWhite(int profile, colour* white, double* luminance);
/* The three tone curves as records; tables are resampled to the record's size (nearest
 * sample when longer, linear interpolation when shorter). */
TONIX_API int TonixExtGetTRC(int profile, TonixExtTRC* red, TonixExtTRC* green, TonixExtTRC* blue);
TONIX_API int TonixExtGetTRC10bit(int profile, TonixExtTRC10bit* red, TonixExtTRC10bit* green,
                                  TonixExtTRC10bit* blue);
TONIX_API int TonixExtSetTRC10bit(int profile, TonixExtTRC10bit red, TonixExtTRC10bit green,
                                  TonixExtTRC10bit blue, double blackRed, double blackGreen, double blackBlue);
TONIX_API int TonixExtSetDisplayData10bit(int profile, TonixExtDisplayData10bit data,
                                          TonixExtBlackLevelReflection colorants,
                                          TonixExtBlackLevelReflection curves);
#endif

#endif /* TONIX_H */
