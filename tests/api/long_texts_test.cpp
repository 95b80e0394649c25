// Texts of any length in any script through the text accessors, and the size queries that
// tell a caller how many bytes each getter writes.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "api/api_test_util.h"

namespace tonix_test {
namespace {

constexpr uint16_t kEn = 25966, kUS = 21843, kJa = 27233, kJP = 19024;

// One sample per script, in UTF-8, UTF-16 and UTF-32 as the compiler encodes it.
struct Script {
  const char* name;
  const char* utf8;
  const char16_t* utf16;
  const char32_t* utf32;
};
#define TONIX_SCRIPT(name, text) \
  { name, u8##text, u##text, U##text }

const Script kScripts[] = {
    TONIX_SCRIPT("Latin with accents", "Écran étalonné à 120 cd/m², Bildschirmfarbe für Grüße, ñandú; "),
    TONIX_SCRIPT("Greek", "Βαθμονομημένη οθόνη με λευκό σημείο D65· "),
    TONIX_SCRIPT("Japanese", "ディスプレイの色校正プロファイル、輝度は百二十カンデラ。"),
    TONIX_SCRIPT("outside the BMP", "🎨😀𝄞𠀋🖥"),
    TONIX_SCRIPT("all mixed", "é Ω ディ 😀 a𝄞"),
};
#undef TONIX_SCRIPT

// `sample` repeated to at least 4000 UTF-16 units.
template <class Text>
Text Long(const Text& sample, size_t sampleUnits) {
  Text text;
  for (size_t units = 0; units < 4000; units += sampleUnits) text += sample;
  return text;
}
std::string LongUtf8(const Script& s) { return Long(std::string(s.utf8), std::u16string(s.utf16).size()); }
std::u16string LongUtf16(const Script& s) { return Long(std::u16string(s.utf16), std::u16string(s.utf16).size()); }
std::u32string LongUtf32(const Script& s) { return Long(std::u32string(s.utf32), std::u16string(s.utf16).size()); }

// The UTF-16 units of the first record of a saved multiLocalizedUnicodeType tag.
std::u16string FirstRecordUnits(const std::vector<unsigned char>& tag) {
  if (tag.size() < 28) return u"<no record>";
  const uint32_t length = Get32(tag, 20), offset = Get32(tag, 24);
  std::u16string units;
  for (uint32_t i = 0; i + 1 < length && offset + i + 1 < tag.size(); i += 2) {
    units.push_back(static_cast<char16_t>((tag[offset + i] << 8) | tag[offset + i + 1]));
  }
  return units;
}

constexpr size_t kGuard = 8;

// Reads a text as a caller does: asks for its size and allocates exactly that. The getter
// must fill the allocation to its last byte, a 0, and write nothing past it. Returns the
// bytes before the final 0.
std::string ReadSized(const std::function<int(int*)>& size, const std::function<int(char*)>& get) {
  int bytes = -1;
  EXPECT_EQ(size(&bytes), TONIX_OK);
  if (bytes < 1) return "<no size>";
  std::vector<char> buffer(bytes + kGuard, '#');
  EXPECT_EQ(get(buffer.data()), TONIX_OK);
  EXPECT_EQ(buffer[bytes - 1], '\0') << "the getter wrote fewer bytes than its size query said";
  EXPECT_EQ(std::string(buffer.begin() + bytes, buffer.end()), std::string(kGuard, '#'))
      << "the getter wrote more bytes than its size query said";
  return std::string(buffer.data(), bytes - 1);
}

// One family of localised-text functions; the version 4 families are also read by language.
struct MlucFamily {
  const char* name;
  uint32_t sig;
  int (*set)(int, uint16_t, uint16_t, const char*);
  int (*byIndex)(int, int, uint16_t*, uint16_t*, char*);
  int (*sizeByIndex)(int, int, int*);
  int (*byLang)(int, uint16_t, uint16_t, char*);
  int (*sizeByLang)(int, uint16_t, uint16_t, int*);
};

const MlucFamily kMlucFamilies[] = {
    {"desc", Sig("desc"), TonixV4SetDESCtag, TonixV4GetDESCtagByIndex, TonixV4GetDESCtagSizeByIndex,
     TonixV4GetDESCtagByLang, TonixV4GetDESCtagSizeByLang},
    {"cprt", Sig("cprt"), TonixV4SetCPRTtag, TonixV4GetCPRTtagByIndex, TonixV4GetCPRTtagSizeByIndex,
     TonixV4GetCPRTtagByLang, TonixV4GetCPRTtagSizeByLang},
    {"dscm", Sig("dscm"), TonixSetDSCMtag, TonixGetDSCMtagByIndex, TonixGetDSCMtagSizeByIndex, nullptr, nullptr},
};

// Every way the family reads the record at index 0 with the codes en/US, each as by ReadSized.
std::vector<std::string> ReadAll(const MlucFamily& f, int h) {
  std::vector<std::string> texts = {ReadSized([&](int* bytes) { return f.sizeByIndex(h, 0, bytes); },
                                              [&](char* buffer) { return f.byIndex(h, 0, nullptr, nullptr, buffer); })};
  if (f.byLang != nullptr) {
    texts.push_back(ReadSized([&](int* bytes) { return f.sizeByLang(h, kEn, kUS, bytes); },
                              [&](char* buffer) { return f.byLang(h, kEn, kUS, buffer); }));
  }
  return texts;
}

TEST(LongTexts, EveryScriptRoundTripsThroughEveryLocalisedFamily) {
  for (const Script& script : kScripts) {
    const std::string utf8 = LongUtf8(script);
    const std::u16string utf16 = LongUtf16(script);
    for (const MlucFamily& f : kMlucFamilies) {
      SCOPED_TRACE(std::string(script.name) + ", " + f.name);
      TempDir dir;
      {
        Handle h;
        ASSERT_EQ(f.set(h, kEn, kUS, utf8.c_str()), TONIX_OK);
        for (const std::string& text : ReadAll(f, h)) EXPECT_TRUE(text == utf8);
        EXPECT_TRUE(FirstRecordUnits(TagBytes(SavedImage(h, dir), f.sig)) == utf16);
      }
      Handle reopened(dir.Path("saved.icc"));
      for (const std::string& text : ReadAll(f, reopened)) EXPECT_TRUE(text == utf8);
    }
  }
}

// Version 2 texts are byte strings: long UTF-8 passes through unchanged.
TEST(LongTexts, Version2TextsKeepTheirBytes) {
  std::string text;
  for (const Script& script : kScripts) text += LongUtf8(script);
  struct V2Family {
    const char* name;
    int (*set)(int, const char*);
    int (*get)(int, char*);
    int (*size)(int, int*);
  } families[] = {
      {"cprt", TonixV2SetCPRTtag, TonixV2GetCPRTtag, TonixV2GetCPRTtagSize},
      {"desc", TonixV2SetDESCtag, TonixV2GetDESCtag, TonixV2GetDESCtagSize},
  };
  for (const V2Family& f : families) {
    SCOPED_TRACE(f.name);
    TempDir dir;
    auto read = [&](int h) {
      return ReadSized([&](int* b) { return f.size(h, b); }, [&](char* b) { return f.get(h, b); });
    };
    {
      Handle h;
      ASSERT_EQ(f.set(h, text.c_str()), TONIX_OK);
      EXPECT_TRUE(read(h) == text);
      SavedImage(h, dir);
    }
    Handle reopened(dir.Path("saved.icc"));
    EXPECT_TRUE(read(reopened) == text);
  }
}

// A text that is not valid UTF-8 anywhere, however long, is stored byte by byte: each byte
// one unit, read back as the character of that value.
TEST(LongTexts, InvalidUtf8IsStoredByteByByte) {
  const std::string japanese = LongUtf8(kScripts[2]);
  struct Case {
    const char* why;
    std::string text;
  } cases[] = {
      {"a lone Latin-1 byte", "caf\xE9"},
      {"a stray continuation byte", "a\x80z"},
      {"an overlong form", "\xC0\xAF"},
      {"an encoded surrogate", "\xED\xA0\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
      {"a long text cut inside its last character", japanese + "\xE3\x83"},
      {"a long text with one bad byte at its start", "\xFF" + japanese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::u16string units;
    std::string back;
    for (unsigned char byte : c.text) {
      units.push_back(byte);
      if (byte < 0x80) {
        back.push_back(static_cast<char>(byte));
      } else {
        back.push_back(static_cast<char>(0xC0 | (byte >> 6)));
        back.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
      }
    }
    TempDir dir;
    Handle h;
    for (const MlucFamily& f : kMlucFamilies) {
      ASSERT_EQ(f.set(h, kEn, kUS, c.text.c_str()), TONIX_OK);
      for (const std::string& text : ReadAll(f, h)) EXPECT_TRUE(text == back) << f.name;
    }
    const std::vector<unsigned char> image = SavedImage(h, dir);
    for (const MlucFamily& f : kMlucFamilies) EXPECT_TRUE(FirstRecordUnits(TagBytes(image, f.sig)) == units) << f.name;
  }
}

// One getter with fixed arguments and its size query.
struct Reader {
  std::string name;
  std::function<int(int, char*)> get;
  std::function<int(int, int*)> size;
};

std::vector<Reader> Readers() {
  std::vector<Reader> readers = {
      {"V2 cprt", TonixV2GetCPRTtag, TonixV2GetCPRTtagSize},
      {"V2 desc", TonixV2GetDESCtag, TonixV2GetDESCtagSize},
  };
  for (const MlucFamily& f : kMlucFamilies) {
    for (int index : {0, 1, -1}) {
      readers.push_back({f.name + std::string(" by index ") + std::to_string(index),
                         [f, index](int h, char* buffer) { return f.byIndex(h, index, nullptr, nullptr, buffer); },
                         [f, index](int h, int* bytes) { return f.sizeByIndex(h, index, bytes); }});
    }
    if (f.byLang == nullptr) continue;
    for (uint16_t language : {kEn, kJa}) {
      readers.push_back({f.name + std::string(language == kEn ? " by en/US" : " by ja/US"),
                         [f, language](int h, char* buffer) { return f.byLang(h, language, kUS, buffer); },
                         [f, language](int h, int* bytes) { return f.sizeByLang(h, language, kUS, bytes); }});
    }
  }
  return readers;
}

// A multiLocalizedUnicodeType body with one en/US record of `units`.
std::vector<unsigned char> MlucBody(const std::vector<uint16_t>& units) {
  std::vector<unsigned char> body =
      Words({Sig("mluc"), 0, 1, 12, (uint32_t{kEn} << 16) | kUS, 2 * static_cast<uint32_t>(units.size()), 28});
  for (uint16_t unit : units)
    body.insert(body.end(), {static_cast<unsigned char>(unit >> 8), static_cast<unsigned char>(unit)});
  return body;
}

// In every state a profile can be in, each size query gives its getter's result code and, on
// success, the number of bytes the getter writes.
TEST(TextSizes, AgreeWithTheGettersInEveryState) {
  TempDir dir;
  const std::string japanese = LongUtf8(kScripts[2]);
  struct State {
    const char* why;
    std::function<int()> open;  // the handle; the test closes it
  } states[] = {
      {"no tags",
       [] {
         int h = 0;
         TonixCreate(&h);
         return h;
       }},
      {"empty version 2 texts",
       [] {
         int h = 0;
         TonixCreate(&h);
         TonixV2SetCPRTtag(h, "");
         TonixV2SetDESCtag(h, "");
         TonixSetDSCMtag(h, kEn, kUS, "");
         return h;
       }},
      {"version 4 texts, one empty",
       [&japanese] {
         int h = 0;
         TonixCreate(&h);
         TonixV4SetDESCtag(h, kEn, kUS, japanese.c_str());
         TonixV4SetDESCtag(h, kJa, kUS, "\xF0\x9F\x98\x80");
         TonixV4SetCPRTtag(h, kEn, kUS, "");
         TonixSetDSCMtag(h, kJa, kJP, "\xE9");
         return h;
       }},
      {"texts read from a file: a 0 unit inside, a lone surrogate",
       [&dir] {
         std::string path = ProfileFile(dir, {{Sig("desc"), MlucBody({'a', 0, 'b'})},
                                              {Sig("cprt"), MlucBody({'a', 0xDC00, 'b'})},
                                              {Sig("dscm"), MlucBody({0x30C7, 0, 0xD83D, 0xDE00})}});
         int h = 0;
         TonixOpen(path.c_str(), &h);
         return h;
       }},
      {"no profile", [] { return kNoProfile; }},
  };
  const std::vector<Reader> readers = Readers();
  int succeeded = 0, failed = 0;
  for (const State& state : states) {
    const int h = state.open();
    ASSERT_GT(h, 0) << state.why;
    for (const Reader& r : readers) {
      SCOPED_TRACE(std::string(state.why) + ", " + r.name);
      std::vector<char> buffer(3 * japanese.size() + kGuard, '#');  // room for any getter's output
      const int got = r.get(h, buffer.data());
      int bytes = -1;
      EXPECT_EQ(r.size(h, &bytes), got);
      EXPECT_EQ(r.size(h, nullptr), TONIX_ERR_FAILED);
      if (got != TONIX_OK) {
        EXPECT_EQ(bytes, -1);
        ++failed;
        continue;
      }
      ++succeeded;
      ASSERT_GE(bytes, 1);
      // Texts here hold no '#': the getter wrote up to its last byte that is not one.
      const size_t written =
          buffer.size() -
          (std::find_if(buffer.rbegin(), buffer.rend(), [](char c) { return c != '#'; }) - buffer.rbegin());
      EXPECT_EQ(written, static_cast<size_t>(bytes));
      EXPECT_EQ(buffer[bytes - 1], '\0');
    }
    if (h != kNoProfile) TonixClose(h);
  }
  // The states reach both outcomes for the readers.
  EXPECT_GT(succeeded, 10);
  EXPECT_GT(failed, 10);
}

// A text read from a file may hold a 0 unit: the getter writes the bytes after it too, and
// the size counts them. A lone surrogate ends the text.
TEST(TextSizes, CountTheBytesAfterA0Unit) {
  TempDir dir;
  Handle h(ProfileFile(dir, {{Sig("desc"), MlucBody({'a', 0, 'b'})},
                             {Sig("cprt"), MlucBody({'a', 0xDC00, 'b'})},
                             {Sig("dscm"), MlucBody({0x30C7, 0, 0xD83D, 0xDE00})}}));
  const std::string expected[] = {std::string("a\0b", 3), "a", std::string("\xE3\x83\x87\0\xF0\x9F\x98\x80", 8)};
  for (size_t i = 0; i < 3; ++i) {
    for (const std::string& text : ReadAll(kMlucFamilies[i], h)) EXPECT_EQ(text, expected[i]) << kMlucFamilies[i].name;
  }
}

// An independent reader sees the same characters in a long description.
TEST(LongTexts, PeerReadsTheSameCharacters) {
  std::string utf8;
  std::u32string expected;
  for (const Script& script : kScripts) {
    utf8 += LongUtf8(script);
    expected += LongUtf32(script);
  }
  TempDir dir;
  {
    Handle h;
    ASSERT_EQ(TonixV4SetDESCtag(h, kEn, kUS, utf8.c_str()), TONIX_OK);
    SavedImage(h, dir);
  }
  cmsHPROFILE profile = cmsOpenProfileFromFile(dir.Path("saved.icc").c_str(), "r");
  ASSERT_NE(profile, nullptr);
  std::u32string read;
  if (auto* mlu = static_cast<cmsMLU*>(cmsReadTag(profile, cmsSigProfileDescriptionTag))) {
    // The peer gives one wchar_t per character, but sizes its output by UTF-16 units (one
    // per unit, and a terminator): past the characters of a text with surrogate pairs it
    // leaves unspecified values. Only the characters are compared.
    static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide characters are UTF-32");
    const cmsUInt32Number size = cmsMLUgetWide(mlu, "en", "US", nullptr, 0);
    std::vector<wchar_t> wide(size / sizeof(wchar_t), 0);
    cmsMLUgetWide(mlu, "en", "US", wide.data(), size);
    for (size_t i = 0; i < wide.size() && i < expected.size(); ++i) read.push_back(static_cast<char32_t>(wide[i]));
  }
  cmsCloseProfile(profile);
  EXPECT_TRUE(read == expected);
}

}  // namespace
}  // namespace tonix_test
