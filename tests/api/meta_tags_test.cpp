// The metadata dictionary through the exported calls, and against Little CMS's dictionary
// reader: the colord profiles' entries, and edits saved here read back there.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "api/api_test_util.h"
#include "support/lcms_image.h"

namespace tonix_test {
namespace {

using Bytes = std::vector<unsigned char>;
using Entries = std::vector<std::pair<std::string, std::string>>;

// ---- Reading through the exported calls ------------------------------------------------------

std::string Name(int h, int index) {
  int bytes = 0;
  EXPECT_EQ(TonixGetMetaNameSize(h, index, &bytes), TONIX_OK);
  std::string text(static_cast<size_t>(bytes), '#');
  EXPECT_EQ(TonixGetMetaName(h, index, &text[0], bytes), TONIX_OK);
  EXPECT_EQ(text.back(), '\0');
  text.pop_back();
  return text;
}

std::string Value(int h, const char* name) {
  int bytes = 0;
  EXPECT_EQ(TonixGetMetaValueSize(h, name, &bytes), TONIX_OK);
  std::string text(static_cast<size_t>(bytes), '#');
  EXPECT_EQ(TonixGetMetaValue(h, name, &text[0], bytes), TONIX_OK);
  EXPECT_EQ(text.back(), '\0');
  text.pop_back();
  return text;
}

// Every entry of the dictionary, in order, each value found by its name.
Entries Read(int h) {
  int count = -1;
  EXPECT_EQ(TonixGetMetaCount(h, &count), TONIX_OK);
  Entries entries;
  for (int i = 0; i < count; ++i) {
    const std::string name = Name(h, i);
    entries.emplace_back(name, Value(h, name.c_str()));
  }
  return entries;
}

// A profile opened from an image, which must open; closed at the end.
struct Image : Handle {
  explicit Image(Bytes bytes) : Handle(std::move(bytes)) { EXPECT_EQ(rc(), TONIX_OK) << ReadFailure(); }
};

// ---- Bodies ---------------------------------------------------------------------------------

Bytes Utf16(const std::string& ascii) {
  Bytes bytes;
  for (char c : ascii) bytes.insert(bytes.end(), {0, static_cast<unsigned char>(c)});
  return bytes;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A multiLocalizedUnicodeType body of one en-US text.
Bytes Mluc(const std::string& ascii) {
  return Cat({Words({Sig("mluc"), 0, 1, 12, 0x656E5553, static_cast<uint32_t>(2 * ascii.size()), 28}), Utf16(ascii)});
}

// "a" without a value, then "b" = "x" with display name "B" and display value "X", in records
// of 32 bytes.
Bytes DisplayDict() {
  return Cat({Words({Sig("dict"), 0, 2, 32, 80, 2, 0, 0, 0, 0, 0, 0, 82, 2, 84, 2, 88, 30, 120, 30}), Utf16("a"),
              Utf16("b"), Utf16("x"), Bytes(2, 0), Mluc("B"), Bytes(2, 0), Mluc("X")});
}

// ---- The calls ------------------------------------------------------------------------------

TEST(MetaTags, EditsRoundTripThroughASave) {
  TempDir dir;
  {
    Handle h;
    ASSERT_EQ(TonixSetMetaValue(h, "EDID_md5", "0123"), TONIX_OK);  // the tag is made
    ASSERT_EQ(TonixSetMetaValue(h, "vendor", "\xC3\x89" "cran"), TONIX_OK);
    ASSERT_EQ(TonixSetMetaValue(h, "smile", "\xF0\x9F\x98\x80"), TONIX_OK);
    ASSERT_EQ(TonixSetMetaValue(h, "EDID_md5", "abcd"), TONIX_OK);  // replaced in its place
    ASSERT_EQ(TonixSetMetaValue(h, "empty", ""), TONIX_OK);
    ASSERT_EQ(TonixDeleteMetaEntry(h, "smile"), TONIX_OK);
    const Bytes meta = TagBytes(SavedImage(h, dir), Sig("meta"));
    EXPECT_EQ(meta, Cat({Words({Sig("dict"), 0, 3, 16, 64, 16, 80, 8, 88, 12, 100, 10, 110, 10, 120, 0}),
                         Utf16("EDID_md5"), Utf16("abcd"), Utf16("vendor"), Bytes{0, 0xC9}, Utf16("cran"),
                         Utf16("empty")}));
  }
  Handle h(dir.Path("saved.icc"));
  EXPECT_EQ(Read(h), (Entries{{"EDID_md5", "abcd"}, {"vendor", "\xC3\x89" "cran"}, {"empty", ""}}));
  int type = 0;
  EXPECT_EQ(TonixGetTagTypeByTagSig(h, static_cast<int>(Sig("meta")), &type), TONIX_OK);
  EXPECT_EQ(static_cast<uint32_t>(type), Sig("dict"));
}

TEST(MetaTags, ResultCodesInTheirOrder) {
  Handle none;  // a profile without 'meta'
  Image other(BuildProfile({{Sig("meta"), Body(Sig("text"), {'h', 'i', 0})}}));
  Handle h;
  ASSERT_EQ(TonixSetMetaValue(h, "name", "value"), TONIX_OK);
  const char* bad = "\xC3";  // a character cut short
  int n = 0;
  char text[16];
  struct Case {
    const char* why;
    int result, expected;
  } cases[] = {
      {"null count", TonixGetMetaCount(kNoProfile, nullptr), TONIX_ERR_FAILED},
      {"null size", TonixGetMetaNameSize(kNoProfile, 0, nullptr), TONIX_ERR_FAILED},
      {"null name buffer", TonixGetMetaName(kNoProfile, 0, nullptr, 16), TONIX_ERR_FAILED},
      {"negative capacity", TonixGetMetaName(kNoProfile, 0, text, -1), TONIX_ERR_FAILED},
      {"null name", TonixGetMetaValueSize(kNoProfile, nullptr, &n), TONIX_ERR_FAILED},
      {"null value size", TonixGetMetaValueSize(kNoProfile, "name", nullptr), TONIX_ERR_FAILED},
      {"null value buffer", TonixGetMetaValue(kNoProfile, "name", nullptr, 16), TONIX_ERR_FAILED},
      {"null name to get", TonixGetMetaValue(kNoProfile, nullptr, text, 16), TONIX_ERR_FAILED},
      {"negative value capacity", TonixGetMetaValue(kNoProfile, "name", text, -1), TONIX_ERR_FAILED},
      {"null name to set", TonixSetMetaValue(kNoProfile, nullptr, "v"), TONIX_ERR_FAILED},
      {"null value to set", TonixSetMetaValue(kNoProfile, "n", nullptr), TONIX_ERR_FAILED},
      {"null name to delete", TonixDeleteMetaEntry(kNoProfile, nullptr), TONIX_ERR_FAILED},
      {"unknown handle", TonixGetMetaCount(kNoProfile, &n), TONIX_ERR_HANDLE},
      {"unknown handle, bad name", TonixGetMetaValueSize(kNoProfile, bad, &n), TONIX_ERR_HANDLE},
      {"unknown handle, set", TonixSetMetaValue(kNoProfile, bad, "v"), TONIX_ERR_HANDLE},
      {"no tag: count", TonixGetMetaCount(none, &n), TONIX_ERR_NO_TAG},
      {"no tag: name", TonixGetMetaName(none, 0, text, 16), TONIX_ERR_NO_TAG},
      {"no tag: value, bad name", TonixGetMetaValue(none, bad, text, 16), TONIX_ERR_NO_TAG},
      {"no tag: delete", TonixDeleteMetaEntry(none, "name"), TONIX_ERR_NO_TAG},
      {"other type: count", TonixGetMetaCount(other, &n), TONIX_ERR_TAG_TYPE},
      {"other type: name size", TonixGetMetaNameSize(other, 5, &n), TONIX_ERR_TAG_TYPE},
      {"other type: value size", TonixGetMetaValueSize(other, bad, &n), TONIX_ERR_TAG_TYPE},
      {"other type: set", TonixSetMetaValue(other, "name", "value"), TONIX_ERR_TAG_TYPE},
      {"other type: delete", TonixDeleteMetaEntry(other, "name"), TONIX_ERR_TAG_TYPE},
      {"index -1", TonixGetMetaNameSize(h, -1, &n), TONIX_ERR_INDEX},
      {"index past the end", TonixGetMetaName(h, 1, text, 0), TONIX_ERR_INDEX},
      {"name not UTF-8", TonixGetMetaValueSize(h, bad, &n), TONIX_ERR_VALUE},
      {"name not UTF-8, small buffer", TonixGetMetaValue(h, "\xED\xA0\x80", text, 0), TONIX_ERR_VALUE},
      {"name not UTF-8: delete", TonixDeleteMetaEntry(h, "\xC0\xAF"), TONIX_ERR_VALUE},
      {"name not UTF-8: set", TonixSetMetaValue(h, "\xF4\x90\x80\x80", "v"), TONIX_ERR_VALUE},
      {"value not UTF-8: set", TonixSetMetaValue(h, "name", "\xFF"), TONIX_ERR_VALUE},
      {"empty name: set", TonixSetMetaValue(h, "", "v"), TONIX_ERR_VALUE},
      {"no entry: value size", TonixGetMetaValueSize(h, "other", &n), TONIX_ERR_NO_TAG},
      {"no entry: value", TonixGetMetaValue(h, "other", text, 0), TONIX_ERR_NO_TAG},
      {"no entry: delete", TonixDeleteMetaEntry(h, "other"), TONIX_ERR_NO_TAG},
      {"name: room for all but the 0 byte", TonixGetMetaName(h, 0, text, 4), TONIX_ERR_SMALL_BUFFER},
      {"value: no room", TonixGetMetaValue(h, "name", text, 0), TONIX_ERR_SMALL_BUFFER},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.why;
  EXPECT_EQ(Read(h), (Entries{{"name", "value"}}));  // no refused call changed it
}

TEST(MetaTags, RefusedCallsChangeNothingAndTheBuffersStayAsTheyWere) {
  Image h(BuildProfile({{Sig("meta"), DisplayDict()}}));
  const Bytes before = SerialisedImage(h);
  ASSERT_FALSE(before.empty());
  char text[8] = "#######";
  EXPECT_EQ(TonixGetMetaName(h, 0, text, 1), TONIX_ERR_SMALL_BUFFER);
  EXPECT_EQ(TonixGetMetaValue(h, "b", text, 1), TONIX_ERR_SMALL_BUFFER);
  EXPECT_STREQ(text, "#######");
  EXPECT_EQ(TonixSetMetaValue(h, "b", "\xC3"), TONIX_ERR_VALUE);
  EXPECT_EQ(TonixSetMetaValue(h, "", "v"), TONIX_ERR_VALUE);
  EXPECT_EQ(TonixDeleteMetaEntry(h, "c"), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixSetMetaValue(h, "b", "x"), TONIX_OK);  // the value it has
  EXPECT_EQ(SerialisedImage(h), before);
}

TEST(MetaTags, AbsentValuesNamesAndDisplayTexts) {
  Image h(BuildProfile({{Sig("meta"), DisplayDict()}}));
  // No value reads as the empty text.
  EXPECT_EQ(Read(h), (Entries{{"a", ""}, {"b", "x"}}));
  // A new value drops the display value, which showed the old one, and keeps the display name.
  ASSERT_EQ(TonixSetMetaValue(h, "b", "y"), TONIX_OK);
  ASSERT_EQ(TonixSetMetaValue(h, "a", ""), TONIX_OK);  // now an empty value, no longer none
  EXPECT_EQ(TagBytes(SerialisedImage(h), Sig("meta")),
            Cat({Words({Sig("dict"), 0, 2, 24, 64, 2, 66, 0, 0, 0, 66, 2, 68, 2, 72, 30}), Utf16("a"), Utf16("b"),
                 Utf16("y"), Bytes(2, 0), Mluc("B")}));

  // An entry without a name is found by the empty one; names found twice take the first.
  const Bytes unnamed = Cat({Words({Sig("dict"), 0, 3, 16, 0, 0, 64, 2, 66, 2, 68, 2, 66, 2, 70, 2}), Utf16("vnwx")});
  Image u(BuildProfile({{Sig("meta"), unnamed}}));
  EXPECT_EQ(Read(u), (Entries{{"", "v"}, {"n", "w"}, {"n", "w"}}));
  ASSERT_EQ(TonixSetMetaValue(u, "n", "z"), TONIX_OK);
  EXPECT_EQ(Read(u), (Entries{{"", "v"}, {"n", "z"}, {"n", "z"}}));  // the second is read by the same name
  EXPECT_EQ(Value(u, ""), "v");
  ASSERT_EQ(TonixDeleteMetaEntry(u, "n"), TONIX_OK);  // both
  EXPECT_EQ(Read(u), (Entries{{"", "v"}}));
  ASSERT_EQ(TonixDeleteMetaEntry(u, ""), TONIX_OK);
  int count = -1;
  EXPECT_EQ(TonixGetMetaCount(u, &count), TONIX_OK);  // the tag stays
  EXPECT_EQ(count, 0);
}

TEST(MetaTags, AnEditOfASharedBodyLeavesTheOtherSignaturesTheirs) {
  const Bytes dict = Cat({Words({Sig("dict"), 0, 1, 16, 32, 2, 34, 2}), Utf16("nv")});
  const Bytes image = BuildProfile({{Sig("meta"), dict}, {Sig("zzzz"), {}, Sig("meta")}});
  using Edit = std::function<int(int)>;
  const std::pair<const char*, Edit> edits[] = {
      {"set", [](int h) { return TonixSetMetaValue(h, "n", "w"); }},
      {"add", [](int h) { return TonixSetMetaValue(h, "m", "w"); }},
      {"delete", [](int h) { return TonixDeleteMetaEntry(h, "n"); }},
  };
  for (const auto& [why, edit] : edits) {
    SCOPED_TRACE(why);
    Image h(image);
    ASSERT_EQ(edit(h), TONIX_OK);
    const Bytes saved = SerialisedImage(h);
    EXPECT_EQ(TagBytes(saved, Sig("zzzz")), dict);
    EXPECT_NE(TagBytes(saved, Sig("meta")), dict);
  }
  // A call that changes nothing keeps the body shared: one body, two rows.
  Image h(image);
  ASSERT_EQ(TonixSetMetaValue(h, "n", "v"), TONIX_OK);
  const Bytes saved = SerialisedImage(h);
  EXPECT_EQ(Get32(saved, 128), 2u);
  EXPECT_EQ(Get32(saved, 136), Get32(saved, 148));
}

// ---- Little CMS as the peer -----------------------------------------------------------------

// A wide text of Little CMS as UTF-8.
std::string Utf8(const wchar_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) {
    const uint32_t c = static_cast<uint32_t>(*text);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return out;
}

// The entries sorted: Little CMS keeps its own order.
Entries Sorted(Entries entries) {
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The dictionary of an image as Little CMS reads it, sorted; `read` false when it has none or
// cannot read it. A missing value reads as "". `withValue` tells for each name (sorted) whether
// it has a value.
using Presence = std::vector<std::pair<std::string, bool>>;
Entries LittleCmsEntries(const Bytes& image, bool* read = nullptr, Presence* withValue = nullptr) {
  Entries entries;
  if (read != nullptr) *read = false;
  cmsHPROFILE profile = cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(image.size()));
  if (profile == nullptr) return entries;
  if (auto dict = static_cast<cmsHANDLE>(cmsReadTag(profile, cmsSigMetaTag))) {
    if (read != nullptr) *read = true;
    for (const cmsDICTentry* e = cmsDictGetEntryList(dict); e != nullptr; e = cmsDictNextEntry(e)) {
      entries.emplace_back(Utf8(e->Name), Utf8(e->Value));
      if (withValue != nullptr) withValue->emplace_back(Utf8(e->Name), e->Value != nullptr);
    }
  }
  cmsCloseProfile(profile);
  if (withValue != nullptr) std::sort(withValue->begin(), withValue->end());
  return Sorted(entries);
}

std::vector<std::string> ColordProfiles() {
  std::vector<std::string> files;
  for (const std::string& path : InstalledProfiles()) {
    if (path.find("/colord/") != std::string::npos) files.push_back(path);
  }
  return files;
}

TEST(MetaTagsPeer, ColordDictionariesReadAsLittleCmsReadsThem) {
  const std::vector<std::string> files = ColordProfiles();
  if (files.empty()) GTEST_SKIP() << "colord's profiles are not installed";
  EXPECT_EQ(files.size(), 25u);
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    Bytes image = ReadFile(path);
    bool read = false;
    const Entries expected = LittleCmsEntries(image, &read);
    ASSERT_TRUE(read);
    ASSERT_FALSE(expected.empty());
    int h = 0;
    if (TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &h) == TONIX_OK) {
      EXPECT_EQ(Sorted(Read(h)), expected);
      TonixClose(h);
    } else {
      // Crayons.icc and x11-colors.icc are refused for their 'B2A0': their dictionary, alone.
      Image alone(BuildProfile({{Sig("meta"), TagBytes(image, Sig("meta"))}}));
      EXPECT_EQ(Sorted(Read(alone)), expected);
    }
  }
}

TEST(MetaTagsPeer, EditsSavedHereReadBackInLittleCms) {
  const std::vector<std::string> files = ColordProfiles();
  if (files.empty()) GTEST_SKIP() << "colord's profiles are not installed";
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    Bytes image = ReadFile(path);
    int h = 0;
    if (TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &h) != TONIX_OK) continue;
    EXPECT_EQ(TonixSetMetaValue(h, "CMF_product", "Tonix"), TONIX_OK);
    EXPECT_EQ(TonixSetMetaValue(h, "EDID_model", "\xC3\x89" "cran \xE6\x97\xA5\xE6\x9C\xAC"), TONIX_OK);
    EXPECT_EQ(TonixDeleteMetaEntry(h, "License"), TONIX_OK);
    const Entries edited = Sorted(Read(h));
    bool read = false;
    EXPECT_EQ(LittleCmsEntries(SerialisedImage(h), &read), edited);
    EXPECT_TRUE(read);
    TonixClose(h);
  }

  // A dictionary Little CMS writes, with display texts (in its own form, without the type
  // signature) and an empty value: read alike, and still read alike once edited and saved here.
  // (Little CMS reads no dictionary with a missing value, nor display texts that start with
  // 'mluc'.)
  cmsHPROFILE made = cmsCreate_sRGBProfile();
  cmsHANDLE dict = cmsDictAlloc(nullptr);
  cmsMLU* display = cmsMLUalloc(nullptr, 1);
  cmsMLUsetWide(display, "en", "US", L"Display name");
  cmsDictAddEntry(dict, L"vendor", L"ACME", display, display);
  cmsDictAddEntry(dict, L"empty", L"", display, nullptr);
  ASSERT_TRUE(cmsWriteTag(made, cmsSigMetaTag, dict));
  cmsMLUfree(display);
  cmsDictFree(dict);
  const Bytes theirs = LittleCmsImage(made);
  cmsCloseProfile(made);
  const Entries expected = LittleCmsEntries(theirs);
  Image h(theirs);
  EXPECT_EQ(Sorted(Read(h)), expected);
  ASSERT_EQ(TonixSetMetaValue(h, "model", "X"), TONIX_OK);
  Presence withValue;
  EXPECT_EQ(LittleCmsEntries(SerialisedImage(h), nullptr, &withValue), Sorted(Read(h)));
  EXPECT_EQ(withValue, (Presence{{"empty", true}, {"model", true}, {"vendor", true}}));
}

}  // namespace
}  // namespace tonix_test
