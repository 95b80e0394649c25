// Saving to a file: the new image replaces the old file in one step, or the old file stays as
// it was; a save never leaves a temporary file behind, keeps the mode (and, where it may, the
// owner) of the file it replaces, lets the umask decide the mode of a new file, and does not
// follow a symbolic link that leads nowhere.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "api/api_test_util.h"

namespace tonix_test {
namespace {

const std::vector<unsigned char> kOld = {'o', 'l', 'd'};

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Where the symbolic link at `path` leads; empty when it is no link.
std::string LinkOf(const std::string& path) {
  std::error_code ec;
  return std::filesystem::read_symlink(path, ec).string();
}

mode_t ModeOf(const std::string& path) {
  struct stat info = {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode;
}

// A new folder with, where the process may mount one (root or CAP_SYS_ADMIN), a 64 KiB tmpfs
// mounted on it for the length of a test.
class SmallFs {
 public:
  explicit SmallFs(const std::string& at) : at_(at) {
    mounted_ = ::mkdir(at.c_str(), 0755) == 0 && ::mount("tonix-test", at.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallFs() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallFs(const SmallFs&) = delete;
  SmallFs& operator=(const SmallFs&) = delete;
  bool mounted() const { return mounted_; }
  bool MakeReadOnly() { return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

 private:
  std::string at_;
  bool mounted_ = false;
};

constexpr const char* kNoTmpfs = "cannot mount a tmpfs here (needs root or CAP_SYS_ADMIN)";

class Save : public ::testing::Test {
 protected:
  void SetUp() override {
    TonixAllClose();
    ASSERT_EQ(TonixCreateWithBytes(image_.data(), static_cast<int>(image_.size()), &h_), TONIX_OK);
  }
  void TearDown() override { TonixAllClose(); }

  // A profile whose saved image is exactly these bytes.
  std::vector<unsigned char> image_ = BuildProfile({{Sig("desc"), Body(Sig("zzzz"), {1, 2, 3, 4})}});
  int h_ = 0;
  TempDir dir_;
};

TEST_F(Save, NewFileModeFollowsTheUmask) {
  std::set<std::string> names;
  for (mode_t mask : {022, 077, 002, 0}) {
    std::string name = "new" + std::to_string(mask) + ".icc";
    mode_t previous = umask(mask);
    int result = TonixSave(h_, dir_.Path(name).c_str());
    EXPECT_EQ(umask(previous), mask);
    ASSERT_EQ(result, TONIX_OK);
    EXPECT_EQ(ModeOf(dir_.Path(name)), S_IFREG | (0666 & ~mask)) << std::oct << mask;
    EXPECT_EQ(ReadFile(dir_.Path(name)), image_);
    names.insert(name);
  }
  EXPECT_EQ(Entries(dir_.dir()), names);
}

TEST_F(Save, ReplacedFileKeepsItsMode) {
  for (mode_t mode : {0640, 0600, 0604, 0755, 0444}) {
    std::string path = dir_.Path("old" + std::to_string(mode) + ".icc");
    WriteFile(path, kOld);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    mode_t previous = umask(077);  // must not narrow the mode of a file that exists
    int result = TonixSave(h_, path.c_str());
    umask(previous);
    ASSERT_EQ(result, TONIX_OK);
    EXPECT_EQ(ModeOf(path), S_IFREG | mode) << std::oct << mode;
    EXPECT_EQ(ReadFile(path), image_);
  }
  EXPECT_EQ(Entries(dir_.dir()).size(), 5u);
}

TEST_F(Save, ReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  std::string path = dir_.Path("owned.icc");
  WriteFile(path, kOld);
  ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  ASSERT_EQ(TonixSave(h_, path.c_str()), TONIX_OK);
  struct stat info = {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  EXPECT_EQ(ReadFile(path), image_);
}

// Bytes of any kind are saved as a profile's image is: in one step, keeping the mode of the
// file they replace; a refused or failed save changes nothing and says why.
TEST_F(Save, BytesAreSavedAsAProfileIs) {
  const std::string path = dir_.Path("bytes.bin");
  WriteFile(path, kOld);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const std::vector<unsigned char> bytes = {'n', 'o', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e'};
  const int size = static_cast<int>(bytes.size());
  ASSERT_EQ(TonixSaveBytes(path.c_str(), bytes.data(), size), TONIX_OK);
  EXPECT_EQ(ReadFile(path), bytes);
  EXPECT_EQ(ModeOf(path), S_IFREG | 0640);
  ASSERT_EQ(TonixSaveBytes(path.c_str(), bytes.data(), 0), TONIX_OK);
  EXPECT_TRUE(ReadFile(path).empty());

  WriteFile(path, kOld);
  EXPECT_EQ(TonixSaveBytes(nullptr, bytes.data(), size), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixSaveBytes(path.c_str(), nullptr, size), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixSaveBytes(path.c_str(), bytes.data(), -1), TONIX_ERR_FAILED);
  EXPECT_EQ(ReadFile(path), kOld);
  const std::string nowhere = dir_.Path("missing/bytes.bin");
  EXPECT_EQ(TonixSaveBytes(nowhere.c_str(), bytes.data(), size), TONIX_ERR_FAILED);
  int length = 0;
  ASSERT_EQ(TonixGetWriteFailureSize(&length), TONIX_OK);
  std::string why(static_cast<size_t>(length), '\0');
  ASSERT_EQ(TonixGetWriteFailure(&why[0], length), TONIX_OK);
  EXPECT_EQ(why.c_str(), std::string("cannot open the folder: No such file or directory"));
  EXPECT_EQ(Entries(dir_.dir()), std::set<std::string>{"bytes.bin"});
}

TEST_F(Save, RelativePathsSaveIntoTheWorkingFolder) {
  ASSERT_EQ(::mkdir(dir_.Path("sub").c_str(), 0755), 0);
  std::string previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.dir());
  EXPECT_EQ(TonixSave(h_, "plain.icc"), TONIX_OK);
  EXPECT_EQ(TonixSave(h_, "sub/nested.icc"), TONIX_OK);
  std::filesystem::current_path(previous);
  EXPECT_EQ(ReadFile(dir_.Path("plain.icc")), image_);
  EXPECT_EQ(ReadFile(dir_.Path("sub/nested.icc")), image_);
  EXPECT_EQ(Entries(dir_.dir()), (std::set<std::string>{"plain.icc", "sub"}));
  EXPECT_EQ(Entries(dir_.Path("sub")), std::set<std::string>{"nested.icc"});
}

// A link to a file stays a link, and the file it leads to is replaced, beside itself.
TEST_F(Save, ThroughALinkTheLinkedFileIsReplaced) {
  ASSERT_EQ(::mkdir(dir_.Path("real").c_str(), 0755), 0);
  std::string real = dir_.Path("real/profile.icc");
  WriteFile(real, kOld);
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(::symlink("real/profile.icc", dir_.Path("link.icc").c_str()), 0);
  ASSERT_EQ(::symlink("link.icc", dir_.Path("chain.icc").c_str()), 0);

  for (const char* name : {"link.icc", "chain.icc"}) {
    WriteFile(real, kOld);
    ASSERT_EQ(TonixSave(h_, dir_.Path(name).c_str()), TONIX_OK) << name;
    EXPECT_EQ(ReadFile(real), image_) << name;
    EXPECT_EQ(ModeOf(real), S_IFREG | 0640) << name;
  }
  EXPECT_TRUE(S_ISLNK(ModeOf(dir_.Path("link.icc"))));
  EXPECT_TRUE(S_ISLNK(ModeOf(dir_.Path("chain.icc"))));
  EXPECT_EQ(LinkOf(dir_.Path("link.icc")), "real/profile.icc");
  EXPECT_EQ(Entries(dir_.dir()), (std::set<std::string>{"chain.icc", "link.icc", "real"}));
  EXPECT_EQ(Entries(dir_.Path("real")), std::set<std::string>{"profile.icc"});
}

// Targets that are not a regular file, directly or through links, are refused and left exactly
// as they were; a link that leads nowhere neither creates the file it names nor becomes a file.
TEST_F(Save, TargetsThatAreNotRegularFilesAreRefused) {
  ASSERT_EQ(::mkdir(dir_.Path("folder.icc").c_str(), 0755), 0);
  WriteFile(dir_.Path("folder.icc/inside"), kOld);
  ASSERT_EQ(::mkdir(dir_.Path("other").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(dir_.Path("fifo.icc").c_str(), 0644), 0);
  const std::vector<std::pair<std::string, std::string>> links = {
      {"dangling.icc", "missing.icc"},
      {"dangling-elsewhere.icc", dir_.Path("other/missing.icc")},
      {"dangling-no-folder.icc", "nowhere/missing.icc"},
      {"loop-a.icc", "loop-b.icc"},
      {"loop-b.icc", "loop-a.icc"},
      {"to-folder.icc", "folder.icc"},
      {"to-fifo.icc", "fifo.icc"},
  };
  for (const auto& [name, to] : links) ASSERT_EQ(::symlink(to.c_str(), dir_.Path(name).c_str()), 0) << name;
  std::set<std::string> before = Entries(dir_.dir());

  for (const char* name : {"folder.icc", "fifo.icc"}) {
    EXPECT_EQ(TonixSave(h_, dir_.Path(name).c_str()), TONIX_ERR_FAILED) << name;
  }
  for (const auto& [name, to] : links) {
    EXPECT_EQ(TonixSave(h_, dir_.Path(name).c_str()), TONIX_ERR_FAILED) << name;
    EXPECT_EQ(LinkOf(dir_.Path(name)), to) << name;
  }
  EXPECT_EQ(Entries(dir_.dir()), before);
  EXPECT_EQ(Entries(dir_.Path("folder.icc")), std::set<std::string>{"inside"});
  EXPECT_EQ(ReadFile(dir_.Path("folder.icc/inside")), kOld);
  EXPECT_TRUE(Entries(dir_.Path("other")).empty());
}

TEST_F(Save, ReadOnlyFolderFailsAndKeepsTheOldFile) {
  std::string folder = dir_.Path("ro");
  SmallFs fs(folder);
  bool root = ::geteuid() == 0;
  if (root) {
    // Permission bits do not stop root; a file system mounted read-only does.
    if (!fs.mounted()) GTEST_SKIP() << kNoTmpfs;
    WriteFile(folder + "/keep.icc", kOld);
    ASSERT_TRUE(fs.MakeReadOnly());
  } else {
    WriteFile(folder + "/keep.icc", kOld);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  }
  EXPECT_EQ(TonixSave(h_, (folder + "/keep.icc").c_str()), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixSave(h_, (folder + "/new.icc").c_str()), TONIX_ERR_FAILED);
  EXPECT_EQ(ReadFile(folder + "/keep.icc"), kOld);
  EXPECT_EQ(Entries(folder), std::set<std::string>{"keep.icc"});
  if (!root) ::chmod(folder.c_str(), 0755);
}

TEST_F(Save, FullFileSystemFailsAndKeepsTheOldFile) {
  std::string folder = dir_.Path("small");
  SmallFs fs(folder);
  if (!fs.mounted()) GTEST_SKIP() << kNoTmpfs;
  std::vector<unsigned char> big =
      BuildProfile({{Sig("desc"), Body(Sig("zzzz"), std::vector<unsigned char>(96 << 10, 7))}});
  int bigHandle = 0;
  ASSERT_EQ(TonixCreateWithBytes(big.data(), static_cast<int>(big.size()), &bigHandle), TONIX_OK);
  std::string path = folder + "/keep.icc";
  WriteFile(path, kOld);

  EXPECT_EQ(TonixSave(bigHandle, path.c_str()), TONIX_ERR_FAILED);
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_EQ(Entries(folder), std::set<std::string>{"keep.icc"});
  // The failed attempt gave its space back: a small image still fits.
  ASSERT_EQ(TonixSave(h_, path.c_str()), TONIX_OK);
  EXPECT_EQ(ReadFile(path), image_);
  EXPECT_EQ(Entries(folder), std::set<std::string>{"keep.icc"});
}

// A large image (300 KB here) is sized first and written straight into the caller's buffer:
// the bytes are those a save writes, with or without a profile identifier, and a buffer one
// byte too small is left as it was.
TEST_F(Save, LargeImagesGoStraightIntoTheBufferAndOneTooSmallStaysUntouched) {
  std::vector<unsigned char> big =
      BuildProfile({{Sig("desc"), Body(Sig("zzzz"), std::vector<unsigned char>(300 << 10, 7))}});
  for (bool stamped : {false, true}) {
    SCOPED_TRACE(stamped ? "with an identifier" : "without one");
    if (stamped) {
      big[8] = 4;  // version 4.0: the header has an identifier
      ASSERT_EQ(TonixStampProfileID(big.data(), static_cast<int>(big.size())), TONIX_OK);
    }
    int h = 0;
    ASSERT_EQ(TonixCreateWithBytes(big.data(), static_cast<int>(big.size()), &h), TONIX_OK);
    int size = 0;
    ASSERT_EQ(TonixGetSize(h, &size), TONIX_OK);
    ASSERT_EQ(static_cast<size_t>(size), big.size());
    std::vector<unsigned char> small(static_cast<size_t>(size) - 1, 0xAB);
    EXPECT_EQ(TonixGetBytes(h, small.data(), static_cast<int>(small.size())), TONIX_ERR_FAILED);
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](unsigned char b) { return b == 0xAB; }));
    std::vector<unsigned char> image(static_cast<size_t>(size));
    ASSERT_EQ(TonixGetBytes(h, image.data(), size), TONIX_OK);
    EXPECT_EQ(image, big);
    const std::string path = dir_.Path(stamped ? "stamped.icc" : "plain.icc");
    ASSERT_EQ(TonixSave(h, path.c_str()), TONIX_OK);
    EXPECT_EQ(ReadFile(path), image);
  }
}

// Processes saving different images to one file at the same time all succeed; the file ends as
// one whole image of them, and no temporary file is left.
TEST_F(Save, ConcurrentSavesFromSeveralProcessesNeverCollide) {
  constexpr int kProcesses = 4, kSaves = 25;
  std::vector<std::vector<unsigned char>> images;
  std::vector<int> handles;
  for (int i = 0; i < kProcesses; ++i) {
    images.push_back(BuildProfile({{Sig("desc"), Body(Sig("zzzz"), std::vector<unsigned char>(4096 * (i + 1), i))}}));
    int h = 0;
    ASSERT_EQ(TonixCreateWithBytes(images.back().data(), static_cast<int>(images.back().size()), &h), TONIX_OK);
    handles.push_back(h);
  }
  std::string path = dir_.Path("shared.icc");
  std::vector<pid_t> children;
  for (int h : handles) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < kSaves; ++i) {
        if (TonixSave(h, path.c_str()) != TONIX_OK) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed in process " << pid;
  }
  std::vector<unsigned char> last = ReadFile(path);
  EXPECT_NE(std::find(images.begin(), images.end(), last), images.end()) << "the file is no whole image";
  EXPECT_EQ(Entries(dir_.dir()), std::set<std::string>{"shared.icc"});
}

}  // namespace
}  // namespace tonix_test
