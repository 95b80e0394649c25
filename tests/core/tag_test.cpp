/*
 * Tests the tag factory: CPxlTag::Create asks the factories on the CPxlTagCreator singleton and
 * falls back to CPxlTagUnknown. The singleton also answers names for signatures and types, and a
 * pushed factory is consulted ahead of the built-in ones until it is popped.
 */
#include "core/tag.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/test_support.h"

using tonix_test::Sig;

namespace {

TEST(TagFactory, UnregisteredTypesBecomeUnknownTagsThatReportTheirRealType) {
  std::unique_ptr<CPxlTag> tag(CPxlTag::Create(Sig("vcgt")));
  ASSERT_NE(tag, nullptr);
  EXPECT_STREQ(tag->GetClassName(), "CPxlTagUnknown");
  // Until it reads a body, the unknown tag reports the placeholder type; Read takes the real type
  // from the body's first four bytes and NewCopy keeps both the type and the data.
  EXPECT_EQ(tag->GetType(), Sig("????"));
  unsigned char body[8] = {'v', 'c', 'g', 't', 0, 0, 0, 1};
  CPxlMemIO io;
  io.Attach(body, 8, false);
  ASSERT_TRUE(tag->Read(8, &io));
  EXPECT_EQ(tag->GetType(), Sig("vcgt"));
  std::unique_ptr<CPxlTag> copy(tag->NewCopy());
  EXPECT_EQ(copy->GetType(), Sig("vcgt"));
  EXPECT_EQ(static_cast<CPxlTagUnknown*>(copy.get())->Data(), (std::vector<unsigned char>{0, 0, 0, 1}));
}

TEST(TagFactory, UnknownTagRefusesBodiesItCannotHold) {
  unsigned char body[8] = {'z', 'z', 'z', 'z', 1, 2, 3, 4};
  CPxlTagUnknown tag;
  CPxlMemIO io;
  io.Attach(body, 8, false);
  // A size of 3 cannot hold the type signature, a null stream is refused, and the size 0xFFFFFFFF
  // fails without leaving any data behind.
  EXPECT_FALSE(tag.Read(3, &io));
  EXPECT_FALSE(tag.Read(8, nullptr));
  io.Seek(0, icSeekSet);
  EXPECT_FALSE(tag.Read(0xFFFFFFFF, &io));  // refused before anything is set aside
  EXPECT_TRUE(tag.Data().empty());
}

TEST(TagFactory, NamesOfSignaturesAndTypes) {
  CPxlTagCreator* creator = CPxlTagCreator::GetInstance();
  struct Case {
    bool type;
    uint32_t sig;
    const char* name;
  } cases[] = {
      {true, Sig("XYZ "), "XYZ Type"},
      {true, Sig("sf32"), "s15Fixed16 ArrayType"},
      {true, Sig("mluc"), "multiLocalizedUnicodeType"},
      {true, Sig("vcgt"), nullptr},
      {false, Sig("wtpt"), "mediaWhitePointTag"},
      {false, Sig("rig2"), "saturationRenderingIntentGamutTag"},
      {false, Sig("vcgt"), nullptr},
  };
  for (const Case& c : cases) {
    // Type names and signature names come from separate lookups; the unregistered 'vcgt' has a
    // name in neither, so both return null.
    const char* name = c.type ? creator->DoGetTagTypeSigName(c.sig) : creator->DoGetTagSigName(c.sig);
    if (c.name == nullptr) {
      EXPECT_EQ(name, nullptr);
    } else {
      ASSERT_NE(name, nullptr);
      EXPECT_STREQ(name, c.name);
    }
  }
}

TEST(TagFactory, PushedFactoriesAreAskedFirst) {
  struct Probe : IPxlTagFactory {
    // The probe creates a tag only for 'prob', names every signature "probe" and names no type, so
    // type names still fall through to the built-in factory.
    CPxlTag* CreateTag(icTagTypeSignature type) override {
      return type == Sig("prob") ? new CPxlTagUnknown(Sig("PROB")) : nullptr;
    }
    const char* GetTagSigName(icTagSignature) override { return "probe"; }
    const char* GetTagTypeSigName(icTagTypeSignature) override { return nullptr; }
  };
  CPxlTagCreator* creator = CPxlTagCreator::GetInstance();
  creator->DoPushFactory(new Probe);
  std::unique_ptr<CPxlTag> probed(CPxlTag::Create(Sig("prob")));
  EXPECT_EQ(probed->GetType(), Sig("PROB"));
  EXPECT_STREQ(creator->DoGetTagSigName(Sig("wtpt")), "probe");
  EXPECT_STREQ(creator->DoGetTagTypeSigName(Sig("curv")), "curveType");
  // The creator is a singleton shared by all tests, so the probe is popped and the returned
  // factory is owned here; afterwards the built-in names come back.
  std::unique_ptr<IPxlTagFactory> popped(creator->DoPopFactory(false));
  EXPECT_NE(dynamic_cast<Probe*>(popped.get()), nullptr);
  EXPECT_STREQ(creator->DoGetTagSigName(Sig("wtpt")), "mediaWhitePointTag");
}

}  // namespace
