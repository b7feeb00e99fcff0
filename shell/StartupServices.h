// The start-up services the application uses: program folder and base name, the interface
// language, the language pack, the help-file and licence paths and the recent-file list. Interim:
// the language is always 0 and no pack is loaded; the recent files live in a small file under the
// settings folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace startup {

// The folder of the running program (no trailing "/") and its file name without extension.
std::string GetModuleDirectory();
std::string GetModuleBaseFileName();
// The settings folder ($MARNIK_CONFIG_DIR, else $XDG_CONFIG_HOME/marnik, else ~/.config/marnik).
std::string ConfigDir();
// The LanguageID value of the program's settings key, 0 when missing.
std::uint32_t ReadLanguageID();
// Puts the language's pack in use; false when there is none (built-in texts stay).
bool SetResourceDll(std::uint16_t wLanguage, const std::string& csFolder);
// The help-file path: "<folder>/0804/<base>.hlp" for 0x0804, otherwise "<folder>/<base>.hlp" for
// language 0 and "<folder>/<lang>/<base><lang>.hlp" for the others.
std::string HelpFilePathFor(std::uint16_t wLanguage, const std::string& csFolder, const std::string& csBaseName);
// "<folder>/license.txt", or "<folder>/<lang>/license<lang>.txt".
std::string GetLicenseFilePath(std::uint16_t wLanguage, const std::string& csFolder);

// The recent-file list of the File menu, most recent first.
class CRecentFileList {
 public:
  explicit CRecentFileList(int nSize = 4) : m_nSize(nSize) {}
  bool ReadList();
  bool WriteList() const;
  void Add(const std::string& csPath);
  void Remove(int nIndex);
  // Removes every entry that no longer names a readable regular file; true when one went.
  bool Prune();
  int GetSize() const { return m_nSize; }
  const std::vector<std::string>& GetEntries() const { return m_entries; }

 private:
  int m_nSize;
  std::vector<std::string> m_entries;
};

}  // namespace startup
