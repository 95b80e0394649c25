// The shared curve operations: inverse evaluation and the unity test.
#include "tags/curve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tags/tag_curve.h"

namespace {

TEST(CurveFind, InvertsTheIdentityAndAGamma) {
  CPxlTagCurve identity;
  // Begin runs before Find on each curve that holds data, in the same order for the gamma curve.
  identity.Begin();
  EXPECT_NEAR(identity.Find(0.25f, 0.0f, 0.0f, 1.0f, 1.0f), 0.25f, 1e-5);

  CPxlTagCurve gamma;
  gamma.SetGamma(2.2f);
  gamma.Begin();
  // Find searches for the input whose output is 0.5, so raising that input to 2.2 gives 0.5 back.
  float x = gamma.Find(0.5f, 0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_NEAR(std::pow(x, 2.2), 0.5, 1e-4);
}

TEST(CurveFind, ValuesAtOrBeyondTheBracketGiveItsEnds) {
  CPxlCurve curve;
  // A target below the bracket's low output gives its low end, 0.2, and so does one equal to it. A
  // target above gives the high end, 0.8.
  EXPECT_EQ(curve.Find(0.1f, 0.2f, 0.2f, 0.8f, 0.8f), 0.2f);
  EXPECT_EQ(curve.Find(0.2f, 0.2f, 0.2f, 0.8f, 0.8f), 0.2f);
  EXPECT_EQ(curve.Find(0.9f, 0.2f, 0.2f, 0.8f, 0.8f), 0.8f);
}

TEST(CurveFind, EndsOnABracketWhoseFloatsLieFurtherApartThanTheTolerance) {
  CPxlCurve curve;  // the identity
  // Near 1000, adjacent floats are 2^-14 (about 6.1e-5) apart, yet the search must still end near
  // 1000.3.
  float x = curve.Find(1000.3f, 1000.0f, 1000.0f, 1001.0f, 1001.0f);
  EXPECT_NEAR(x, 1000.3f, 1e-3);
}

TEST(CurveIsUnity, BoundsAreExclusive) {
  struct Case {
    float v;
    bool unity;
  } cases[] = {
      {1.0f, true},
      {std::nextafter(1.0f, 0.0f), true},
      {std::nextafter(1.0f, 2.0f), false},  // 1.00000012 is beyond 1.0000001
      {0.9999999f, false},                  // rounds to 0.99999988
      {0.0f, false},
  };
  // Only 1 and the float just below it count as unity. The float just above, 0.9999999f and 0 do
  // not.
  for (const Case& c : cases) EXPECT_EQ(IsUnity(c.v), c.unity) << c.v;
}

}  // namespace
