/*
 * Turns a fatal signal into a crash text file and a helper process, then lets the signal end the
 * program. SetCrashHandlerFilter first copies the configuration into fixed static buffers and
 * installs the callback, which later reads only those buffers. The callback opens a file in the
 * program folder or else the temp folder, builds its text piecewise in a stack buffer, adds
 * registers and a backtrace, and hands the file's path to the helper. A flag shared by both
 * functions keeps the report from being started twice for one installation.
 */
#include "platform/crash/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace crash {
namespace {

// Sizes count the terminating NUL, so the longest path that fits is 4095 bytes.
constexpr std::size_t kPathMax = 4096;
constexpr std::size_t kTextMax = 1024;
constexpr int kMaxFrames = 128;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

// Fixed copies of the configuration: the handler reads only these.
struct FixedConfig {
  char programPath[kPathMax];
  char baseName[kPathMax];
  char version[64];
  // An empty crash path means that location is skipped; JoinFixed stores it so when the configured
  // folder is empty.
  char crashPathProgram[kPathMax];
  char crashPathTemp[kPathMax];
  char helperPath[kPathMax];
  char noHelperText[kTextMax];
};
FixedConfig g_config;
// Set when reporting starts and cleared only by a new installation. It has to be a volatile
// sig_atomic_t because signal handler code reads and writes it.
volatile sig_atomic_t g_inHandler = 0;
// A stack overflow raises SIGSEGV with no room left on the normal stack, so the handler needs
// memory of its own.
alignas(16) char g_altStack[64 * 1024];

// Refuses text that does not fit together with its NUL, instead of cutting it: 63 bytes fit the
// 64-byte version field, 64 do not. An embedded NUL is refused too, since C calls would see a
// shortened path.
bool CopyFixed(char* pDest, std::size_t cbDest, const std::string& csSource) {
  if (csSource.size() >= cbDest || csSource.find('\0') != std::string::npos) return false;
  std::memcpy(pDest, csSource.c_str(), csSource.size() + 1);
  return true;
}

// Adds the slash only when the folder lacks one, so "/" gives "/name" and "/opt/app" gives
// "/opt/app/name". This runs at installation, where std::string may still allocate.
bool JoinFixed(char* pDest, std::size_t cbDest, const std::string& csFolder, const char* pszName) {
  if (csFolder.empty()) {
    pDest[0] = '\0';
    return true;
  }
  std::string csPath = csFolder;
  if (csPath.back() != '/') csPath += '/';
  csPath += pszName;
  return CopyFixed(pDest, cbDest, csPath);
}

// A small fixed buffer with async-signal-safe appends.
struct Line {
  char text[2048];
  std::size_t len = 0;
  // Text past 2047 bytes is dropped silently, because a handler can neither grow the buffer nor
  // report the loss.
  void Add(const char* psz) {
    while (*psz && len + 1 < sizeof(text)) text[len++] = *psz++;
  }
  // Fills the digits from the right, so short values get leading zeros: 0x1F with 4 digits becomes
  // 0x001f. iDigits must not exceed 16, the room in buf after the prefix.
  void AddHex(std::uintptr_t value, int iDigits) {
    char buf[2 + 16];
    buf[0] = '0';
    buf[1] = 'x';
    for (int i = iDigits - 1; i >= 0; --i) {
      buf[2 + i] = "0123456789abcdef"[value & 0xF];
      value >>= 4;
    }
    for (int i = 0; i < 2 + iDigits && len + 1 < sizeof(text); ++i) text[len++] = buf[i];
  }
  void AddDecimal(long value) {
    char buf[24];
    int n = 0;
    bool bNegative = value < 0;
    // Negating in unsigned arithmetic stays defined even for the smallest long, whose positive
    // value does not fit in a long.
    unsigned long u = bNegative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // Digits come out lowest first, 139 as 9, 3, 1, and the last loop copies them backwards. The
    // do-while makes zero yield one digit.
    do {
      buf[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u && n < 23);
    if (bNegative) Add("-");
    while (n > 0 && len + 1 < sizeof(text)) text[len++] = buf[--n];
  }
  // Continues after partial writes and interrupted calls, and gives up on other errors. The buffer
  // is emptied either way, so the next line starts fresh.
  void WriteTo(int fd) {
    std::size_t done = 0;
    while (done < len) {
      ssize_t n = write(fd, text + done, len - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    len = 0;
  }
};

// A fresh crash file: an old one (or a link under its name) is removed first, the new one is made O_EXCL.
int OpenCrashFile(const char* pszPath) {
  // An empty path is a location that was not configured; -1 makes the caller move on just as a
  // failed open does.
  if (!pszPath[0]) return -1;
  unlink(pszPath);
  return open(pszPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Gives the instruction pointer at the time of the signal, where the platform's context layout is
// known. Otherwise it falls back to si_addr, which for a bad memory access is the address accessed
// and not the code that did it.
std::uintptr_t FaultAddress(siginfo_t* pInfo, void* pContext) {
#if defined(__x86_64__)
  if (pContext) return static_cast<std::uintptr_t>(static_cast<ucontext_t*>(pContext)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  if (pContext) return static_cast<std::uintptr_t>(static_cast<ucontext_t*>(pContext)->uc_mcontext.pc);
#endif
  return pInfo ? reinterpret_cast<std::uintptr_t>(pInfo->si_addr) : 0;
}

void WriteRegisters(Line& line, void* pContext) {
#if defined(__x86_64__)
  if (pContext) {
    static const struct {
      const char* name;
      int index;
    } kRegs[] = {{"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX}, {"RSI", REG_RSI},
                 {"RDI", REG_RDI}, {"RBP", REG_RBP}, {"RSP", REG_RSP}, {"R8", REG_R8},   {"R9", REG_R9},
                 {"R10", REG_R10}, {"R11", REG_R11}, {"R12", REG_R12}, {"R13", REG_R13}, {"R14", REG_R14},
                 {"R15", REG_R15}, {"RIP", REG_RIP}, {"EFL", REG_EFL}};
    const greg_t* pRegs = static_cast<ucontext_t*>(pContext)->uc_mcontext.gregs;
    for (const auto& reg : kRegs) {
      if (line.len) line.Add(" ");
      line.Add(reg.name);
      line.Add("=");
      line.AddHex(static_cast<std::uintptr_t>(pRegs[reg.index]), 16);
    }
    return;
  }
#endif
  (void)pContext;
  line.Add("(registers not available)");
}

// Starts the helper detached; true when exec succeeded (reported through a close-on-exec pipe).
bool StartHelper(const char* pszCrashPath) {
  // An empty helper path counts as a failed start, so the caller prints the fallback text.
  if (!g_config.helperPath[0]) return false;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // _Fork skips the pthread_atfork handlers that fork would run; those might take locks the
  // crashed thread already holds.
  pid_t pid = _Fork();
#else
  pid_t pid = fork();
#endif
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    // A session of its own keeps the helper apart from the terminal session of the dying program.
    setsid();
    char* argv[] = {g_config.helperPath, g_config.programPath, const_cast<char*>(pszCrashPath), nullptr};
    execv(g_config.helperPath, argv);
    // Reached only when execv failed. The errno bytes sent through the pipe are what tells the
    // parent so.
    int err = errno;
    ssize_t ignored = write(fds[1], &err, sizeof(err));
    (void)ignored;
    _exit(127);
  }
  // The parent must close its own write end first, or the read below would never see end of file.
  close(fds[1]);
  int err = 0;
  ssize_t n;
  do {
    n = read(fds[0], &err, sizeof(err));
  } while (n < 0 && errno == EINTR);
  close(fds[0]);
  // Bytes received mean exec failed, and the child is exiting, so it can be reaped without a long
  // wait. End of file means exec closed the pipe, and the helper runs on unattended.
  if (n > 0) {
    waitpid(pid, nullptr, 0);
    return false;
  }
  return true;
}

}  // namespace

// Falls back to the bare signal text when the code is not one of those named. Returning literals
// keeps it usable inside the handler.
const char* GetFaultReason(int iSignal, int iCode) {
  switch (iSignal) {
    case SIGSEGV:
      return iCode == SEGV_ACCERR   ? "SIGSEGV (invalid permissions for mapped object)"
             : iCode == SEGV_MAPERR ? "SIGSEGV (address not mapped to object)"
                                    : "SIGSEGV";
    case SIGBUS:
      return iCode == BUS_ADRALN   ? "SIGBUS (invalid address alignment)"
             : iCode == BUS_ADRERR ? "SIGBUS (nonexistent physical address)"
                                   : "SIGBUS";
    case SIGFPE:
      return iCode == FPE_INTDIV   ? "SIGFPE (integer divide by zero)"
             : iCode == FPE_INTOVF ? "SIGFPE (integer overflow)"
                                   : "SIGFPE (arithmetic exception)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (abort)";
    case SIGTRAP: return "SIGTRAP (trace or breakpoint trap)";
    default: return "unknown signal";
  }
}

void CrashHandlerCallback(int iSignal, siginfo_t* pInfo, void* pContext) {
  int savedErrno = errno;
  // A further call, for instance from a fault after the report was begun, skips straight to the
  // default action.
  if (!g_inHandler) {
    g_inHandler = 1;
    const char* pszCrashPath = g_config.crashPathProgram;
    int fd = OpenCrashFile(pszCrashPath);
    if (fd < 0) {
      pszCrashPath = g_config.crashPathTemp;
      fd = OpenCrashFile(pszCrashPath);
    }
    if (fd >= 0) {
      Line line;
      line.Add("Corvell Technologies Inc. crash diagnostic file, Crash at ");
      // This is the code address; the "fault address" on the next line of the file is si_addr, and
      // the two usually differ for a bad memory access.
      line.AddHex(FaultAddress(pInfo, pContext), 16);
      line.Add(" in ");
      line.Add(g_config.baseName);
      line.Add(" ");
      line.Add(g_config.version);
      line.Add("\n");
      line.WriteTo(fd);
      line.Add(GetFaultReason(iSignal, pInfo ? pInfo->si_code : 0));
      line.Add(", signal ");
      line.AddDecimal(iSignal);
      line.Add(", fault address ");
      line.AddHex(pInfo ? reinterpret_cast<std::uintptr_t>(pInfo->si_addr) : 0, 16);
      line.Add("\n");
      line.WriteTo(fd);
      WriteRegisters(line, pContext);
      line.Add("\n");
      line.WriteTo(fd);
      void* frames[kMaxFrames];
      int nFrames = backtrace(frames, kMaxFrames);
      // Writes the symbols straight to the descriptor, unlike backtrace_symbols, which allocates
      // its result.
      backtrace_symbols_fd(frames, nFrames, fd);
      close(fd);
    } else {
      // The helper is still started without a crash file and gets an empty argument in place of
      // the path.
      pszCrashPath = "";
    }
    if (!StartHelper(pszCrashPath)) {
      Line line;
      line.Add(g_config.baseName);
      line.Add(g_config.noHelperText);
      line.Add("\n");
      line.WriteTo(STDERR_FILENO);
    }
  }
  // The default action ends the process as the signal would have: exit status and core dump unchanged.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(iSignal, &dfl, nullptr);
  // While the handler runs for a signal, that signal is blocked, so the raised one stays pending
  // and ends the process when the handler returns.
  raise(iSignal);
  errno = savedErrno;
}

bool SetCrashHandlerFilter(const CrashConfig& config) {
  // Everything is checked in a local copy first, so a refused configuration leaves the installed
  // one untouched.
  FixedConfig fixed{};
  if (!CopyFixed(fixed.programPath, sizeof(fixed.programPath), config.csProgramPath) ||
      !CopyFixed(fixed.baseName, sizeof(fixed.baseName), config.csBaseName) ||
      !CopyFixed(fixed.version, sizeof(fixed.version), config.csVersion) ||
      !JoinFixed(fixed.crashPathProgram, sizeof(fixed.crashPathProgram), config.csProgramFolder, kCrashFileName) ||
      !JoinFixed(fixed.crashPathTemp, sizeof(fixed.crashPathTemp), config.csTempFolder, kCrashFileName) ||
      !CopyFixed(fixed.helperPath, sizeof(fixed.helperPath), config.csHelperPath) ||
      !CopyFixed(fixed.noHelperText, sizeof(fixed.noHelperText), config.csNoHelperText))
    return false;
  // backtrace loads its unwinder on first use, which may allocate: do that now, not in the handler.
  void* warm[2];
  backtrace(warm, 2);

  stack_t altStack{};
  altStack.ss_sp = g_altStack;
  altStack.ss_size = sizeof(g_altStack);
  if (sigaltstack(&altStack, nullptr) != 0) return false;

  sigset_t blocked;
  sigemptyset(&blocked);
  for (int sig : kSignals) sigaddset(&blocked, sig);
  // Holds the handled signals back in this thread while g_config is overwritten, so the handler
  // does not run here on a half-copied configuration.
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
  g_config = fixed;
  g_inHandler = 0;
  sigprocmask(SIG_UNBLOCK, &blocked, nullptr);

  struct sigaction action {};
  action.sa_sigaction = CrashHandlerCallback;
  // SA_ONSTACK selects the alternate stack; SA_SIGINFO passes the siginfo and context arguments
  // the callback reads.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  // Blocks the other handled signals while the handler runs, so that one report is not interrupted
  // by another.
  for (int sig : kSignals) sigaddset(&action.sa_mask, sig);
  bool bOk = true;
  // sigaction stands before bOk so that the remaining signals are still installed after one has
  // failed.
  for (int sig : kSignals) bOk = sigaction(sig, &action, nullptr) == 0 && bOk;
  return bOk;
}

}  // namespace crash
