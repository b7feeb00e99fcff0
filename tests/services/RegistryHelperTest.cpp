/*
 * Checks a registry-like store that keeps its keys and values in a settings file: result codes,
 * conversion between value types, defaults and the text written to disk. Values are written
 * through the public calls, then read back through them or looked up as raw bytes. Strings are
 * stored as UTF-16 with a terminator, which explains the sizes and numbers expected when one type
 * is read as the other. Each test has its own settings directory.
 */
#include "services/RegistryHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "services/Trace.h"
#include "support/ScopedEnv.h"
#include "support/TestEnv.h"
#include "support/TraceCapture.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kKey = "Software\\Test";

// Points the settings at a directory that does not exist yet, so a test starts without keys and
// the first write has to create the file.
class RegistryHelper : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = TestScratchDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(m_dir);
    m_env = std::make_unique<ScopedEnv>("MARNIK_CONFIG_DIR", m_dir.c_str());
  }
  void TearDown() override { m_env.reset(); }

  // The stored bytes of a value, or "<none>".
  static std::string Bytes(HKEY root, const char* key, const char* name) {
    // Stays in place when the value is missing, so an absent value can be told from one with no
    // bytes.
    std::string out = "<none>";
    registry_detail::ReadSettings([&](const settings::CSettingsFile& f) {
      if (auto v = f.GetValue(registry_detail::KeyGroup(root, key), name)) out = registry_detail::ValueBytes(*v);
    });
    return out;
  }
  // Tells an existing key without values from a missing key, which a read of a value cannot do:
  // both give FILE_NOT_FOUND.
  static bool KeyExists(HKEY root, const char* key) {
    bool has = false;
    registry_detail::ReadSettings(
        [&](const settings::CSettingsFile& f) { has = f.HasGroup(registry_detail::KeyGroup(root, key)); });
    return has;
  }

  fs::path m_dir;
  std::unique_ptr<ScopedEnv> m_env;
};

// One read and what it should leave behind. The start value makes it visible which of the four
// bytes were overwritten.
struct ReadCase {
  HKEY root;
  const char* key;
  const char* name;
  int code;
  DWORD out;  // starting from 0xDEADBEEF
};

}  // namespace

// The stored type is not checked, only whether the bytes fit into four. "hello" takes 6 units of 2
// bytes, 12 in all, and is refused. "A" is 41 00 00 00 and reads as 0x41. The empty string has
// just two zero bytes, which replace the low half and leave 0xDEAD0000.
TEST_F(RegistryHelper, ReadDWORDResultCodes) {
  ASSERT_TRUE(SetRegistryDWORD(HKEY_CURRENT_USER, kKey, "Number", 0x2A));
  ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, kKey, "Text", "hello"), 0);
  ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, kKey, "OneChar", "A"), 0);
  ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, kKey, "Empty", ""), 0);
  const ReadCase cases[] = {
      {nullptr, kKey, "Number", regerr::CANTOPEN, 0xDEADBEEF},
      {HKEY_CURRENT_USER, nullptr, "Number", regerr::CANTOPEN, 0xDEADBEEF},
      {HKEY_CURRENT_USER, "", "Number", regerr::CANTOPEN, 0xDEADBEEF},
      {HKEY_USERS, kKey, "Number", regerr::INVALID_HANDLE, 0xDEADBEEF},
      {HKEY_CURRENT_USER, "Software\\None", "Number", regerr::FILE_NOT_FOUND, 0xDEADBEEF},
      {HKEY_CURRENT_USER, kKey, "Missing", regerr::FILE_NOT_FOUND, 0xDEADBEEF},
      {HKEY_CURRENT_USER, kKey, nullptr, regerr::FILE_NOT_FOUND, 0xDEADBEEF},
      {HKEY_LOCAL_MACHINE, kKey, "Number", regerr::FILE_NOT_FOUND, 0xDEADBEEF},  // the roots are apart
      {HKEY_CURRENT_USER, kKey, "Number", 0, 0x2A},
      {HKEY_CURRENT_USER, "SOFTWARE\\test", "NUMBER", 0, 0x2A},                       // names ignore case
      {HKEY_CURRENT_USER, kKey, "Text", regerr::MORE_DATA, 0xDEADBEEF},               // 12 bytes do not fit
      {HKEY_CURRENT_USER, kKey, "OneChar", 0, 0x41},                                  // "A" and its terminator: 4 bytes
      {HKEY_CURRENT_USER, kKey, "Empty", 0, 0xDEAD0000},                              // the terminator's 2 bytes
      {HKEY_CURRENT_USER, "Software", "Number", regerr::FILE_NOT_FOUND, 0xDEADBEEF},  // parent key exists
  };
  for (const auto& c : cases) {
    // Set anew for each case, so that a value left by the case before cannot pass for this one's
    // result.
    DWORD out = 0xDEADBEEF;
    EXPECT_EQ(RegistryReadDWORD(c.root, c.key, c.name, out), c.code)
        << (c.key ? c.key : "(null)") << " " << (c.name ? c.name : "(null)");
    EXPECT_EQ(out, c.out) << (c.name ? c.name : "(null)");
  }
}

TEST_F(RegistryHelper, ReadStringResultCodes) {
  ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, kKey, "IEPropFontName", "Lucida Sans Unicode"), 0);
  ASSERT_TRUE(SetRegistryDWORD(HKEY_CURRENT_USER, kKey, "Star", 0x2A));
  // In memory these are the bytes 41 00 42 00, the letters A and B. No zero unit follows, so the
  // read must also stop at the end of the value.
  ASSERT_TRUE(SetRegistryDWORD(HKEY_CURRENT_USER, kKey, "AB", 0x00420041));
  struct Case {
    const char* key;
    const char* name;
    int code;
    const char* out;
  } cases[] = {
      {kKey, "IEPropFontName", 0, "Lucida Sans Unicode"},
      {kKey, "Star", 0, "*"},  // a DWORD read as UTF-16 text up to its first 0 unit
      {kKey, "AB", 0, "AB"},
      {kKey, "Missing", regerr::FILE_NOT_FOUND, "untouched"},
      {"Software\\None", "IEPropFontName", regerr::FILE_NOT_FOUND, "untouched"},
      {"", "IEPropFontName", regerr::CANTOPEN, "untouched"},
  };
  for (const auto& c : cases) {
    std::string out = "untouched";
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, c.key, c.name, out), c.code) << c.name;
    EXPECT_EQ(out, c.out) << c.name;
  }
  // Null arguments are kept out of the table because the table has no column for the root and
  // prints the name.
  std::string out = "untouched";
  EXPECT_EQ(RegistryReadString(nullptr, kKey, "IEPropFontName", out), regerr::CANTOPEN);
  EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, nullptr, "IEPropFontName", out), regerr::CANTOPEN);
  EXPECT_EQ(out, "untouched");
}

TEST_F(RegistryHelper, WriteStringStoresTheTerminator) {
  EXPECT_EQ(RegistryWriteString(HKEY_CURRENT_USER, kKey, "Empty", ""), 0);
  // Two zero bytes, one UTF-16 unit, are all that an empty string stores.
  EXPECT_EQ(Bytes(HKEY_CURRENT_USER, kKey, "Empty"), std::string(2, '\0'));
  EXPECT_EQ(RegistryWriteString(HKEY_CURRENT_USER, kKey, "Word", "é"), 0);
  // The letter is U+00E9, stored low byte first as E9 00 and followed by the terminator.
  EXPECT_EQ(Bytes(HKEY_CURRENT_USER, kKey, "Word"), std::string("\xe9\0\0\0", 4));
  EXPECT_EQ(RegistryWriteString(HKEY_CURRENT_USER, "", "Word", "x"), regerr::CANTOPEN);
  // An equals sign or square brackets would break the layout of the settings file, where they mark
  // values and groups, so such names are refused.
  EXPECT_EQ(RegistryWriteString(HKEY_CURRENT_USER, kKey, "bad=name", "x"), regerr::INVALID_PARAMETER);
  EXPECT_EQ(RegistryWriteString(HKEY_CURRENT_USER, "Software\\[x]", "Word", "x"), regerr::INVALID_PARAMETER);
}

TEST_F(RegistryHelper, CreateKeyResultCodes) {
  EXPECT_EQ(RegistryCreateKey(nullptr, kKey), regerr::CANTOPEN);
  EXPECT_EQ(RegistryCreateKey(HKEY_CURRENT_USER, nullptr), regerr::CANTOPEN);
  EXPECT_EQ(RegistryCreateKey(HKEY_CURRENT_USER, ""), regerr::CANTOPEN);
  EXPECT_EQ(RegistryCreateKey(HKEY_CLASSES_ROOT, kKey), regerr::INVALID_HANDLE);
  // The refused calls above must not have created the key, not even the one that used the same key
  // name under another root.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
  EXPECT_EQ(RegistryCreateKey(HKEY_CURRENT_USER, kKey), 0);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kKey));
  EXPECT_EQ(RegistryCreateKey(HKEY_CURRENT_USER, kKey), 0);  // opening an existing key
  DWORD out = 7;
  // The key exists but is empty, so asking for a value still gives FILE_NOT_FOUND.
  EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, kKey, "Any", out), regerr::FILE_NOT_FOUND);
}

// The caller gets no error code: a missing key, a null name, a refused root and a value that is
// too long all end in the default.
TEST_F(RegistryHelper, GetRegistryDWORDFallsBackToTheDefault) {
  constexpr const char* kLang = "SOFTWARE\\Corvell Technologies Inc.\\Lumivane Marnik 7.0";
  // A missing key gives the default and is left created (empty).
  EXPECT_EQ(GetRegistryDWORD(HKEY_LOCAL_MACHINE, kLang, "LanguageID", 0), 0u);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kLang));
  // The default is handed back but not stored.
  EXPECT_EQ(Bytes(HKEY_LOCAL_MACHINE, kLang, "LanguageID"), "<none>");

  EXPECT_EQ(GetRegistryDWORD(HKEY_LOCAL_MACHINE, nullptr, "LanguageID", 5), 5u);
  EXPECT_EQ(GetRegistryDWORD(HKEY_LOCAL_MACHINE, kLang, nullptr, 5), 5u);
  EXPECT_EQ(GetRegistryDWORD(HKEY_USERS, kLang, "LanguageID", 5), 5u);

  ASSERT_TRUE(SetRegistryDWORD(HKEY_LOCAL_MACHINE, kLang, "LanguageID", 0x10407));
  // The number comes back whole, with the bit above the low 16 still set.
  EXPECT_EQ(GetRegistryDWORD(HKEY_LOCAL_MACHINE, kLang, "LanguageID", 0), 0x10407u);  // the caller takes 16 bits
  // Four characters and the terminator make 5 units, so 10 bytes against the 4 a number can take.
  ASSERT_EQ(RegistryWriteString(HKEY_LOCAL_MACHINE, kLang, "Long", "0409"), 0);
  EXPECT_EQ(GetRegistryDWORD(HKEY_LOCAL_MACHINE, kLang, "Long", 9), 9u);  // 10 bytes: no room
  ASSERT_EQ(RegistryWriteString(HKEY_LOCAL_MACHINE, kLang, "One", "A"), 0);
  EXPECT_EQ(GetRegistryDWORD(HKEY_LOCAL_MACHINE, kLang, "One", 9), 0x41u);  // 4 bytes of another type

  // Writing has no default to fall back on, so a null key or name is reported as false.
  EXPECT_FALSE(SetRegistryDWORD(HKEY_LOCAL_MACHINE, nullptr, "LanguageID", 1));
  EXPECT_FALSE(SetRegistryDWORD(HKEY_LOCAL_MACHINE, kLang, nullptr, 1));
}

// Pins the text on disk. Each root is the first part of the group name, which keeps equal keys
// under different roots apart. A number is written as eight hex digits after dword: and a string
// after sz:, without its terminator.
TEST_F(RegistryHelper, BothRootsLiveInTheOneUserFile) {
  ASSERT_TRUE(SetRegistryDWORD(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", "V", 1));
  ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, "Software\\B", "V", "x"), 0);
  const std::string text = ReadFileBytes(m_dir / "settings.ini");
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\nV=dword:00000001\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\B]\nV=sz:x\n"), std::string::npos) << text;
}

TEST_F(RegistryHelper, FailedWritesReportFailureAndChangeNothing) {
  // SetUp only names the directory, so it has to be made before a file can be put into it.
  fs::create_directories(m_dir);
  WriteFileBytes(m_dir / "plain", "x");
  // The path runs through a plain file, so the settings can be neither created nor read. As a
  // local it is destroyed before TearDown resets m_env, which keeps the two settings of the
  // variable nested.
  ScopedEnv unusable("MARNIK_CONFIG_DIR", (m_dir / "plain" / "marnik").c_str());
  TraceCapture traces;
  EXPECT_FALSE(SetRegistryDWORD(HKEY_LOCAL_MACHINE, kKey, "LanguageID", 0x0407));
  EXPECT_TRUE(traces.Contains(TRACE_ERROR, "SetRegistryDWORD()"));
  // The write failed, and the failed read gives the default too.
  EXPECT_EQ(GetRegistryDWORD(HKEY_LOCAL_MACHINE, kKey, "LanguageID", 0), 0u);
  EXPECT_EQ(RegistryWriteString(HKEY_CURRENT_USER, kKey, "V", "x"), 3);  // ENOTDIR: path not found
  EXPECT_EQ(RegistryCreateKey(HKEY_CURRENT_USER, kKey), 3);
  std::string out = "untouched";
  // Reading reports the same code 3 and not FILE_NOT_FOUND, so an unusable store can be told from
  // a missing value.
  EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, kKey, "V", out), 3);
  EXPECT_EQ(out, "untouched");
}
