#include "e2e/E2EDriver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace e2e {

namespace {

std::vector<char*> Pointers(std::vector<std::string>& v) {
  std::vector<char*> p;
  for (std::string& s : v) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// This process's environment less the variables the editor gets its own values of.
std::vector<std::string> EditorEnvironment(const fs::path& root) {
  static const char* const kOwn[] = {"MARNIK_CONFIG_DIR=", "MARNIK_LOG_DIR=", "TMPDIR=",       "ASAN_OPTIONS=",
                                     "GSETTINGS_BACKEND=", "LC_ALL=",         "GDK_BACKEND=", "NO_AT_BRIDGE="};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    bool bOwn = false;
    for (const char* k : kOwn) bOwn = bOwn || v.rfind(k, 0) == 0;
    if (!bOwn) env.push_back(v);
  }
  env.push_back("MARNIK_CONFIG_DIR=" + (root / "config").string());
  env.push_back("MARNIK_LOG_DIR=" + (root / "log").string());
  env.push_back("TMPDIR=" + (root / "tmp").string());
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  env.push_back("GSETTINGS_BACKEND=memory");
  env.push_back("LC_ALL=C.UTF-8");
  env.push_back("GDK_BACKEND=x11");
  env.push_back("NO_AT_BRIDGE=1");
  return env;
}

Display* XDisplay() {
  static Display* d = XOpenDisplay(nullptr);
  return d;
}

}  // namespace

int Run(const std::vector<std::string>& argv, std::string* out) {
  std::vector<std::string> args = argv;
  std::vector<char*> p = Pointers(args);
  int fds[2] = {-1, -1};
  if (out && ::pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out)
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, p[0], &actions, nullptr, p.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (out) {
    ::close(fds[1]);
    out->clear();
    char buf[4096];
    for (ssize_t n; rc == 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0;) out->append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
  }
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

Editor::Editor(fs::path root) : m_root(std::move(root)) {
  for (const char* sub : {"config", "log", "tmp"}) fs::create_directories(m_root / sub);
}

Editor::~Editor() {
  if (m_pid > 0 && !m_bReaped) Kill();
}

bool Editor::Start(const std::vector<std::string>& args) {
  std::vector<std::string> argv{MARNIK_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = EditorEnvironment(m_root);
  std::vector<char*> a = Pointers(argv), e = Pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = (m_root / "stdout.txt").string();
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  m_bReaped = false;
  const int rc = posix_spawn(&m_pid, a[0], &actions, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

bool Editor::Running() {
  if (m_pid <= 0 || m_bReaped) return false;
  if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_bReaped = true;
  return !m_bReaped;
}

bool Editor::WaitExit(std::chrono::milliseconds bound) {
  WaitFor([&] { return !Running(); }, bound);
  return m_bReaped && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
}

void Editor::Kill() {
  if (m_pid <= 0 || m_bReaped) return;
  ::kill(m_pid, SIGKILL);
  waitpid(m_pid, &m_status, 0);
  m_bReaped = true;
}

bool Editor::InputIdle(std::chrono::milliseconds bound) {
  const std::string file = "/proc/" + std::to_string(m_pid) + "/syscall";
  int seen = 0;
  return WaitFor(
      [&] {
        std::ifstream in(file);
        long nr = -1;
        std::string fds, nfds, timeout;
        in >> nr >> fds >> nfds >> timeout;
        // A short time-out is a frame still to paint (GTK's frame clock) or a timer about to fire.
        const unsigned long ms = std::strtoul(timeout.c_str(), nullptr, 16);
        const bool bPolling = in && nr == 7 && std::strtoul(nfds.c_str(), nullptr, 16) >= 2 &&
                              (ms >= 32 || timeout == "0xffffffff");
        seen = bPolling ? seen + 1 : 0;
        return seen >= 2;
      },
      bound);
}

unsigned long Editor::FindWindow(const std::string& titleRegex) {
  std::string out;
  Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(m_pid), "--name", titleRegex}, &out);
  return std::strtoul(out.c_str(), nullptr, 10);
}

unsigned long Editor::WaitWindow(const std::string& titleRegex, std::chrono::milliseconds bound) {
  unsigned long w = 0;
  WaitFor([&] { return (w = FindWindow(titleRegex)) != 0 || !Running(); }, bound);
  return w;
}

std::string Editor::MainTitle() {
  std::string out;
  const unsigned long w = FindWindow(" - Lumivane.TM. Marnik$");
  if (w == 0) return {};
  Run({"xdotool", "getwindowname", std::to_string(w)}, &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void Focus(Editor& e, unsigned long window) {
  Run({"xdotool", "windowfocus", "--sync", std::to_string(window)});
  e.InputIdle();
}

void Key(Editor& e, const std::vector<std::string>& keys) {
  for (const std::string& k : keys) {
    Run({"xdotool", "key", "--clearmodifiers", k});
    e.InputIdle();
  }
}

void Type(Editor& e, const std::string& text) {
  Run({"xdotool", "type", "--delay", "2", text});
  e.InputIdle();
}

void Click(Editor& e, int x, int y) {
  Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
  e.InputIdle();
}

void Resize(Editor& e, unsigned long window, int w, int h) {
  Run({"xdotool", "windowsize", "--sync", std::to_string(window), std::to_string(w), std::to_string(h)});
  e.InputIdle();
}

int MarkerTop() {
  Display* d = XDisplay();
  if (d == nullptr) return -1;
  const int h = DisplayHeight(d, DefaultScreen(d));
  XImage* img = XGetImage(d, DefaultRootWindow(d), 14, 0, 1, static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (img == nullptr) return -1;
  int y = -1;
  for (int i = 0; i < h && y < 0; ++i) {
    const unsigned long px = XGetPixel(img, 0, i);
    if ((px & 0xff0000) == 0 && (px & 0xff00) == 0 && (px & 0xff) >= 0xf0) y = i;
  }
  XDestroyImage(img);
  return y;
}

std::string Screenshot(const std::string& step) {
  fs::create_directories(MARNIK_ARTIFACT_DIR);
  const std::string path = std::string(MARNIK_ARTIFACT_DIR) + "/E2E_" + step + ".png";
  Run({"gm", "import", "-window", "root", "PNG:" + path});
  return path;
}

}  // namespace e2e
