/*
 * Checks the settings file class, the choice of the config folder and the key file parser. Values
 * are set in one object, saved to disk and loaded into a second one, so the comparison covers the
 * file format and not just memory. Names and values that the file cannot carry are expected to
 * fail when they are set, before any save. Saves that fail must return an errno value and leave
 * what was there before. The tests that write files each start from their own emptied folder, so
 * leftovers of an earlier run do not matter.
 */
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/ScopedEnv.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;
using settings::CSettingsFile;
using settings::SettingsValue;

namespace {

// Wipes and recreates the folder, so each caller needs a name of its own; two tests sharing one
// would delete each other's files.
fs::path FreshDir(const std::string& name) {
  const fs::path dir = TestScratchDir() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A null field stands for an unset variable and "" for one that is set but empty.
struct ConfigDirCase {
  const char* marnik;
  const char* xdg;
  const char* home;
  const char* expected;
};

}  // namespace

TEST(SettingsStore, ConfigDirChoice) {
  // The program's own variable wins and is used as it stands, while the XDG and home folders get
  // "marnik" added. Empty and relative values are passed over: "relative/cfg" with "relative/xdg"
  // ends at "/home/u/.config/marnik". A trailing slash never leads to a double one.
  const ConfigDirCase cases[] = {
      {"/tmp/cfg", "/x/config", "/home/u", "/tmp/cfg"},
      {"/tmp/cfg/", nullptr, "/home/u", "/tmp/cfg"},
      {"", "/x/config", "/home/u", "/x/config/marnik"},
      {nullptr, "/x/config/", "/home/u", "/x/config/marnik"},
      {"relative/cfg", "relative/xdg", "/home/u", "/home/u/.config/marnik"},
      {nullptr, "", "/home/u/", "/home/u/.config/marnik"},
      {nullptr, nullptr, "/home/u", "/home/u/.config/marnik"},
  };
  for (const auto& c : cases) {
    // The three overrides last for one pass of the loop, so ConfigDir must be called inside it.
    ScopedEnv marnik("MARNIK_CONFIG_DIR", c.marnik);
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(settings::ConfigDir(), c.expected)
        << (c.marnik ? c.marnik : "(unset)") << " / " << (c.xdg ? c.xdg : "(unset)");
  }
  ScopedEnv marnik("MARNIK_CONFIG_DIR", "/tmp/cfg");
  EXPECT_EQ(settings::SettingsFilePath(), "/tmp/cfg/settings.ini");
}

TEST(SettingsStore, ValuesRoundTripWithTheirTypes) {
  // The folder "sub" does not exist yet, so Save has to create it.
  const fs::path file = FreshDir("roundtrip") / "sub" / "settings.ini";
  CSettingsFile out;
  ASSERT_TRUE(out.SetDWord("HKEY_LOCAL_MACHINE\\SOFTWARE\\X", "LanguageID", 0x0407));
  // Covers edge spaces, a line break, a backslash, non-ASCII text and the characters that have a
  // meaning in the file.
  ASSERT_TRUE(out.SetString("HKEY_LOCAL_MACHINE\\SOFTWARE\\X", "Name", " two\nlines; [x] = \\ é "));
  // Text that looks like a stored number must come back as a string, so the file has to record the
  // type as well as the value.
  ASSERT_TRUE(out.SetString("HKEY_LOCAL_MACHINE\\SOFTWARE\\X", "Number", "dword:00000001"));
  ASSERT_TRUE(out.AddGroup("HKEY_CURRENT_USER\\Empty"));
  ASSERT_EQ(out.Save(file.string()), 0);
  // Exactly 0600: the owner may read and write, and nobody else has access.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  CSettingsFile in;
  ASSERT_EQ(in.Load(file.string()), CSettingsFile::LoadResult::Loaded);
  // Group and value names are found without regard to case.
  const auto lang = in.GetValue("hkey_local_machine\\software\\x", "languageid");
  ASSERT_TRUE(lang);
  EXPECT_EQ(lang->type, SettingsValue::Type::DWord);
  EXPECT_EQ(lang->dword, 0x0407u);
  const auto name = in.GetValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\X", "Name");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->type, SettingsValue::Type::String);
  EXPECT_EQ(name->text, " two\nlines; [x] = \\ é ");
  const auto number = in.GetValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\X", "Number");
  ASSERT_TRUE(number);
  EXPECT_EQ(number->type, SettingsValue::Type::String);
  EXPECT_EQ(number->text, "dword:00000001");
  EXPECT_TRUE(in.HasGroup("HKEY_CURRENT_USER\\Empty"));
  EXPECT_TRUE(in.HasGroup("HKEY_LOCAL_MACHINE\\SOFTWARE"));  // a parent of a stored key
  // A parent matches by whole path parts; "SOFT" is only the beginning of the letters of
  // "SOFTWARE".
  EXPECT_FALSE(in.HasGroup("HKEY_LOCAL_MACHINE\\SOFT"));
  EXPECT_FALSE(in.GetValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\X", "Missing"));
}

TEST(SettingsStore, NamesTheFileCannotHoldAreRefused) {
  CSettingsFile f;
  // A bracket or line break inside a group name would break its "[name]" header line.
  for (const char* group : {"", "a[b", "a]b", "a\nb"}) EXPECT_FALSE(f.SetDWord(group, "v", 1)) << group;
  // An "=" would end the name early and a leading "#" would turn the line into a comment, so such
  // names could not be read back.
  for (const char* name : {"", "a=b", "#a", " a", "a ", "a[de]", "a\tb"})
    EXPECT_FALSE(f.SetDWord("g", name, 1)) << name;
  // The explicit length keeps the zero byte inside the string; without it the text would end after
  // "a".
  EXPECT_FALSE(f.SetString("g", "v", std::string("a\0b", 3)));
  // The byte FF does not occur in valid UTF-8.
  EXPECT_FALSE(f.SetString("g", "v", "\xff"));
  EXPECT_TRUE(f.SetString("g", "iexplore.exe", ""));
}

TEST(SettingsStore, BrokenAndMissingFilesLoadEmpty) {
  const fs::path dir = FreshDir("broken");
  CSettingsFile f;
  EXPECT_EQ(f.Load((dir / "none.ini").string()), CSettingsFile::LoadResult::Missing);
  WriteFileBytes(dir / "bad.ini", "this is not a key file\n");
  // Fills the object first, to show that a failed load empties it and does not keep the old
  // values.
  ASSERT_TRUE(f.SetDWord("g", "v", 1));
  EXPECT_EQ(f.Load((dir / "bad.ini").string()), CSettingsFile::LoadResult::Broken);
  EXPECT_FALSE(f.HasGroup("g"));
  // In UTF-8 the byte E9 must be followed by two continuation bytes, but here a line break
  // follows.
  WriteFileBytes(dir / "latin1.ini", "[g]\nv=sz:caf\xe9\n");
  EXPECT_EQ(f.Load((dir / "latin1.ini").string()), CSettingsFile::LoadResult::Broken);
  // The path exists but is no file, so it counts as broken and not as absent.
  fs::create_directory(dir / "folder.ini");
  EXPECT_EQ(f.Load((dir / "folder.ini").string()), CSettingsFile::LoadResult::Broken);
}

TEST(SettingsStore, FailedWriteLeavesTheOldFile) {
  const fs::path dir = FreshDir("failedwrite");
  const fs::path file = dir / "settings.ini";
  CSettingsFile old;
  ASSERT_TRUE(old.SetDWord("g", "v", 1));
  ASSERT_EQ(old.Save(file.string()), 0);
  const std::string before = ReadFileBytes(file);

  CSettingsFile big;
  // Far more than the 4096 bytes allowed below, so the write is cut off partway.
  ASSERT_TRUE(big.SetString("g", "v", std::string(100000, 'x')));
  // Writes past the file size limit fail with EFBIG, also for root.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process; with the signal ignored, the write returns an error
  // instead.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again without special rights.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // Nothing is asserted while the limit is in force, because an early return would leave it set
  // for the rest of the process.
  const int err = big.Save(file.string());
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(err, EFBIG);
  EXPECT_EQ(ReadFileBytes(file), before);
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "settings.ini");  // no temp left
}

TEST(SettingsStore, UnwritableFolderReportsFailure) {
  const fs::path dir = FreshDir("unwritable");
  CSettingsFile f;
  ASSERT_TRUE(f.SetDWord("g", "v", 1));
  // A folder that cannot be made: its parent is a regular file.
  WriteFileBytes(dir / "plain", "x");
  EXPECT_EQ(f.Save((dir / "plain" / "marnik" / "settings.ini").string()), ENOTDIR);
  // A target that cannot be replaced: a folder with something in it.
  fs::create_directories(dir / "taken.ini" / "inside");
  // Only the failure is checked, not a particular code, and the folder must still hold its
  // content.
  EXPECT_NE(f.Save((dir / "taken.ini").string()), 0);
  EXPECT_TRUE(fs::is_directory(dir / "taken.ini" / "inside"));
  // Root is not bound by the permission bits, so the save would succeed for it.
  if (geteuid() != 0) {
    fs::create_directory(dir / "readonly");
    fs::permissions(dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(f.Save((dir / "readonly" / "settings.ini").string()), EACCES);
    // Gives write access back, so that a later run can clear the folder.
    fs::permissions(dir / "readonly", fs::perms::owner_all);
  }
}

TEST(SettingsStore, ParseKeyFileKeepsOrderAndUnescapes) {
  std::vector<settings::KeyFileGroup> groups;
  // The file text holds a backslash and a "t", which must become one tab; "y=" is an entry with an
  // empty value and not an error.
  ASSERT_TRUE(settings::ParseKeyFile("# c\n[a]\nx=1\\t2\ny=\n[b]\nz=3\n", groups));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name, "a");
  ASSERT_EQ(groups[0].entries.size(), 2u);
  EXPECT_EQ(groups[0].entries[0], (std::pair<std::string, std::string>{"x", "1\t2"}));
  EXPECT_EQ(groups[0].entries[1].second, "");
  EXPECT_EQ(groups[1].entries[0].first, "z");
  EXPECT_FALSE(settings::ParseKeyFile("no group\n", groups));
  EXPECT_FALSE(settings::ParseKeyFile("[a]\nx=\xff\n", groups));
  // The list still held the two groups of the first call, so a failed parse must clear it.
  EXPECT_TRUE(groups.empty());
}
