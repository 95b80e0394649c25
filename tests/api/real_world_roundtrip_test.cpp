// Real-world profiles through a whole round trip: open, save, reopen, save again. What the saver
// writes is the original image, byte for byte, except for the normalisations its writers make;
// each is a named class below, and the test predicts the saved image from the original by
// applying them, so that any other difference fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "api/api_test_util.h"
#include "api/corpus.h"
#include "api/lut_function_table.h"

using tonix_api::TonixLutFunctions;
using tonix_api::TonixLutFunctionTable;

namespace tonix_test {
namespace {

using Bytes = std::vector<unsigned char>;

// Profiles that do not open, by file name, with the reason the library gives.
const std::map<std::string, std::string> kRefused = {
    // The 67 bytes of the ScriptCode part of its 'desc' run past the tag and the file.
    {"LStar-RGB.icc",
     "'desc' at offset 972: the body does not read as 'desc': the 67 bytes of the ScriptCode part run past the end "
     "of the image"},
    // A matrix has three M curves after it; these 'B2A0' tags (lutBtoAType, 3 inputs, 1 output)
    // put the M curves at 32 and the matrix at 48, where the second curve would be.
    {"Crayons.icc",
     "'B2A0' at offset 5332: the body does not read as 'mBA ': a curve of the table is neither 'curv' nor 'para'"},
    {"x11-colors.icc",
     "'B2A0' at offset 5080: the body does not read as 'mBA ': a curve of the table is neither 'curv' nor 'para'"},
};

// Every way in which a saved image may differ from the original.
enum Difference {
  kSizeField,       // the header's size field records the new length
  kProfileId,       // a version 2.4+ profile's non-zero identifier, computed anew over the new image
  kMoved,           // a body sits elsewhere: the table and bodies are laid out anew, in directory order
  kGaps,            // bytes between or after the bodies that are not the writer's zero alignment are dropped
  kPaddedCurve,     // a curveType body of odd entry count records its two alignment bytes in its size
  kTrailingFill,    // bytes after a tag's layout (all of one value) are dropped, and the recorded size with them
  kDescCanonical,   // a textDescriptionType is rewritten: ASCII part cut after its 0, a one-unit Unicode part dropped
  kMpeElementSize,  // a multiProcessElementsType element size recorded 8 bytes short is corrected
  kLutElements,     // lutAtoBType and lutBtoAType elements written from offset 32 in the order B, matrix, M, CLUT, A
  kSequenceTexts,   // the texts of a profileSequenceDescType written back to back, their padding dropped
  kUnexplained,
  kDifferenceCount
};
const char* const kDifferenceNames[] = {"size field",
                                        "profile identifier",
                                        "bodies moved",
                                        "padding between bodies",
                                        "padded curve",
                                        "trailing fill",
                                        "description rewritten",
                                        "element size",
                                        "lookup-table elements reordered",
                                        "sequence texts unpadded",
                                        "UNEXPLAINED"};
static_assert(std::size(kDifferenceNames) == kDifferenceCount, "one name per class");

uint32_t Type(const Bytes& body) { return body.size() >= 4 ? Get32(body, 0) : 0; }

bool OneValue(Bytes::const_iterator begin, Bytes::const_iterator end) {
  return std::all_of(begin, end, [&](unsigned char b) { return b == *begin; });
}

// The textDescriptionType body the writer makes of `body`, or an empty vector when `body` is
// not a whole one. The Unicode part may be written as read or cut after its 0 unit.
std::vector<Bytes> CanonicalDescriptions(const Bytes& body) {
  if (body.size() < 12) return {};
  const size_t ascii = Get32(body, 8);
  if (12 + ascii + 8 > body.size()) return {};
  Bytes head(body.begin(), body.begin() + 12);
  auto text = body.begin() + 12, textEnd = std::find(text, text + static_cast<long>(ascii), 0);
  Bytes asciiPart(text, textEnd == text + static_cast<long>(ascii) ? textEnd : textEnd + 1);
  if (asciiPart.empty()) asciiPart.push_back(0);
  Put32(head, 8, static_cast<uint32_t>(asciiPart.size()));
  const size_t at = 12 + ascii, units = Get32(body, at + 4);
  if (at + 8 + 2 * units + 70 > body.size()) return {};
  const Bytes script(body.begin() + static_cast<long>(at + 8 + 2 * units),
                     body.begin() + static_cast<long>(at + 8 + 2 * units + 70));
  std::vector<Bytes> forms;
  for (size_t kept : {units, size_t{0}}) {
    if (kept == 0) {  // cut after the first 0 unit
      kept = units;
      for (size_t i = 0; i < units; ++i) {
        if (body[at + 8 + 2 * i] == 0 && body[at + 9 + 2 * i] == 0) {
          kept = i + 1;
          break;
        }
      }
    }
    Bytes form = head;
    form.insert(form.end(), asciiPart.begin(), asciiPart.end());
    form.insert(form.end(), body.begin() + static_cast<long>(at), body.begin() + static_cast<long>(at + 4));
    const Bytes count = Words({kept > 1 ? static_cast<uint32_t>(kept) : 0});
    form.insert(form.end(), count.begin(), count.end());
    if (kept > 1) {
      form.insert(form.end(), body.begin() + static_cast<long>(at + 8),
                  body.begin() + static_cast<long>(at + 8 + 2 * kept));
    }
    form.insert(form.end(), script.begin(), script.end());
    forms.push_back(form);
  }
  return forms;
}

// True when `saved` is the multiProcessElementsType `original` with element sizes that were 8
// bytes short recorded in full.
bool MpeSizesCorrected(const Bytes& original, const Bytes& saved) {
  if (original.size() != saved.size() || original.size() < 16) return false;
  const size_t elements = Get32(original, 12);
  for (size_t i = 0; i < original.size(); ++i) {
    if (original[i] == saved[i]) continue;
    const size_t word = i & ~size_t{3};
    if (word < 16 || word >= 16 + 8 * elements || (word - 16) % 8 != 4) return false;
    if (Get32(saved, word) != Get32(original, word) + 8) return false;
  }
  return true;
}

// True when `saved` is the lutAtoBType or lutBtoAType `original` with the same elements laid out
// from offset 32 in the order B curves, matrix, M curves, CLUT, A curves, each padded to 4 bytes.
bool LutElementsReordered(const Bytes& original, const Bytes& saved) {
  if (original.size() < 32 || saved.size() < 32 ||
      !std::equal(original.begin(), original.begin() + 12, saved.begin())) {
    return false;
  }
  // Each element's extent: from its offset to the next element's, or to the end of the body.
  auto extents = [](const Bytes& body) {
    std::vector<std::pair<size_t, size_t>> extent(5);
    for (int e = 0; e < 5; ++e) {
      const size_t begin = Get32(body, 12 + 4 * static_cast<size_t>(e));
      size_t end = body.size();
      for (int other = 0; other < 5; ++other) {
        const size_t at = Get32(body, 12 + 4 * static_cast<size_t>(other));
        if (at > begin && at < end) end = at;
      }
      extent[static_cast<size_t>(e)] =
          begin == 0 || begin > body.size() ? std::make_pair(size_t{0}, size_t{0}) : std::make_pair(begin, end);
    }
    return extent;
  };
  const auto before = extents(original), after = extents(saved);
  size_t next = 32;
  for (size_t e = 0; e < 5; ++e) {
    if ((before[e].first == 0) != (after[e].first == 0)) return false;
    if (after[e].first == 0) continue;
    if (after[e].first != next) return false;
    next = after[e].second;
    // The same bytes, up to fewer than four zero bytes of alignment at the end of the longer.
    const auto a = original.begin() + static_cast<long>(before[e].first),
               b = saved.begin() + static_cast<long>(after[e].first);
    const size_t la = before[e].second - before[e].first, lb = after[e].second - after[e].first,
                 common = std::min(la, lb);
    if (!std::equal(a, a + static_cast<long>(common), b) || std::max(la, lb) - common >= 4) return false;
    const auto rest = la > lb ? a + static_cast<long>(common) : b + static_cast<long>(common);
    if (!std::all_of(rest, rest + static_cast<long>(std::max(la, lb) - common),
                     [](unsigned char x) { return x == 0; })) {
      return false;
    }
  }
  return next == saved.size();
}

// True when `saved` is `original` with zero bytes inserted, fewer than four per text of each of
// its profile descriptions (the padding some writers put after each text).
bool SequenceTextsPadded(const Bytes& original, const Bytes& saved) {
  if (original.size() < 12 || saved.size() <= original.size()) return false;
  size_t i = 0, j = 0;
  for (; j < saved.size(); ++j) {
    if (i < original.size() && original[i] == saved[j]) {
      ++i;
    } else if (saved[j] != 0) {
      return false;
    }
  }
  return i == original.size() && saved.size() - original.size() <= 3 * 2 * size_t{Get32(original, 8)};
}

// The class that turns the body `original` into the body `saved`.
Difference ClassifyBody(const Bytes& original, const Bytes& saved) {
  if (saved == original) return kDifferenceCount;
  const bool prefix = saved.size() <= original.size() && std::equal(saved.begin(), saved.end(), original.begin());
  if (prefix && OneValue(original.begin() + static_cast<long>(saved.size()), original.end())) return kTrailingFill;
  const uint32_t type = Type(original);
  if (type == Sig("curv") && original.size() % 4 == 2 && saved.size() == original.size() + 2 &&
      std::equal(original.begin(), original.end(), saved.begin()) && saved[saved.size() - 1] == 0 &&
      saved[saved.size() - 2] == 0) {
    return kPaddedCurve;
  }
  if (type == Sig("desc")) {
    for (const Bytes& form : CanonicalDescriptions(original)) {
      if (form == saved) return kDescCanonical;
    }
  }
  if (type == Sig("mpet") && MpeSizesCorrected(original, saved)) return kMpeElementSize;
  if ((type == Sig("mAB ") || type == Sig("mBA ")) && LutElementsReordered(original, saved)) return kLutElements;
  if (type == Sig("pseq") && SequenceTextsPadded(saved, original)) return kSequenceTexts;
  return kUnexplained;
}

// The classes of difference between `original` and `saved`, or kUnexplained among them when the
// saved image is not what they predict; `why` tells the first byte that no class explains.
std::vector<bool> Classify(const Bytes& original, const Bytes& saved, std::string* why) {
  std::vector<bool> found(kDifferenceCount, false);
  auto fail = [&](const std::string& reason) {
    found[kUnexplained] = true;
    *why = reason;
    return found;
  };
  if (original.size() < 132 || saved.size() < 132) return fail("image shorter than header and count");
  const uint32_t count = Get32(original, 128);
  if (Get32(saved, 128) != count || saved.size() < 132 + 12 * size_t{count}) return fail("tag count");
  Bytes predicted(original.begin(), original.begin() + 132 + 12 * static_cast<long>(count));
  struct Body {
    uint32_t offset, size, end;
  };
  std::vector<Body> bodies;                                   // of the original, in file order, for the gaps
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> written;  // original offset -> new offset, size
  for (uint32_t i = 0; i < count; ++i) {
    const size_t row = 132 + 12 * size_t{i};
    const uint32_t sig = Get32(original, row), offset = Get32(original, row + 4), size = Get32(original, row + 8);
    if (Get32(saved, row) != sig) return fail("signature of table row " + std::to_string(i));
    if (size_t{offset} + size > original.size()) return fail("a body past the original's end");
    const uint32_t savedOffset = Get32(saved, row + 4), savedSize = Get32(saved, row + 8);
    if (size_t{savedOffset} + savedSize > saved.size()) return fail("a body past the saved image's end");
    auto shared = written.find(offset);
    if (shared == written.end()) {
      const Bytes before(original.begin() + offset, original.begin() + offset + size);
      const Bytes after(saved.begin() + savedOffset, saved.begin() + savedOffset + savedSize);
      const Difference cls = ClassifyBody(before, after);
      if (cls == kUnexplained) {
        return fail("body of '" + std::string(original.begin() + row, original.begin() + row + 4) + "'");
      }
      if (cls != kDifferenceCount) found[cls] = true;
      shared = written.emplace(offset, std::make_pair(static_cast<uint32_t>(predicted.size()), savedSize)).first;
      predicted.insert(predicted.end(), after.begin(), after.end());
      predicted.resize((predicted.size() + 3) & ~size_t{3}, 0);
      bodies.push_back({offset, size, offset + size});
    }
    Put32(predicted, row + 4, shared->second.first);
    Put32(predicted, row + 8, shared->second.second);
    if (shared->second.first != offset) found[kMoved] = true;
  }
  // Anything of the original outside the bodies other than zero alignment up to the next body.
  std::sort(bodies.begin(), bodies.end(), [](const Body& a, const Body& b) { return a.offset < b.offset; });
  size_t end = 132 + 12 * size_t{count};
  for (size_t i = 0; i <= bodies.size(); ++i) {
    const size_t next = i < bodies.size() ? bodies[i].offset : original.size();
    if (next > end &&
        (next - end >= 4 || next % 4 != 0 ||
         !std::all_of(original.begin() + static_cast<long>(end), original.begin() + static_cast<long>(next),
                      [](unsigned char b) { return b == 0; }))) {
      found[kGaps] = true;
    }
    if (i < bodies.size()) end = std::max(end, size_t{bodies[i].end});
  }
  Put32(predicted, 0, static_cast<uint32_t>(predicted.size()));
  if (!std::equal(predicted.begin(), predicted.begin() + 4, original.begin())) found[kSizeField] = true;
  const bool idComputed =
      (original[8] > 2 || (original[8] == 2 && original[9] >= 0x40)) &&
      !std::all_of(original.begin() + 84, original.begin() + 100, [](unsigned char b) { return b == 0; });
  if (idComputed && !std::equal(saved.begin() + 84, saved.begin() + 100, original.begin() + 84)) {
    std::copy(saved.begin() + 84, saved.begin() + 100, predicted.begin() + 84);
    found[kProfileId] = true;
  }
  if (predicted.size() != saved.size()) return fail("image length " + std::to_string(saved.size()));
  auto mismatch = std::mismatch(predicted.begin(), predicted.end(), saved.begin());
  if (mismatch.first != predicted.end()) return fail("byte " + std::to_string(mismatch.first - predicted.begin()));
  return found;
}

// ---- What the getters report -----------------------------------------------------------

// Each getter's result code and values, one line per call, for comparing two handles.
class Report {
 public:
  void Add(const std::string& what, int rc, const double* values = nullptr, size_t count = 0) {
    std::string line = what + " rc=" + std::to_string(rc);
    char number[32];
    for (size_t i = 0; rc == TONIX_OK && i < count; ++i) {
      std::snprintf(number, sizeof number, " %.17g", values[i]);
      line += number;
    }
    lines_.push_back(line);
  }
  void AddText(const std::string& what, int rc, const std::string& text) {
    lines_.push_back(what + " rc=" + std::to_string(rc) + " " + text);
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

void ReportHeader(int h, Report& r) {
  using Getter = int (*)(int, int*);
  const std::pair<const char*, Getter> fields[] = {{"cmm", TonixGetCMMType},
                                                   {"class", TonixGetProfClass},
                                                   {"space", TonixGetColorSpace},
                                                   {"pcs", TonixGetPCS},
                                                   {"magic", TonixGetMagic},
                                                   {"platform", TonixGetPlatform},
                                                   {"manufacturer", TonixGetManufacturer},
                                                   {"model", TonixGetModel},
                                                   {"intent", TonixGetRenderingIntent},
                                                   {"creator", TonixGetCreator},
                                                   {"tags", TonixGetNumTag}};
  for (const auto& [name, get] : fields) {
    int value = 0;
    const int rc = get(h, &value);
    const double v = value;
    r.Add(name, rc, &v, 1);
  }
  double version = 0;
  r.Add("version", TonixGetVersion(h, &version), &version, 1);
  icDateTimeNumber when{};
  const int rcWhen = TonixGetDateTime(h, &when);
  const double date[] = {double(when.year),  double(when.month),   double(when.day),
                         double(when.hours), double(when.minutes), double(when.seconds)};
  r.Add("date", rcWhen, date, 6);
  bool b[4] = {};
  int rc = TonixGetFlags(h, &b[0], &b[1]);
  const double flags[] = {double(b[0]), double(b[1])};
  r.Add("flags", rc, flags, 2);
  rc = TonixGetAttributes(h, &b[0], &b[1], &b[2], &b[3]);
  const double attributes[] = {double(b[0]), double(b[1]), double(b[2]), double(b[3])};
  r.Add("attributes", rc, attributes, 4);
  double xyz[3] = {};
  r.Add("illuminant", TonixGetIlluminantXYZ(h, &xyz[0], &xyz[1], &xyz[2]), xyz, 3);
  int tags = 0;
  TonixGetNumTag(h, &tags);
  for (int i = 0; i < tags; ++i) {
    int sig = 0, type = 0, offset = 0, size = 0;
    rc = TonixGetTagInfo(h, i, &sig, &type, &offset, &size);
    const double row[] = {double(uint32_t(sig)), double(uint32_t(type))};
    r.Add("tag " + std::to_string(i), rc, row, 2);
  }
}

void ReportColorimetry(int h, Report& r) {
  using Getter = int (*)(int, double*, double*, double*);
  const std::pair<const char*, Getter> tags[] = {{"rXYZ", TonixGetRedXYZtag},  {"gXYZ", TonixGetGreenXYZtag},
                                                 {"bXYZ", TonixGetBlueXYZtag}, {"wtpt", TonixGetWTPTtag},
                                                 {"bkpt", TonixGetBKPTtag},    {"lumi", TonixGetLUMItag}};
  for (const auto& [name, get] : tags) {
    double xyz[3] = {};
    r.Add(name, get(h, &xyz[0], &xyz[1], &xyz[2]), xyz, 3);
  }
  double chad[9] = {};
  r.Add("chad", TonixGetCHADtag(h, chad), chad, 9);
}

// The getters of one curve: its kind and count, then entries, gamma or parameters.
struct CurveGetters {
  std::function<int(int*, icTagTypeSignature*)> info;
  std::function<int(double*)> entries, gamma;
  std::function<int(unsigned short*, double*)> params;
};

void ReportCurve(const std::string& name, const CurveGetters& curve, Report& r) {
  int count = 0;
  icTagTypeSignature type = 0;
  const int rc = curve.info(&count, &type);
  const double info[] = {double(count), double(type)};
  r.Add(name + " info", rc, info, 2);
  if (rc != TONIX_OK) return;
  if (type == Sig("para")) {
    unsigned short function = 0;
    double params[7] = {};
    const int rcParams = curve.params(&function, params);
    r.Add(name + " function " + std::to_string(function), rcParams, params, std::min(count, 7));
    return;
  }
  double gamma = 0;
  if (count == 1) r.Add(name + " gamma", curve.gamma(&gamma), &gamma, 1);
  std::vector<double> values(static_cast<size_t>(std::max(count, 1)));
  r.Add(name + " entries", curve.entries(values.data()), values.data(), static_cast<size_t>(count));
}

void ReportToneCurves(int h, Report& r) {
  const std::pair<const char*, CurveGetters> curves[] = {
      {"rTRC",
       {[h](int* n, icTagTypeSignature* t) { return TonixGetRedTRCtagInfo(h, n, t); },
        [h](double* v) { return TonixGetRedTRCtagEntries(h, v); },
        [h](double* g) { return TonixGetRedTRCtagGamma(h, g); },
        [h](unsigned short* f, double* p) { return TonixGetRedTRCtagParams(h, f, p); }}},
      {"gTRC",
       {[h](int* n, icTagTypeSignature* t) { return TonixGetGreenTRCtagInfo(h, n, t); },
        [h](double* v) { return TonixGetGreenTRCtagEntries(h, v); },
        [h](double* g) { return TonixGetGreenTRCtagGamma(h, g); },
        [h](unsigned short* f, double* p) { return TonixGetGreenTRCtagParams(h, f, p); }}},
      {"bTRC",
       {[h](int* n, icTagTypeSignature* t) { return TonixGetBlueTRCtagInfo(h, n, t); },
        [h](double* v) { return TonixGetBlueTRCtagEntries(h, v); },
        [h](double* g) { return TonixGetBlueTRCtagGamma(h, g); },
        [h](unsigned short* f, double* p) { return TonixGetBlueTRCtagParams(h, f, p); }}}};
  for (const auto& [name, getters] : curves) ReportCurve(name, getters, r);
}

void ReportTexts(int h, Report& r) {
  using SizeGetter = int (*)(int, int*);
  using V2Getter = int (*)(int, char*);
  const std::tuple<const char*, SizeGetter, V2Getter> v2[] = {{"v2 desc", TonixV2GetDESCtagSize, TonixV2GetDESCtag},
                                                              {"v2 cprt", TonixV2GetCPRTtagSize, TonixV2GetCPRTtag}};
  for (const auto& [name, size, get] : v2) {
    int bytes = 0;
    int rc = size(h, &bytes);
    std::string text;
    if (rc == TONIX_OK) {
      std::vector<char> buffer(static_cast<size_t>(bytes));
      rc = get(h, buffer.data());
      text.assign(buffer.begin(), buffer.end());
    }
    r.AddText(name, rc, text);
  }
  using CountGetter = int (*)(int, int*);
  using RecordGetter = int (*)(int, int, uint16_t*, uint16_t*, char*);
  using RecordSize = int (*)(int, int, int*);
  const std::tuple<const char*, CountGetter, RecordSize, RecordGetter> localised[] = {
      {"desc", TonixV4GetNumDESCtag, TonixV4GetDESCtagSizeByIndex, TonixV4GetDESCtagByIndex},
      {"cprt", TonixV4GetNumCPRTtag, TonixV4GetCPRTtagSizeByIndex, TonixV4GetCPRTtagByIndex},
      {"dscm", TonixGetNumDSCMtag, TonixGetDSCMtagSizeByIndex, TonixGetDSCMtagByIndex}};
  for (const auto& [name, num, size, get] : localised) {
    int count = 0;
    const int rc = num(h, &count);
    const double n = count;
    r.Add(std::string(name) + " records", rc, &n, 1);
    for (int i = 0; rc == TONIX_OK && i < count; ++i) {
      int bytes = 0;
      int rcRecord = size(h, i, &bytes);
      uint16_t language = 0, country = 0;
      std::vector<char> buffer(static_cast<size_t>(std::max(bytes, 1)));
      if (rcRecord == TONIX_OK) rcRecord = get(h, i, &language, &country, buffer.data());
      r.AddText(std::string(name) + " " + std::to_string(language) + "/" + std::to_string(country), rcRecord,
                std::string(buffer.begin(), buffer.end()));
    }
  }
  // The metadata dictionary: each name, and the value found by it.
  int entries = 0;
  const int rcMeta = TonixGetMetaCount(h, &entries);
  const double n = entries;
  r.Add("meta entries", rcMeta, &n, 1);
  for (int i = 0; rcMeta == TONIX_OK && i < entries; ++i) {
    int bytes = 0;
    std::string name, value;
    int rc = TonixGetMetaNameSize(h, i, &bytes);
    if (rc == TONIX_OK) {
      name.resize(static_cast<size_t>(bytes));
      rc = TonixGetMetaName(h, i, &name[0], bytes);
    }
    if (rc == TONIX_OK) rc = TonixGetMetaValueSize(h, name.c_str(), &bytes);
    if (rc == TONIX_OK) {
      value.resize(static_cast<size_t>(bytes));
      rc = TonixGetMetaValue(h, name.c_str(), &value[0], bytes);
    }
    r.AddText("meta " + name, rc, value);
  }
}

void ReportLookupTables(int h, Report& r) {
  for (const TonixLutFunctions& f : TonixLutFunctionTable) {
    const std::string word = f.word;
    int inputs = 0, grid[16] = {}, total = 0, outputs = 0;
    icTagTypeSignature type = 0;
    const int rc = f.GetTagInfo(h, &inputs, grid, &total, &outputs, &type);
    std::vector<double> info = {double(inputs), double(total), double(outputs), double(type)};
    info.insert(info.end(), grid, grid + 16);
    r.Add(word + " info", rc, info.data(), info.size());
    if (rc != TONIX_OK) continue;
    icColorSpaceSignature space = 0;
    std::vector<double> clut(static_cast<size_t>(total) * static_cast<size_t>(outputs) + 1);
    const int rcClut = f.GetTagCLUTEntriesInLutType(h, &space, clut.data());
    clut.back() = space;
    r.Add(word + " clut", rcClut, clut.data(), clut.size());
    using NumGetter = int (*)(int, int, int*);
    using TableGetter = int (*)(int, int, double*);
    const std::tuple<const char*, int, NumGetter, TableGetter> tables[] = {
        {" input ", inputs, f.GetTagNumInputChannelEntriesInLutType, f.GetTagInputChannelEntriesInLutType},
        {" output ", outputs, f.GetTagNumOutputChannelEntriesInLutType, f.GetTagOutputChannelEntriesInLutType}};
    for (const auto& [side, channels, num, get] : tables) {
      for (int c = 0; c < channels; ++c) {
        int n = 0;
        const int rcNum = num(h, c, &n);
        std::vector<double> values(static_cast<size_t>(std::max(n, 1)));
        r.Add(word + side + std::to_string(c), rcNum == TONIX_OK ? get(h, c, values.data()) : rcNum, values.data(),
              static_cast<size_t>(n));
      }
    }
    double matrix[12] = {};
    r.Add(word + " matrix3", f.GetTagMatrixInLutType(h, matrix), matrix, 9);
    r.Add(word + " matrix34", f.GetTagMatrixInLutAtoBType(h, matrix), matrix, 12);
    const std::tuple<const char*, decltype(f.GetTagACurveInfoInLutAtoBType),
                     decltype(f.GetTagACurveEntriesInLutAtoBType), decltype(f.GetTagACurveGammaInLutAtoBType),
                     decltype(f.GetTagACurveParamsInLutAtoBType)>
        slots[] = {{" A", f.GetTagACurveInfoInLutAtoBType, f.GetTagACurveEntriesInLutAtoBType,
                    f.GetTagACurveGammaInLutAtoBType, f.GetTagACurveParamsInLutAtoBType},
                   {" M", f.GetTagMCurveInfoInLutAtoBType, f.GetTagMCurveEntriesInLutAtoBType,
                    f.GetTagMCurveGammaInLutAtoBType, f.GetTagMCurveParamsInLutAtoBType},
                   {" B", f.GetTagBCurveInfoInLutAtoBType, f.GetTagBCurveEntriesInLutAtoBType,
                    f.GetTagBCurveGammaInLutAtoBType, f.GetTagBCurveParamsInLutAtoBType}};
    for (const auto& [slot, getInfo, getEntries, getGamma, getParams] : slots) {
      for (int c = 0; c < std::max(inputs, outputs); ++c) {
        const CurveGetters curve = {[&, c](int* n, icTagTypeSignature* t) { return getInfo(h, c, n, t); },
                                    [&, c](double* v) { return getEntries(h, c, v); },
                                    [&, c](double* g) { return getGamma(h, c, g); },
                                    [&, c](unsigned short* fn, double* p) { return getParams(h, c, fn, p); }};
        ReportCurve(word + slot + std::to_string(c), curve, r);
      }
    }
  }
}

Report Observe(int h) {
  Report r;
  ReportHeader(h, r);
  ReportColorimetry(h, r);
  ReportToneCurves(h, r);
  ReportTexts(h, r);
  ReportLookupTables(h, r);
  return r;
}

void ExpectSameReports(const Report& original, const Report& saved) {
  ASSERT_EQ(original.lines().size(), saved.lines().size());
  for (size_t i = 0; i < original.lines().size(); ++i) {
    EXPECT_EQ(original.lines()[i], saved.lines()[i]);
    if (original.lines()[i] != saved.lines()[i]) return;  // the first difference tells enough
  }
}

// ---- The round trip ----------------------------------------------------------------------

std::string FileName(const CorpusProfile& profile) { return std::filesystem::path(profile.name).filename().string(); }

TEST(RealWorldRoundTrip, ProfilesSaveAsTheyWereUpToNamedNormalisations) {
  const std::vector<CorpusProfile> corpus = Corpus();
  if (corpus.empty()) GTEST_SKIP() << "no profiles installed";
  TempDir dir;
  int unchanged = 0, refused = 0;
  std::array<int, kDifferenceCount> counts{};
  for (const CorpusProfile& profile : corpus) {
    SCOPED_TRACE(profile.name);
    Handle h(profile.image);
    const auto reason = kRefused.find(FileName(profile));
    if (reason != kRefused.end() && !profile.generated) {
      EXPECT_EQ(h.rc(), TONIX_ERR_FAILED) << "listed as refused: " << reason->second;
      EXPECT_EQ(ReadFailure(), reason->second);
      ++refused;
      continue;
    }
    ASSERT_EQ(h.rc(), TONIX_OK);
    const Bytes saved = SavedImage(h, dir);
    std::string why;
    const std::vector<bool> found = Classify(profile.image, saved, &why);
    EXPECT_FALSE(found[kUnexplained]) << why;
    unchanged += saved == profile.image;
    for (int c = 0; c < kDifferenceCount; ++c) counts[c] += found[c];
  }
  std::string summary = std::to_string(unchanged) + " of " + std::to_string(corpus.size()) +
                        " profiles round-trip byte for byte, " + std::to_string(refused) + " refused";
  for (int c = 0; c < kDifferenceCount; ++c) {
    if (counts[c] != 0) summary += "; " + std::string(kDifferenceNames[c]) + ": " + std::to_string(counts[c]);
  }
  ::testing::Test::RecordProperty("summary", summary);
  std::printf("%s\n", summary.c_str());
}

// No class of difference loses what the getters report.
TEST(RealWorldRoundTrip, GettersReportTheSameAfterTheRoundTrip) {
  TempDir dir;
  for (const CorpusProfile& profile : Corpus()) {
    SCOPED_TRACE(profile.name);
    Handle original(profile.image);
    if (original == 0) continue;  // the test above tells which profiles are refused
    const Report before = Observe(original);
    unsigned char id[2][16] = {};
    EXPECT_EQ(TonixGetProfileID(original, id[0]), TONIX_OK);
    const Bytes saved = SavedImage(original, dir);
    Handle reopened(saved);
    ASSERT_NE(reopened, 0);
    ExpectSameReports(before, Observe(reopened));
    // The identifier, unless it was computed anew.
    std::string why;
    EXPECT_EQ(TonixGetProfileID(reopened, id[1]), TONIX_OK);
    if (!Classify(profile.image, saved, &why)[kProfileId]) {
      EXPECT_TRUE(std::equal(id[0], id[0] + 16, id[1]));
    }
  }
}

TEST(RealWorldRoundTrip, SavingTheSavedImageAgainChangesNothing) {
  TempDir dir;
  for (const CorpusProfile& profile : Corpus()) {
    SCOPED_TRACE(profile.name);
    Handle original(profile.image);
    if (original == 0) continue;
    const Bytes saved = SavedImage(original, dir);
    Handle reopened(saved);
    ASSERT_NE(reopened, 0);
    EXPECT_EQ(SavedImage(reopened, dir, "again.icc"), saved);
  }
}

}  // namespace
}  // namespace tonix_test
