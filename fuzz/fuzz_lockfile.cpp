// Reads fuzz input as a lock file and checks what the lock operations make of it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "services/LockFile.h"

namespace {

using fuzz::Check;

constexpr CLockFile::LockTime kNow = 1'700'000'000;

std::string g_quiz;

std::string ReadAll(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_quiz = fuzz::MakeScratchFolder("lockfile", {"quiz.vkt~"}) + "/quiz.vkt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string lock = g_quiz + "~";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!fuzz::WriteInput(lock, data, size)) return 0;

  CLockFile lockFile([] { return kNow; });
  CLockFile::LockTime expected = 0;
  if (size >= 4)
    expected = static_cast<CLockFile::LockTime>(data[0] | (data[1] << 8) | (data[2] << 16) |
                                                (static_cast<std::uint32_t>(data[3]) << 24));
  Check(lockFile.GetLockTime(g_quiz) == expected);
  const bool bLocked = lockFile.IsFileLocked(g_quiz);
  Check(bLocked == (expected != 0 && kNow - expected <= 60 && expected - kNow <= 3600));
  if (size <= 4) {
    // Lock-shaped: the lock-file name works as well as the quiz path. A longer file under a name
    // ending in "~" counts as a quiz of its own.
    Check(lockFile.GetLockTime(lock) == expected);
    Check(lockFile.IsFileLocked(lock) == bLocked);
  }

  lockFile.UpdateLock(g_quiz);
  const std::string after = ReadAll(lock);
  if (size <= 4) {
    // Whatever the lock held, a refresh leaves exactly the current time.
    Check(after.size() == 4 && lockFile.GetLockTime(g_quiz) == kNow);
  } else {
    // Longer than a lock: never overwritten.
    Check(after == bytes);
  }
  lockFile.RemoveLockFile(g_quiz);
  std::remove(lock.c_str());
  return 0;
}
