// The recent-file list of the File menu, kept in the user's settings under
// HKEY_CURRENT_USER "Software\Corvell Technologies Inc.\Lumivane Marnik 6.0\<application name>\Recent File List"
// as the values "File1" to "File<size>", most recent first.
#pragma once

#include <string>
#include <vector>

class CRecentFileList {
 public:
  static constexpr int DEFAULT_SIZE = 4;
  static constexpr const char* PROFILE_KEY = "Corvell Technologies Inc.\\Lumivane Marnik 6.0";
  static constexpr const char* SECTION = "Recent File List";

  // The application name is the subkey of the profile (string 0xE000 of the interface language).
  explicit CRecentFileList(std::string csAppName, int nSize = DEFAULT_SIZE);

  // The settings key of the list: "Software\<profile key>\<application name>\Recent File List".
  std::string GetKey() const;

  // Replaces the entries with the stored ones (empty and missing slots skipped). False (traced, list
  // empty) when the settings could not be read.
  bool ReadList();
  // Stores the entries as File1.. and removes the values of the empty slots; false when the
  // settings file could not be saved.
  bool WriteList() const;

  // Puts the path first; an equal entry further down is removed and the list is cut to its size.
  // An empty path is ignored.
  void Add(const std::string& csPath);
  // Removes the entry at nIndex (0 = most recent); later ones move up. Out-of-range indexes do nothing.
  void Remove(int nIndex);
  // Removes every entry that no longer names a readable regular file, keeping the others in their
  // order. True when one was removed.
  bool Prune();

  // The most entries the list keeps.
  int GetSize() const { return m_nSize; }
  // The entries, most recent first.
  const std::vector<std::string>& GetEntries() const { return m_entries; }

 private:
  std::string m_csAppName;
  int m_nSize;
  std::vector<std::string> m_entries;
};
