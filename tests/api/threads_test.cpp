// Many threads at once: profiles of their own created, edited, serialised, saved, reopened and
// closed; profiles shared through a pool that one thread keeps replacing; handles closed by
// other threads while in use. The test command also runs this under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "api/api_test_util.h"

namespace tonix_test {
namespace {

constexpr int kWorkers = 4;
constexpr int kRounds = 40;

// One round of a worker: a profile of its own from creation to closing, checked at each step.
// Returns the number of checks that failed.
int OwnProfileRound(int worker, int round, const TempDir& dir) {
  int failed = 0;
  auto check = [&](bool ok) { failed += ok ? 0 : 1; };
  int h = 0;
  check(TonixCreate(&h) == TONIX_OK);
  const double x = 0.1 * worker + 0.001 * round;
  check(TonixSetRedXYZtag(h, x, 0.5, 0.25) == TONIX_OK);
  check(TonixSetGreenTRCtagGamma(h, 1.8 + 0.01 * round) == TONIX_OK);
  const std::string text = "worker " + std::to_string(worker) + " round " + std::to_string(round);
  check(TonixV4SetDESCtag(h, 0x656E, 0x5553, text.c_str()) == TONIX_OK);
  const std::vector<unsigned char> image = SerialisedImage(h);
  check(!image.empty());

  int copy = 0;
  std::vector<unsigned char> bytes = image;
  check(TonixCreateWithBytes(bytes.data(), static_cast<int>(bytes.size()), &copy) == TONIX_OK);
  check(SerialisedImage(copy) == image);
  const std::string path = dir.Path("w" + std::to_string(worker) + ".icc");
  check(TonixSave(copy, path.c_str()) == TONIX_OK);
  int opened = 0;
  check(TonixOpen(path.c_str(), &opened) == TONIX_OK);
  double rx = 0, ry = 0, rz = 0;
  check(TonixGetRedXYZtag(opened, &rx, &ry, &rz) == TONIX_OK && std::fabs(rx - x) < 1e-4);
  char read[128] = {};
  check(TonixV4GetDESCtagByLang(opened, 0x656E, 0x5553, read) == TONIX_OK && text == read);
  for (int handle : {h, copy, opened}) check(TonixClose(handle) == TONIX_OK);
  check(TonixClose(h) == TONIX_ERR_HANDLE);
  return failed;
}

// Workers with profiles of their own, readers of a shared pool, and one thread that keeps
// replacing the pool's profiles (closing the old ones while readers may still use them).
TEST(Threads, ProfilesOfTheirOwnAndASharedPool) {
  TempDir dir;
  constexpr int kPool = 8;
  std::array<std::atomic<int>, kPool> pool;
  for (auto& slot : pool) {
    int h = 0;
    ASSERT_EQ(TonixCreate(&h), TONIX_OK);
    ASSERT_EQ(TonixSetRedXYZtag(h, 0.5, 0.5, 0.5), TONIX_OK);
    slot = h;
  }
  std::atomic<bool> done{false};
  std::atomic<int> failed{0}, reads{0};

  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkers; ++w) {
    threads.emplace_back([&, w] {
      for (int r = 0; r < kRounds; ++r) failed += OwnProfileRound(w, r, dir);
    });
  }
  // Readers: a pooled handle either works in full or is already closed.
  for (int reader = 0; reader < 2; ++reader) {
    threads.emplace_back([&, reader] {
      for (int i = 0; !done || i < 200; ++i) {
        const int h = pool[static_cast<size_t>(i + reader) % kPool];
        double x = 0, y = 0, z = 0;
        const int rc = TonixGetRedXYZtag(h, &x, &y, &z);
        if (rc == TONIX_ERR_HANDLE) continue;
        if (rc != TONIX_OK || std::fabs(x - 0.5) > 1e-4) ++failed;
        std::vector<unsigned char> image;
        const int set = TonixSetGreenXYZtag(h, 0.25, 0.25, 0.25), serialised = SerialiseInto(h, image);
        if ((set != TONIX_OK && set != TONIX_ERR_HANDLE) ||
            (serialised != TONIX_OK && serialised != TONIX_ERR_HANDLE)) {
          ++failed;
        }
        ++reads;
      }
    });
  }
  // The replacer: a new profile into a slot, the old one closed at once.
  threads.emplace_back([&] {
    for (int i = 0; i < kRounds * 4; ++i) {
      int h = 0;
      if (TonixCreate(&h) != TONIX_OK || TonixSetRedXYZtag(h, 0.5, 0.5, 0.5) != TONIX_OK) ++failed;
      const int old = pool[static_cast<size_t>(i) % kPool].exchange(h);
      if (TonixClose(old) != TONIX_OK) ++failed;
    }
  });
  for (int i = 0; i < kWorkers; ++i) threads[static_cast<size_t>(i)].join();
  threads.back().join();
  done = true;
  for (size_t i = kWorkers; i + 1 < threads.size(); ++i) threads[i].join();

  EXPECT_EQ(failed, 0);
  EXPECT_GT(reads, 0);
  for (auto& slot : pool) EXPECT_EQ(TonixClose(slot), TONIX_OK);
}

// Builder calls on one profile from two threads are each made whole: every image a third
// thread takes shows all of one call's colorants, never some of each.
TEST(Threads, BuilderCallsOnOneProfileAreEachMadeWhole) {
  // Two calibrations with different primaries and the same white and black.
  auto measured = [](double shift) {
    colour c[5] = {};
    const double xyz[5][3] = {
        {41 + shift, 21, 2}, {36, 72 - shift, 12}, {18, 7, 95 - shift}, {95, 100, 109}, {0.2, 0.2, 0.2}};
    for (int i = 0; i < 5; ++i) {
      c[i].X = xyz[i][0];
      c[i].Y = xyz[i][1];
      c[i].Z = xyz[i][2];
    }
    return std::vector<colour>(c, c + 5);
  };
  const std::vector<colour> sets[2] = {measured(0), measured(4)};
  // 'rXYZ', 'gXYZ' and 'bXYZ' as each call alone writes them.
  std::vector<unsigned char> expected[2];
  int h = 0;
  ASSERT_EQ(TonixCreate(&h), TONIX_OK);
  const uint32_t colorants[3] = {Sig("rXYZ"), Sig("gXYZ"), Sig("bXYZ")};
  auto colorantsOf = [&](const std::vector<unsigned char>& image) {
    std::vector<unsigned char> all;
    for (uint32_t sig : colorants) {
      const std::vector<unsigned char> tag = TagBytes(image, sig);
      all.insert(all.end(), tag.begin(), tag.end());
    }
    return all;
  };
  for (int k = 0; k < 2; ++k) {
    const std::vector<colour>& c = sets[k];
    ASSERT_EQ(TonixExtSetRGB(h, 0, c[0], c[1], c[2], c[3], c[4]), TONIX_OK);
    expected[k] = colorantsOf(SerialisedImage(h));
    ASSERT_FALSE(expected[k].empty());
  }
  ASSERT_NE(expected[0], expected[1]);

  std::atomic<bool> done{false};
  std::atomic<int> mixed{0}, failed{0};
  std::vector<std::thread> writers;
  for (int k = 0; k < 2; ++k) {
    writers.emplace_back([&, k] {
      const std::vector<colour>& c = sets[k];
      for (int i = 0; i < 200; ++i) {
        if (TonixExtSetRGB(h, 0, c[0], c[1], c[2], c[3], c[4]) != TONIX_OK) ++failed;
      }
    });
  }
  std::thread reader([&] {
    while (!done) {
      const std::vector<unsigned char> seen = colorantsOf(SerialisedImage(h));
      if (seen != expected[0] && seen != expected[1]) ++mixed;
    }
  });
  for (std::thread& t : writers) t.join();
  done = true;
  reader.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(mixed, 0);
  TonixClose(h);
}

// Handles are issued one by one without gaps or repeats whatever the threads, and closing
// all profiles while other threads work on theirs is safe: their calls then answer that the
// handle is unknown.
TEST(Threads, HandlesStayUniqueAndAllCloseIsSafe) {
  constexpr int kEach = 200;
  std::vector<std::vector<int>> issued(kWorkers);
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkers; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) {
        int h = 0;
        if (TonixCreate(&h) == TONIX_OK) issued[static_cast<size_t>(w)].push_back(h);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::vector<int> all;
  for (const auto& handles : issued) all.insert(all.end(), handles.begin(), handles.end());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), size_t{kWorkers} * kEach);
  for (size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i], all[i - 1] + 1);

  std::atomic<int> unexpected{0};
  threads.clear();
  for (int w = 0; w < kWorkers; ++w) {
    threads.emplace_back([&, w] {
      for (int h : issued[static_cast<size_t>(w)]) {
        const int rc = TonixSetBlueXYZtag(h, 0.1, 0.2, 0.3);
        if (rc != TONIX_OK && rc != TONIX_ERR_HANDLE) ++unexpected;
        if (!SerialisedImage(h).empty() && rc == TONIX_ERR_HANDLE) ++unexpected;  // closed stays closed
      }
    });
  }
  threads.emplace_back([] { TonixAllClose(); });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(unexpected, 0);
  int h = 0;
  ASSERT_EQ(TonixCreate(&h), TONIX_OK);
  EXPECT_EQ(h, 1);
  TonixAllClose();
}

// Copies between two profiles in both directions at once, and within each, never wait on each
// other, and every copy is whole: each side ends with the other's curve and its own.
TEST(Threads, CopiesInBothDirectionsDoNotWaitOnEachOther) {
  Handle a, b;
  ASSERT_EQ(TonixSetRedTRCtagGamma(a, 1.8), TONIX_OK);
  ASSERT_EQ(TonixSetRedTRCtagGamma(b, 2.4), TONIX_OK);
  constexpr int kCopies = 400;
  auto copier = [](int from, int to, int sig, std::atomic<int>& failed) {
    for (int i = 0; i < kCopies; ++i) {
      if (TonixCopyTag(from, static_cast<int>(Sig("rTRC")), to, sig) != TONIX_OK) ++failed;
    }
  };
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  threads.emplace_back(copier, static_cast<int>(a), static_cast<int>(b), static_cast<int>(Sig("gTRC")), std::ref(failed));
  threads.emplace_back(copier, static_cast<int>(b), static_cast<int>(a), static_cast<int>(Sig("gTRC")), std::ref(failed));
  threads.emplace_back(copier, static_cast<int>(a), static_cast<int>(a), static_cast<int>(Sig("bTRC")), std::ref(failed));
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failed.load(), 0);
  double gamma = 0;
  ASSERT_EQ(TonixGetGreenTRCtagGamma(a, &gamma), TONIX_OK);
  EXPECT_NEAR(gamma, 2.4, 1.0 / 256);
  ASSERT_EQ(TonixGetGreenTRCtagGamma(b, &gamma), TONIX_OK);
  EXPECT_NEAR(gamma, 1.8, 1.0 / 256);
}

// One transform applied from several threads at once, each on a buffer of its own, gives the
// bytes one thread gives. Meanwhile two threads create, apply and close transforms of their
// own through the same two profiles in opposite orders (the creates lock both and must not
// wait on each other), and one of them closes a second shared transform while the others
// may be converting through it: a conversion either runs whole or finds the handle closed.
TEST(Threads, OneTransformAppliedFromManyThreadsWhileOthersComeAndGo) {
  Handle srgb = Handle::Adopt(), p3 = Handle::Adopt();
  ASSERT_EQ(TonixCreateBuiltinProfile(srgb.Out(), "srgb"), TONIX_OK);
  ASSERT_EQ(TonixCreateBuiltinProfile(p3.Out(), "display-p3"), TONIX_OK);
  const int forward[] = {srgb, p3}, backward[] = {p3, srgb};
  int shared = 0, doomed = 0;
  ASSERT_EQ(TonixTransformCreate(&shared, forward, 2, TONIX_INTENT_PERCEPTUAL, 0, TONIX_PIXEL_RGBA_8,
                                 TONIX_PIXEL_RGBA_16),
            TONIX_OK);
  ASSERT_EQ(TonixTransformCreate(&doomed, backward, 2, TONIX_INTENT_RELATIVE, 0, TONIX_PIXEL_RGBA_8,
                                 TONIX_PIXEL_RGBA_FLOAT),
            TONIX_OK);
  constexpr size_t kPixels = 512;
  std::vector<unsigned char> input(4 * kPixels);
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<unsigned char>(i * 7 + i / 5);
  std::vector<uint16_t> expected(4 * kPixels);
  std::vector<float> expectedDoomed(4 * kPixels);
  ASSERT_EQ(TonixTransformApply(shared, input.data(), expected.data(), kPixels), TONIX_OK);
  ASSERT_EQ(TonixTransformApply(doomed, input.data(), expectedDoomed.data(), kPixels), TONIX_OK);

  std::atomic<int> failed{0}, doomedRuns{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkers; ++w) {
    threads.emplace_back([&] {
      std::vector<uint16_t> out(expected.size());
      std::vector<float> outDoomed(expectedDoomed.size());
      for (int r = 0; r < kRounds; ++r) {
        if (TonixTransformApply(shared, input.data(), out.data(), kPixels) != TONIX_OK || out != expected) ++failed;
        const int rc = TonixTransformApply(doomed, input.data(), outDoomed.data(), kPixels);
        if (rc == TONIX_OK) {
          ++doomedRuns;
          if (outDoomed != expectedDoomed) ++failed;
        } else if (rc != TONIX_ERR_HANDLE) {
          ++failed;
        }
      }
    });
  }
  for (const int* chain : {forward, backward}) {
    threads.emplace_back([&, chain] {
      for (int r = 0; r < kRounds; ++r) {
        int own = 0;
        unsigned char pixel[4] = {10, 200, 30, 255};
        uint16_t out[4];
        if (TonixTransformCreate(&own, chain, 2, r % 4, 0, TONIX_PIXEL_RGBA_8, TONIX_PIXEL_RGBA_16) != TONIX_OK ||
            TonixTransformApply(own, pixel, out, 1) != TONIX_OK || TonixTransformClose(own) != TONIX_OK) {
          ++failed;
        }
        if (chain == forward && r == kRounds / 2 && TonixTransformClose(doomed) != TONIX_OK) ++failed;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_GT(doomedRuns.load(), 0);
  EXPECT_EQ(TonixTransformClose(doomed), TONIX_ERR_HANDLE);
  EXPECT_EQ(TonixTransformClose(shared), TONIX_OK);
}

// One image spread over threads by several callers at once gives the bytes one thread gives.
// Meanwhile two threads make, apply and close transforms from the same profiles through more
// keys than the cache of recent transforms holds, some through a profile that a third thread
// keeps editing between two states: each of those converts as one state or the other does.
TEST(Threads, ImagesOverThreadsWhileTransformsAreMadeFromTheSameProfiles) {
  Handle srgb = Handle::Adopt(), p3 = Handle::Adopt(), edited = Handle::Adopt();
  ASSERT_EQ(TonixCreateBuiltinProfile(srgb.Out(), "srgb"), TONIX_OK);
  ASSERT_EQ(TonixCreateBuiltinProfile(p3.Out(), "display-p3"), TONIX_OK);
  ASSERT_EQ(TonixCreateBuiltinProfile(edited.Out(), "display-p3"), TONIX_OK);
  const double red[2][3] = {{0.5, 0.25, 0.02}, {0.45, 0.2, 0.01}};
  const int fixed[] = {srgb, p3}, changing[] = {srgb, edited};
  const unsigned char pixel[4] = {10, 200, 30, 255};

  // What one pixel becomes through each intent, and through each state of the edited profile.
  auto convert = [&](const int* chain, int intent, unsigned in, const unsigned char* from, uint16_t* out) {
    int t = 0;
    const bool ok = TonixTransformCreate(&t, chain, 2, intent, 0, in, TONIX_PIXEL_RGB_16) == TONIX_OK &&
                    TonixTransformApply(t, from, out, 1) == TONIX_OK;
    return TonixTransformClose(t) == TONIX_OK && ok;
  };
  std::array<std::array<uint16_t, 3>, 4> byIntent{};
  std::array<std::array<uint16_t, 3>, 2> byState{};
  for (int intent = 0; intent < 4; ++intent) {
    ASSERT_TRUE(convert(fixed, intent, TONIX_PIXEL_RGBA_8, pixel, byIntent[static_cast<size_t>(intent)].data()));
  }
  for (size_t state : {1, 0}) {
    ASSERT_EQ(TonixSetRedXYZtag(edited, red[state][0], red[state][1], red[state][2]), TONIX_OK);
    ASSERT_TRUE(convert(changing, TONIX_INTENT_RELATIVE, TONIX_PIXEL_RGBA_8, pixel, byState[state].data()));
  }
  ASSERT_NE(byState[0], byState[1]);

  int shared = 0;
  ASSERT_EQ(
      TonixTransformCreate(&shared, fixed, 2, TONIX_INTENT_PERCEPTUAL, 0, TONIX_PIXEL_RGBA_8, TONIX_PIXEL_RGBA_16),
      TONIX_OK);
  constexpr size_t kWidth = 256, kRows = 520;  // two parts of at least 65536 pixels
  std::vector<unsigned char> image(4 * kWidth * kRows);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i * 7 + i / 5);
  std::vector<uint16_t> expected(image.size());
  ASSERT_EQ(TonixTransformApply(shared, image.data(), expected.data(), kWidth * kRows), TONIX_OK);

  std::atomic<int> failed{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int caller = 0; caller < 2; ++caller) {
    threads.emplace_back([&] {
      std::vector<uint16_t> out(expected.size());
      for (int r = 0; r < 3; ++r) {
        if (TonixTransformApplyImageThreads(shared, image.data(), 4 * kWidth, out.data(), 8 * kWidth, kWidth, kRows,
                                            3) != TONIX_OK ||
            out != expected) {
          ++failed;
        }
      }
    });
  }
  std::vector<std::thread> makers;
  for (int maker = 0; maker < 2; ++maker) {
    makers.emplace_back([&, maker] {
      for (int r = 0; r < 3 * kRounds; ++r) {
        // 8-bit RGB with 0 to 9 extra channels after the colour, in both orders: 20 keys an intent.
        const unsigned extra = static_cast<unsigned>(r + maker) % 10;
        const unsigned order = (r / 10) % 2 != 0 ? TONIX_PIXEL_REVERSED : 0;
        const unsigned in = TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, extra, TONIX_SAMPLE_8, order);
        unsigned char from[3 + 9] = {};
        for (size_t c = 0; c < 3; ++c) from[c] = pixel[order != 0 ? 2 - c : c];
        std::array<uint16_t, 3> out{};
        const int intent = r % 4;
        if (!convert(fixed, intent, in, from, out.data()) || out != byIntent[static_cast<size_t>(intent)]) ++failed;
        if (!convert(changing, TONIX_INTENT_RELATIVE, in, from, out.data()) ||
            (out != byState[0] && out != byState[1])) {
          ++failed;
        }
      }
    });
  }
  threads.emplace_back([&] {
    for (size_t r = 0; !done; ++r) {
      if (TonixSetRedXYZtag(edited, red[r % 2][0], red[r % 2][1], red[r % 2][2]) != TONIX_OK) ++failed;
    }
  });
  for (std::thread& t : makers) t.join();
  done = true;
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(TonixTransformClose(shared), TONIX_OK);
}

}  // namespace
}  // namespace tonix_test
