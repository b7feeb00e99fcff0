/*
 * Keeps a small file beside a quiz file whose content, a time, tells other editors that the quiz
 * is open. Public calls turn the given path into a lock-file name first, then open that file, read
 * or write its time and close it again, so no descriptor is held between calls. A lock stays live
 * only while UpdateLock keeps rewriting its time; one that is no longer refreshed runs out by
 * itself. Before writing or deleting, the code checks that the file has the shape of a lock, so
 * that another file under the same name survives.
 */
#include "services/LockFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "services/Trace.h"

namespace {

constexpr unsigned CAUSE_GENERIC = 1;
constexpr unsigned CAUSE_FILE_NOT_FOUND = 2;
constexpr unsigned CAUSE_BAD_PATH = 3;
constexpr unsigned CAUSE_TOO_MANY_OPEN_FILES = 4;
constexpr unsigned CAUSE_ACCESS_DENIED = 5;
constexpr unsigned CAUSE_INVALID_FILE = 6;
constexpr unsigned CAUSE_HARD_IO = 10;
constexpr unsigned CAUSE_SHARING_VIOLATION = 11;
constexpr unsigned CAUSE_DISK_FULL = 13;

constexpr off_t LOCK_SIZE = 4;

// How far another machine's clock may run ahead of ours and its lock still count.
constexpr CLockFile::LockTime MAX_CLOCK_LEAD = 3600;

// File-error cause numbers as the traces have always shown them.
unsigned CauseFromErrno(int err) {
  switch (err) {
    case ENOENT: return CAUSE_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG: return CAUSE_BAD_PATH;
    case EMFILE:
    case ENFILE: return CAUSE_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
    // O_NOFOLLOW makes open fail with ELOOP on a link, so a link under the lock name is traced as
    // access denied.
    case ELOOP:
    case EISDIR: return CAUSE_ACCESS_DENIED;
    case EBUSY:
    case ETXTBSY: return CAUSE_SHARING_VIOLATION;
    case EIO: return CAUSE_HARD_IO;
    case ENOSPC:
    case EDQUOT: return CAUSE_DISK_FULL;
    default: return CAUSE_GENERIC;
  }
}

std::string ErrorText(int err) { return std::strerror(err); }

// A regular file of at most 4 bytes, or nothing at all: what a lock file can be.
bool CouldBeLockFile(const std::string& csPath) {
  struct stat st {};
  // lstat looks at the name itself, so a link is not taken for a lock. A failure of any kind, not
  // just a missing file, answers true.
  if (lstat(csPath.c_str(), &st) != 0) return true;
  return S_ISREG(st.st_mode) && st.st_size <= LOCK_SIZE;
}

}  // namespace

CLockFile::CLockFile(Clock clock) : m_clock(std::move(clock)) {}

CLockFile::LockTime CLockFile::Now() const { return m_clock ? m_clock() : static_cast<LockTime>(std::time(nullptr)); }

void CLockFile::SetLockSuffix(const std::string& csSuffix) {
  if (csSuffix.empty()) {
    // An empty suffix would make the quiz file its own lock.
    TRACE(TRACE_INFO, "CLockFile::SetLockSuffix() --- An empty suffix is refused, keeping '%s' \n", m_csSuffix);
    return;
  }
  // Locks made under the former suffix are not found by later calls, so the suffix has to be set
  // before the first lock is taken.
  m_csSuffix = csSuffix;
}

void CLockFile::GetLockFileName(std::string& csPath) const {
  if (csPath.size() < 2) return;
  // With "~", "a.quiz" becomes "a.quiz~", and that name passed in again stays as it is. An
  // existing "notes~" of 500 bytes cannot be a lock, so it counts as a document and its lock is
  // "notes~~". A suffix of several characters is not recognised here and is appended on every
  // call, so such names must not be passed through twice.
  if (m_csSuffix.size() == 1 && csPath.back() == m_csSuffix[0] && CouldBeLockFile(csPath)) return;
  csPath += m_csSuffix;
}

bool CLockFile::IsExpired(LockTime lockTime, LockTime now) const {
  // A time far ahead comes from a wrong clock; left alone it would keep the file locked for ever.
  if (lockTime - now > MAX_CLOCK_LEAD) return true;
  // With the timeout of 30 a lock of time 1000 is still live at 1060 and expired at 1061. A lock
  // time slightly ahead of now gives a negative difference and stays live.
  return now - lockTime > 2 * static_cast<LockTime>(m_lockTimeout.count());
}

// On true the caller owns fd and has to close it; on false no descriptor is left open. The first
// try drops O_CREAT and O_EXCL, so an existing lock is simply opened, and creation is tried only
// when the file was not found.
bool CLockFile::OpenFile(const std::string& csPath, int& fd, int flags) {
  const bool bCreate = (flags & O_CREAT) != 0;
  // O_NONBLOCK keeps a FIFO planted under the lock name from blocking the open.
  const int openFlags = (flags & ~(O_CREAT | O_EXCL)) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  fd = open(csPath.c_str(), openFlags);
  if (fd < 0) {
    // errno is saved at once because tracing may change it, and the decision below depends on it.
    const int err = errno;
    const unsigned cause = CauseFromErrno(err);
    TRACE(TRACE_INFO,
          "CLockFile::OpenFile() --- Exception %s \n while trying to open up lock file for %s \n\t\t cause id is %u \n",
          ErrorText(err), csPath, cause);
    if (cause == CAUSE_FILE_NOT_FOUND && bCreate) {
      fd = open(csPath.c_str(), openFlags | O_CREAT | O_EXCL, 0666);
      // Another editor may have created it in the meantime.
      if (fd < 0 && errno == EEXIST) fd = open(csPath.c_str(), openFlags);
      if (fd < 0) {
        const int err2 = errno;
        TRACE(TRACE_INFO,
              "CLockFile::OpenFile() --- Exception %s \n while trying to create the lock file for the second time, "
              "giving up, for %s \n\t\t cause id is %u \n",
              ErrorText(err2), csPath, CauseFromErrno(err2));
        return false;
      }
      TRACE(TRACE_INFO, "CLockFile::OpenFile() --- Second try create was successful \n");
    } else {
      if (cause == CAUSE_SHARING_VIOLATION) TRACE(TRACE_INFO, "CLockFile::OpenFile() --- Sharing Violation \n");
      return false;
    }
  }
  struct stat st {};
  // O_NOFOLLOW rules out links only; a folder or a FIFO can still open for reading. The check uses
  // the descriptor rather than the name, so it judges the very file that was opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    TRACE(TRACE_INFO,
          "CLockFile::OpenFile() --- Exception %s \n while trying to open up lock file for %s \n\t\t cause id is %u \n",
          "not a regular file", csPath, CAUSE_INVALID_FILE);
    close(fd);
    fd = -1;
    return false;
  }
  return true;
}

bool CLockFile::WriteTimeToArchive(int fd, LockTime time) {
  // Only 32 bits are stored. A negative time or one above 4294967295 would wrap to a different,
  // seemingly valid time.
  if (time < 0 || time > static_cast<LockTime>(0xFFFFFFFFu)) {
    TRACE(TRACE_INFO, "CLockFile::WriteTimeToArchive() --- Unknown Exception %s \n", "Invalid argument");
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    TRACE(TRACE_INFO, "CLockFile::WriteTimeToArchive() --- File Exception %s \n", ErrorText(errno));
    return false;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > LOCK_SIZE) {
    // Longer than a lock: some other file under the lock name, never overwritten.
    TRACE(TRACE_INFO, "CLockFile::WriteTimeToArchive() --- File Exception %s \n",
          "the file is not a lock file and is left untouched");
    return false;
  }
  // The bytes are laid out by shifts, so the file is the same on every machine: 0x01020304 is
  // stored as 04 03 02 01.
  const auto value = static_cast<std::uint32_t>(time);
  const unsigned char bytes[LOCK_SIZE] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                          static_cast<unsigned char>(value >> 16),
                                          static_cast<unsigned char>(value >> 24)};
  // In place at offset 0: the lock never passes through an empty state.
  std::size_t done = 0;
  while (done < sizeof bytes) {
    // A write may take fewer bytes than asked. done moves the buffer and the file offset together,
    // so after 3 bytes the next round writes byte 3 at offset 3.
    const ssize_t n = pwrite(fd, bytes + done, sizeof bytes - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      TRACE(TRACE_INFO, "CLockFile::WriteTimeToArchive() --- File Exception %s \n",
            n < 0 ? ErrorText(errno) : std::string("nothing written"));
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool CLockFile::ReadTimeFromArchive(int fd, LockTime& time) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    TRACE(TRACE_INFO, "CLockFile::ReadTimeFromArchive() --- File Exception %s \n", ErrorText(errno));
    return false;
  }
  // A lock is empty for a moment between its creation and the first write of its time. That reads
  // as time 0, which callers take as "no lock".
  if (st.st_size == 0) {
    time = 0;
    return true;
  }
  unsigned char bytes[LOCK_SIZE] = {};
  std::size_t done = 0;
  while (done < sizeof bytes) {
    const ssize_t n = pread(fd, bytes + done, sizeof bytes - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      TRACE(TRACE_INFO, "CLockFile::ReadTimeFromArchive() --- File Exception %s \n", ErrorText(errno));
      return false;
    }
    // Reached by a file of 1 to 3 bytes, which holds no complete time.
    if (n == 0) {
      TRACE(TRACE_INFO, "CLockFile::ReadTimeFromArchive() --- Archive Exception End of File \n");
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Unsigned: times after January 2038 stay valid.
  time = static_cast<LockTime>(static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                               (static_cast<std::uint32_t>(bytes[2]) << 16) |
                               (static_cast<std::uint32_t>(bytes[3]) << 24));
  return true;
}

bool CLockFile::CreateLockFile(const std::string& csLockFileName) {
  if (csLockFileName.empty()) return false;
  int fd = -1;
  if (!OpenFile(csLockFileName, fd, O_RDWR | O_CREAT)) return false;
  const bool bWritten = WriteTimeToArchive(fd, Now());
  close(fd);
  if (!bWritten) {
    TRACE(TRACE_INFO, "CLockFile::CreateLockFile() --- WriteTimeToArchive failed! \n");
    return false;
  }
  return true;
}

bool CLockFile::SetLockTime(int fd) {
  if (!WriteTimeToArchive(fd, Now())) {
    TRACE(TRACE_INFO, "CLockFile::SetLockTime() --- WriteTimeToArchive Failed! \n");
    return false;
  }
  return true;
}

// Returns 0 alike for a missing, unopenable, empty or short file, so callers cannot tell these
// apart. It opens without O_CREAT, so that merely asking about a lock does not leave one behind.
CLockFile::LockTime CLockFile::ReadLockTime(const std::string& csLockFileName) {
  if (csLockFileName.empty()) return 0;
  int fd = -1;
  if (!OpenFile(csLockFileName, fd, O_RDONLY)) return 0;
  LockTime time = 0;
  const bool bRead = ReadTimeFromArchive(fd, time);
  close(fd);
  if (!bRead) {
    TRACE(TRACE_INFO, "CLockFile::GetLockTime() -- ReadTimeFromArchive Failed! \n");
    return 0;
  }
  return time;
}

CLockFile::LockTime CLockFile::GetLockTime(const std::string& csPath) {
  std::string csName = csPath;
  GetLockFileName(csName);
  return ReadLockTime(csName);
}

// Does not look for a live lock first: an existing time is overwritten. A caller that has to
// respect another editor's lock asks IsFileLocked before this.
bool CLockFile::LockFile(const std::string& csPath) {
  if (csPath.empty()) return false;
  TRACE(TRACE_INFO, "CLockFile::LockFile() --- Locking file %s \n", csPath);
  std::string csName = csPath;
  GetLockFileName(csName);
  return CreateLockFile(csName);
}

void CLockFile::UnlockFile(const std::string& csPath) {
  if (csPath.empty()) return;
  TRACE(TRACE_INFO, "CLockFile::UnlockFile() --- Unlocking file %s \n", csPath);
  std::string csName = csPath;
  GetLockFileName(csName);
  int fd = -1;
  // Opening for writing serves as a test: a lock this user may not write stays, although rights on
  // the folder alone could allow its deletion. RemoveLockFile skips this test.
  if (!OpenFile(csName, fd, O_RDWR)) return;
  close(fd);
  RemoveLockFileByName(csName);
}

void CLockFile::RemoveLockFile(const std::string& csPath) {
  std::string csName = csPath;
  GetLockFileName(csName);
  RemoveLockFileByName(csName);
}

void CLockFile::RemoveLockFileByName(const std::string& csLockFileName) {
  // A bare suffix has no quiz path in front of it, so it is not the lock of anything.
  if (csLockFileName.empty() || csLockFileName == m_csSuffix) return;
  struct stat st {};
  if (lstat(csLockFileName.c_str(), &st) != 0) {
    if (errno != ENOENT)
      TRACE(TRACE_INFO, "CLockFile::RemoveLockFile() --- File Exception, not 'file not found' %s \n", ErrorText(errno));
    return;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > LOCK_SIZE) {
    TRACE(TRACE_INFO, "CLockFile::RemoveLockFile() --- File Exception, not 'file not found' %s \n",
          fmt::sprintf("'%s' is not a lock file and is left in place", csLockFileName));
    return;
  }
  // Another process may remove the file after the lstat above; the lock is gone either way, so
  // ENOENT is not traced.
  if (unlink(csLockFileName.c_str()) != 0 && errno != ENOENT)
    TRACE(TRACE_INFO, "CLockFile::RemoveLockFile() --- File Exception, not 'file not found' %s \n", ErrorText(errno));
}

bool CLockFile::IsLockNameLocked(const std::string& csLockFileName) {
  // GetLockFileName adds no suffix to names this short, so the name would be that of the quiz file
  // itself.
  if (csLockFileName.size() < 2) return false;
  const LockTime lockTime = ReadLockTime(csLockFileName);
  const LockTime now = Now();
  if (lockTime == 0) return false;
  if (IsExpired(lockTime, now)) {
    TRACE(TRACE_INFO, "CLockFile::IsFileLocked() --- The lock expired for %s \n", csLockFileName);
    return false;
  }
  return true;
}

bool CLockFile::IsFileLocked(const std::string& csPath) {
  std::string csName = csPath;
  GetLockFileName(csName);
  return IsLockNameLocked(csName);
}

// Chooses by the time found: 0 creates the lock, a live time is rewritten in place, and an expired
// one is taken over through LockFile. Failures are only traced, so the caller does not learn of
// them.
void CLockFile::UpdateLock(const std::string& csPath) {
  if (csPath.empty()) return;
  std::string csName = csPath;
  GetLockFileName(csName);
  const LockTime lockTime = ReadLockTime(csName);
  // 0 also covers a file that could not be read. CreateLockFile may then reuse it, but still
  // refuses one that is longer than a lock.
  if (lockTime == 0) {
    if (!CreateLockFile(csName))
      TRACE(TRACE_INFO, "CLockFile::UpdateLock() --- Unable to update lock for %s \n", csPath);
    return;
  }
  // Reads the file and the clock again, so the answer reflects any change since the read above.
  if (IsLockNameLocked(csName)) {
    int fd = -1;
    // O_CREAT covers a lock that was removed since it was read.
    if (!OpenFile(csName, fd, O_RDWR | O_CREAT)) return;
    const bool bSet = SetLockTime(fd);
    close(fd);
    if (!bSet) {
      TRACE(TRACE_INFO,
            "CLockFile::UpdateLock() --- Unable to set the lock time for %s \n \t Create a new Lock for that file \n",
            csPath);
      // Opens the file anew by name, so this try does not depend on the descriptor that failed.
      if (!CreateLockFile(csName))
        TRACE(TRACE_INFO, "CLockFile::UpdateLock() --- Second-chance to create a lock file for  %s  failed! \n",
              csPath);
    }
    return;
  }
  TRACE(TRACE_INFO,
        "CLockFile::UpdateLock() --- The lock has expired in update, this shouldn't have happend \n \t but we are "
        "going to take it over anyways \n \t Disregard this message if you are debugging the application or doing "
        "something to prevent normal timer operations \n");
  LockFile(csPath);
}
