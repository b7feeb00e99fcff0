// What the file-reading fuzz targets share: a scratch folder of their own, removed at exit, the
// input written to a file in it, and the check that traps on a finding.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/LogKit.h"

namespace fuzz {

namespace detail {
inline std::string g_scratchDir;
inline std::vector<std::string> g_scratchFiles;
}  // namespace detail

// A failed check is a finding.
inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Silences the trace and makes the folder "<TMPDIR or /tmp>/fuzz-<name>-XXXXXX" (aborts when it
// cannot be made) and returns it. At exit the files named (in the folder), then the folder, are removed.
inline std::string MakeScratchFolder(std::string_view name, std::initializer_list<const char*> files) {
  logkit::SetDeliverHook([](std::string_view, int, int, std::string_view) {});
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-" + std::string(name) + "-XXXXXX";
  if (!mkdtemp(dir.data())) std::abort();
  detail::g_scratchDir = dir;
  for (const char* file : files) detail::g_scratchFiles.push_back(dir + "/" + file);
  std::atexit([] {
    for (const std::string& file : detail::g_scratchFiles) std::remove(file.c_str());
    rmdir(detail::g_scratchDir.c_str());
  });
  return dir;
}

// Writes the input as the whole file; false when the file cannot be opened.
inline bool WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return true;
}

}  // namespace fuzz
