// The lock states of the open quiz, with two editors on one folder and clocks of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editview/LockState.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

constexpr CLockFile::LockTime kStart = 1'700'000'000;

class LockStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TestScratchDir() / "lockstate" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    quiz = (dir / "quiz.vkt").string();
    other = (dir / "other.vkt").string();
    WriteFileBytes(quiz, "their quiz");
  }

  CLockFile::LockTime LockTime(const std::string& path) { return probe.GetLockTime(path); }
  bool HasLock(const std::string& path) { return fs::exists(path + "~"); }
  // The other editor holds the quiz's lock, written now.
  void OtherEditorLocks(const std::string& path) { ASSERT_TRUE(theirs.LockFile(path)); }

  fs::path dir;
  std::string quiz, other;
  CLockFile::LockTime now = kStart;
  CLockFile::LockTime theirNow = kStart;
  CLockState state{[this] { return now; }};
  CLockFile theirs{[this] { return theirNow; }};
  CLockFile probe;
};

TEST_F(LockStateTest, UntitledHoldsNoLock) {
  EXPECT_EQ(state.GetState(), LockStateKind::Untitled);
  state.Refresh();
  state.OnViewDestroyed(CLockState::ViewEnd::Close);
  EXPECT_TRUE(state.NeedsSaveAs(false));
  EXPECT_FALSE(HasLock(quiz));
  EXPECT_FALSE(state.OnViewBuilt(""));
  EXPECT_EQ(state.GetState(), LockStateKind::Untitled);
}

TEST_F(LockStateTest, FreshLockOpensReadOnlyAndExpiredOneIsTakenOver) {
  struct Case {
    int age;
    bool readOnly;
  };
  for (const Case c : {Case{0, true}, Case{60, true}, Case{61, false}, Case{3600, false}}) {
    state.OnNew();
    OtherEditorLocks(quiz);
    now = kStart + c.age;
    EXPECT_EQ(state.OnOpen(quiz), c.readOnly) << c.age;
    EXPECT_EQ(state.IsReadOnly(), c.readOnly) << c.age;
    EXPECT_EQ(state.GetState(), c.readOnly ? LockStateKind::ReadOnly : LockStateKind::Own);
    // A read-only open leaves their lock as it was; a free file is locked with our time.
    EXPECT_EQ(LockTime(quiz), c.readOnly ? kStart : now) << c.age;
    EXPECT_EQ(state.NeedsSaveAs(false), c.readOnly);
  }
}

TEST_F(LockStateTest, OwnLockIsRefreshedCreatedAndTakenOver) {
  ASSERT_FALSE(state.OnOpen(quiz));
  EXPECT_EQ(LockTime(quiz), kStart);
  now += 10;
  state.Refresh();
  EXPECT_EQ(LockTime(quiz), kStart + 10);
  fs::remove(quiz + "~");  // lost: created again
  now += 10;
  state.Refresh();
  EXPECT_EQ(LockTime(quiz), kStart + 20);
  theirNow = kStart - 500;  // someone wrote an old time over it: taken over
  OtherEditorLocks(quiz);
  now += 10;
  state.Refresh();
  EXPECT_EQ(LockTime(quiz), kStart + 30);
  now += 10;
  state.BeforeSave();
  EXPECT_EQ(LockTime(quiz), kStart + 40);
  EXPECT_FALSE(state.NeedsSaveAs(false));
  EXPECT_TRUE(state.NeedsSaveAs(true));
  state.OnViewDestroyed(CLockState::ViewEnd::Close);
  EXPECT_FALSE(HasLock(quiz));
}

TEST_F(LockStateTest, ReadOnlyNeverTouchesTheOtherEditorsLock) {
  OtherEditorLocks(quiz);
  ASSERT_TRUE(state.OnOpen(quiz));
  for (int i = 0; i < 10; ++i) {
    now += 10;  // well past expiry
    state.Refresh();
  }
  state.BeforeSave();
  EXPECT_EQ(LockTime(quiz), kStart);
  state.OnViewDestroyed(CLockState::ViewEnd::Close);
  EXPECT_EQ(LockTime(quiz), kStart);
  // New leaves their lock and clears the mark.
  state.OnNew();
  EXPECT_FALSE(state.IsReadOnly());
  EXPECT_EQ(state.GetState(), LockStateKind::Untitled);
  EXPECT_EQ(LockTime(quiz), kStart);
}

TEST_F(LockStateTest, OpenReleasesTheOldOwnLockOnly) {
  ASSERT_FALSE(state.OnOpen(other));
  EXPECT_TRUE(HasLock(other));
  OtherEditorLocks(quiz);
  ASSERT_TRUE(state.OnOpen(quiz));
  EXPECT_FALSE(HasLock(other));
  ASSERT_FALSE(state.OnOpen(other));  // from read-only: their lock stays
  EXPECT_EQ(LockTime(quiz), kStart);
  EXPECT_EQ(state.GetState(), LockStateKind::Own);
}

TEST_F(LockStateTest, FailedOpenReleasesItsLockUnlessReadOnly) {
  ASSERT_FALSE(state.OnOpen(other));
  state.OnOpenFailed(other);
  EXPECT_FALSE(HasLock(other));
  EXPECT_EQ(state.GetState(), LockStateKind::Untitled);
  OtherEditorLocks(quiz);
  ASSERT_TRUE(state.OnOpen(quiz));
  state.OnOpenFailed(quiz);
  EXPECT_EQ(LockTime(quiz), kStart);
  EXPECT_TRUE(state.IsReadOnly());  // the mark stays
  EXPECT_EQ(state.GetState(), LockStateKind::Untitled);
}

TEST_F(LockStateTest, SaveAsTargets) {
  ASSERT_FALSE(state.OnOpen(quiz));
  fs::create_directories(dir / "sub");
  fs::create_symlink(dir, dir / "link");
  const std::string spellings[] = {quiz, (dir / "." / "quiz.vkt").string(), (dir / "sub" / ".." / "quiz.vkt").string(),
                                   dir.string() + "//quiz.vkt", (dir / "link" / "quiz.vkt").string()};
  for (const std::string& p : spellings) EXPECT_EQ(state.CheckSaveAsTarget(p), CLockState::SaveAsTarget::SameFile) << p;
  OtherEditorLocks(other);
  EXPECT_EQ(state.CheckSaveAsTarget(other), CLockState::SaveAsTarget::InUse);
  EXPECT_EQ(state.CheckSaveAsTarget((dir / "new.vkt").string()), CLockState::SaveAsTarget::Free);
  // Each check refreshes the open file's lock first.
  now += 20;
  state.CheckSaveAsTarget(other);
  EXPECT_EQ(LockTime(quiz), kStart + 20);
  EXPECT_TRUE(CLockState::SameFilePath("rel/q.vkt", "rel/./q.vkt"));
  EXPECT_FALSE(CLockState::SameFilePath(quiz, other));
  EXPECT_FALSE(CLockState::SameFilePath(quiz, ""));
}

TEST_F(LockStateTest, SaveAsToAFreeFileMovesTheOwnLock) {
  ASSERT_FALSE(state.OnOpen(quiz));
  const std::string chosen = (dir / "copy.vkt").string();
  ASSERT_EQ(state.CheckSaveAsTarget(chosen), CLockState::SaveAsTarget::Free);
  EXPECT_TRUE(state.BeginSaveAs(chosen));
  EXPECT_TRUE(HasLock(chosen));
  state.EndSaveAs(chosen, true);
  EXPECT_FALSE(HasLock(quiz));
  EXPECT_EQ(state.GetPath(), chosen);
  EXPECT_EQ(state.GetState(), LockStateKind::Own);
}

TEST_F(LockStateTest, FailedSaveAsFromReadOnlyStaysReadOnly) {
  OtherEditorLocks(quiz);
  ASSERT_TRUE(state.OnOpen(quiz));
  const std::string chosen = (dir / "mine.vkt").string();
  ASSERT_EQ(state.CheckSaveAsTarget(chosen), CLockState::SaveAsTarget::Free);
  state.BeginSaveAs(chosen);
  state.EndSaveAs(chosen, false);
  EXPECT_TRUE(state.IsReadOnly());
  EXPECT_EQ(state.GetPath(), quiz);
  EXPECT_EQ(state.GetState(), LockStateKind::ReadOnly);
  // Their file: the next Save goes to Save As again, the timer never refreshes or takes over their
  // lock, not even after it expired, and closing leaves it.
  EXPECT_TRUE(state.NeedsSaveAs(false));
  now += 120;
  state.Refresh();
  state.BeforeSave();
  state.OnViewDestroyed(CLockState::ViewEnd::Close);
  EXPECT_EQ(LockTime(quiz), kStart);
  EXPECT_EQ(ReadFileBytes(quiz), "their quiz");
  // After a success it is ours.
  state.EndSaveAs(chosen, true);
  EXPECT_FALSE(state.IsReadOnly());
  EXPECT_EQ(LockTime(quiz), kStart);
}

TEST_F(LockStateTest, FailedSaveAsOfAnOwnFileKeepsItsLock) {
  ASSERT_FALSE(state.OnOpen(quiz));
  const std::string chosen = (dir / "copy.vkt").string();
  state.BeginSaveAs(chosen);
  state.EndSaveAs(chosen, false);
  EXPECT_TRUE(HasLock(quiz));
  EXPECT_EQ(state.GetPath(), quiz);
  EXPECT_EQ(state.GetState(), LockStateKind::Own);
}

TEST_F(LockStateTest, LockIsKeptWhileThePreviewShowsTheFile) {
  ASSERT_FALSE(state.OnViewBuilt(quiz));
  state.OnViewDestroyed(CLockState::ViewEnd::ToPreview);
  EXPECT_TRUE(HasLock(quiz));
  for (int i = 0; i < 9; ++i) {  // the holder refreshes while the preview is shown
    now += 10;
    state.Refresh();
  }
  theirNow = now;
  EXPECT_TRUE(theirs.IsFileLocked(quiz));  // a second editor sees the file in use
  // Back from the preview: our own lock, not a file in use.
  now += 5;
  EXPECT_FALSE(state.OnViewBuilt(quiz));
  EXPECT_EQ(state.GetState(), LockStateKind::Own);
  EXPECT_EQ(LockTime(quiz), now);
  state.OnViewDestroyed(CLockState::ViewEnd::Close);
  EXPECT_FALSE(HasLock(quiz));
}

TEST_F(LockStateTest, ViewBuiltChecksAReadOnlyFileAgain) {
  OtherEditorLocks(quiz);
  ASSERT_TRUE(state.OnViewBuilt(quiz));
  state.OnViewDestroyed(CLockState::ViewEnd::ToPreview);
  EXPECT_TRUE(state.OnViewBuilt(quiz));  // still theirs: read-only again
  EXPECT_EQ(LockTime(quiz), kStart);
  now += 61;  // their lock expired: the file is ours now
  EXPECT_FALSE(state.OnViewBuilt(quiz));
  EXPECT_EQ(LockTime(quiz), now);
}

TEST_F(LockStateTest, ViewBuiltForAnotherFileReleasesTheOldLock) {
  ASSERT_FALSE(state.OnViewBuilt(other));
  ASSERT_FALSE(state.OnViewBuilt(quiz));
  EXPECT_FALSE(HasLock(other));
  EXPECT_TRUE(HasLock(quiz));
}

}  // namespace
