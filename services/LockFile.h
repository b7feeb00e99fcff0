// The advisory lock beside an open quiz file: "<quiz path>~" holding the time of the last refresh as
// 4 bytes, little-endian, seconds since 1970 (unsigned 32-bit). A lock older than 60 seconds, or more
// than an hour ahead of the clock, is stale.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class CLockFile {
 public:
  // Seconds since 1970; 0 stands for "no lock".
  using LockTime = std::int64_t;
  using Clock = std::function<LockTime()>;

  // The clock defaults to time(); tests pass their own.
  explicit CLockFile(Clock clock = {});
  virtual ~CLockFile() = default;
  CLockFile(const CLockFile&) = delete;
  CLockFile& operator=(const CLockFile&) = delete;

  // The suffix that makes a lock-file name of a quiz path ("~" by default); an empty one is refused.
  virtual void SetLockSuffix(const std::string& csSuffix);

  // Every operation below takes the quiz path or its lock-file name.
  // Writes the current time into the lock file, creating it when missing; false on an empty path or failure.
  bool LockFile(const std::string& csPath);
  // Removes the lock file when it can be opened and is lock-shaped; anything else stays in place.
  void UnlockFile(const std::string& csPath);
  // True when the lock file holds a time that has not expired (IsExpired).
  bool IsFileLocked(const std::string& csPath);
  // The timer's refresh: a missing lock is created, a live one gets the current time, an expired one is taken over.
  void UpdateLock(const std::string& csPath);
  // Removes the lock file without opening it first, when it is lock-shaped; a missing one is no error.
  void RemoveLockFile(const std::string& csPath);
  // The time held by the lock file; 0 when there is none or it cannot be read. Never creates a file.
  LockTime GetLockTime(const std::string& csPath);

  // Writes the current time into the named lock file, creating it (O_EXCL) when missing.
  // Refuses to write into anything that is not lock-shaped (a regular file of at most 4 bytes).
  bool CreateLockFile(const std::string& csLockFileName);
  // Writes the current time at offset 0 of an open lock file.
  bool SetLockTime(int fd);
  // More than twice the timeout (60 s) between the lock time and now, or a lock time more than an
  // hour ahead of now (a wrong clock; a smaller difference between two machines still locks).
  bool IsExpired(LockTime lockTime, LockTime now) const;
  // Appends the suffix unless the path is already a lock-file name: it ends in the one-character
  // suffix and is not an existing file that a lock could not be (anything but a regular file of at
  // most 4 bytes). Paths shorter than 2 characters are left alone.
  void GetLockFileName(std::string& csPath) const;

 protected:
  // Writes time as 4 bytes little-endian at offset 0; false for a time outside 32 bits or a file longer than a lock.
  virtual bool WriteTimeToArchive(int fd, LockTime time);
  // Reads the 4-byte time; an empty file gives time 0 and true, a shorter one false.
  virtual bool ReadTimeFromArchive(int fd, LockTime& time);
  // Opens with O_NOFOLLOW | O_CLOEXEC added to flags. With O_CREAT in flags a missing file is created
  // on a second try with O_EXCL; without it a missing file stays missing.
  virtual bool OpenFile(const std::string& csPath, int& fd, int flags);

 private:
  LockTime Now() const;
  LockTime ReadLockTime(const std::string& csLockFileName);
  bool IsLockNameLocked(const std::string& csLockFileName);
  void RemoveLockFileByName(const std::string& csLockFileName);

  std::chrono::seconds m_lockTimeout{30};
  std::string m_csSuffix = "~";
  Clock m_clock;
};
