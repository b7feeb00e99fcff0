/*
 * Starts the editor with posix_spawn in an environment of its own, sends it input through xdotool
 * and reads the screen back through Xlib. Run is the blocking call behind the xdotool commands,
 * while Editor keeps a long-lived process whose pid, wait status and reaped flag are shared by
 * Running, WaitExit, Kill and Describe. WaitFor is the polling loop under the exit, window and
 * idle waits. The input functions send their events and then call InputIdle, which samples the
 * main thread under /proc. They ignore the outcome of both, so a test has to check for the effect
 * it expects.
 */
#include "e2e/E2EDriver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace e2e {

namespace {

// Builds the null-terminated array that posix_spawn wants. The pointers lead into v's own strings,
// so v must outlive the result and stay unchanged.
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
    // The "=" in each entry makes this a match of the whole name: "TMPDIR=/x" is dropped,
    // "TMPDIR2=/x" stays. Inherited values must go, since a lookup could find them ahead of the
    // ones appended below.
    for (const char* k : kOwn) bOwn = bOwn || v.rfind(k, 0) == 0;
    if (!bOwn) env.push_back(v);
  }
  env.push_back("MARNIK_CONFIG_DIR=" + (root / "config").string());
  env.push_back("MARNIK_LOG_DIR=" + (root / "log").string());
  env.push_back("TMPDIR=" + (root / "tmp").string());
  // WaitExit demands exit code 0, which a leak report at the end of a sanitizer build would
  // change.
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  env.push_back("GSETTINGS_BACKEND=memory");
  env.push_back("LC_ALL=C.UTF-8");
  // xdotool and the Xlib calls here reach X windows only, so a Wayland session must not be picked
  // up.
  env.push_back("GDK_BACKEND=x11");
  env.push_back("NO_AT_BRIDGE=1");
  return env;
}

// A window that goes away between the query and its image is no failure of the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

Display* XDisplay() {
  // Opened on first use and kept for the whole process. A failed open is remembered too, so
  // callers have to check for null. The error handler is set first because Xlib's default one ends
  // the process.
  static Display* d = [] {
    XSetErrorHandler(IgnoreXError);
    return XOpenDisplay(nullptr);
  }();
  return d;
}

}  // namespace

int Run(const std::vector<std::string>& argv, std::string* out) {
  std::vector<std::string> args = argv;
  std::vector<char*> p = Pointers(args);
  int fds[2] = {-1, -1};
  // Close-on-exec leaves the child only the copy made on descriptor 1, as dup2 clears the flag
  // there.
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
  // The parent's write end has to be closed before reading, or read would never see the end of the
  // output. Reading comes before waitpid because a child that fills the pipe blocks until someone
  // empties it.
  if (out) {
    ::close(fds[1]);
    out->clear();
    char buf[4096];
    for (ssize_t n; rc == 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0;) out->append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
  }
  if (rc != 0) return -1;
  int status = 0;
  // Death by a signal gives -1 as well, so callers can't tell it from a failed start.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    // One last look, so a condition that came true during the final sleep still counts.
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
  // The actions run in order: descriptor 1 is the file by now, so both streams share it and its
  // append position.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // Allows another Start on the same object once the earlier process has been reaped; its pid is
  // overwritten below.
  m_bReaped = false;
  const int rc = posix_spawn(&m_pid, a[0], &actions, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

bool Editor::Running() {
  if (m_pid <= 0 || m_bReaped) return false;
  // Reaps the process as a side effect and keeps its status. From then on the system may reuse the
  // pid, so the flag stops later waits and kills.
  if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_bReaped = true;
  return !m_bReaped;
}

bool Editor::WaitExit(std::chrono::milliseconds bound) {
  // The result of the wait is not needed: a process still running at the bound has not been
  // reaped, so the next line gives false.
  WaitFor([&] { return !Running(); }, bound);
  return m_bReaped && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
}

std::string Editor::Describe() {
  std::ostringstream s;
  // Called first because it also refreshes m_status, which the other branches decode.
  if (Running())
    s << "running";
  else if (WIFEXITED(m_status))
    s << "exited with code " << WEXITSTATUS(m_status);
  else if (WIFSIGNALED(m_status))
    s << "ended by signal " << WTERMSIG(m_status);
  const auto tail = [&](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (text.size() > 3000) text.erase(0, text.size() - 3000);
    if (!text.empty()) s << "\n--- " << p.filename().string() << ":\n" << text;
  };
  tail(m_root / "stdout.txt");
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(m_root / "log", ec)) tail(entry.path());
  return s.str();
}

void Editor::Kill() {
  if (m_pid <= 0 || m_bReaped) return;
  ::kill(m_pid, SIGKILL);
  // A blocking wait will do here, since SIGKILL cannot be caught or ignored.
  waitpid(m_pid, &m_status, 0);
  m_bReaped = true;
}

namespace {

// The main thread's system call (-1 when unknown) with its poll time-out in ms (-1: none), and its
// run time so far in ns.
struct ThreadSample {
  long nr = -1;
  unsigned long nfds = 0;
  long timeoutMs = -1;
  unsigned long long runNs = 0;
};

ThreadSample Sample(pid_t pid) {
  ThreadSample s;
  // The main thread's id equals the process id, hence the pid twice.
  const std::string dir = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/";
  std::ifstream in(dir + "syscall");
  std::string fds, nfds, timeout;
  // The file holds the call number and then its arguments in hex, which for poll are the array,
  // its length and the time-out. A thread on the CPU reads "running", so the extraction fails and
  // nr becomes -1.
  if (in >> s.nr >> fds >> nfds >> timeout) {
    s.nfds = std::strtoul(nfds.c_str(), nullptr, 16);
    // The time-out is a 32-bit int, so -1 shows as 0xffffffff; "0x1f4" gives 500.
    s.timeoutMs = timeout == "0xffffffff" ? -1 : static_cast<long>(std::strtoul(timeout.c_str(), nullptr, 16));
  } else {
    s.nr = -1;
  }
  std::ifstream stat(dir + "schedstat");
  stat >> s.runNs;
  return s;
}

}  // namespace

bool Editor::InputIdle(std::chrono::milliseconds bound) {
  // Idle: the main thread waits in its main loop's poll, either with no frame or timer due within
  // 32 ms on two samples in a row, or (a modal loop's or an animation's short ticks) having run
  // less than a tenth of the time over two 40 ms windows in a row, in poll at both ends of each.
  constexpr auto kWindow = 40ms;
  int seenLong = 0, quietWindows = 0;
  auto windowStart = std::chrono::steady_clock::now();
  unsigned long long runAtStart = 0;
  bool bWindowOpen = false, bGone = false;
  const bool bIdle = WaitFor(
      [&] {
        // A program that has ended (an exit key) will not become idle.
        if (!Running()) return bGone = true;
        const ThreadSample s = Sample(m_pid);
        const bool bPoll = s.nr == 7 && s.nfds >= 2;
        // Time-outs of 500, 16 and 500 ms give counts of 1, 0 and 1: a short one starts the count
        // afresh.
        seenLong = bPoll && (s.timeoutMs < 0 || s.timeoutMs >= 32) ? seenLong + 1 : 0;
        if (seenLong >= 2) return true;
        const auto now = std::chrono::steady_clock::now();
        if (!bPoll) {
          bWindowOpen = false;
          quietWindows = 0;
          return false;
        }
        if (!bWindowOpen) {
          bWindowOpen = true;
          windowStart = now;
          runAtStart = s.runNs;
          return false;
        }
        if (now - windowStart < kWindow) return false;
        const auto wallNs = static_cast<unsigned long long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - windowStart).count());
        // Over a window of 40 ms, 3 ms of run time counts as quiet and 5 ms sets the count back to
        // 0. The real length is measured because the polling overshoots 40 ms a little.
        quietWindows = s.runNs - runAtStart < wallNs / 10 ? quietWindows + 1 : 0;
        // The next window begins where this one ended, so run time between the two cannot be
        // missed.
        windowStart = now;
        runAtStart = s.runNs;
        return quietWindows >= 2;
      },
      bound);
  return bIdle && !bGone;
}

unsigned long Editor::FindWindow(const std::string& titleRegex) {
  std::string out;
  // --all: xdotool joins its conditions with "or" unless told.
  Run({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(m_pid), "--name", titleRegex}, &out);
  // xdotool prints one id per line; the first is taken, and empty output gives 0.
  return std::strtoul(out.c_str(), nullptr, 10);
}

unsigned long Editor::WaitWindow(const std::string& titleRegex, std::chrono::milliseconds bound) {
  unsigned long w = 0;
  // The second condition ends the wait early when the editor has died, rather than using up the
  // bound.
  WaitFor([&] { return (w = FindWindow(titleRegex)) != 0 || !Running(); }, bound);
  return w;
}

std::string Editor::MainTitle() {
  std::string out;
  // The dots match the parentheses around TM, which a regular expression would take for a group.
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
  // Each key waits for idle before the next is sent, so a key may open a window that the following
  // one is meant for.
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
  // No --sync: it waits for a motion that never comes when the pointer is there already. The
  // server handles the motion before the click all the same.
  Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
  e.InputIdle();
}

void Wheel(Editor& e, int x, int y, bool bDown) {
  // X reports the wheel as button clicks, 4 for up and 5 for down.
  Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", bDown ? "5" : "4"});
  e.InputIdle();
}

void Resize(Editor& e, unsigned long window, int w, int h) {
  Run({"xdotool", "windowsize", "--sync", std::to_string(window), std::to_string(w), std::to_string(h)});
  e.InputIdle();
}

bool WindowOrigin(unsigned long window, int& x, int& y) {
  Display* d = XDisplay();
  Window child = 0;
  return d != nullptr && XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
}

int MarkerTop() {
  Display* d = XDisplay();
  if (d == nullptr) return -1;
  const int h = DisplayHeight(d, DefaultScreen(d));
  // Reads a strip one pixel wide at x = 14 over the full screen height, so the marker has to cross
  // that column to be found.
  XImage* img = XGetImage(d, DefaultRootWindow(d), 14, 0, 1, static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (img == nullptr) return -1;
  int y = -1;
  for (int i = 0; i < h && y < 0; ++i) {
    const unsigned long px = XGetPixel(img, 0, i);
    // Pure blue only: 0x0000ff passes, while 0x1010ff fails on its red and green. Scanning from
    // the top makes the first match the marker's upper edge in this column.
    if ((px & 0xff0000) == 0 && (px & 0xff00) == 0 && (px & 0xff) >= 0xf0) y = i;
  }
  XDestroyImage(img);
  return y;
}

std::string Screenshot(const std::string& step) {
  fs::create_directories(MARNIK_ARTIFACT_DIR);
  const std::string path = std::string(MARNIK_ARTIFACT_DIR) + "/E2E_" + step + ".png";
  Display* d = XDisplay();
  if (d == nullptr) return path;
  // The root's image does not hold every window's pixels under Xvfb (a dialog reads back black),
  // so each viewable top-level window's own image is laid over it, bottom to top.
  const Window root = DefaultRootWindow(d);
  const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3, 0);
  const auto paste = [&](Window win, int x0, int y0, int ww, int wh) {
    // Only the part on the screen: an image of a window beyond it is refused.
    const int left = std::max(0, -x0), top = std::max(0, -y0);
    // On a screen 1280 wide, a window 100 wide at x0 = -20 gives left = 20 and cw = 80, drawn from
    // column 0. At x0 = 1250 it gives left = 0 and cw = 30.
    const int cw = std::min(ww, w - x0) - left, ch = std::min(wh, h - y0) - top;
    if (cw <= 0 || ch <= 0) return;
    XImage* img = XGetImage(d, win, left, top, static_cast<unsigned>(cw), static_cast<unsigned>(ch), AllPlanes, ZPixmap);
    if (img == nullptr) return;
    for (int y = 0; y < ch; ++y) {
      for (int x = 0; x < cw; ++x) {
        const unsigned long px = XGetPixel(img, x, y);
        unsigned char* p = &rgb[(static_cast<std::size_t>(y0 + top + y) * w + (x0 + left + x)) * 3];
        p[0] = static_cast<unsigned char>((px >> 16) & 0xff);
        p[1] = static_cast<unsigned char>((px >> 8) & 0xff);
        p[2] = static_cast<unsigned char>(px & 0xff);
      }
    }
    XDestroyImage(img);
  };
  XSync(d, False);
  paste(root, 0, 0, w, h);
  Window rootRet = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(d, root, &rootRet, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n; ++i) {
      XWindowAttributes a;
      // Passes over windows that have vanished since the query, are unmapped or tiny, or have
      // another depth, whose pixels paste might misread. The rest are children of the root, so a.x
      // and a.y are screen positions.
      if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.width <= 10 || a.height <= 10 ||
          a.depth != DefaultDepth(d, DefaultScreen(d)))
        continue;
      paste(children[i], a.x, a.y, a.width, a.height);
    }
    if (children) XFree(children);
  }
  const std::string ppm = path + ".ppm";
  {
    // The inner block closes the stream, so the whole image is on disk before gm reads it.
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  }
  Run({"gm", "convert", ppm, "PNG:" + path});
  fs::remove(ppm);
  return path;
}

// True when a GTK chooser's accept button (its lower right corner) shows a dark, sensitive label;
// an insensitive one is drawn in grey.
bool AcceptButtonSensitive(unsigned long window) {
  Display* d = XDisplay();
  XWindowAttributes a;
  if (d == nullptr || !XGetWindowAttributes(d, window, &a) || a.map_state != IsViewable) return false;
  constexpr int kW = 80, kH = 36, kRight = 12, kBottom = 8;  // the label's box, inside the button
  // A smaller window would put the box's corner at a negative position. At 600 by 400 the box
  // starts at (508, 356).
  if (a.width < kW + kRight || a.height < kH + kBottom) return false;
  XImage* img = XGetImage(d, window, a.width - kW - kRight, a.height - kH - kBottom, kW, kH, AllPlanes, ZPixmap);
  if (img == nullptr) return false;
  bool bDark = false;
  for (int y = 0; y < kH && !bDark; ++y)
    for (int x = 0; x < kW && !bDark; ++x) {
      const unsigned long px = XGetPixel(img, x, y);
      // The three channels are summed: black text gives 0 and counts as dark, while a grey of 150
      // each gives 450 and does not. One dark pixel is enough.
      bDark = ((px >> 16) & 0xff) + ((px >> 8) & 0xff) + (px & 0xff) < 200;
    }
  XDestroyImage(img);
  return bDark;
}

}  // namespace e2e
