/*
 * Checks the list of recently opened files: its order and limit in memory, its storage in the
 * settings, and the removal of entries that can no longer be opened. Entries change in memory
 * until WriteList stores them, and a second list object with the same application name reads them
 * back. The settings live in a scratch directory chosen through an environment variable.
 */
#include "services/RecentFileList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/RegistryHelper.h"
#include "support/ScopedEnv.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;
using Entries = std::vector<std::string>;

namespace {

class RecentFiles : public ::testing::Test {
 protected:
  // The directory is emptied first because stored settings from an earlier run would otherwise be
  // read back.
  void SetUp() override {
    m_dir = TestScratchDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "files");
    m_env = std::make_unique<ScopedEnv>("MARNIK_CONFIG_DIR", (m_dir / "config").c_str());
  }
  // Makes a real file and returns its path. The files folder must exist, which SetUp sees to.
  std::string File(const std::string& name) {
    const fs::path p = m_dir / "files" / name;
    WriteFileBytes(p, "quiz");
    return p.string();
  }
  fs::path m_dir;
  std::unique_ptr<ScopedEnv> m_env;
};

}  // namespace

TEST_F(RecentFiles, AddKeepsFourMostRecentFirst) {
  CRecentFileList list("Lumivane(TM) Marnik");
  for (const char* p : {"/a", "/b", "/c", "/d", "/e"}) list.Add(p);
  EXPECT_EQ(list.GetEntries(), (Entries{"/e", "/d", "/c", "/b"}));
  list.Add("/c");  // moves to the top, no duplicate
  EXPECT_EQ(list.GetEntries(), (Entries{"/c", "/e", "/d", "/b"}));
  // An empty path and positions outside the list are ignored, so only Remove(1) has an effect and
  // drops /e.
  list.Add("");
  list.Remove(1);
  list.Remove(7);
  list.Remove(-1);
  EXPECT_EQ(list.GetEntries(), (Entries{"/c", "/d", "/b"}));
}

TEST_F(RecentFiles, RoundTripUnderTheProfileKey) {
  CRecentFileList list("Lumivane(TM) Marnik");
  EXPECT_EQ(list.GetKey(),
            "Software\\Corvell Technologies Inc.\\Lumivane Marnik 6.0\\Lumivane(TM) Marnik\\Recent File List");
  for (const char* p : {"/q/one.vkt", "/q/zwei – ü.vkt", "/q/three.vkt"}) list.Add(p);
  ASSERT_TRUE(list.WriteList());

  std::string file1;
  // File1 is the entry added last, so the numbers run from the newest to the oldest.
  EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, list.GetKey().c_str(), "File1", file1), 0);
  EXPECT_EQ(file1, "/q/three.vkt");

  // A new object starts without entries, so what it holds afterwards came from the settings.
  CRecentFileList again("Lumivane(TM) Marnik");
  ASSERT_TRUE(again.ReadList());
  EXPECT_EQ(again.GetEntries(), list.GetEntries());

  // Fewer entries remove the values of the emptied slots.
  again.Remove(0);
  again.Remove(0);
  // One of three entries is left, so File2 and File3 must go, or the next read would bring them
  // back.
  ASSERT_TRUE(again.WriteList());
  std::string out = "untouched";
  EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, list.GetKey().c_str(), "File2", out), regerr::FILE_NOT_FOUND);
  CRecentFileList third("Lumivane(TM) Marnik");
  ASSERT_TRUE(third.ReadList());
  EXPECT_EQ(third.GetEntries(), (Entries{"/q/one.vkt"}));

  // Another application name is another list.
  CRecentFileList other("Lumivane Marnik");
  // The application name is part of the key. A key that does not exist reads as an empty list and
  // not as a failure.
  ASSERT_TRUE(other.ReadList());
  EXPECT_TRUE(other.GetEntries().empty());
}

TEST_F(RecentFiles, PruneRemovesWhatIsNoLongerAReadableFile) {
  const std::string kept1 = File("kept1.vkt");
  const std::string gone = File("gone.vkt");
  const std::string kept2 = File("kept2.vkt");
  fs::create_directory(m_dir / "files" / "folder.vkt");
  CRecentFileList list("Marnik");
  // Add puts each path on top, so kept1 ends up first. The folder exists but is no regular file,
  // and it goes together with the deleted file.
  for (const std::string& p : {kept2, (m_dir / "files" / "folder.vkt").string(), gone, kept1}) list.Add(p);
  fs::remove(gone);
  EXPECT_TRUE(list.Prune());
  EXPECT_EQ(list.GetEntries(), (Entries{kept1, kept2}));
  // The result tells whether something was removed, so a second pass gives false.
  EXPECT_FALSE(list.Prune());
}

TEST_F(RecentFiles, UnsavableListReportsFailure) {
  CRecentFileList bad("Bad [name]");  // no key of the settings file can hold this name
  bad.Add("/q/a.vkt");
  EXPECT_FALSE(bad.WriteList());
  WriteFileBytes(m_dir / "plain", "x");
  // A directory cannot be made below a plain file, so both saving and loading must fail.
  ScopedEnv unusable("MARNIK_CONFIG_DIR", (m_dir / "plain" / "config").c_str());
  CRecentFileList list("Marnik");
  list.Add("/q/a.vkt");
  EXPECT_FALSE(list.WriteList());
  EXPECT_FALSE(list.ReadList());
  // A failed read also drops the entry added above.
  EXPECT_TRUE(list.GetEntries().empty());
}
