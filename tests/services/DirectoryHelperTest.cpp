/*
 * Checks the creation and removal of folders, the temp folders below a root private to the user,
 * the reserving of unique file names and the mapping from errno to HRESULT values. The tests work
 * on the real file system: the fixture removes the user's temp root before and after each test and
 * collects log messages in traces, which tell a logged refusal from a quiet one. The name tests
 * also share the state of the random generator with GetUniqueFileName and depend on the clock.
 * Tests running at the same time under one user and one TMPDIR would disturb each other, because
 * they share that root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "services/DirectoryHelper.h"
#include "services/Random.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

std::string TempBase() { return std::string(std::getenv("TMPDIR")) + "/"; }
// Must give the path CreateTempFolder uses, as the fixture deletes it and the tests compare with
// it. User id 1000 gives "vkt-1000/" below TMPDIR. The trailing slash has to be cut off where the
// root itself may be a link.
std::string UserRoot() { return TempBase() + "vkt-" + std::to_string(geteuid()) + "/"; }

// Looks at the entry itself and not at what a link points to.
fs::perms Mode(const std::string& p) { return fs::symlink_status(p).permissions() & fs::perms::mask; }

// Each test starts without a temp root and with an empty folder of its own (work), whatever the
// tests before it in the same process left behind.
class DirectoryHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveUserRoot();
    work = TestScratchDir() / "dirhelper" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(work);
    fs::create_directories(work);
    // The hook holds a pointer to this fixture, so TearDown has to clear it before the object goes
    // away.
    logkit::SetDeliverHook([this](std::string_view, int, int, std::string_view m) { traces.emplace_back(m); });
  }
  void TearDown() override {
    logkit::SetDeliverHook(nullptr);
    RemoveUserRoot();
  }
  // The root, whether a folder or a link (a link is removed, never followed).
  static void RemoveUserRoot() { fs::remove_all(UserRoot().substr(0, UserRoot().size() - 1)); }
  fs::path work;
  std::vector<std::string> traces;
};

// The results are Windows error numbers: 0 for a folder newly made, 183 for one that exists, with
// or without a trailing slash, 13 for a path without a slash, 3 where a file stands in the way and
// 5 where permission is missing. 183 is 0xB7, the code HResultFromLastError gives for EEXIST.
TEST_F(DirectoryHelperTest, CreateDirectoryRecursiveResults) {
  const std::string base = (work / "cdr").string();
  EXPECT_EQ(CreateDirectoryRecursive(base + "/a/b"), 0);
  EXPECT_TRUE(fs::is_directory(base + "/a/b"));
  EXPECT_EQ(CreateDirectoryRecursive(base + "/a/b/"), 183);

  traces.clear();
  EXPECT_EQ(CreateDirectoryRecursive(""), 13);
  EXPECT_EQ(CreateDirectoryRecursive("no-slash-here"), 13);
  EXPECT_FALSE(fs::exists("no-slash-here"));
  EXPECT_EQ(traces.size(), 2u);

  WriteFileBytes(base + "/file", "x");
  EXPECT_EQ(CreateDirectoryRecursive(base + "/file/sub"), 3);
  // Root may write despite the permission bits, so this case only works for other users.
  if (geteuid() != 0) {
    fs::permissions(base + "/a", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(CreateDirectoryRecursive(base + "/a/c/d"), 5);
    // Write permission has to come back, or the fixture could not empty the folder in the next
    // run.
    fs::permissions(base + "/a", fs::perms::owner_all);
  }
}

TEST_F(DirectoryHelperTest, TempFolderTakesTheFirstFreeNumber) {
  fs::create_directories(UserRoot() + "vkt0");
  fs::create_directories(UserRoot() + "vkt1");
  // Opens the root to mode 0741, so that the check for owner-only access further down has
  // something to show.
  fs::permissions(UserRoot(), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
  std::string folder;
  ASSERT_TRUE(CreateTempFolder("vkt", &folder));
  EXPECT_EQ(folder, UserRoot() + "vkt2/");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Mode(UserRoot()), fs::perms::owner_all);  // an own root open to others is closed again
  ASSERT_TRUE(CreateTempFolder("vkt", &folder));
  EXPECT_EQ(folder, UserRoot() + "vkt3/");
}

TEST_F(DirectoryHelperTest, TempRootThatIsALinkIsRefused) {
  const fs::path elsewhere = work / "elsewhere";
  fs::create_directories(elsewhere);
  // The target is a folder of the same user with owner-only access, so the link itself is what
  // remains as a reason to refuse it.
  fs::permissions(elsewhere, fs::perms::owner_all);
  // The slash is cut off because the link has to be created under the root's own name.
  fs::create_directory_symlink(elsewhere, UserRoot().substr(0, UserRoot().size() - 1));
  std::string folder = "untouched";
  EXPECT_FALSE(CreateTempFolder("vkt", &folder));
  EXPECT_EQ(folder, "untouched");
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_FALSE(CreateTempFolder("a/b", &folder));
}

TEST_F(DirectoryHelperTest, RemoveDeletesEverythingButNeverFollowsLinks) {
  std::string folder;
  ASSERT_TRUE(CreateTempFolder("vkt", &folder));
  const fs::path outside = work / "outside";
  fs::create_directories(outside / "dir");
  WriteFileBytes(outside / "target.jpg", "keep");
  WriteFileBytes(outside / "dir" / "inner", "keep");

  WriteFileBytes(folder + "IMAGE__A.jpg", "img");
  WriteFileBytes(folder + "readonly.txt", "r");
  fs::permissions(folder + "readonly.txt", fs::perms::owner_read);
  WriteFileBytes(folder + ".hidden", "h");
  fs::create_directories(folder + "sub/.deeper");
  WriteFileBytes(folder + "sub/.deeper/f", "f");
  fs::create_directories(folder + "locked");
  WriteFileBytes(folder + "locked/f", "f");
  // Deleting locked/f needs write permission on the folder around it, so for users other than root
  // the removal must first change the mode of "locked".
  fs::permissions(folder + "locked", fs::perms::owner_read | fs::perms::owner_exec);
  fs::create_symlink(outside / "target.jpg", folder + "link.jpg");
  fs::create_directory_symlink(outside / "dir", folder + "dirlink");

  // With false the folder is emptied but stays; with true, further down, it goes too. The files
  // kept outside show that links were deleted as entries and not entered.
  EXPECT_TRUE(RemoveDirectoryRecursive(folder, false));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(ReadFileBytes(outside / "target.jpg"), "keep");
  EXPECT_EQ(ReadFileBytes(outside / "dir" / "inner"), "keep");

  WriteFileBytes(folder + ".dot", "d");
  EXPECT_TRUE(RemoveDirectoryRecursive(folder, true));
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(traces.empty());

  // Missing: false, nothing traced.
  EXPECT_FALSE(RemoveDirectoryRecursive(folder, true));
  EXPECT_TRUE(traces.empty());
}

TEST_F(DirectoryHelperTest, RemoveRefusesPathsOutsideTheTempFolders) {
  std::string folder;
  ASSERT_TRUE(CreateTempFolder("vkt", &folder));
  WriteFileBytes(folder + "keep", "k");
  const fs::path outside = work / "outside2";
  fs::create_directories(outside);
  WriteFileBytes(outside / "keep", "k");
  // The link lies inside the root and is named like a temp folder, so the spelling of the path
  // alone would let it pass.
  fs::create_directory_symlink(outside, UserRoot() + "vkt9");
  fs::remove_all(TempBase() + "x");
  fs::create_directories(TempBase() + "x");
  WriteFileBytes(TempBase() + "x/keep", "k");

  // The paths must be judged after they are resolved. With the folder at root/vkt0/, adding ".."
  // leads to the root, "../../" to the temp base and "../../x" to the folder x made above. Both
  // spellings of the link are tried because a trailing slash makes the system follow it.
  const std::string cases[] = {
      "",
      "/",
      "//",
      outside.string() + "/",
      TempBase(),
      UserRoot(),
      folder + "..",
      folder + "../../",
      UserRoot() + "vkt9/",  // a link to a folder outside
      UserRoot() + "vkt9",
      folder + "../../x",  // resolves to a folder directly in the temp base
  };
  for (const std::string& path : cases) {
    // Cleared for each path, so that the message for one refusal cannot stand in for another.
    traces.clear();
    EXPECT_FALSE(RemoveDirectoryRecursive(path, true)) << path;
    EXPECT_FALSE(traces.empty()) << path;
  }
  EXPECT_EQ(ReadFileBytes(folder + "keep"), "k");
  EXPECT_EQ(ReadFileBytes(outside / "keep"), "k");
  EXPECT_EQ(ReadFileBytes(TempBase() + "x/keep"), "k");
  EXPECT_TRUE(fs::is_directory(UserRoot()));
}

// The first candidate GetUniqueFileName draws for a seed.
std::string FirstCandidate(const std::string& folder, unsigned seed) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  RandomSeed(seed);
  std::string chars;
  for (int i = 0; i < 10; ++i) chars += alphabet[RandomNext() % 36];
  return folder + "IMAGE__" + chars + ".jpg";
}

TEST_F(DirectoryHelperTest, UniqueNamesAreReservedAndWellFormed) {
  std::string folder;
  ASSERT_TRUE(CreateTempFolder("vkt", &folder));
  // The folder goes into the pattern as literal text, so special characters get a backslash first;
  // a "." becomes "\.".
  const std::regex shape(std::regex_replace(folder, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                         "IMAGE__[A-Z0-9]{10}\\.jpg");
  const std::string first = GetUniqueFileName(folder, "IMAGE__", "jpg");
  const std::string second = GetUniqueFileName(folder, "IMAGE__", "jpg");
  EXPECT_TRUE(std::regex_match(first, shape)) << first;
  EXPECT_TRUE(std::regex_match(second, shape)) << second;
  EXPECT_NE(first, second);
  // The empty file already exists when the name is returned, and this is what reserves it.
  EXPECT_TRUE(fs::is_regular_file(first));
  EXPECT_EQ(fs::file_size(first), 0u);

  // Names already taken, even by a dangling link that a read-open would not find, are skipped.
  const unsigned now = static_cast<unsigned>(std::time(nullptr));
  const fs::path dangling = work / "dangling-target";
  std::vector<std::string> taken;
  // Takes the first candidates for this second and the next two, in case the clock moves on before
  // the call below.
  for (unsigned seed = now; seed <= now + 2; ++seed) {
    const std::string name = FirstCandidate(folder, seed);
    // A candidate may already exist as one of the two files made above; it is then taken anyway
    // and needs no link.
    if (!fs::exists(fs::symlink_status(name))) fs::create_symlink(dangling, name);
    taken.push_back(name);
  }
  const std::string third = GetUniqueFileName(folder, "IMAGE__", "jpg");
  for (const auto& t : taken) EXPECT_NE(third, t);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(third)));
  // Creating a file through one of the links would have made their target, so its absence shows
  // that they were not followed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dangling)));

  traces.clear();
  EXPECT_EQ(GetUniqueFileName(folder + "missing/", "IMAGE__", "jpg"), "");
  EXPECT_EQ(GetUniqueFileName("", "IMAGE__", "jpg"), "");
  EXPECT_EQ(traces.size(), 2u);
}

// Within one second the generator is seeded once: later calls go on drawing where the sequence
// stands instead of replaying (and failing to open) every name already taken.
TEST_F(DirectoryHelperTest, UniqueNamesReseedOnlyWhenTheSecondChanges) {
  std::string folder;
  ASSERT_TRUE(CreateTempFolder("vkt", &folder));
  bool bChecked = false;
  // The comparison only holds if the clock stays within one second, so an attempt that crosses the
  // boundary is thrown away, up to five times.
  for (int attempt = 0; attempt < 5 && !bChecked; ++attempt) {
    const std::time_t before = std::time(nullptr);
    // Uses up the seeding that may be due for this second, so the next call should draw from
    // whatever state it finds.
    const std::string seeded = GetUniqueFileName(folder, "IMAGE__", "jpg");
    const std::string expected = FirstCandidate(folder, 12345);  // leaves the generator after it
    // Sets the generator back to where FirstCandidate began. If the next call seeded from the
    // clock again, it would not arrive at the expected name.
    RandomSeed(12345);
    const std::string next = GetUniqueFileName(folder, "IMAGE__", "jpg");
    if (std::time(nullptr) != before) continue;  // the second changed: a reseed was due
    EXPECT_EQ(next, expected);
    EXPECT_NE(next, seeded);
    bChecked = true;
  }
  EXPECT_TRUE(bChecked);

  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back(GetUniqueFileName(folder, "IMAGE__", "jpg"));
  std::sort(names.begin(), names.end());
  // Duplicates are neighbours after sorting, so finding no equal pair means that the 300 names
  // differ.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  for (const std::string& n : names) EXPECT_TRUE(fs::is_regular_file(n)) << n;
}

// Apart from errno 0, which gives the general failure 0x80004005, the results are 0x80070000 plus
// a Windows error number: EEXIST gives 0xB7, and EACCES and EPERM share 5.
TEST(HResultTest, FromLastError) {
  struct Case {
    int err;
    std::uint32_t hr;
  } cases[] = {
      {0, 0x80004005},      {EACCES, 0x80070005}, {ENOENT, 0x80070002},    {EEXIST, 0x800700B7},
      {ENOSPC, 0x80070070}, {EPERM, 0x80070005},  {EHWPOISON, 0x8007001F},
  };
  for (const Case& c : cases) {
    // Set directly before the call, since another library call in between could overwrite it.
    errno = c.err;
    EXPECT_EQ(HResultFromLastError(), c.hr) << c.err;
  }
}

}  // namespace
