/*
 * Checks the signature table icAllTagSigs, where each row has the signature, a name, a
 * colour-space role and the types allowed in v2 and v4 profiles, together with the lookups that
 * search it by signature or by type.
 */
#include "core/signatures.h"

#include <gtest/gtest.h>

#include <set>

#include "support/test_support.h"

namespace {

using tonix_test::Sig;

TEST(Signatures, EachSignatureIsListedOnce) {
  std::set<icTagSignature> seen;
  for (const icTagSigInfo& row : icAllTagSigs) {
    EXPECT_TRUE(seen.insert(row.sig).second) << row.name;
    // The lookup returns the address of the row in the table itself, not a copy.
    EXPECT_EQ(icFindTagSig(row.sig), &row);
  }
  EXPECT_EQ(icFindTagSig(Sig("zzzz")), nullptr);
  EXPECT_EQ(icFindTagType(Sig("zzzz")), nullptr);
}

TEST(Signatures, AllowedTypesAndRolesOfLookupTableTags) {
  struct Case {
    uint32_t sig;
    icColorSpaceRole role;
    bool v2AtoB, v4AtoB, v4BtoA;
  } cases[] = {
      {Sig("A2B1"), icColorSpaceRole::kDeviceToPcs, false, true, false},
      {Sig("B2A2"), icColorSpaceRole::kPcsToDevice, false, false, true},
      {Sig("gamt"), icColorSpaceRole::kGamut, false, false, true},
      {Sig("ncl2"), icColorSpaceRole::kNamedColor, false, false, false},
      {Sig("desc"), icColorSpaceRole::kNone, false, false, false},
  };
  for (const Case& c : cases) {
    const icTagSigInfo* row = icFindTagSig(c.sig);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role, c.role) << row->name;
    EXPECT_EQ(icTypeInSet(row->v2Types, Sig("mAB ")), c.v2AtoB) << row->name;
    EXPECT_EQ(icTypeInSet(row->v4Types, Sig("mAB ")), c.v4AtoB) << row->name;
    EXPECT_EQ(icTypeInSet(row->v4Types, Sig("mBA ")), c.v4BtoA) << row->name;
  }
  // 'desc' accepts the 'desc' type in v2 and 'mluc' in v4.
  EXPECT_TRUE(icTypeInSet(icFindTagSig(Sig("desc"))->v2Types, Sig("desc")));
  EXPECT_TRUE(icTypeInSet(icFindTagSig(Sig("desc"))->v4Types, Sig("mluc")));
  EXPECT_FALSE(icTypeInSet(icFindTagSig(Sig("rTRC"))->v4Types, Sig("zzzz")));
  EXPECT_EQ(icSigRedColorantTag, Sig("rXYZ"));
}

}  // namespace
