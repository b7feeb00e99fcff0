/*
 * Checks the lock file that an editor puts beside a quiz: its four-byte time, its expiry and the
 * cases where it must not be touched. Two lock objects with separate clocks stand for two editors
 * and share nothing but the files in the test's directory. A test moves a clock by assigning nowA
 * or nowB, then compares the bytes on disk and the answers of the other editor.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/LogKit.h"
#include "services/LockFile.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

constexpr CLockFile::LockTime kNow = 1'700'000'000;

// Builds the expected lock content, the low byte first. kNow is 0x6553F100, so its bytes are 00 F1
// 53 65. The braces build the string from single characters, which keeps zero bytes.
std::string TimeBytes(std::uint32_t t) {
  return {static_cast<char>(t & 0xFF), static_cast<char>((t >> 8) & 0xFF), static_cast<char>((t >> 16) & 0xFF),
          static_cast<char>((t >> 24) & 0xFF)};
}

// Gives each test its own directory, named after the test, with a 200-byte quiz in it. The lock
// path is set but no lock file is made.
class LockFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TestScratchDir() / "lockfile" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);  // a run before this one in the same process (--gtest_repeat)
    fs::create_directories(dir);
    quiz = (dir / "quiz.vkt").string();
    lock = quiz + "~";
    WriteFileBytes(quiz, std::string(200, 'Q'));
    logkit::SetDeliverHook([this](std::string_view, int, int, std::string_view m) { traces.emplace_back(m); });
  }
  // The hook holds a pointer to this fixture, and each test has a fixture object of its own, so
  // the hook must not outlive it.
  void TearDown() override { logkit::SetDeliverHook(nullptr); }

  // Looks for the text as a part of each trace collected so far, so a test need not know the whole
  // message.
  bool Traced(const std::string& text) const {
    for (const auto& t : traces)
      if (t.find(text) != std::string::npos) return true;
    return false;
  }

  fs::path dir;
  std::string quiz, lock;
  // The editors' clocks read these members at each call, so a new value takes effect at once.
  CLockFile::LockTime nowA = kNow, nowB = kNow;
  CLockFile editorA{[this] { return nowA; }};
  CLockFile editorB{[this] { return nowB; }};
  std::vector<std::string> traces;
};

TEST_F(LockFileTest, LockWritesFourByteTimeBesideTheQuizSeenByBothNames) {
  ASSERT_TRUE(editorA.LockFile(quiz));
  EXPECT_EQ(ReadFileBytes(lock), TimeBytes(static_cast<std::uint32_t>(kNow)));
  EXPECT_TRUE(editorB.IsFileLocked(quiz));
  // The lock's own name is accepted in place of the quiz's name and does not lead to a second
  // tilde.
  EXPECT_TRUE(editorB.IsFileLocked(lock));
  EXPECT_EQ(editorB.GetLockTime(lock), kNow);
  EXPECT_EQ(ReadFileBytes(quiz), std::string(200, 'Q'));
}

TEST_F(LockFileTest, LockStatesSeenByASecondEditor) {
  // Both limits are inclusive: 60 seconds old and 3600 seconds ahead still lock, one second more
  // does not. Fewer than four bytes read as time 0, which is not a lock.
  struct Case {
    const char* what;
    bool bHasFile;
    std::string bytes;
    CLockFile::LockTime expectedTime;
    bool bLocked;
  } cases[] = {
      {"fresh", true, TimeBytes(kNow), kNow, true},
      {"60 s old", true, TimeBytes(kNow - 60), kNow - 60, true},
      {"61 s old", true, TimeBytes(kNow - 61), kNow - 61, false},
      {"empty", true, "", 0, false},
      {"3 bytes", true, TimeBytes(kNow).substr(0, 3), 0, false},
      {"5 bytes, extra byte ignored", true, TimeBytes(kNow) + "x", kNow, true},
      {"missing", false, "", 0, false},
      // A clock a little ahead still protects the file; a time far ahead is a lock that never expires.
      {"10 s ahead", true, TimeBytes(kNow + 10), kNow + 10, true},
      {"an hour ahead", true, TimeBytes(kNow + 3600), kNow + 3600, true},
      {"an hour and 1 s ahead", true, TimeBytes(kNow + 3601), kNow + 3601, false},
      {"0xFFFFFFF0", true, TimeBytes(0xFFFFFFF0), 0xFFFFFFF0, false},
  };
  for (const Case& c : cases) {
    fs::remove(lock);
    if (c.bHasFile) WriteFileBytes(lock, c.bytes);
    traces.clear();
    EXPECT_EQ(editorB.GetLockTime(quiz), c.expectedTime) << c.what;
    EXPECT_EQ(editorB.IsFileLocked(quiz), c.bLocked) << c.what;
    // Checking never creates or changes the lock file.
    EXPECT_EQ(fs::exists(lock), c.bHasFile) << c.what;
    if (c.bHasFile) {
      EXPECT_EQ(ReadFileBytes(lock), c.bytes) << c.what;
    }
  }
  // Leaves an expired lock as the only state, so the trace found below must come from this one
  // check.
  WriteFileBytes(lock, TimeBytes(kNow - 61));
  traces.clear();
  EXPECT_FALSE(editorB.IsFileLocked(quiz));
  EXPECT_TRUE(Traced("CLockFile::IsFileLocked() --- The lock expired for " + lock));
}

// The refresh does not look at what the lock holds: a missing file is created, and a short, stale
// or far ahead one ends up with exactly four bytes.
TEST_F(LockFileTest, UpdateLockLeavesExactlyTheCurrentTime) {
  struct Case {
    const char* what;
    bool bHasFile;
    std::string bytes;
  } cases[] = {
      {"missing", false, ""},
      {"empty", true, ""},
      {"3 bytes", true, "abc"},
      {"stale", true, TimeBytes(kNow - 500)},
      {"fresh", true, TimeBytes(kNow - 10)},
      {"far ahead", true, TimeBytes(0xFFFFFFF0)},
  };
  for (const Case& c : cases) {
    fs::remove(lock);
    if (c.bHasFile) WriteFileBytes(lock, c.bytes);
    editorA.UpdateLock(quiz);
    EXPECT_EQ(ReadFileBytes(lock), TimeBytes(kNow)) << c.what;
  }
}

// Records what another editor would read just before each write of the time.
class WatchedLockFile : public CLockFile {
 public:
  using CLockFile::CLockFile;
  std::vector<std::string> seenBeforeWrite;
  std::string path;

 protected:
  // Reads the file by its path before passing the write on, so a file emptied too early would be
  // recorded as an empty string.
  bool WriteTimeToArchive(int fd, LockTime time) override {
    seenBeforeWrite.push_back(ReadFileBytes(path));
    return CLockFile::WriteTimeToArchive(fd, time);
  }
};

TEST_F(LockFileTest, RefreshWritesInPlace) {
  WatchedLockFile watched([this] { return nowA; });
  watched.path = lock;
  nowA = kNow - 10;
  ASSERT_TRUE(watched.LockFile(quiz));
  struct stat before {};
  ASSERT_EQ(stat(lock.c_str(), &before), 0);
  nowA = kNow;
  watched.UpdateLock(quiz);
  watched.LockFile(quiz);
  struct stat after {};
  ASSERT_EQ(stat(lock.c_str(), &after), 0);
  // An equal inode shows that the lock was rewritten and not replaced by a new file under the same
  // name.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(ReadFileBytes(lock), TimeBytes(kNow));
  // The old time stays readable until the new one replaces it.
  EXPECT_EQ(watched.seenBeforeWrite, (std::vector<std::string>{"", TimeBytes(kNow - 10), TimeBytes(kNow)}));
}

TEST_F(LockFileTest, StaleLockIsTakenOverByTheOtherEditor) {
  ASSERT_TRUE(editorA.LockFile(quiz));
  // At 61 seconds the lock is just past the limit of 60.
  nowB = kNow + 61;
  EXPECT_FALSE(editorB.IsFileLocked(quiz));
  editorB.UpdateLock(quiz);
  EXPECT_EQ(ReadFileBytes(lock), TimeBytes(static_cast<std::uint32_t>(kNow + 61)));
  nowA = kNow + 61;
  // The file holds a time and no owner, so the first editor now sees the other one's fresh lock as
  // a lock.
  EXPECT_TRUE(editorA.IsFileLocked(quiz));
}

TEST_F(LockFileTest, UnlockRemovesOnlyAnExistingLock) {
  // Unlocking before a lock exists is harmless.
  editorA.UnlockFile(quiz);
  EXPECT_FALSE(fs::exists(lock));
  ASSERT_TRUE(editorA.LockFile(quiz));
  // Both ways of removal are tried, this one with the lock's name and the next with the quiz's
  // name.
  editorA.UnlockFile(lock);
  EXPECT_FALSE(fs::exists(lock));
  ASSERT_TRUE(editorA.LockFile(quiz));
  editorA.RemoveLockFile(quiz);
  EXPECT_FALSE(fs::exists(lock));
  editorA.RemoveLockFile(quiz);  // missing: not an error
  EXPECT_TRUE(fs::exists(quiz));
}

TEST_F(LockFileTest, EmptyPathDoesNothing) {
  EXPECT_FALSE(editorA.LockFile(""));
  editorA.UpdateLock("");
  editorA.UnlockFile("");
  editorA.RemoveLockFile("");
  EXPECT_FALSE(editorA.IsFileLocked(""));
  EXPECT_EQ(editorA.GetLockTime(""), 0);
  // A tilde added to an empty path would name a file in the current directory.
  EXPECT_FALSE(fs::exists("~"));
}

// The name of a quiz may itself end in a tilde. If it were taken for a lock name, locking would
// overwrite the quiz and unlocking would delete it. The lock of notes.vkt~ is therefore
// notes.vkt~~.
TEST_F(LockFileTest, QuizPathEndingInTildeIsNeverItsOwnLock) {
  const std::string tildeQuiz = (dir / "notes.vkt~").string();
  const std::string content(300, 'T');
  WriteFileBytes(tildeQuiz, content);

  std::string name = tildeQuiz;
  // The name is changed in place, so a copy is passed.
  editorA.GetLockFileName(name);
  EXPECT_EQ(name, tildeQuiz + "~");
  ASSERT_TRUE(editorA.LockFile(tildeQuiz));
  editorA.UpdateLock(tildeQuiz);
  EXPECT_TRUE(editorB.IsFileLocked(tildeQuiz));
  EXPECT_EQ(ReadFileBytes(tildeQuiz + "~"), TimeBytes(kNow));
  editorA.UnlockFile(tildeQuiz);
  editorA.RemoveLockFile(tildeQuiz);
  EXPECT_FALSE(fs::exists(tildeQuiz + "~"));
  EXPECT_EQ(ReadFileBytes(tildeQuiz), content);

  // A real lock name is still taken as it is.
  name = lock;
  // No lock file has been made in this test, so the name is recognised without one on disk.
  editorA.GetLockFileName(name);
  EXPECT_EQ(name, lock);
}

TEST_F(LockFileTest, FileLongerThanALockUnderTheLockNameIsLeftAlone) {
  // "quiz.vkt~" is itself a quiz here: the lock of "quiz.vkt" must not overwrite or delete it.
  const std::string other(100, 'O');
  WriteFileBytes(lock, other);
  // Unlike the short and stale files that a refresh replaces, 100 bytes make the call fail.
  EXPECT_FALSE(editorA.LockFile(quiz));
  editorA.UpdateLock(quiz);
  editorA.UnlockFile(quiz);
  editorA.RemoveLockFile(quiz);
  EXPECT_EQ(ReadFileBytes(lock), other);
}

TEST_F(LockFileTest, LinkUnderTheLockNameIsNotFollowed) {
  const fs::path target = dir / "target";
  // The target has the length of a real lock, so its size gives no reason to refuse it. Read
  // through the link, the bytes would give 0x64636261 instead of 0.
  WriteFileBytes(target, "abcd");
  fs::create_symlink(target, lock);
  EXPECT_EQ(editorA.GetLockTime(quiz), 0);
  EXPECT_FALSE(editorA.LockFile(quiz));
  editorA.UpdateLock(quiz);
  editorA.RemoveLockFile(quiz);
  EXPECT_EQ(ReadFileBytes(target), "abcd");
  EXPECT_TRUE(fs::is_symlink(lock));
}

// Times above 0x7FFFFFFF must survive the round trip without turning negative. A time that does
// not fit into 32 unsigned bits, such as 0x100000000 or -5, makes locking fail instead of being
// cut.
TEST_F(LockFileTest, TimesAreUnsigned32Bit) {
  struct Case {
    CLockFile::LockTime time;
    bool bWritable;
  } cases[] = {{0x7FFFFFFF, true}, {0x80000010, true}, {0xFFFFFFFF, true}, {0x100000000, false}, {-5, false}};
  for (const Case& c : cases) {
    fs::remove(lock);
    // Equal clocks give the lock an age of 0, so expiry plays no part here.
    nowA = nowB = c.time;
    EXPECT_EQ(editorA.LockFile(quiz), c.bWritable) << c.time;
    if (!c.bWritable) continue;
    EXPECT_EQ(editorB.GetLockTime(quiz), c.time);
    EXPECT_TRUE(editorB.IsFileLocked(quiz)) << c.time;
  }
}

TEST_F(LockFileTest, ExpiryIsMoreThanSixtySecondsOldOrMoreThanAnHourAhead) {
  struct Case {
    CLockFile::LockTime lockTime;
    bool bExpired;
  } cases[] = {
      {kNow, false},        {kNow - 60, false},  {kNow - 61, true},  {kNow + 100, false},
      {kNow + 3600, false}, {kNow + 3601, true}, {0xFFFFFFF0, true}, {0x7FFFFFFF, true},
  };
  // Tests the rule alone, without files. 0x7FFFFFFF is 447,483,647 seconds after kNow, far beyond
  // the hour allowed.
  for (const Case& c : cases) EXPECT_EQ(editorA.IsExpired(c.lockTime, kNow), c.bExpired) << c.lockTime;
}

TEST_F(LockFileTest, LockFarAheadIsTakenOverByTheOtherEditor) {
  nowA = 0xFFFFFFF0;  // an editor whose clock was wrong when it crashed
  ASSERT_TRUE(editorA.LockFile(quiz));
  // The stored time is 2,594,967,280 seconds ahead of this clock. Without the limit on future
  // times the quiz would stay locked for decades.
  EXPECT_FALSE(editorB.IsFileLocked(quiz));
  editorB.UpdateLock(quiz);
  EXPECT_EQ(ReadFileBytes(lock), TimeBytes(static_cast<std::uint32_t>(kNow)));
  EXPECT_TRUE(editorB.IsFileLocked(quiz));
}

}  // namespace
