// Fixed-point and colour-space conversions used throughout the model.
#pragma once

#include "core/types.h"

extern const icFloatNumber icD50XYZ[3];    // 0.9642, 1.0, 0.8249
extern const icFloatNumber icD50XYZxx[3];  // the same scaled by 100

// float -> s15Fixed16, rounding half away from zero and clamping to the representable range.
// Total: NaN gives 0.
icS15Fixed16Number icDtoF(icFloatNumber v);
// s15Fixed16 -> float, in single precision.
icFloatNumber icFtoD(icS15Fixed16Number n);

// double -> float for values from callers: beyond the float range the result is an
// infinity of the same sign (a defined result instead of an undefined conversion).
icFloatNumber icNarrowToFloat(double v);

// True for a value that s15Fixed16 holds to its precision: -32768 to 32767 (icDtoF clamps
// beyond; NaN is not one).
constexpr bool icIsS15Fixed16(double v) { return v >= -32768.0 && v <= 32767.0; }

// The largest u8Fixed8Number, 255 + 255/256: the steepest gamma a one-entry curve holds.
constexpr double icMaxU8Fixed8 = 255.0 + 255.0 / 256.0;
// True for a gamma a one-entry curve can hold: 0 to icMaxU8Fixed8 (NaN is not one).
constexpr bool icIsCurveGamma(double gamma) { return gamma >= 0.0 && gamma <= icMaxU8Fixed8; }

// Lab (L 0..100, a and b -128..127) to the 0..1 range of PCS values in lookup tables.
void icLabToPcs(icFloatNumber lab[3]);
// XYZ to the 0..1 range of PCS values in lookup tables (1 + 32767/32768 maps to 1).
void icXyzToPcs(icFloatNumber xyz[3]);
// result := a x b for row-major 3x3 matrices; `result` must not alias `a` or `b`.
void icMatrixMultiply3x3(icFloatNumber result[9], const icFloatNumber a[9], const icFloatNumber b[9]);

// Signature to text: four characters (trailing zero bytes dropped), or "XXXXXXXXh" in
// hexadecimal when a byte is unprintable or a zero byte is followed by another byte.
// `buffer` holds at least 10 bytes.
char* icGetSigStr(char* buffer, icUInt32Number sig);
// Text of one to four characters to a signature, padded with blanks; '????' otherwise.
icUInt32Number icGetSigVal(const char* text);

// The current date and time in UTC, as a profile header holds it.
icDateTime icCurrentDateTime();
