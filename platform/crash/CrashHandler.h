// Crash handling: fatal signals are caught on an alternate stack, a crash text file is written with
// async-signal-safe calls only, the crash helper program is started with the program and crash-file
// paths, and then the signal's default action runs (exit status and core dump as the system makes them).
#pragma once

#include <csignal>
#include <string>

namespace crash {

// Everything the handler needs, fixed at installation (nothing is looked up or allocated in the handler).
struct CrashConfig {
  std::string csProgramPath;    // full path of the program file
  std::string csProgramFolder;  // folder of the program file, no trailing "/"
  std::string csBaseName;       // program file name without folder
  std::string csVersion;        // "%d.%d.%d.%d"
  std::string csTempFolder;     // per-user temp root used when the program folder refuses the crash file
  std::string csHelperPath;     // crash helper executable; "" starts none
  std::string csNoHelperText;   // written to stderr when the helper cannot be started
};

// The crash file's name, in the program folder or else in the temp folder.
inline constexpr const char* kCrashFileName = "cvlcrash.dmp";
// The crash helper's file name in the program folder.
inline constexpr const char* kCrashHelperName = "CorvellCrashHelper";

// Installs CrashHandlerCallback for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGTRAP on an alternate
// stack. Paths longer than the handler's fixed buffers are refused (false). Installing again replaces the
// configuration.
bool SetCrashHandlerFilter(const CrashConfig& config);

// The signal handler itself: writes the crash file, starts the helper, restores the default action and
// lets the signal take its course. Exposed for the tests' benefit only.
void CrashHandlerCallback(int iSignal, siginfo_t* pInfo, void* pContext);

// The fault reason for a signal and its code ("SIGSEGV (address not mapped to object)"), static text.
const char* GetFaultReason(int iSignal, int iCode);

}  // namespace crash
