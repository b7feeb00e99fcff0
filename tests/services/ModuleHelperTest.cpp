/*
 * Checks how paths are split, what the running test program reports about itself, and how the
 * paths of language files are put together. The path functions work on plain strings, and the
 * files they name need not exist. The help file path is state kept between calls: one call sets it
 * and another reads it back.
 */
#include "services/ModuleHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "services/ResourcePaths.h"

TEST(ModuleHelper, PathParts) {
  // The directory ends before the last slash, and without a slash the whole string comes back. The
  // base name loses only what follows its last dot, so c.tar.gz gives c.tar.
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* base;
  } cases[] = {
      {"/Q/prog.exe", "/Q", "prog.exe", "prog"},      {"/opt/marnik/bin/marnik", "/opt/marnik/bin", "marnik", "marnik"},
      {"/a.b/c.tar.gz", "/a.b", "c.tar.gz", "c.tar"}, {"/prog", "", "prog", "prog"},
      {"prog.exe", "prog.exe", "prog.exe", "prog"},   {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathDirectoryPart(c.path), c.dir) << c.path;
    EXPECT_EQ(PathFileNamePart(c.path), c.name) << c.path;
    EXPECT_EQ(PathBaseFileName(c.path), c.base) << c.path;
  }
}

TEST(ModuleHelper, TheProgramItself) {
  const std::string path = GetModulePath();
  EXPECT_EQ(path, std::filesystem::canonical("/proc/self/exe").string());
  EXPECT_EQ(GetModuleDirectory() + "/" + GetModuleFileNamePart(), path);
  // Tied to the name of the test binary; renaming that target breaks this test.
  EXPECT_EQ(GetModuleBaseFileName(), "test_services");
  EXPECT_EQ(GetModuleDirectory().back() == '/', false);
}

TEST(ModuleHelper, VersionString) {
  // Start at 1 so that the zeros expected below are seen to be written.
  std::uint32_t ms = 1, ls = 1;
  GetModuleFileVersion(&ms, &ls);
  // The major number sits in the upper 16 bits and the minor in the lower ones.
  EXPECT_EQ(ms, 7u << 16);  // 7.0
  EXPECT_EQ(ls, 0u);
  EXPECT_EQ(GetModuleVersionString(), "7.0.0.0");
  GetModuleFileVersion(nullptr, &ls);  // nothing happens
}

TEST(ResourcePaths, PathsOfTheLanguageFiles) {
  // A language becomes four lower-case hex digits, in the folder and in the file name. Language 0
  // has no folder for license and help, yet the pack still uses 0000. Of the languages here, only
  // 0x080A has a help folder of its own.
  struct Case {
    WORD lang;
    const char* license;
    const char* help;
    const char* pack;
    const char* helpFolder;
  } cases[] = {
      {0, "/P/license.txt", "/P/prog.hlp", "/P/0000/prog0000.res", "/P/QuizWebHelp"},
      {0x0409, "/P/0409/license0409.txt", "/P/0409/prog0409.hlp", "/P/0409/prog0409.res", "/P/QuizWebHelp"},
      {0x0c0c, "/P/0c0c/license0c0c.txt", "/P/0c0c/prog0c0c.hlp", "/P/0c0c/prog0c0c.res", "/P/QuizWebHelp"},
      {0x080A, "/P/080a/license080a.txt", "/P/080a/prog080a.hlp", "/P/080a/prog080a.res", "/P/080a/QuizWebHelp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetLicenseFilePath(c.lang, "/P"), c.license);
    // Must come before the read below, which returns the path stored last.
    SetHelpFilePath(c.lang, "/P", "prog");
    EXPECT_EQ(GetHelpFilePath(), c.help);
    EXPECT_EQ(GetLanguagePackPath(c.lang, "/P", "prog"), c.pack);
    EXPECT_EQ(GetHelpFolderPath(c.lang, "/P"), c.helpFolder);
  }
  // Without a base name the program's base name is taken.
  SetHelpFilePath(0x0409, "/P", nullptr);
  EXPECT_EQ(GetHelpFilePath(), "/P/0409/test_services0409.hlp");
  EXPECT_EQ(GetLanguagePackPath(0x0409, "/P"), "/P/0409/test_services0409.res");
  // A path set as it stands replaces the one made from the language.
  ReplaceHelpFilePath("/P/0804/prog.hlp");
  EXPECT_EQ(GetHelpFilePath(), "/P/0804/prog.hlp");
}
