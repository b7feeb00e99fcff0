// The editor program itself, killed by a fatal signal: its crash handler writes the crash file in
// the program folder and starts the crash helper beside the program.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/crash/CrashHandler.h"
#include "support/TestEnv.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// True once the process catches SIGILL, SIGTRAP and SIGABRT: only the crash handler takes those.
bool CrashHandlerInstalled(pid_t pid) {
  // If the process is already gone the file does not open, the loop never runs and the answer is
  // false.
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("SigCgt:", 0) == 0) {
      // The rest of the line is a hex mask of caught signals; stoull skips the tab before it.
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      // Signal n is bit n - 1. On Linux SIGILL, SIGTRAP and SIGABRT are 4, 5 and 6, so together
      // they make the mask 0x38.
      const auto bit = [](int sig) { return 1ULL << (sig - 1); };
      return (mask & bit(SIGILL)) && (mask & bit(SIGTRAP)) && (mask & bit(SIGABRT));
    }
  return false;
}

TEST(AppCrash, AFatalSignalWritesTheCrashFileAndStartsTheHelper) {
  const fs::path root = TestScratchDir() / "appcrash";
  const fs::path prog = root / "prog";
  fs::create_directories(prog);
  fs::create_directories(root / "config");
  fs::create_directories(root / "log");
  const fs::path exe = prog / "marnik";
  // A copy, because the crash file and the helper belong in the program's own folder, and this one
  // is the test's.
  fs::copy_file(MARNIK_EXE, exe, fs::copy_options::overwrite_existing);
  const fs::path helperOut = root / "helper-args";
  const fs::path helper = prog / crash::kCrashHelperName;
  // Writes its arguments one per line to a temporary name and then renames it, so the wait below
  // never finds a half-written file.
  WriteFileBytes(helper, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + helperOut.string() +
                             ".tmp\"\nmv \"" + helperOut.string() + ".tmp\" \"" + helperOut.string() + "\"\n");
  fs::permissions(helper, fs::perms::owner_all);

  std::vector<std::string> env;
  // Drops inherited values of the three variables set below, so that none of them appears twice.
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("MARNIK_CONFIG_DIR=", 0) == 0 || v.rfind("MARNIK_LOG_DIR=", 0) == 0 || v.rfind("ASAN_OPTIONS=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("MARNIK_CONFIG_DIR=" + (root / "config").string());
  env.push_back("MARNIK_LOG_DIR=" + (root / "log").string());
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char*> envp;
  // These pointers lead into the strings of env, so env must not change from here until the spawn.
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string exePath = exe.string();
  char* argv[] = {exePath.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, exePath.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!CrashHandlerInstalled(pid) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  const bool bInstalled = CrashHandlerInstalled(pid);
  // Without a handler the child is killed outright, so that waitpid returns and no process stays
  // behind. The missing handler is reported after that.
  kill(pid, bInstalled ? SIGSEGV : SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(bInstalled) << "the program never installed its crash handler";
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  // The handler has to let the signal end the process; a normal exit would fail the check above.
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);

  const fs::path crashFile = prog / crash::kCrashFileName;
  const std::string text = ReadFileBytes(crashFile);
  EXPECT_EQ(text.rfind("Corvell Technologies Inc. crash diagnostic file, Crash at 0x", 0), 0u) << text;
  EXPECT_NE(text.find(" in marnik 7.0.0.0"), std::string::npos) << text;
  EXPECT_NE(text.find("SIGSEGV"), std::string::npos) << text;

  // The helper got the program and the crash file.
  const auto helperDeadline = std::chrono::steady_clock::now() + 10s;
  while (!fs::exists(helperOut) && std::chrono::steady_clock::now() < helperDeadline) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(fs::exists(helperOut)) << "the crash helper was not started";
  // Compared as a prefix: the program first, then the crash file, with room for further arguments.
  EXPECT_EQ(ReadFileBytes(helperOut).rfind(exe.string() + "\n" + crashFile.string() + "\n", 0), 0u)
      << ReadFileBytes(helperOut);
}

}  // namespace
