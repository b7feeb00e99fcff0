/*
 * Finds the running program's own file and splits its path, and reports the version set at build
 * time. The GetModule functions for folder, file name and base name read the path anew on each
 * call and pass it to the plain string splits, which do not touch the disk.
 */
#include "services/ModuleHelper.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "services/Trace.h"

#ifndef MARNIK_FILE_VERSION_MS
// Without build settings the version reads 0.0.0.0. Only the first macro is tested, so a build
// that defines it must define both.
#define MARNIK_FILE_VERSION_MS 0
#define MARNIK_FILE_VERSION_LS 0
#endif

std::string PathDirectoryPart(const std::string& csPath) {
  const size_t slash = csPath.rfind('/');
  // "/opt/app/prog" gives "/opt/app", while a file directly under the root, "/prog", gives "".
  return slash == std::string::npos ? csPath : csPath.substr(0, slash);
}

std::string PathFileNamePart(const std::string& csPath) {
  const size_t slash = csPath.rfind('/');
  return slash == std::string::npos ? csPath : csPath.substr(slash + 1);
}

std::string PathBaseFileName(const std::string& csPath) {
  const std::string name = PathFileNamePart(csPath);
  const size_t dot = name.rfind('.');
  // "a.tar.gz" gives "a.tar"; a name whose only dot comes first, such as ".conf", gives "".
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string GetModulePath() {
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) {
      TRACE(TRACE_ERROR, "GetModulePath() - Cannot read /proc/self/exe (%s)\n", std::strerror(errno));
      return {};
    }
    // readlink cuts a long path silently and adds no terminator. A completely filled buffer may
    // therefore hold a cut path, so it is doubled and read again.
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

std::string GetModuleDirectory() { return PathDirectoryPart(GetModulePath()); }
std::string GetModuleFileNamePart() { return PathFileNamePart(GetModulePath()); }
std::string GetModuleBaseFileName() { return PathBaseFileName(GetModulePath()); }

void GetModuleFileVersion(std::uint32_t* pdwMS, std::uint32_t* pdwLS) {
  if (!pdwMS || !pdwLS) return;
  *pdwMS = MARNIK_FILE_VERSION_MS;
  *pdwLS = MARNIK_FILE_VERSION_LS;
}

std::string GetModuleVersionString() {
  std::uint32_t ms = 0, ls = 0;
  GetModuleFileVersion(&ms, &ls);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
  return buf;
}
