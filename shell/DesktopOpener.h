// Opens a file or a link target with the desktop's default program (the web browser for pages and
// web links, the mail program for mailto: links). The target is handed over as one argument of an
// argument vector, never through a shell.
#pragma once

#include <chrono>
#include <string>

class CDesktopOpener {
 public:
  virtual ~CDesktopOpener() = default;
  // Opens the target; false, with csError saying why, when it could not be opened.
  virtual bool Open(const std::string& csTarget, std::string& csError) = 0;
};

// Runs "xdg-open <target>" (or another opener program, for tests). The opener's exit code tells
// failure: a non-zero code, a signal, or a program that cannot be started is a failure. An opener
// that is still running after the wait bound (it runs the browser in the foreground) counts as
// started; it is reaped in the background.
class CXdgOpener : public CDesktopOpener {
 public:
  static constexpr std::chrono::milliseconds kDefaultWaitBound{2000};

  explicit CXdgOpener(std::string csProgram = "xdg-open", std::chrono::milliseconds waitBound = kDefaultWaitBound);
  bool Open(const std::string& csTarget, std::string& csError) override;

 private:
  std::string m_csProgram;
  std::chrono::milliseconds m_waitBound;
};
