/*
 * Works out where the running program, its settings, its help and its licence text lie, and keeps
 * the list of recently used files. The program's folder and base name both come from the path of
 * the running executable. The settings folder comes from the environment, and the recent-file list
 * is stored in it, one path per line. The list is edited in memory, so a change lasts beyond the
 * run only when WriteList follows it.
 */
#include "shell/StartupServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <fmt/format.h>

#include "services/Trace.h"

namespace startup {

namespace {
std::string ModulePath() {
  char buf[4096];
  // readlink adds no terminating null, so the string is built from the returned length. A failure
  // gives -1 and so an empty path.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string RecentFilePath() {
  std::string dir = ConfigDir();
  return dir.empty() ? std::string() : dir + "/recent-files";
}
}  // namespace

std::string GetModuleDirectory() {
  std::string p = ModulePath();
  size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(0, slash);
}

std::string GetModuleBaseFileName() {
  std::string p = ModulePath();
  size_t slash = p.find_last_of('/');
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  // The folder is cut off first, so a dot in a folder name does no harm. Only the last extension
  // goes: "prog.v2.bin" gives "prog.v2".
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ConfigDir() {
  // Only absolute values count; an unset, empty or relative one falls through to the next
  // variable. This one is used as it stands, while the others get a subfolder.
  if (const char* p = std::getenv("MARNIK_CONFIG_DIR"); p && p[0] == '/') return p;
  if (const char* p = std::getenv("XDG_CONFIG_HOME"); p && p[0] == '/') return std::string(p) + "/marnik";
  if (const char* p = std::getenv("HOME"); p && p[0] == '/') return std::string(p) + "/.config/marnik";
  return {};
}

std::uint32_t ReadLanguageID() { return 0; }

bool SetResourceDll(std::uint16_t wLanguage, const std::string&) {
  if (wLanguage != 0) TRACE(TRACE_INFO, "SetResourceDll() - no language pack for %04x\n", wLanguage);
  return false;
}

std::string HelpFilePathFor(std::uint16_t wLanguage, const std::string& csFolder, const std::string& csBaseName) {
  if (wLanguage == 0x0804) return fmt::format("{}/{:04x}/{}.hlp", csFolder, wLanguage, csBaseName);
  if (wLanguage == 0) return fmt::format("{}/{}.hlp", csFolder, csBaseName);
  // The language is four hex digits, zero-padded: 0x0407 with base "Quiz" gives
  // "<folder>/0407/Quiz0407.hlp".
  return fmt::format("{}/{:04x}/{}{:04x}.hlp", csFolder, wLanguage, csBaseName, wLanguage);
}

std::string GetLicenseFilePath(std::uint16_t wLanguage, const std::string& csFolder) {
  if (wLanguage == 0) return csFolder + "/license.txt";
  return fmt::format("{}/{:04x}/license{:04x}.txt", csFolder, wLanguage, wLanguage);
}

bool CRecentFileList::ReadList() {
  m_entries.clear();
  std::string csPath = RecentFilePath();
  if (csPath.empty()) return false;
  // A file that does not exist yet ends the loop at once, so the result is an empty list and true.
  std::ifstream in(csPath);
  std::string line;
  while (std::getline(in, line) && static_cast<int>(m_entries.size()) < m_nSize)
    if (!line.empty()) m_entries.push_back(line);
  return true;
}

bool CRecentFileList::WriteList() const {
  std::string csPath = RecentFilePath();
  if (csPath.empty()) return false;
  // The result is ignored because the folder usually exists already. If it could not be made, the
  // stream below fails to open and flush reports it.
  mkdir(ConfigDir().c_str(), 0700);
  // The list goes to a second file in the same folder, and rename then replaces the old one in a
  // single step, so a failed write leaves the previous list intact.
  std::string csTemp = csPath + ".new";
  {
    std::ofstream out(csTemp, std::ios::trunc);
    for (const std::string& e : m_entries) out << e << '\n';
    if (!out.flush()) return false;
  }
  if (std::rename(csTemp.c_str(), csPath.c_str()) != 0) {
    TRACE(TRACE_ERROR, "CRecentFileList::WriteList() - cannot write %s\n", csPath);
    return false;
  }
  return true;
}

void CRecentFileList::Add(const std::string& csPath) {
  // A path with a line break would come back from the file as two entries.
  if (csPath.empty() || csPath.find('\n') != std::string::npos) return;
  // Taking out an earlier copy first avoids duplicates and moves the path to the front: adding c
  // to a, b, c gives c, a, b.
  std::erase(m_entries, csPath);
  m_entries.insert(m_entries.begin(), csPath);
  if (static_cast<int>(m_entries.size()) > m_nSize) m_entries.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int nIndex) {
  if (nIndex >= 0 && nIndex < static_cast<int>(m_entries.size())) m_entries.erase(m_entries.begin() + nIndex);
}

bool CRecentFileList::Prune() {
  bool bRemoved = false;
  // The index advances only past a kept entry, because erase moves the next one into the same
  // place.
  for (size_t i = 0; i < m_entries.size();) {
    struct stat st {};
    bool bReadable = stat(m_entries[i].c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                     access(m_entries[i].c_str(), R_OK) == 0;
    if (bReadable) {
      ++i;
    } else {
      m_entries.erase(m_entries.begin() + static_cast<long>(i));
      bRemoved = true;
    }
  }
  return bRemoved;
}

}  // namespace startup
