// The prototypes of the lookup-table accessors in tonix.h are made from the families they
// are defined by; this test makes them again and compares. Run it with TONIX_UPDATE_HEADER=1
// to write them into the header after a change of the families.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "api/lut_families.h"

namespace {

// "TONIX_API int Name(int h, parameters);" from the parameter list as written, "(...)".
std::string Prototype(const std::string& name, const std::string& params) {
  return "TONIX_API int " + name + "(int h, " + params.substr(1) + ";\n";
}

struct Block {
  const char* name;
  std::string text;
};

Block TagBlock() {
  std::string text;
#define TONIX_PROTOTYPE(W, sig, Verb, Tail, params, args, fn, wrong) text += Prototype("Tonix" #Verb #W #Tail, #params);
#define TONIX_WORD(W, sig, ws) TONIX_LUT_TAG_OPERATIONS(TONIX_PROTOTYPE, W, sig, ws)
  TONIX_LUT_WORDS(TONIX_WORD)
#undef TONIX_WORD
  return {"LOOKUP-TABLE TAG", text};
}

Block CurveBlock() {
  std::string text;
#define TONIX_WORD(W, sig, ws)                \
  TONIX_LUT_SLOTS(TONIX_PROTOTYPE, W, sig)    \
  TONIX_LUT_MATRIX_OPERATIONS(TONIX_PROTOTYPE, W, sig)
  TONIX_LUT_WORDS(TONIX_WORD)
#undef TONIX_WORD
#undef TONIX_PROTOTYPE
  return {"LOOKUP-TABLE CURVE AND MATRIX", text};
}

std::string Begin(const Block& b) {
  return std::string("/* BEGIN GENERATED ") + b.name +
         " PROTOTYPES: made from api/lut_families.h; TONIX_UPDATE_HEADER=1 rewrites them. */\n";
}
std::string End(const Block& b) { return std::string("/* END GENERATED ") + b.name + " PROTOTYPES */\n"; }

TEST(LutHeader, PrototypesMatchTheFamilies) {
  std::ifstream in(TONIX_HEADER);
  std::stringstream read;
  read << in.rdbuf();
  std::string header = read.str();
  ASSERT_FALSE(header.empty());
  const bool update = std::getenv("TONIX_UPDATE_HEADER") != nullptr;
  // Where a block is missing, it goes after the comment that opens its section.
  const char* sections[] = {"that the Num function reports. */\n", "to 4. */\n"};
  int i = 0;
  for (const Block& block : {TagBlock(), CurveBlock()}) {
    const std::string begin = Begin(block), end = End(block);
    size_t from = header.find(begin), to = header.find(end);
    if (from == std::string::npos || to == std::string::npos) {
      ASSERT_TRUE(update) << "no block for " << block.name << " in tonix.h";
      size_t at = header.find(sections[i]);
      ASSERT_NE(at, std::string::npos);
      at += std::string(sections[i]).size();
      header.insert(at, begin + end);
      from = header.find(begin);
      to = header.find(end);
    }
    ++i;
    const size_t start = from + begin.size();
    const std::string current = header.substr(start, to - start);
    if (update) {
      header.replace(start, to - start, block.text);
      continue;
    }
    EXPECT_EQ(current, block.text) << "tonix.h differs from the families; run with TONIX_UPDATE_HEADER=1";
  }
  if (update) std::ofstream(TONIX_HEADER) << header;
}

}  // namespace
