// Applies setter calls decoded from the input to a profile, then serialises and reloads it.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "api/lut_function_table.h"
#include "core/signatures.h"
#include "core/wire.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

using tonix_api::TonixLutFunctions;
using tonix_api::TonixLutFunctionTable;

namespace {

using tonix_fuzz::Fail;
using tonix_fuzz::Input;

// Tag signatures the edits pick from: those the accessors work on, and one nobody uses.
constexpr icTagSignature kSigs[] = {
    icSigProfileDescriptionTag, icSigCopyrightTag, icSigMediaWhitePointTag, icSigMediaBlackPointTag,
    icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag, icSigRedColorantTag,
    icSigLuminanceTag, icSigChromaticAdaptationTag, icSigVideoCardGammaTag, icSigAToB0Tag,
    icSigBToA0Tag, icSigGamutTag, icSig('z', 'z', 'z', 'z')};

// Maps one input byte onto the fifteen signatures by remainder, so byte 20 gives 20 % 15 = 5, the
// green tone curve, and an exhausted input (byte 0) always gives the description tag.
int PickSig(Input& in) { return static_cast<int>(kSigs[in.Byte() % (sizeof(kSigs) / sizeof(kSigs[0]))]); }

// The body of every tag in a serialised image, by signature.
std::map<uint32_t, std::vector<unsigned char>> Bodies(const std::vector<unsigned char>& image) {
  // Keyed by tag signature, so a body shared by several directory entries is copied under each of
  // them, and a change to that body shows up under every signature that points at it.
  std::map<uint32_t, std::vector<unsigned char>> bodies;
  const icByteCursor bytes(image.data(), image.size());
  uint32_t count = 0;
  const bool whole = icReadTagTable(bytes, count, [&](uint32_t, const icTagEntry& entry) {
    icByteCursor body(nullptr, 0);
    // The serialiser must keep every tag inside the image it wrote; an offset or size past the end
    // is treated as a finding, not skipped.
    if (!bytes.Part(entry.offset, entry.size, body)) Fail("a serialised tag lies outside its image");
    const unsigned char* at = body.Take(entry.size);
    // If a signature appears twice in the directory, the later entry's body replaces the earlier
    // one here.
    bodies[entry.sig].assign(at, at + entry.size);
  });
  // A false result means the tag table itself was cut short, which a freshly serialised image must
  // never be.
  if (!whole) Fail("a serialised image ends inside its tag table");
  return bodies;
}

// A short text from the input, zero-terminated; any bytes, valid UTF-8 or not.
std::string Text(Input& in) {
  std::string text;
  // The length is one byte mod 48, so 0 to 47 bytes are consumed; zero bytes are still consumed
  // but dropped, so the text can come out shorter than the count and c_str() ends it where the
  // input meant it to.
  for (int n = in.Byte() % 48; n > 0; --n) {
    char c = static_cast<char>(in.Byte());
    if (c != 0) text.push_back(c);
  }
  return text;
}

// Header edits and TonixDeleteTag return no signature, so ApplyOne does not compare tag bodies
// around them.
void EditHeader(int h, Input& in) {
  // Ten choices on one byte: 0 to 8 are the explicit cases and only 9 reaches the default.
  switch (in.Byte() % 10) {
    case 0: TonixSetVersion(h, in.Number()); break;
    case 1: TonixSetProfClass(h, static_cast<int>(in.Word())); break;
    case 2: TonixSetColorSpace(h, static_cast<int>(in.Word())); break;
    case 3: TonixSetPCS(h, static_cast<int>(in.Word())); break;
    case 4: TonixSetFlags(h, in.Byte() & 1, in.Byte() & 1); break;
    case 5: {
      uint8_t bits = in.Byte();
      TonixSetAttributes(h, bits & 1, bits & 2, bits & 4, bits & 8);
      break;
    }
    case 6: TonixDeleteTag(h, PickSig(in)); break;
    case 7: TonixSetRenderingIntent(h, static_cast<int>(in.Word())); break;
    case 8: {
      // A braced initializer is evaluated left to right, so the six fields take the word and the
      // five bytes in field order; none is range-checked.
      icDateTimeNumber when = {static_cast<uint16_t>(in.Word()), in.Byte(), in.Byte(), in.Byte(), in.Byte(), in.Byte()};
      TonixSetDateTime(h, when);
      break;
    }
    default: TonixSetCurrentDateTime(h); break;
  }
}

// Each edit below returns the one tag signature it may change.
icTagSignature EditTexts(int h, Input& in) {
  constexpr icTagSignature desc = icSigProfileDescriptionTag, cprt = icSigCopyrightTag;
  // One byte decides the code: below 200 (about 78% of bytes) a fixed value is used, otherwise the
  // next four bytes form a word truncated to 16 bits. The country code below works the same way.
  uint16_t language = in.Byte() < 200 ? 0x656E : static_cast<uint16_t>(in.Word());
  uint16_t country = in.Byte() < 200 ? 0x5553 : static_cast<uint16_t>(in.Word());
  std::string text = Text(in);
  // Case 7 passes a null text pointer to the V2 setter, and the delete cases name the language and
  // country that may or may not exist.
  switch (in.Byte() % 8) {
    case 0: TonixV2SetDESCtag(h, text.c_str()); return desc;
    case 1: TonixV2SetCPRTtag(h, text.c_str()); return cprt;
    case 2: TonixV4SetDESCtag(h, language, country, text.c_str()); return desc;
    case 3: TonixV4SetCPRTtag(h, language, country, text.c_str()); return cprt;
    case 4: TonixSetDSCMtag(h, language, country, text.c_str()); return icSigMetaDescriptionTag;
    case 5: TonixV4DeleteDESCtag(h, language, country); return desc;
    case 6: TonixV4DeleteCPRTtag(h, language, country); return cprt;
    default: TonixV2SetDESCtag(h, nullptr); return desc;
  }
}

icTagSignature EditColorimetry(int h, Input& in) {
  struct XYZSetter {
    int (*set)(int, double, double, double);
    icTagSignature sig;
  } const setters[] = {{TonixSetRedXYZtag, icSigRedColorantTag}, {TonixSetGreenXYZtag, icSigGreenColorantTag},
                       {TonixSetBlueXYZtag, icSigBlueColorantTag}, {TonixSetWTPTtag, icSigMediaWhitePointTag},
                       {TonixSetBKPTtag, icSigMediaBlackPointTag},    {TonixSetLUMItag, icSigLuminanceTag}};
  // Picks 0 to 5 go through the table, 6 is the adaptation matrix, 7 the fixed white point and 8
  // the video card gamma; byte 13 gives 13 % 9 = 4, the black point.
  uint8_t pick = in.Byte() % 9;
  if (pick < 6) {
    double x = in.Number(), y = in.Number(), z = in.Number();
    setters[pick].set(h, x, y, z);
    return setters[pick].sig;
  }
  if (pick == 6) {
    double matrix[9];
    for (double& m : matrix) m = in.Number();
    TonixSetCHADtag(h, matrix);
    return icSigChromaticAdaptationTag;
  }
  if (pick == 7) {
    TonixSetWTPTtagD50(h);
    return icSigMediaWhitePointTag;
  }
  TonixSetVCGTTagLiner(h);
  return icSigVideoCardGammaTag;
}

icTagSignature EditToneCurves(int h, Input& in) {
  struct Channel {
    int (*identity)(int);
    int (*gamma)(int, double);
    int (*entries)(int, int, const double*);
    int (*param)(int, unsigned short, const double*);
    icTagSignature sig;
  } channels[] = {
      {TonixSetRedTRCtagIdentity, TonixSetRedTRCtagGamma, TonixSetRedTRCtagEntries, TonixSetRedTRCtagParam,
       icSigRedTRCTag},
      {TonixSetGreenTRCtagIdentity, TonixSetGreenTRCtagGamma, TonixSetGreenTRCtagEntries, TonixSetGreenTRCtagParam,
       icSigGreenTRCTag},
      {TonixSetBlueTRCtagIdentity, TonixSetBlueTRCtagGamma, TonixSetBlueTRCtagEntries, TonixSetBlueTRCtagParam,
       icSigBlueTRCTag},
  };
  // One byte picks the channel and a second picks the form of curve, in that order.
  const Channel& c = channels[in.Byte() % 3];
  switch (in.Byte() % 4) {
    case 0: c.identity(h); break;
    case 1: c.gamma(h, in.Number()); break;
    case 2: {
      // A length byte of 0 gives an empty vector, so the entries setter is also called with a
      // count of zero.
      std::vector<double> values(in.Byte());
      for (double& v : values) v = in.Number();
      c.entries(h, static_cast<int>(values.size()), values.data());
      break;
    }
    default: {
      double params[7];
      // The function type is 0 to 5, and all seven parameters are read whatever the type uses.
      unsigned short type = in.Byte() % 6;
      for (double& p : params) p = in.Number();
      c.param(h, type, params);
      break;
    }
  }
  return c.sig;
}

// One call of the lookup-table accessors on one of the seven words: making a tag of any type,
// writing CLUT entries, channel tables, matrices and curves of every slot.
icTagSignature EditLookupTables(int h, Input& in) {
  // The seven lookup-table words share one function table; the byte picks one, and its sig is what
  // this edit reports as changed.
  const TonixLutFunctions& f = TonixLutFunctionTable[in.Byte() % 7];
  constexpr icTagTypeSignature kTypes[] = {icSigLut8Type, icSigLut16Type, icSigLutAtoBType, icSigLutBtoAType,
                                           icSigTextType};
  constexpr icColorSpaceSignature kSpaces[] = {icSigLabData, icSigXYZData, icSig('R', 'G', 'B', ' ')};
  // Each value is either a byte scaled into 0..1 or one of Input::Number's spread, decided by the
  // low bit of a byte.
  auto numbers = [&](size_t count) {
    std::vector<double> values(count);
    for (double& v : values) v = (in.Byte() & 1) ? in.Byte() / 255.0 : in.Number();
    return values;
  };
  int total = 0, outputs = 0, inputs = 0, grid[16] = {};
  icTagTypeSignature type = 0;
  // When the info call fails, total and outputs stay 0, so the sizes derived from them below fall
  // back to their minimums.
  const bool known = f.GetTagInfo(h, &inputs, grid, &total, &outputs, &type) == TONIX_OK;
  // The range is -1 to 4, so an invalid negative channel is tried one time in six.
  const int channel = in.Byte() % 6 - 1;
  switch (in.Byte() % 10) {
    case 0: {
      int points[16];
      // Grid points default to 2 to 4; with about a one-in-sixteen chance, one of the sixteen is
      // replaced by any byte, 0 included.
      for (int& p : points) p = 2 + in.Byte() % 3;
      if (in.Byte() < 16) points[in.Byte() % 16] = in.Byte();
      // Usually 1 to 4 inputs; otherwise 0 to 19, past the sixteen grid slots. Outputs likewise
      // run 1 to 4, or -1 to 18.
      const int ins = in.Byte() < 240 ? 1 + in.Byte() % 4 : in.Byte() % 20;
      const int outs = in.Byte() < 240 ? 1 + in.Byte() % 4 : in.Byte() % 20 - 1;
      // A table the fuzzer's memory limit holds (the library takes any that fits in memory);
      // lut8 and lut16 use the first grid size on every input, so the largest one counts.
      uint64_t largest = 1, samples = outs > 0 ? static_cast<uint64_t>(outs) : 1;
      for (int i = 0; i < ins && i < 16; ++i) largest = std::max<uint64_t>(largest, static_cast<uint64_t>(points[i]));
      // Multiplies by the largest grid size once per input, stopping as soon as the product passes
      // 2^20. Example: 3 outputs, 3 inputs, largest 255: 765, then 195075, then 49744125, which is
      // over 2^20, so the table is skipped.
      for (int i = 0; i < ins && i < 16 && samples <= (1u << 20); ++i) samples *= largest;
      if (samples > (1u << 20)) break;
      // Seven times in eight a grid array is passed, else null; the type may be the text type,
      // which is not a lookup-table type.
      f.SetTagBasic(h, ins, (in.Byte() & 7) ? points : nullptr, outs, kTypes[in.Byte() % 5], in.Byte() % 4);
      break;
    }
    case 1: {
      // Three values beyond the output count, so a setter that reads a little past the outputs
      // still stays inside the vector.
      std::vector<double> values = numbers(static_cast<size_t>(known ? outputs : 0) + 3);
      // Either an index in 0..total (one past the last entry included) or an arbitrary word, which
      // may turn negative as an int.
      const int entry = (in.Byte() & 1) ? in.Byte() % (total + 1) : static_cast<int>(in.Word());
      auto set = (in.Byte() & 1) ? f.SetTagCLUTEntryInLutType : f.SetTagCLUTEntryInLutAtoBType;
      set(h, kSpaces[in.Byte() % 3], entry, values.data());
      break;
    }
    case 2: {
      const uint64_t all = known ? uint64_t(total) * uint64_t(outputs) : 0;
      // Sets the whole table only when its size is known, nonzero and at most 65536 values.
      if (all == 0 || all > (1u << 16)) break;
      std::vector<double> values = numbers(static_cast<size_t>(all));
      auto set = (in.Byte() & 1) ? f.SetTagCLUTEntriesInLutType : f.SetTagCLUTEntriesInLutAtoBType;
      set(h, kSpaces[in.Byte() % 3], values.data());
      break;
    }
    case 3: {
      // The counts cover a full 256-entry table, the minimum of 2, the degenerate 0 and 1, and any
      // byte; the vector always holds one more value than the count.
      const int counts[] = {256, 2, 0, 1, in.Byte()};
      const int count = counts[in.Byte() % 5];
      std::vector<double> values = numbers(static_cast<size_t>(count) + 1);
      auto set = (in.Byte() & 1) ? f.SetTagInputChannelInLutType : f.SetTagOutputChannelInLutType;
      set(h, channel, count, values.data());
      break;
    }
    // The lookup types take a 3 by 3 matrix, the A-to-B types 12 values; each vector lives until
    // the call returns.
    case 4: f.SetTagMatrixInLutType(h, numbers(9).data()); break;
    case 5: f.SetTagMatrixInLutAtoBType(h, numbers(12).data()); break;
    default: {
      struct Slot {
        int (*identity)(int, int);
        int (*gamma)(int, int, double);
        int (*entries)(int, int, int, const double*);
        int (*param)(int, int, unsigned short, const double*);
      } slots[] = {
          {f.SetTagACurveIdentityInLutAtoBType, f.SetTagACurveGammaInLutAtoBType, f.SetTagACurveEntriesInLutAtoBType,
           f.SetTagACurveParamInLutAtoBType},
          {f.SetTagMCurveIdentityInLutAtoBType, f.SetTagMCurveGammaInLutAtoBType, f.SetTagMCurveEntriesInLutAtoBType,
           f.SetTagMCurveParamInLutAtoBType},
          {f.SetTagBCurveIdentityInLutAtoBType, f.SetTagBCurveGammaInLutAtoBType, f.SetTagBCurveEntriesInLutAtoBType,
           f.SetTagBCurveParamInLutAtoBType},
      };
      const Slot& slot = slots[in.Byte() % 3];
      switch (in.Byte() % 4) {
        case 0: slot.identity(h, channel); break;
        case 1: slot.gamma(h, channel, in.Number()); break;
        case 2: {
          // 0 to 39 curve entries, zero included.
          const int count = in.Byte() % 40;
          slot.entries(h, channel, count, numbers(static_cast<size_t>(count)).data());
          break;
        }
        default: slot.param(h, channel, static_cast<unsigned short>(in.Byte() % 6), numbers(7).data()); break;
      }
    }
  }
  return f.sig;
}

colour Colour(Input& in) {
  colour c{};
  c.X = in.Number();
  c.Y = in.Number();
  c.Z = in.Number();
  return c;
}

// A tone-curve record: a gamma, a table (a power ramp with a few values from the input), or
// a parametric function, or a record type that does not exist.
TonixExtTRC Curve(Input& in) {
  // Type is 0 to 4; any value other than the gamma and table constants takes the parametric
  // branch, so types that no record defines also arrive here.
  TonixExtTRC trc{};
  trc.type = in.Byte() % 5;
  if (trc.type == TONIX_EXT_TRC_GAMMA) {
    trc.curve.gamma = in.Number();
  } else if (trc.type == TONIX_EXT_TRC_TABLE) {
    // The base curve's exponent runs from 0.5 to about 4.48; byte 128 gives 0.5 + 2 = 2.5, so
    // entry 255 is 1 and entry 128 is about 0.18.
    double gamma = 0.5 + in.Byte() / 64.0;
    for (int i = 0; i < 256; ++i) trc.curve.table[i] = __builtin_pow(i / 255.0, gamma);
    // Up to three entries are overwritten; the index is a full byte, so it stays inside the 256
    // entries filled above.
    for (int n = in.Byte() % 4; n > 0; --n) trc.curve.table[in.Byte()] = in.Number();
  } else {
    // Function types 0 to 6, with every parameter slot filled.
    trc.curve.param.funcType = in.Byte() % 7;
    for (double& p : trc.curve.param.params) p = in.Number();
  }
  return trc;
}

TonixExtBlackLevelReflection Reflection(Input& in) {
  return (in.Byte() & 1) ? TONIX_EXT_BLACK_LEVEL_ON : TONIX_EXT_BLACK_LEVEL_OFF;
}

void EditDisplay(int h, Input& in) {
  switch (in.Byte() % 6) {
    case 0: TonixExtSetHeader(h); break;
    case 1: {
      int version = (in.Byte() & 1) ? TONIX_EXT_VERSION_4_2 : TONIX_EXT_VERSION_2_2;
      std::string description = Text(in);
      // Mostly one of the two known versions, but one byte in about 43 gives an arbitrary word
      // instead; the last argument is either null or the same description.
      TonixExtSetDesc(h, in.Byte() < 250 ? version : static_cast<int>(in.Word()), description.c_str(),
                      (in.Byte() & 1) ? nullptr : description.c_str());
      break;
    }
    case 2: {
      double luminance = in.Number();
      TonixExtSetWhite(h, luminance, Colour(in));
      break;
    }
    case 3: {
      unsigned char black = in.Byte() & 1;
      colour r = Colour(in), g = Colour(in), b = Colour(in), w = Colour(in), k = Colour(in);
      TonixExtSetRGB(h, black, r, g, b, w, k);
      break;
    }
    case 4: {
      TonixExtTRC r = Curve(in), g = Curve(in), b = Curve(in);
      double br = in.Number(), bg = in.Number(), bb = in.Number();
      TonixExtSetTRC(h, r, g, b, br, bg, bb);
      break;
    }
    default: {
      TonixExtDisplayData data{};
      data.luminance = in.Number();
      data.white = Colour(in);
      data.black = Colour(in);
      data.red = Colour(in);
      data.green = Colour(in);
      data.blue = Colour(in);
      data.redTRC = Curve(in);
      data.greenTRC = Curve(in);
      data.blueTRC = Curve(in);
      // Read into its own statement so that the two reflections are taken from the input in a
      // fixed order; as two arguments of one call their order would be unspecified.
      TonixExtBlackLevelReflection colorants = Reflection(in);
      TonixExtSetDisplayData(h, data, colorants, Reflection(in));
      break;
    }
  }
}

// Applies one edit. An edit of one tag must leave every other tag as it was, shared bodies
// included: the bodies of all other signatures are compared before and after.
void ApplyOne(int h, Input& in) {
  // Kinds 0 and 3 return before any snapshot is taken, which is why their slots in the table below
  // are null and never called.
  const uint8_t kind = in.Byte() % 6;
  if (kind == 0) return EditHeader(h, in);
  if (kind == 3) return EditDisplay(h, in);
  const std::vector<unsigned char> before = tonix_fuzz::Serialise(h);
  icTagSignature (*const edits[])(int, Input&) = {nullptr, EditTexts, EditColorimetry, nullptr, EditToneCurves,
                                                  EditLookupTables};
  const icTagSignature edited = edits[kind](h, in);
  // A profile that would not serialise before the edit gives nothing to compare against, so the
  // edit is applied unchecked.
  if (before.empty()) return;
  const std::vector<unsigned char> after = tonix_fuzz::Serialise(h);
  // An edit either is refused, changing nothing, or leaves what the tag's type writes: a
  // profile that serialised always does after it, lookup tables included.
  if (after.empty()) Fail("a profile that serialised does not after an edit of one tag");
  // Dropping the edited signature from both maps leaves every other tag, and map equality also
  // fails when another tag appears or disappears.
  auto was = Bodies(before), is = Bodies(after);
  was.erase(edited);
  is.erase(edited);
  if (was != is) Fail("an edit of one tag changed another");
}

}  // namespace

// Reads an optional seed profile and up to 32 edits from the input, applies them, and requires
// that a profile that serialised afterwards reloads and writes back byte for byte.
int TonixFuzzEdit(const uint8_t* data, size_t size) {
  // The input is a seed profile (a 32-bit big-endian length, then the image) followed by
  // the edits. A seed that does not load is replaced by a new profile.
  size_t header = size < 4 ? size : 4;
  // Word pads a short input with zero bytes. Example: with 10 bytes and a leading word of 6, bytes
  // 4 to 9 are the seed and no edits remain; a word of 7 exceeds the 6 bytes left, so the seed is
  // empty and all 6 become edits.
  size_t length = Input(data, size).Word();
  if (length > size - header) length = 0;
  std::vector<unsigned char> seed(data + header, data + header + length);
  int h = 0;
  // The handle is closed before a fresh one is created, so whatever a failed load left behind is
  // released.
  if (seed.empty() || TonixCreateWithBytes(seed.data(), static_cast<int>(seed.size()), &h) != TONIX_OK) {
    TonixClose(h);
    if (TonixCreate(&h) != TONIX_OK) Fail("create");
  }
  Input edits(data + header + length, size - header - length);
  // At most 32 edits, ending early once the input runs out.
  for (int step = 0; step < 32 && !edits.empty(); ++step) ApplyOne(h, edits);
  std::vector<unsigned char> image = tonix_fuzz::Serialise(h);
  if (!image.empty()) {
    int h2 = 0;
    if (TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &h2) != TONIX_OK) {
      Fail("an edited profile that serialised does not load again");
    }
    // The reloaded profile must write exactly the bytes it was read from.
    if (tonix_fuzz::Serialise(h2) != image) Fail("an edited profile does not read back as written");
    TonixClose(h2);
  }
  TonixAllClose();  // also keeps the handle numbering from running out over a long run
  return 0;
}
