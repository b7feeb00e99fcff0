/*
 * Converts a document to RTF by running LibreOffice on a private copy. ConvertToRtf finds the
 * program, reads the document into memory, builds a work folder with profile, input and output,
 * and hands the argument vector to Run, which waits for the child or kills it. The exit status and
 * the output file then decide the result, with the tail of the program's log used for messages.
 * The work folder lives as long as a local object in ConvertToRtf, so the RTF must be read into
 * the result before that function returns.
 */
#include "platform/office/OfficeConverter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace office {

namespace {

namespace fs = std::filesystem;

// The fixed places of the LibreOffice program, the Debian package's first.
constexpr const char* kProgramPlaces[] = {
    "/usr/bin/soffice",
    "/usr/lib/libreoffice/program/soffice",
    "/opt/libreoffice/program/soffice",
};

// The profile's settings: macros never run (highest security level, execution disabled), no
// first-start wizard, no online update checks.
constexpr const char* kProfileSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"MacroSecurityLevel\" "
    "oor:op=\"fuse\"><value>3</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"DisableMacrosExecution\" "
    "oor:op=\"fuse\"><value>true</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"FirstRun\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Setup/Office\"><prop oor:name=\"ooSetupLastVersion\" "
    "oor:op=\"fuse\"><value>99.0</value></prop></item>\n"
    "</oor:items>\n";

ConvertResult Fail(ConvertStatus status, std::string message) {
  ConvertResult r;
  r.status = status;
  r.message = std::move(message);
  return r;
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Writes the bytes into a new file (O_EXCL, O_NOFOLLOW, mode 0600).
bool WriteNewFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  // write may take only part of the data, so the loop goes on from the bytes already done; an
  // interrupted call is simply repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a write error only on close, so its result counts too.
  return ::close(fd) == 0;
}

// Reads a regular file of at most maxBytes (with bNoFollow never through a link); false when it
// cannot or is larger.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& why,
                     bool bNoFollow = true) {
  // O_NOFOLLOW concerns only the last part of the path; links among the parent folders are still
  // followed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (bNoFollow ? O_NOFOLLOW : 0));
  if (fd < 0) {
    why = ErrnoText(errno);
    return false;
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the check and the reading concern the same file
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    why = "larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  out.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = ErrnoText(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // The size is tested again here because the file can grow after fstat.
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
      why = "larger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return false;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

// Gives the extension without its point: "/a/Brief.DOCX" becomes "docx", and a name without one
// gives an empty string.
std::string LowerExtension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The last part of LibreOffice's own output, for the message.
std::string LogTail(const std::string& logPath) {
  std::string text, why;
  // A log that cannot be read or is over 1 MiB gives an empty tail, so callers must cope with no
  // text.
  if (!ReadRegularFile(logPath, 1u << 20, text, why)) return {};
  constexpr std::size_t kTail = 600;
  if (text.size() > kTail) text = text.substr(text.size() - kTail);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The work folder and everything in it is removed when this goes (links removed, never followed).
struct WorkFolder {
  // Must not be copied: each copy would remove the folder when it goes.
  std::string path;
  ~WorkFolder() {
    if (path.empty()) return;
    // With an error code, a failed removal is ignored rather than thrown out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// NotStarted also stands for a failed waitpid; the exit status has meaning only with Exited.
enum class RunOutcome { Exited, TimedOut, NotStarted };

// Runs the argument vector in its own process group, stdin from /dev/null and both outputs into the
// log file; kills the group at the time-out and in every case once the program has ended.
RunOutcome Run(const std::vector<std::string>& args, const std::string& logPath, std::chrono::milliseconds timeout,
               int& status, std::string& why) {
  // The pointers lead into the strings of args, which must stay unchanged until the spawn is done.
  // The null at the end is required by posix_spawn.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The actions run in the child in the order added: standard output must already be the log when
  // it is duplicated onto standard error.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // A child inherits the blocked and ignored signals of its parent; an empty mask and default
  // handling give the program a normal start.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  // Group 0 means a new group whose number is the child's pid. That is why kill(-pid) below
  // reaches the program and its helpers but not this process.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // posix_spawn returns the error number itself and does not search PATH, so argv[0] has to be a
  // path to the program.
  const int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    why = ErrnoText(rc);
    return RunOutcome::NotStarted;
  }

  // The steady clock is not moved by changes to the system time, which would otherwise shorten or
  // stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Polls without blocking, about every 20 ms, so that the deadline can be watched too. The
    // child is asked before the clock, so one that has already ended counts as Exited even at the
    // deadline.
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) {
      why = ErrnoText(errno);
      ::kill(-pid, SIGKILL);
      return RunOutcome::NotStarted;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(-pid, SIGKILL);
      // The killed child must still be waited for, or it would stay behind as a zombie.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return RunOutcome::TimedOut;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Whatever the program left running in its group goes with it.
  ::kill(-pid, SIGKILL);
  return RunOutcome::Exited;
}

// stat follows links, so a link to the program is accepted; the test for a regular file keeps out
// folders, which often have the execute bit as well.
bool IsExecutableFile(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode) && ::access(path, X_OK) == 0;
}

}  // namespace

std::string FindOfficeProgram() {
  for (const char* place : kProgramPlaces) {
    if (IsExecutableFile(place)) return place;
  }
  return {};
}

bool IsOfficeDocumentExtension(std::string_view extension) {
  std::string ext(extension);
  // The cast matters: tolower is undefined for negative values, which a plain char above 0x7F may
  // have.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "doc" || ext == "docx" || ext == "wps";
}

std::string FileUrl(const std::string& csAbsolutePath) {
  static const char* kHex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : csAbsolutePath) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url.push_back(static_cast<char>(c));
    } else {
      url.push_back('%');
      url.push_back(kHex[c >> 4]);
      url.push_back(kHex[c & 15]);
    }
  }
  return url;
}

std::vector<std::string> ConversionArguments(const std::string& csProgram, const std::string& csProfileFolder,
                                             const std::string& csOutFolder, const std::string& csInput) {
  // Only the profile is passed as a URL; the output folder and input are plain paths. ConvertToRtf
  // passes an absolute input path, so its leading slash keeps it from being taken for an option.
  return {csProgram,      "-env:UserInstallation=" + FileUrl(csProfileFolder),
          "--headless",   "--norestore",
          "--convert-to", "rtf",
          "--outdir",     csOutFolder,
          csInput};
}

ConvertResult ConvertToRtf(const std::string& csPath, const std::string& csWorkParent, const ConvertOptions& options) {
  const std::string program = options.program.empty() ? FindOfficeProgram() : options.program;
  if (program.empty() || !IsExecutableFile(program.c_str()))
    return Fail(ConvertStatus::Missing, "LibreOffice is not installed");
  if (csWorkParent.empty() || !fs::path(csWorkParent).is_absolute())
    return Fail(ConvertStatus::Failed, "no work folder for the conversion");

  std::string bytes, why;
  // The document itself may be a link, hence the false. Reading comes before the work folder is
  // made, so an unreadable document leaves nothing to clean up.
  if (!ReadRegularFile(csPath, options.maxBytes, bytes, why, false))
    return Fail(ConvertStatus::Failed, "cannot read " + csPath + ": " + why);

  // mkdtemp replaces the six X characters in place, so the string must be writable and afterwards
  // holds the real folder name.
  std::string tmpl = (fs::path(csWorkParent) / "office-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr)
    return Fail(ConvertStatus::Failed, "cannot make a work folder in " + csWorkParent + ": " + ErrnoText(errno));
  // From here on, leaving the function by any return removes the folder.
  WorkFolder work{tmpl};
  const std::string profile = work.path + "/profile";
  const std::string in = work.path + "/in";
  const std::string out = work.path + "/out";
  std::string ext = LowerExtension(csPath);
  if (ext.empty()) ext = "doc";
  // The copy has a plain name of ours, so LibreOffice's lock file and output land in the work folder.
  const std::string input = in + "/document." + ext;
  // LibreOffice names its result after the input with the new extension, so "document.docx" gives
  // "document.rtf"; this name and the one above must change together.
  const std::string output = out + "/document.rtf";
  // The order counts: the chain stops at the first failure, and the folders must exist before
  // files go into them. The settings have to be in place before the program starts, since it reads
  // them from the profile's "user" folder.
  if (::mkdir(profile.c_str(), 0700) != 0 || ::mkdir((profile + "/user").c_str(), 0700) != 0 ||
      ::mkdir(in.c_str(), 0700) != 0 || ::mkdir(out.c_str(), 0700) != 0 ||
      !WriteNewFile(profile + "/user/registrymodifications.xcu", kProfileSettings) || !WriteNewFile(input, bytes))
    return Fail(ConvertStatus::Failed, "cannot prepare the work folder " + work.path + ": " + ErrnoText(errno));
  bytes.clear();
  // clear alone would keep the memory; this lets go of up to maxBytes while LibreOffice runs.
  bytes.shrink_to_fit();

  int status = 0;
  const std::string log = work.path + "/soffice.log";
  const RunOutcome outcome = Run(ConversionArguments(program, profile, out, input), log, options.timeout, status, why);
  if (outcome == RunOutcome::NotStarted) return Fail(ConvertStatus::Missing, "cannot start " + program + ": " + why);
  if (outcome == RunOutcome::TimedOut) {
    return Fail(ConvertStatus::TimedOut, "LibreOffice did not convert " + csPath + " within " +
                                             std::to_string(options.timeout.count()) + " ms and was stopped");
  }
  const std::string tail = LogTail(log);
  // The status is first asked whether the program exited at all, as the exit code has meaning only
  // then; otherwise a signal ended it.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string how = WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                        : "signal " + std::to_string(WTERMSIG(status));
    return Fail(ConvertStatus::Failed, "LibreOffice failed on " + csPath + " (" + how + "): " + tail);
  }
  ConvertResult r;
  // Exit code 0 is no proof of a result, so a missing output file is a failure too. The size limit
  // holds for the RTF as well, and here links are refused.
  if (!ReadRegularFile(output, options.maxBytes, r.rtf, why))
    return Fail(ConvertStatus::Failed, "LibreOffice made no RTF of " + csPath + ": " + (tail.empty() ? why : tail));
  if (r.rtf.empty()) return Fail(ConvertStatus::Failed, "LibreOffice made an empty RTF of " + csPath);
  // Set last, because a fresh result starts as Failed.
  r.status = ConvertStatus::Converted;
  return r;
}

}  // namespace office
