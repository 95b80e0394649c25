/*
 * Tests the handle table and whole-image paths of the Tonix C API: creating, opening, saving,
 * closing, and reading a profile back as bytes. The fixture calls TonixAllClose before and after
 * each test, so numbering restarts at 1 and the tests can assert exact handle values. Handles come
 * from a counter that keeps rising while any handle is open. Failed creation from bytes still
 * registers a handle, which the test must close. A failed save or size query leaves caller-visible
 * state untouched.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tonix.h"

using tonix_test::Body;
using tonix_test::BuildProfile;
using tonix_test::Get32;
using tonix_test::Put32;
using tonix_test::Sig;

// Declared with C linkage; the final test expects it to return 1.
extern "C" int tonix_c_header_create_and_close(void);

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  // Resetting here is what makes the first handle of every test equal 1, whatever earlier tests
  // left open.
  void SetUp() override { TonixAllClose(); }
  void TearDown() override { TonixAllClose(); }
  // A fresh folder per test; FailedSaveLeavesTheExistingFileAlone lists its contents to show no
  // stray files remain.
  tonix_test::TempDir dir_;
};

TEST_F(Lifecycle, HandlesAreIssuedInSequenceAndNeverReused) {
  int a = 0, b = 0, c = 0;
  ASSERT_EQ(TonixCreate(&a), TONIX_OK);
  ASSERT_EQ(TonixCreate(&b), TONIX_OK);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  std::string path = dir_.Path("p.icc");
  ASSERT_EQ(TonixSave(b, path.c_str()), TONIX_OK);
  EXPECT_EQ(TonixClose(1), TONIX_OK);
  // A closed handle stays invalid, so a second close is a handle error rather than a no-op.
  EXPECT_EQ(TonixClose(1), TONIX_ERR_HANDLE);
  ASSERT_EQ(TonixOpen(path.c_str(), &c), TONIX_OK);
  EXPECT_EQ(c, 3);

  int kept = 77;
  EXPECT_EQ(TonixOpen(dir_.Path("missing.icc").c_str(), &kept), TONIX_ERR_FAILED);
  // A failed open writes nothing to its output and takes no number: the next create below gets 4,
  // not 5.
  EXPECT_EQ(kept, 77);
  ASSERT_EQ(TonixCreate(&c), TONIX_OK);
  EXPECT_EQ(c, 4);

  EXPECT_EQ(TonixAllClose(), TONIX_OK);
  int size = 0;
  // TonixAllClose invalidates every outstanding handle, and the next create starts again at 1.
  for (int h : {2, 3, 4}) EXPECT_EQ(TonixGetSize(h, &size), TONIX_ERR_HANDLE);
  ASSERT_EQ(TonixCreate(&c), TONIX_OK);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(TonixLibVersion(), 16973825);
}

TEST_F(Lifecycle, NullArgumentsAndUnknownHandles) {
  int h = 0;
  EXPECT_EQ(TonixCreate(nullptr), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixCreateWithBytes(nullptr, 0, nullptr), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixOpen(nullptr, &h), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixOpen("x.icc", nullptr), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixSave(99, nullptr), TONIX_ERR_FAILED);  // path checked before the handle
  EXPECT_EQ(TonixSave(99, dir_.Path("x.icc").c_str()), TONIX_ERR_HANDLE);
  unsigned char buffer[8];
  EXPECT_EQ(TonixGetBytes(99, nullptr, 8), TONIX_ERR_HANDLE);  // handle checked first here
  // Zero and negative numbers are never issued, so they are rejected as handles.
  EXPECT_EQ(TonixGetBytes(0, buffer, 8), TONIX_ERR_HANDLE);
  EXPECT_EQ(TonixGetBytes(-1, buffer, 8), TONIX_ERR_HANDLE);
  EXPECT_EQ(TonixClose(99), TONIX_ERR_HANDLE);
  ASSERT_EQ(TonixCreate(&h), TONIX_OK);
  EXPECT_EQ(TonixGetBytes(h, nullptr, 8), TONIX_ERR_FAILED);
  // With a valid handle the null buffer and the negative size are both argument failures.
  EXPECT_EQ(TonixGetBytes(h, buffer, -1), TONIX_ERR_FAILED);
}

// Creation from bytes returns a handle even when it fails. Junk leaves a cleared header (magic 0,
// no tags), while a null image or a negative length gives the same default header as TonixCreate.
TEST_F(Lifecycle, CreateWithBytesRegistersEvenWhenTheImageDoesNotParse) {
  unsigned char junk[40];
  for (int i = 0; i < 40; ++i) junk[i] = static_cast<unsigned char>(i * 37 + 11);
  int h = 0, magic = -1, tags = -1;
  EXPECT_EQ(TonixCreateWithBytes(junk, 40, &h), TONIX_ERR_FAILED);
  // The handle is issued although the call failed, so the caller still owns it.
  EXPECT_EQ(h, 1);
  EXPECT_EQ(TonixGetMagic(h, &magic), TONIX_OK);
  EXPECT_EQ(magic, 0);
  EXPECT_EQ(TonixGetNumTag(h, &tags), TONIX_OK);
  EXPECT_EQ(tags, 0);
  EXPECT_EQ(TonixClose(h), TONIX_OK);

  double version = 0;
  EXPECT_EQ(TonixCreateWithBytes(nullptr, 10, &h), TONIX_ERR_FAILED);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(TonixGetMagic(h, &magic), TONIX_OK);
  EXPECT_EQ(magic, static_cast<int>(Sig("acsp")));
  EXPECT_EQ(TonixGetVersion(h, &version), TONIX_OK);
  EXPECT_EQ(version, 4.0);

  std::vector<unsigned char> image = BuildProfile({});
  EXPECT_EQ(TonixCreateWithBytes(image.data(), -5, &h), TONIX_ERR_FAILED);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(TonixGetMagic(h, &magic), TONIX_OK);
  EXPECT_EQ(magic, static_cast<int>(Sig("acsp")));  // like a null image: initialised header
}

TEST_F(Lifecycle, HostileImagesFailCleanly) {
  // A 200-byte image that announces 0xFFFFFFFF tags, and its variations.
  std::vector<unsigned char> base(200, 0);
  Put32(base, 36, Sig("acsp"));
  auto with = [](std::vector<unsigned char> bytes, size_t at, uint32_t value) {
    Put32(bytes, at, value);
    return bytes;
  };
  // One desc tag whose body runs from 144 to 164, inside the 200 bytes; each variation below
  // breaks exactly one field of it or of the base.
  std::vector<unsigned char> one = with(with(with(with(base, 128, 1), 132, Sig("desc")), 136, 144), 140, 20);
  std::vector<std::vector<unsigned char>> images = {
      with(base, 128, 0xFFFFFFFF),
      with(base, 128, 15),                  // 15 x 12 bytes run past 200
      with(one, 136, 0xFFFFFFF0),           // offset past the end
      with(one, 140, 0xFFFFFFFF),           // size of 0xFFFFFFFF
      with(with(one, 136, 196), 140, 8),    // body straddles the end
      with(base, 36, Sig("ascp")),          // wrong magic
  };
  for (size_t i = 0; i < images.size(); ++i) {
    int h = 0, tags = -1;
    EXPECT_EQ(TonixCreateWithBytes(images[i].data(), static_cast<int>(images[i].size()), &h), TONIX_ERR_FAILED) << i;
    // The failed handle stays usable and reports no tags, so no partial table survives.
    EXPECT_EQ(TonixGetNumTag(h, &tags), TONIX_OK);
    EXPECT_EQ(tags, 0) << i;
    EXPECT_EQ(TonixClose(h), TONIX_OK);
  }
  // Every prefix of a valid image, and every single-byte corruption of its table, is safe.
  std::vector<unsigned char> good = BuildProfile({{Sig("aaaa"), Body(Sig("zzzz"), {1, 2, 3, 4, 5})},
                                                  {Sig("bbbb"), Body(Sig("yyyy"), {6})}});
  // Directory row 1 sits at 144, so 148 and 152 hold its offset and size; their sum is where the
  // last body ends, and every shorter length must fail.
  const size_t lastByte = Get32(good, 148) + Get32(good, 152);  // padding after it is optional
  for (size_t n = 0; n < lastByte; ++n) {
    int h = 0;
    EXPECT_EQ(TonixCreateWithBytes(good.data(), static_cast<int>(n), &h), TONIX_ERR_FAILED) << n;
    TonixClose(h);
  }
  // Bytes 128 to 155 are the tag count and both 12-byte directory rows. Results are ignored: only
  // a clean close after the read matters.
  for (size_t at = 128; at < 156; ++at) {
    for (unsigned char v : {0x00, 0x7F, 0x80, 0xFF}) {
      std::vector<unsigned char> bad = good;
      bad[at] = v;
      int h = 0;
      TonixCreateWithBytes(bad.data(), static_cast<int>(bad.size()), &h);
      unsigned char out[512];
      TonixGetBytes(h, out, sizeof(out));
      EXPECT_EQ(TonixClose(h), TONIX_OK);
    }
  }
}

TEST_F(Lifecycle, GetBytesOfATaglessProfileAndTooSmallBuffers) {
  int h = 0, size = -1;
  ASSERT_EQ(TonixCreate(&h), TONIX_OK);
  std::vector<unsigned char> buffer(1000, 0xEE);
  ASSERT_EQ(TonixGetBytes(h, buffer.data(), 1000), TONIX_OK);
  // A tagless profile is 132 bytes, the 128-byte header plus the 4-byte tag count.
  EXPECT_EQ(Get32(buffer, 0), 132u);
  EXPECT_EQ(Get32(buffer, 128), 0u);
  // The 0xEE fill shows nothing is written past the profile's own size.
  EXPECT_EQ(buffer[132], 0xEE);
  ASSERT_EQ(TonixGetSize(h, &size), TONIX_OK);
  EXPECT_EQ(size, 132);

  // Too small: a failure, nothing written at all, and the size tells what is needed.
  std::vector<unsigned char> small(100, 0xEE);
  EXPECT_EQ(TonixGetBytes(h, small.data(), 100), TONIX_ERR_FAILED);
  EXPECT_EQ(small, std::vector<unsigned char>(100, 0xEE));
  ASSERT_EQ(TonixGetSize(h, &size), TONIX_OK);
  EXPECT_EQ(size, 132);
  std::vector<unsigned char> exact(static_cast<size_t>(size));
  EXPECT_EQ(TonixGetBytes(h, exact.data(), size), TONIX_OK);
  // A zero-length buffer is too small for any profile.
  EXPECT_EQ(TonixGetBytes(h, exact.data(), 0), TONIX_ERR_FAILED);
}

TEST_F(Lifecycle, ImagesRoundTripThroughBytesAndFiles) {
  std::vector<unsigned char> image = BuildProfile({{Sig("desc"), Body(Sig("qqqq"), {1, 2, 3})},
                                                   {Sig("cprt"), Body(Sig("rrrr"), {4, 5, 6, 7, 8, 9, 10, 11})}});
  int h = 0;
  ASSERT_EQ(TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &h), TONIX_OK);
  std::vector<unsigned char> out(image.size());
  ASSERT_EQ(TonixGetBytes(h, out.data(), static_cast<int>(out.size())), TONIX_OK);
  EXPECT_EQ(out, image);

  std::string path = dir_.Path("round.icc");
  ASSERT_EQ(TonixSave(h, path.c_str()), TONIX_OK);
  EXPECT_EQ(tonix_test::ReadFile(path), image);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The saved file must at least be readable by its owner.
  EXPECT_NE(info.st_mode & S_IRUSR, 0u);
  int size = 0, offset = 0;
  ASSERT_EQ(TonixGetSize(h, &size), TONIX_OK);
  EXPECT_EQ(size, static_cast<int>(image.size()));
  ASSERT_EQ(TonixGetTagInfo(h, 0, nullptr, nullptr, &offset, nullptr), TONIX_OK);
  // With two directory rows the first body starts right after them, at 132 + 2 × 12 = 156.
  EXPECT_EQ(offset, 132 + 12 * 2);
}

TEST_F(Lifecycle, FailedSaveLeavesTheExistingFileAlone) {
  int h = 0;
  ASSERT_EQ(TonixCreate(&h), TONIX_OK);
  std::string path = dir_.Path("keep.icc");
  tonix_test::WriteFile(path, {1, 2, 3});
  EXPECT_EQ(TonixSave(h, dir_.Path("missing/dir.icc").c_str()), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixSave(h, dir_.dir().c_str()), TONIX_ERR_FAILED);  // a folder is not replaced
  // The empty path fails like the missing folder and the folder itself, and the existing file
  // keeps its three bytes.
  EXPECT_EQ(TonixSave(h, ""), TONIX_ERR_FAILED);
  EXPECT_EQ(tonix_test::ReadFile(path), (std::vector<unsigned char>{1, 2, 3}));
  ASSERT_EQ(TonixSave(h, path.c_str()), TONIX_OK);
  EXPECT_EQ(tonix_test::ReadFile(path).size(), 132u);
  // A full device: the write fails and nothing is left behind in the folder.
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(TonixSave(h, "/dev/full"), TONIX_ERR_FAILED);
  }
  std::vector<std::string> left;
  // The listing catches any temporary file a failed save might have left in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.dir())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"keep.icc"});
}

TEST_F(Lifecycle, HeaderIsUsableFromC) { EXPECT_EQ(tonix_c_header_create_and_close(), 1); }

}  // namespace
