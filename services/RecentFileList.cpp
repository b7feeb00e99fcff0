/*
 * Keeps the most recently used paths in memory, newest first, and stores them in the user's
 * settings. ReadList replaces the list from the settings and WriteList saves it; Add, Remove and
 * Prune change only the copy in memory, so a change lasts only once WriteList has run.
 */
#include "services/RecentFileList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "services/RegistryHelper.h"
#include "services/Trace.h"

namespace {

// Indexes start at 0 but stored names at 1: index 0 is "File1".
std::string EntryName(int i) { return "File" + std::to_string(i + 1); }

bool IsReadableRegularFile(const std::string& csPath) {
  struct stat st {};
  if (::stat(csPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Opening shows whether this user may read the file, which stat does not tell. O_NONBLOCK keeps
  // the open from waiting should a FIFO have taken the name since the stat.
  const int fd = ::open(csPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

// A negative size becomes 0, which makes Add do nothing and keeps the size_t casts below valid.
CRecentFileList::CRecentFileList(std::string csAppName, int nSize)
    : m_csAppName(std::move(csAppName)), m_nSize(std::max(nSize, 0)) {}

std::string CRecentFileList::GetKey() const {
  return std::string("Software\\") + PROFILE_KEY + "\\" + m_csAppName + "\\" + SECTION;
}

bool CRecentFileList::ReadList() {
  // Cleared first, so a failed read leaves an empty list rather than the old one.
  m_entries.clear();
  const std::string group = registry_detail::KeyGroup(HKEY_CURRENT_USER, GetKey().c_str());
  std::vector<std::string> entries;
  const int err = registry_detail::ReadSettings([&](const settings::CSettingsFile& f) {
    for (int i = 0; i < m_nSize; ++i) {
      const auto v = f.GetValue(group, EntryName(i));
      // Missing, empty or non-string values are skipped and the gap closes: with only File1 and
      // File3 stored, File3 gets index 1.
      if (v && v->type == settings::SettingsValue::Type::String && !v->text.empty()) entries.push_back(v->text);
    }
  });
  if (err != regerr::SUCCESS) {
    TRACE(TRACE_ERROR, "CRecentFileList::ReadList() - Cannot read the recent file list (error %d)\n", err);
    return false;
  }
  m_entries = std::move(entries);
  return true;
}

bool CRecentFileList::WriteList() const {
  const std::string group = registry_detail::KeyGroup(HKEY_CURRENT_USER, GetKey().c_str());
  const int err = registry_detail::UpdateSettings([&](settings::CSettingsFile& f) {
    if (!f.AddGroup(group)) return regerr::INVALID_PARAMETER;
    for (int i = 0; i < m_nSize; ++i) {
      if (i < static_cast<int>(m_entries.size())) {
        if (!f.SetString(group, EntryName(i), m_entries[static_cast<size_t>(i)])) return regerr::INVALID_PARAMETER;
      } else {
        // Slots past the end are removed; otherwise entries dropped from the list would come back
        // at the next read.
        f.RemoveValue(group, EntryName(i));
      }
    }
    return regerr::SUCCESS;
  });
  if (err != regerr::SUCCESS) {
    TRACE(TRACE_ERROR, "CRecentFileList::WriteList() - Cannot save the recent file list (error %d)\n", err);
    return false;
  }
  return true;
}

void CRecentFileList::Add(const std::string& csPath) {
  if (csPath.empty() || m_nSize == 0) return;
  // Removing the path before inserting it keeps it from appearing twice: adding c to a, b, c gives
  // c, a, b. Paths are compared as text, so two spellings of one file both stay.
  m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), csPath), m_entries.end());
  m_entries.insert(m_entries.begin(), csPath);
  // The oldest entry is last, so the cut drops that one.
  if (static_cast<int>(m_entries.size()) > m_nSize) m_entries.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_entries.size())) return;
  m_entries.erase(m_entries.begin() + nIndex);
}

bool CRecentFileList::Prune() {
  const size_t before = m_entries.size();
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [](const std::string& p) { return !IsReadableRegularFile(p); }),
                  m_entries.end());
  // True tells the caller that entries were dropped and the stored list is now out of step.
  return m_entries.size() != before;
}
