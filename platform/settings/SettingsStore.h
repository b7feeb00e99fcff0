// The per-user settings file: a GLib key file of groups (registry keys such as
// "HKEY_CURRENT_USER\Software\...") holding typed values ("dword:0000002a", "sz:text").
// Group and value names match without regard to ASCII case. No wxWidgets, no tracing: callers trace.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct _GKeyFile;

namespace settings {

// The settings folder: $MARNIK_CONFIG_DIR when set (absolute), else $XDG_CONFIG_HOME/marnik when
// that is absolute, else $HOME/.config/marnik (the home folder from the password database when HOME
// is unset). "" when none of them gives an absolute path.
std::string ConfigDir();

// ConfigDir() + "/settings.ini", or "" without a settings folder.
std::string SettingsFilePath();

// One stored value: a 4-byte number or a text.
struct SettingsValue {
  enum class Type { DWord, String };
  Type type = Type::String;
  std::uint32_t dword = 0;
  std::string text;  // UTF-8
};

// One group of a parsed key file, with its entries in file order (values unescaped).
struct KeyFileGroup {
  std::string name;
  std::vector<std::pair<std::string, std::string>> entries;
};

// Parses key-file text (for data files such as language packs). False when it is not UTF-8, not a
// key file; out then holds nothing.
bool ParseKeyFile(const std::string& csData, std::vector<KeyFileGroup>& out);

class CSettingsFile {
 public:
  enum class LoadResult { Loaded, Missing, Broken, Unreadable };

  CSettingsFile();
  ~CSettingsFile();
  CSettingsFile(const CSettingsFile&) = delete;
  CSettingsFile& operator=(const CSettingsFile&) = delete;

  // Replaces the contents with the file's. Missing: empty; Broken (not a key file, not UTF-8 or
  // larger than 4 MiB) and Unreadable: empty, with errno (or EINVAL for Broken) through pErrno.
  LoadResult Load(const std::string& csPath, int* pErrno = nullptr);

  // Writes the whole contents atomically: a sibling temp file (mode 0600) is written, fsynced and
  // renamed over the target, then the folder is fsynced; the folder is created (0700) when missing.
  // 0, or the errno of the failing step; on failure the old file is untouched.
  int Save(const std::string& csPath) const;

  // Group names: not empty, no "[", "]" or control characters. Value names: not empty, no "=",
  // "[", "]", control characters, leading "#" or white space at either end.
  static bool IsValidGroupName(const std::string& csName);
  static bool IsValidValueName(const std::string& csName);

  // True when the group exists or is the parent ("name\...") of one that does.
  bool HasGroup(const std::string& csGroup) const;
  // Makes an empty group unless HasGroup. Invalid names give false.
  bool AddGroup(const std::string& csGroup);

  std::optional<SettingsValue> GetValue(const std::string& csGroup, const std::string& csName) const;
  // Sets a value, creating its group; false for an invalid group or value name, and for a text that
  // is not UTF-8 or holds a NUL.
  bool SetDWord(const std::string& csGroup, const std::string& csName, std::uint32_t value);
  bool SetString(const std::string& csGroup, const std::string& csName, const std::string& csText);
  // True when the value was there.
  bool RemoveValue(const std::string& csGroup, const std::string& csName);

 private:
  std::optional<std::string> FindGroup(const std::string& csGroup) const;
  std::optional<std::string> FindValue(const std::string& csGroup, const std::string& csName) const;
  bool SetRaw(const std::string& csGroup, const std::string& csName, const std::string& csRaw);

  struct KeyFileDeleter {
    void operator()(_GKeyFile* p) const;
  };
  std::unique_ptr<_GKeyFile, KeyFileDeleter> m_pKeyFile;
};

}  // namespace settings
