// The crash handler, exercised in child processes that really crash.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/crash/CrashHandler.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Forks children that install the crash handler and then die of a real signal, so the test program
// survives to examine what they leave behind. CrashChild returns the wait status and the child's
// standard error; the crash file and the helper's output are read from disk. The fixture fills a
// working configuration, which a test may alter before it calls CrashChild. The helper is a shell
// script that records its two arguments, and as it runs detached from the child, its output must
// be polled for. The last test needs no child, because there the installation itself has to fail.
enum class Fault { NullWrite, Abort };

struct CrashRun {
  // The raw waitpid word, not an exit code: WTERMSIG means something only once WIFSIGNALED holds.
  int status = 0;
  std::string csStderr;
};

// Forks a child that installs the handler with the given configuration and then faults.
CrashRun CrashChild(const crash::CrashConfig& config, Fault fault, const fs::path& stderrFile) {
  pid_t pid = fork();
  if (pid == 0) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Redirected before the handler goes in, so that whatever it prints lands in the file the
    // parent reads back.
    FILE* pErr = std::freopen(stderrFile.c_str(), "w", stderr);
    (void)pErr;
    // Codes 3 and 4 both fail the parent's WIFSIGNALED check. In the raw status that the first
    // test prints, 3 shows as 768 and 4 as 1024.
    if (!crash::SetCrashHandlerFilter(config)) _exit(3);
    if (fault == Fault::Abort) std::abort();
    // A page without access rights: a real fault that no sanitizer intercepts first.
    void* pPage = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(pPage) = 42;
    _exit(4);
  }
  CrashRun run;
  waitpid(pid, &run.status, 0);
  run.csStderr = ReadFileBytes(stderrFile);
  return run;
}

std::vector<std::string> Lines(const std::string& csText) {
  std::vector<std::string> lines;
  std::istringstream in(csText);
  // A final newline adds no empty element: "a\nb\nend\n" gives exactly 3 lines, the size the
  // helper checks ask for.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits (bounded) until the detached helper has written its file.
std::string WaitForFile(const fs::path& p) {
  for (int i = 0; i < 500 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string text;
  for (int i = 0; i < 100; ++i) {
    text = ReadFileBytes(p);
    // The shell creates the file before printf fills it, so existence alone is not enough; "end"
    // is what the script prints last. After about 1 s without it the partial text is returned.
    if (text.find("end") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return text;
}

class CrashHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = TestScratchDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(m_root / "prog");
    fs::create_directories(m_root / "tmp");
    m_helperOut = m_root / "helper.out";
    m_helper = m_root / "prog" / crash::kCrashHelperName;
    WriteFileBytes(m_helper, "#!/bin/sh\nprintf '%s\\n%s\\nend\\n' \"$1\" \"$2\" > '" + m_helperOut.string() + "'\n");
    fs::permissions(m_helper, fs::perms::owner_all);
    m_config.csProgramPath = (m_root / "prog" / "marnik").string();
    m_config.csProgramFolder = (m_root / "prog").string();
    m_config.csBaseName = "marnik";
    m_config.csVersion = "7.0.0.0";
    m_config.csTempFolder = (m_root / "tmp").string();
    m_config.csHelperPath = m_helper.string();
    // The leading space matters: the expected message is the base name followed directly by this
    // text.
    m_config.csNoHelperText = " could not start its crash helper";
  }
  fs::path m_root, m_helper, m_helperOut;
  crash::CrashConfig m_config;
};

TEST_F(CrashHandlerTest, SegfaultWritesTheCrashFileStartsTheHelperAndKeepsTheSignal) {
  CrashRun run = CrashChild(m_config, Fault::NullWrite, m_root / "stderr");
  ASSERT_TRUE(WIFSIGNALED(run.status)) << "status " << run.status << run.csStderr;
  EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);

  fs::path crashFile = m_root / "prog" / crash::kCrashFileName;
  std::vector<std::string> lines = Lines(ReadFileBytes(crashFile));
  ASSERT_GE(lines.size(), 4u) << ReadFileBytes(crashFile);
  EXPECT_EQ(lines[0].rfind("Corvell Technologies Inc. crash diagnostic file, Crash at 0x", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" in marnik 7.0.0.0"), std::string::npos) << lines[0];
  // This wording fits the PROT_NONE page, which is mapped but not accessible. A plain null pointer
  // would be reported as an unmapped address.
  EXPECT_EQ(lines[1].rfind("SIGSEGV (invalid permissions for mapped object), signal 11, fault address 0x", 0), 0u)
      << lines[1];
#if defined(__x86_64__)
  EXPECT_NE(lines[2].find("RIP=0x"), std::string::npos) << lines[2];
#endif
  EXPECT_EQ(fs::status(crashFile).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

  std::vector<std::string> helperArgs = Lines(WaitForFile(m_helperOut));
  ASSERT_EQ(helperArgs.size(), 3u);
  EXPECT_EQ(helperArgs[0], m_config.csProgramPath);
  EXPECT_EQ(helperArgs[1], crashFile.string());
  EXPECT_EQ(run.csStderr, "");
}

TEST_F(CrashHandlerTest, AbortKeepsItsSignal) {
  CrashRun run = CrashChild(m_config, Fault::Abort, m_root / "stderr");
  ASSERT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(WTERMSIG(run.status), SIGABRT);
  // Read without polling: the handler must have written the file before the signal ends the child.
  std::vector<std::string> lines = Lines(ReadFileBytes(m_root / "prog" / crash::kCrashFileName));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind("SIGABRT (abort)", 0), 0u);
}

TEST_F(CrashHandlerTest, WithoutAUsableProgramFolderTheCrashFileGoesToTheTempFolder) {
  // This folder is never created. The helper still lies in prog, so it starts and must be handed
  // the fallback path.
  m_config.csProgramFolder = (m_root / "missing").string();
  CrashRun run = CrashChild(m_config, Fault::NullWrite, m_root / "stderr");
  ASSERT_TRUE(WIFSIGNALED(run.status));
  fs::path crashFile = m_root / "tmp" / crash::kCrashFileName;
  EXPECT_TRUE(fs::is_regular_file(crashFile));
  std::vector<std::string> helperArgs = Lines(WaitForFile(m_helperOut));
  ASSERT_EQ(helperArgs.size(), 3u);
  EXPECT_EQ(helperArgs[1], crashFile.string());
}

TEST_F(CrashHandlerTest, ALinkUnderTheCrashFileNameIsReplacedNotFollowed) {
  fs::path target = m_root / "precious.txt";
  WriteFileBytes(target, "keep me");
  // Opening the name for writing in the ordinary way would follow the link and overwrite
  // precious.txt.
  fs::create_symlink(target, m_root / "prog" / crash::kCrashFileName);
  CrashRun run = CrashChild(m_config, Fault::NullWrite, m_root / "stderr");
  ASSERT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(ReadFileBytes(target), "keep me");
  EXPECT_FALSE(fs::is_symlink(m_root / "prog" / crash::kCrashFileName));
  EXPECT_NE(ReadFileBytes(m_root / "prog" / crash::kCrashFileName).find("crash diagnostic file"), std::string::npos);
}

TEST_F(CrashHandlerTest, AMissingHelperIsReportedOnStandardError) {
  m_config.csHelperPath = (m_root / "prog" / "no-such-helper").string();
  CrashRun run = CrashChild(m_config, Fault::NullWrite, m_root / "stderr");
  ASSERT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
  EXPECT_EQ(run.csStderr, "marnik could not start its crash helper\n");
  EXPECT_TRUE(fs::is_regular_file(m_root / "prog" / crash::kCrashFileName));
}

TEST(CrashConfigTest, OverlongPathsAreRefused) {
  crash::CrashConfig config;
  // Longer than Linux's PATH_MAX of 4096.
  config.csProgramPath = std::string(5000, 'a');
  EXPECT_FALSE(crash::SetCrashHandlerFilter(config));
}

}  // namespace
