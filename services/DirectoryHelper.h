// Folders, the per-user temp folders, unique file names and Windows-style error codes.
// Paths use "/"; folders handed out end in "/".
#pragma once

#include <cstdint>
#include <string>

// The Windows error codes these helpers report.
namespace winerr {
constexpr int SUCCESS = 0;
constexpr int FILE_NOT_FOUND = 2;
constexpr int PATH_NOT_FOUND = 3;
constexpr int TOO_MANY_OPEN_FILES = 4;
constexpr int ACCESS_DENIED = 5;
constexpr int INVALID_HANDLE = 6;
constexpr int NOT_ENOUGH_MEMORY = 8;
constexpr int INVALID_DATA = 13;
constexpr int NOT_SAME_DEVICE = 17;
constexpr int WRITE_PROTECT = 19;
constexpr int GEN_FAILURE = 31;
constexpr int SHARING_VIOLATION = 32;
constexpr int NOT_SUPPORTED = 50;
constexpr int INVALID_PARAMETER = 87;
constexpr int BROKEN_PIPE = 109;
constexpr int DISK_FULL = 112;
constexpr int DIR_NOT_EMPTY = 145;
constexpr int BUSY = 170;
constexpr int ALREADY_EXISTS = 183;
constexpr int FILENAME_EXCED_RANGE = 206;
constexpr int FILE_TOO_LARGE = 223;
constexpr int IO_DEVICE = 1117;
constexpr int DISK_QUOTA_EXCEEDED = 1295;
constexpr int CANT_RESOLVE_FILENAME = 1921;
}  // namespace winerr

constexpr std::uint32_t HRESULT_E_FAIL = 0x80004005;

// The nearest Windows error code for an errno value; 0 for 0, GEN_FAILURE (31) for one without a
// counterpart. ENOENT -> 2, EACCES/EPERM/EISDIR -> 5, EEXIST -> 183, ENOTDIR -> 3, ENOSPC -> 112,
// the rest as in the table in DirectoryHelper.cpp.
int WinErrorFromErrno(int err);

// errno taken as the thread's last error: 0x80004005 when it is 0, else
// WinErrorFromErrno(errno) | 0x80070000.
std::uint32_t HResultFromLastError();

// Creates every missing folder of the path after its first component. Returns 0, 183 when the last
// folder existed already, 13 for an empty path or one without "/", else the Windows code of the failing
// creation (a missing parent gives 3). Folders are made with mode 0777 less the umask.
int CreateDirectoryRecursive(const std::string& csPath);

// The per-user temp root "<$TMPDIR or /tmp>/<name>-<uid>/" (mode 0700), created when missing. Refused
// (false, traced) when it is a link, not a folder, or not owned by this user; an own root open to
// group or others is set back to 0700.
bool GetUserTempRoot(const std::string& csName, std::string* pcsRoot);

// Creates "<temp root>/<name>N/" for the first free N and stores it (with its trailing "/") through
// pcsFolder; pcsFolder is untouched on failure.
bool CreateTempFolder(const std::string& csName, std::string* pcsFolder);

// Deletes everything below the folder, dot files included, and the folder itself when bRemoveSelf.
// Links are removed, never followed. Only folders strictly inside a per-user temp root are touched:
// an empty path, "/", a link and anything outside give false (traced); a missing folder gives false.
// True when every removal succeeded.
bool RemoveDirectoryRecursive(const std::string& csFolder, bool bRemoveSelf);

// folder + prefix + ten characters of A-Z0-9 + "." + extension, reserved by creating it empty
// (O_EXCL, mode 0600), so it is this caller's. The folder is joined as given (pass it with its
// trailing "/"). Returns "" (traced) when no name could be reserved, e.g. the folder is missing.
// Seeds the process-wide random generator with the current time.
std::string GetUniqueFileName(const std::string& csFolder, const std::string& csPrefix, const std::string& csExtension);
