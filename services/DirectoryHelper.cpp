/*
 * Creates numbered temp folders under a root private to the user, removes folders found below such
 * a root, reserves unique file names and turns errno into Windows-style error codes.
 * GetUserTempRoot builds the root's name as name, "-" and user id, and IsStrictlyInsideTempRoot
 * takes the same pattern apart before a removal, so the two must change together. CreateTempFolder
 * relies on CreateDirectoryRecursive to tell a new folder from one that was there. The error code
 * comes from errno, which has to be read before another call changes it.
 */
#include "services/DirectoryHelper.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>

#include "services/Random.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

constexpr int TEMP_FOLDER_MAX = 32767;  // the C library's TMP_MAX
constexpr int UNIQUE_NAME_LENGTH = 10;
constexpr int UNIQUE_NAME_TRIES = 1000;
constexpr char kUniqueAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// $TMPDIR when it is an absolute path, else /tmp; with a trailing "/".
std::string GetTempBase() {
  const char* env = std::getenv("TMPDIR");
  // A relative or empty TMPDIR fails the test of its first character and is ignored.
  std::string base = (env && env[0] == '/') ? env : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // "/tmp//" ends up as "/tmp/", while "/" keeps its single slash because the loop above stops at
  // length 1.
  if (base.back() != '/') base += '/';
  return base;
}

// The effective user id, the same one IsPrivateFolder compares with the owner.
std::string UidText() { return std::to_string(static_cast<unsigned long>(geteuid())); }

// A folder (not a link) of this user that nobody else may enter.
bool IsPrivateFolder(const struct stat& st) {
  // The caller must fill st with lstat or fstat, as stat would describe a link's target. Mode 0700
  // passes; 0750 fails, since 0750 & 077 leaves 050.
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// True when the canonical path lies below "<temp base>/<name>-<uid>/" (not the root itself) and that
// root is a private folder of this user.
bool IsStrictlyInsideTempRoot(const std::string& csCanonical) {
  const std::string base = GetTempBase();
  char resolved[PATH_MAX];
  // The base is resolved because csCanonical is: where "/tmp" is itself a link, the unresolved
  // prefix would not match.
  if (!realpath(base.c_str(), resolved)) return false;
  std::string prefix = resolved;
  if (prefix.back() != '/') prefix += '/';
  if (!str::StartsWith(csCanonical, prefix)) return false;
  const std::string rest = str::Mid(csCanonical, static_cast<long long>(prefix.size()));
  const long long slash = str::Find(rest, "/");
  // With "quiz-1000/quiz0" the slash is at 9 and something follows it. No slash means an entry
  // directly in the temp base, and a slash at the end means the root itself; both are refused.
  if (slash <= 0 || slash + 1 >= static_cast<long long>(rest.size())) return false;
  const std::string rootName = str::Left(rest, slash);
  const std::string uidSuffix = "-" + UidText();
  // The length test refuses a bare "-1000", a root without a name, which GetUserTempRoot does not
  // create either.
  if (rootName.size() <= uidSuffix.size() || !str::EndsWith(rootName, uidSuffix)) return false;
  struct stat st {};
  // lstat looks at the entry itself, so a link with the root's name is not taken for a folder.
  if (lstat((prefix + rootName).c_str(), &st) != 0) return false;
  return IsPrivateFolder(st);
}

// Removes everything inside the open folder dirFd (closed here); csShown is its path for traces.
bool RemoveContents(int dirFd, const std::string& csShown) {
  struct stat st {};
  // Listing the folder and unlinking in it need the owner's rights. A failed fchmod is not
  // reported here; it shows when the steps below fail.
  if (fstat(dirFd, &st) == 0 && (st.st_mode & S_IRWXU) != S_IRWXU) fchmod(dirFd, (st.st_mode & 07777) | S_IRWXU);
  DIR* dir = fdopendir(dirFd);
  if (!dir) {
    close(dirFd);
    return false;
  }
  // The names are collected first, so that nothing is deleted while the listing is still being
  // read.
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  bool bOk = true;
  // Owned by dir and closed with it. Entries are reached through this descriptor and not by path,
  // so renaming a folder higher up does not redirect the removal.
  const int fd = dirfd(dir);
  for (const std::string& name : names) {
    // csShown must end with "/", as the name is appended directly.
    const std::string shown = csShown + name;
    struct stat entrySt {};
    if (fstatat(fd, name.c_str(), &entrySt, AT_SYMLINK_NOFOLLOW) != 0) {
      // An entry that has vanished in the meantime counts as removed.
      if (errno == ENOENT) continue;
      TRACE(TRACE_ERROR, "RemoveDirectoryRecursive - Couldn't remove file '%s', error %d\n", shown,
            WinErrorFromErrno(errno));
      bOk = false;
      continue;
    }
    if (S_ISDIR(entrySt.st_mode)) {
      // O_NOFOLLOW makes the open fail if the entry has been replaced by a link since fstatat. The
      // recursive call closes sub.
      const int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0 || !RemoveContents(sub, shown + "/")) bOk = false;
      if (unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) {
        TRACE(TRACE_ERROR, "RemoveDirectoryRecursive - Couldn't remove directory '%s', error %d\n", shown,
              WinErrorFromErrno(errno));
        bOk = false;
      }
    } else if (unlinkat(fd, name.c_str(), 0) != 0) {
      // A link is removed itself; its target is never touched.
      TRACE(TRACE_ERROR, "RemoveDirectoryRecursive - Couldn't remove file '%s', error %d\n", shown,
            WinErrorFromErrno(errno));
      bOk = false;
    }
  }
  closedir(dir);
  return bOk;
}

}  // namespace

// Several errno values share one code, so the mapping cannot be reversed. A new case must differ
// in value from the others on each platform: on Linux ENOTSUP equals EOPNOTSUPP and would not
// compile beside it.
int WinErrorFromErrno(int err) {
  switch (err) {
    case 0: return winerr::SUCCESS;
    case ENOENT: return winerr::FILE_NOT_FOUND;
    case ENOTDIR: return winerr::PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return winerr::TOO_MANY_OPEN_FILES;
    case EPERM:
    case EACCES:
    case EISDIR: return winerr::ACCESS_DENIED;
    case EBADF: return winerr::INVALID_HANDLE;
    case ENOMEM: return winerr::NOT_ENOUGH_MEMORY;
    case EXDEV: return winerr::NOT_SAME_DEVICE;
    case EROFS: return winerr::WRITE_PROTECT;
    case ETXTBSY: return winerr::SHARING_VIOLATION;
    case ENOSYS:
    case EOPNOTSUPP: return winerr::NOT_SUPPORTED;
    case EINVAL: return winerr::INVALID_PARAMETER;
    case EPIPE: return winerr::BROKEN_PIPE;
    case ENOSPC: return winerr::DISK_FULL;
    case ENOTEMPTY: return winerr::DIR_NOT_EMPTY;
    case EBUSY: return winerr::BUSY;
    case EEXIST: return winerr::ALREADY_EXISTS;
    case ENAMETOOLONG: return winerr::FILENAME_EXCED_RANGE;
    case EFBIG: return winerr::FILE_TOO_LARGE;
    case EIO: return winerr::IO_DEVICE;
    case EDQUOT: return winerr::DISK_QUOTA_EXCEEDED;
    case ELOOP: return winerr::CANT_RESOLVE_FILENAME;
    default: return winerr::GEN_FAILURE;
  }
}

// Call it straight after the failure, before anything else can change errno.
std::uint32_t HResultFromLastError() {
  const int err = errno;
  if (err == 0) return HRESULT_E_FAIL;
  // The error code goes into the low 16 bits below the Win32 facility: code 5 gives 0x80070005.
  return 0x80070000u | (static_cast<std::uint32_t>(WinErrorFromErrno(err)) & 0xFFFFu);
}

// Returns the outcome of the last level only: SUCCESS when that folder is new, ALREADY_EXISTS when
// it was there, whatever happened to its parents. Folders made before a failure stay.
int CreateDirectoryRecursive(const std::string& csPath) {
  if (csPath.empty()) {
    TRACE(TRACE_ERROR, "CreateDirectoryRecursive() failed -- provided directory was empty!");
    return winerr::INVALID_DATA;
  }
  const long long first = str::Find(csPath, "/");
  if (first < 0) {
    TRACE(TRACE_ERROR, "CreateDirectoryRecursive() failed -- couldn't find a drive leter in directory '%s'\n", csPath);
    return winerr::INVALID_DATA;
  }
  std::string path = csPath;
  if (path.back() != '/') path += '/';
  int rc = winerr::SUCCESS;
  // "/tmp/a/b" tries "/tmp/", "/tmp/a/" and "/tmp/a/b/" in turn. The part up to the first slash is
  // not created, so for "a/b" the folder "a" must already exist.
  for (long long pos = str::Find(path, "/", first + 1); pos >= 0; pos = str::Find(path, "/", pos + 1)) {
    const std::string partial = str::Left(path, pos + 1);
    errno = 0;
    if (mkdir(partial.c_str(), 0777) == 0) {
      rc = winerr::SUCCESS;
    } else if (errno == EEXIST) {
      rc = winerr::ALREADY_EXISTS;
    } else {
      // A missing parent is a missing path, as the folder creation reports it.
      const int code = errno == ENOENT ? winerr::PATH_NOT_FOUND : WinErrorFromErrno(errno);
      TRACE(TRACE_ERROR, "CreateDirectoryRecursive() -- Couldn't create folder '%s', error %d\n", partial, code);
      return code;
    }
  }
  return rc;
}

bool GetUserTempRoot(const std::string& csName, std::string* pcsRoot) {
  // A slash or ".." in the name would lead out of the temp base.
  if (!pcsRoot || csName.empty() || csName == "." || csName == ".." || str::Find(csName, "/") >= 0) {
    TRACE(TRACE_ERROR, "GetUserTempRoot() - '%s' is not a usable temp folder name\n", csName);
    return false;
  }
  const std::string root = GetTempBase() + csName + "-" + UidText();
  // An existing root is accepted, since later calls with the same name share it; whether it is
  // usable is decided below.
  if (mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
    TRACE(TRACE_ERROR, "GetUserTempRoot() - couldn't create the temp root '%s', error %d\n", root,
          WinErrorFromErrno(errno));
    return false;
  }
  // Owner and mode are checked on the open descriptor, so the fchmod acts on the very folder that
  // was checked. O_NOFOLLOW refuses a link in its place.
  const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  bool bOk = fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
  // This user's own root with rights for others is narrowed to 0700 and not refused.
  if (bOk && (st.st_mode & 077) != 0) bOk = fchmod(fd, 0700) == 0;
  if (fd >= 0) close(fd);
  if (!bOk) {
    TRACE(TRACE_ERROR, "GetUserTempRoot() - the temp root '%s' is not a private folder of this user, refusing it\n",
          root);
    return false;
  }
  *pcsRoot = root + "/";
  return true;
}

// For the name "quiz" and user 1000 under "/tmp", the candidates are "/tmp/quiz-1000/quiz0/", then
// "quiz1/" and so on. The output is set only on success.
bool CreateTempFolder(const std::string& csName, std::string* pcsFolder) {
  std::string root;
  if (!pcsFolder || !GetUserTempRoot(csName, &root)) return false;
  for (int i = 0; i < TEMP_FOLDER_MAX; ++i) {
    const std::string candidate = fmt::sprintf("%s%s%d/", root, csName, i);
    // The creation itself is the test for a free number: of two processes trying the same one,
    // only one gets SUCCESS.
    const int rc = CreateDirectoryRecursive(candidate);
    if (rc == winerr::SUCCESS) {
      *pcsFolder = candidate;
      return true;
    }
    // Any other error would most likely repeat for each number, so the search ends here.
    if (rc != winerr::ALREADY_EXISTS) {
      TRACE(TRACE_ERROR,
            "CreateTempFolder() - CreateDirectoryRecursive for the temp folder '%s' failed.  Error code %d.", candidate,
            rc);
      return false;
    }
  }
  TRACE(TRACE_ERROR, "CreateTempFolder() - reached TMP_MAX when trying to create the quiz temp file.  Bailing out!\n");
  return false;
}

bool RemoveDirectoryRecursive(const std::string& csFolder, bool bRemoveSelf) {
  std::string path = csFolder;
  while (!path.empty() && path.back() == '/') path.pop_back();
  // Without a slash this is -1, and the name below then starts at 0 and is the whole path.
  const long long slash = str::ReverseFind(path, '/');
  const std::string name = str::Mid(path, slash + 1);
  // The name is appended to the resolved parent without being resolved itself, so "." and ".."
  // must not get through.
  if (path.empty() || name.empty() || name == "." || name == "..") {
    TRACE(TRACE_ERROR, "RemoveDirectoryRecursive - Refusing to remove '%s'\n", csFolder);
    return false;
  }
  const std::string parent = slash < 0 ? "." : (slash == 0 ? "/" : str::Left(path, slash));
  char resolved[PATH_MAX];
  // Only the parent is resolved. Resolving the whole path would replace a link in last place by
  // its target, which the removal would then empty.
  if (!realpath(parent.c_str(), resolved)) return false;  // missing
  std::string canonical = resolved;
  if (canonical.back() != '/') canonical += '/';
  canonical += name;
  if (!IsStrictlyInsideTempRoot(canonical)) {
    TRACE(TRACE_ERROR, "RemoveDirectoryRecursive - Refusing to remove '%s', it is not inside the temp folder\n",
          csFolder);
    return false;
  }
  // From here on the checked canonical path is used, not csFolder, whose links could lead
  // elsewhere by now.
  const int fd = open(canonical.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT)
      TRACE(TRACE_ERROR, "RemoveDirectoryRecursive - Couldn't open folder '%s', error %d\n", csFolder,
            WinErrorFromErrno(errno));
    return false;
  }
  // RemoveContents takes over fd and closes it, also on failure.
  bool bOk = RemoveContents(fd, canonical + "/");
  if (bRemoveSelf && rmdir(canonical.c_str()) != 0) {
    TRACE(TRACE_ERROR, "RemoveDirectoryRecursive - Couldn't remove folder '%s', error %d\n", canonical + "/",
          WinErrorFromErrno(errno));
    bOk = false;
  }
  return bOk;
}

// The parts are joined as they are, so csFolder must end with "/" and csExtension comes without
// its dot. The file is left on disk, empty, and is the caller's to fill or delete; an empty result
// means failure.
std::string GetUniqueFileName(const std::string& csFolder, const std::string& csPrefix,
                              const std::string& csExtension) {
  if (csFolder.empty()) {
    TRACE(TRACE_ERROR, "GetUniqueFileName() - no folder given for '%s' files\n", csPrefix);
    return {};
  }
  // Seeded by the time, but only when it has moved on: a reseed within the same second would
  // replay the names already taken, and the n-th call would cost n failed opens.
  {
    static std::mutex seedLock;
    static std::time_t lastSeed = -1;
    const std::time_t now = std::time(nullptr);
    // Held so that lastSeed is tested and updated as one step. Its start value -1 makes the first
    // call seed.
    std::lock_guard<std::mutex> guard(seedLock);
    if (now != lastSeed) {
      RandomSeed(static_cast<unsigned int>(now));
      lastSeed = now;
    }
  }
  // sizeof counts the terminating NUL, which must not be drawn; 36 characters remain.
  constexpr int alphabetSize = static_cast<int>(sizeof kUniqueAlphabet - 1);
  for (int attempt = 0; attempt < UNIQUE_NAME_TRIES; ++attempt) {
    std::string chars;
    for (int i = 0; i < UNIQUE_NAME_LENGTH; ++i) chars += kUniqueAlphabet[RandomNext() % alphabetSize];
    const std::string candidate = csFolder + csPrefix + chars + "." + csExtension;
    // O_EXCL joins the test and the creation, so a name goes to one caller only, even between
    // processes.
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return candidate;
    }
    // Only a taken name is worth another draw; a missing folder, for one, would fail on every try.
    if (errno != EEXIST) {
      TRACE(TRACE_ERROR, "GetUniqueFileName() - couldn't reserve the file '%s', error %d\n", candidate,
            WinErrorFromErrno(errno));
      return {};
    }
  }
  TRACE(TRACE_ERROR, "GetUniqueFileName() - no free name found in '%s'\n", csFolder);
  return {};
}
