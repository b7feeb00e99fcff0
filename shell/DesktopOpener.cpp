/*
 * Starts the opener program as a child process and judges the outcome by how it ends. Open polls
 * the child until it exits or the wait bound passes; a child still running then counts as success
 * and a detached thread collects it.
 */
#include "shell/DesktopOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "services/Trace.h"

extern char** environ;

CXdgOpener::CXdgOpener(std::string csProgram, std::chrono::milliseconds waitBound)
    : m_csProgram(std::move(csProgram)), m_waitBound(waitBound) {}

bool CXdgOpener::Open(const std::string& csTarget, std::string& csError) {
  csError.clear();
  if (csTarget.empty()) {
    csError = "There is nothing to open.";
    return false;
  }
  // The vector borrows the strings' buffers, which outlive the spawn call, and must end with a
  // null pointer.
  std::vector<char*> argv = {const_cast<char*>(m_csProgram.c_str()), const_cast<char*>(csTarget.c_str()), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With its input on /dev/null, the child can't read from this program's terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  // The spawn call returns its error number instead of setting errno, hence strerror(rc) below.
  const int rc = posix_spawnp(&pid, m_csProgram.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    csError = "Could not start " + m_csProgram + ": " + std::strerror(rc);
    TRACE(TRACE_ERROR, "CXdgOpener::Open() - %s\n", csError);
    return false;
  }

  const auto deadline = std::chrono::steady_clock::now() + m_waitBound;
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 while the child runs, so the loop can check the deadline every 10 ms.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      csError = std::string("Could not follow ") + m_csProgram + ": " + std::strerror(errno);
      TRACE(TRACE_ERROR, "CXdgOpener::Open() - %s\n", csError);
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // Still running: the desktop has started the program in the foreground.
      std::thread([pid] {
        int ignored = 0;
        while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
        }
      }).detach();
      // The thread copies pid alone and so may outlive this object; its waitpid keeps the finished
      // child from staying a zombie.
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (WIFEXITED(status))
    csError =
        m_csProgram + " could not open '" + csTarget + "' (exit code " + std::to_string(WEXITSTATUS(status)) + ").";
  else
    csError = m_csProgram + " ended by signal " + std::to_string(WTERMSIG(status)) + ".";
  TRACE(TRACE_ERROR, "CXdgOpener::Open() - %s\n", csError);
  return false;
}
