// Drives the editor program from outside, as a teacher would: the program runs as its own process
// with its own settings, log and temp folders; keys and clicks are real X input events (xdotool),
// screenshots are of the whole screen (gm import). Every wait has a bound and ends on a condition:
// a window that appears, a file that changes, or the program's main thread waiting in its main
// loop's poll with nothing left to do (InputIdle).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// Runs a program (searched in PATH) with an argument vector; its exit code, -1 when it could not
// run. Its standard output goes to out when given.
int Run(const std::vector<std::string>& argv, std::string* out = nullptr);

// Polls condition() every few milliseconds until it holds or bound has passed; its last value.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound = 20000ms);

// One editor process.
class Editor {
 public:
  // Folders: <root>/config, <root>/log, <root>/tmp (made when missing).
  explicit Editor(std::filesystem::path root);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  bool Start(const std::vector<std::string>& args = {});
  pid_t Pid() const { return m_pid; }
  bool Running();
  // Waits for the exit; true when the program ended by itself with code 0.
  bool WaitExit(std::chrono::milliseconds bound = 20000ms);
  void Kill();
  const std::filesystem::path& Root() const { return m_root; }
  // How the program stands (running, its exit code or signal) and the end of its output and log, for
  // a failure message.
  std::string Describe();

  // True once the main thread sits in the main loop's poll (at least two fds, a time-out of no frame
  // or timer due within 32 ms), seen on two samples in a row: every event and posted message so far
  // has been handled and painted. False at once when the program has ended.
  bool InputIdle(std::chrono::milliseconds bound = 20000ms);

  // The visible top-level window of this process whose title matches the regular expression; 0 when none.
  unsigned long FindWindow(const std::string& titleRegex);
  unsigned long WaitWindow(const std::string& titleRegex, std::chrono::milliseconds bound = 20000ms);
  std::string MainTitle();

 private:
  std::filesystem::path m_root;
  pid_t m_pid = -1;
  int m_status = 0;
  bool m_bReaped = false;
};

// Input, each followed by the editor's InputIdle.
void Focus(Editor& e, unsigned long window);
void Key(Editor& e, const std::vector<std::string>& keys);
void Type(Editor& e, const std::string& text);
void Click(Editor& e, int x, int y);
// One step of the mouse wheel at a point.
void Wheel(Editor& e, int x, int y, bool bDown);
void Resize(Editor& e, unsigned long window, int w, int h);

// A window's top-left corner on the screen.
bool WindowOrigin(unsigned long window, int& x, int& y);

// The y of the first screen pixel of the selection marker (the blue triangle left of the current
// question), -1 when none shows.
int MarkerTop();

// True when a file chooser's accept button (its lower right corner) is drawn sensitive: GTK keeps it
// insensitive, and Return does nothing, until the chooser has taken in a typed path.
bool AcceptButtonSensitive(unsigned long window);

// Saves the screen as <artifacts>/E2E_<step>.png; the path.
std::string Screenshot(const std::string& step);

}  // namespace e2e
