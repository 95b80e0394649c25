// Basic types of the profile format shared by the model classes.
#pragma once

#include <cstdint>

#include "core/wire.h"

using icUInt8Number = uint8_t;
using icUInt16Number = uint16_t;
using icUInt32Number = uint32_t;
using icUInt64Number = uint64_t;
using icInt32Number = int32_t;
using icS15Fixed16Number = int32_t;
using icFloatNumber = float;

using icSignature = uint32_t;
using icTagSignature = uint32_t;
using icTagTypeSignature = uint32_t;
using icColorSpaceSignature = uint32_t;
using icProfileClassSignature = uint32_t;
using icElemTypeSignature = uint32_t;
using icCurveSegSignature = uint32_t;
using icCurveElemSignature = uint32_t;
using icAcsSignature = uint32_t;

// Packs four characters into a signature, the first in the most significant byte.
constexpr icSignature icSig(char a, char b, char c, char d) {
  // Each char goes through uint8_t before widening, so a byte above 0x7F where char is signed does
  // not fill the higher bytes with ones; for example icSig('a','c','s','p') is 0x61 << 24 | 0x63
  // << 16 | 0x73 << 8 | 0x70 = 0x61637370.
  return (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(d));
}

constexpr icSignature icMagicNumber = icSig('a', 'c', 's', 'p');
constexpr icSignature icSigLabData = icSig('L', 'a', 'b', ' ');
constexpr icSignature icSigXYZData = icSig('X', 'Y', 'Z', ' ');
constexpr icSignature icSigRgbData = icSig('R', 'G', 'B', ' ');
constexpr icSignature icSigGrayData = icSig('G', 'R', 'A', 'Y');
constexpr icSignature icSigCmykData = icSig('C', 'M', 'Y', 'K');
constexpr icSignature icSigCmyData = icSig('C', 'M', 'Y', ' ');

// Profile classes.
constexpr icSignature icSigInputClass = icSig('s', 'c', 'n', 'r');
constexpr icSignature icSigDisplayClass = icSig('m', 'n', 't', 'r');
constexpr icSignature icSigOutputClass = icSig('p', 'r', 't', 'r');
constexpr icSignature icSigLinkClass = icSig('l', 'i', 'n', 'k');
constexpr icSignature icSigColorSpaceClass = icSig('s', 'p', 'a', 'c');
constexpr icSignature icSigAbstractClass = icSig('a', 'b', 's', 't');
constexpr icSignature icSigNamedColorClass = icSig('n', 'm', 'c', 'l');
// The default type of a CPxlTagUnknown built without one.
constexpr icSignature icSigUnknownType = icSig('?', '?', '?', '?');

// Date and time of day as the format stores them (a header field, dateTimeType).
struct icDateTime {
  // Each part is a full 16-bit number; the type itself keeps no range, such as 1 to 12 for month.
  uint16_t year;
  uint16_t month;
  uint16_t day;
  uint16_t hours;
  uint16_t minutes;
  uint16_t seconds;
};

// Each component holds its s15Fixed16 value in raw 32-bit form, 16 integer and 16 fraction bits,
// so 1.0 is 0x00010000.
struct icXYZNumber {
  icS15Fixed16Number X;
  icS15Fixed16Number Y;
  icS15Fixed16Number Z;
};

struct icProfileID {
  uint8_t ID8[16];
};

// The 128-byte header, numbers in host order.
struct icProfileHeader {
  icUInt32Number size;
  icSignature cmmId;
  icUInt32Number version;
  icProfileClassSignature deviceClass;
  icColorSpaceSignature colorSpace;
  icColorSpaceSignature pcs;
  icDateTime date;
  icSignature magic;
  icSignature platform;
  icUInt32Number flags;
  icSignature manufacturer;
  icUInt32Number model;
  // The only 64-bit field of the header.
  icUInt64Number attributes;
  icUInt32Number renderingIntent;
  icXYZNumber illuminant;
  icSignature creator;
  icProfileID profileID;
  // Trailing bytes that bring the fields to the header's 128 bytes.
  icUInt8Number reserved[28];
};

// Taken from the wire layout type in core/wire.h, not from icProfileHeader, which holds the same
// fields in host order.
constexpr unsigned kProfileHeaderSize = sizeof(icHeaderLayout);
