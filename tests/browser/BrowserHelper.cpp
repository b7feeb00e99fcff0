/*
 * Drives a headless Chromium as a child process and judges what it leaves behind, a PNG for
 * rendering or a dumped DOM for forms. Both page functions check their input, make temporary
 * folders, build on the shared argument list, run the browser under a deadline and then inspect
 * the result. The form path first writes a changed copy of the page whose injected script puts its
 * answer into a marked element, which is then cut out of the dump. Failures come back as false or
 * an empty optional, with text in the optional error string. Temporary folders live until the
 * calling function returns, so they outlast the browser run.
 */
#include "browser/BrowserHelper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "platform/image/Image.h"

namespace browser {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// A file that cannot be opened gives an empty string, the same as an empty file;
// FillAndSerialiseForm treats both as unreadable.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A private folder under TMPDIR, removed with the object.
class TempDir {
 public:
  // mkdtemp overwrites the six X characters in place, so it needs a writable string. When it fails
  // the path stays empty, which is what ok() reports and what keeps the destructor from deleting
  // anything.
  explicit TempDir(const char* stem) {
    std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data())) m_path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed deletion from throwing out of the destructor.
    if (!m_path.empty()) fs::remove_all(m_path, ec);
  }
  // A copy would make two objects remove the same folder, the first while the second still uses
  // it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  bool ok() const { return !m_path.empty(); }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

std::string FileUrl(const fs::path& p) {
  // Percent-encode everything but unreserved characters and "/".
  std::string abs = fs::absolute(p).lexically_normal().string();
  std::string url = "file://";
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : abs) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

// A JavaScript string literal for UTF-8 text, every character outside [A-Za-z0-9 ] escaped.
std::string JsString(const std::string& s) {
  std::string out = "\"";
  char buf[16];
  auto unit = [&](unsigned u) {
    std::snprintf(buf, sizeof buf, "\\u%04x", u);
    out += buf;
  };
  // Decodes one code point per pass. Input has to be valid UTF-8, because continuation bytes are
  // masked without being checked. A lead byte too close to the end for its sequence is emitted as
  // a character of its own byte value, which keeps the reads inside the string.
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    unsigned cp = c;
    size_t len = 1;
    if (c >= 0xF0 && i + 3 < s.size()) {
      cp = ((c & 7u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
      len = 4;
    } else if (c >= 0xE0 && i + 2 < s.size()) {
      // For the euro sign, E2 82 AC gives 2 << 12 | 2 << 6 | 0x2C = 0x20AC.
      cp = ((c & 15u) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
      len = 3;
    } else if (c >= 0xC0 && i + 1 < s.size()) {
      cp = ((c & 31u) << 6) | (s[i + 1] & 0x3Fu);
      len = 2;
    }
    i += len;
    if ((cp < 128 && std::isalnum(static_cast<int>(cp))) || cp == ' ') {
      out += static_cast<char>(cp);
    } else if (cp > 0xFFFF) {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out + "\"";
}

// Undoes the escaping of the dumped DOM in a single pass, so replaced text is not scanned again:
// "&amp;lt;" becomes "&lt;" and not "<". Entities outside the table are copied unchanged.
std::string HtmlUnescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    bool done = false;
    for (const auto& [name, ch] : entities) {
      size_t n = std::char_traits<char>::length(name);
      if (s.compare(i, n, name) == 0) {
        out += ch;
        i += n;
        done = true;
        break;
      }
    }
    if (!done) out += s[i++];
  }
  return out;
}

}  // namespace

bool ChromiumAvailable() { return access(kChromiumPath, X_OK) == 0; }

// With no arguments, or when the pipe or the fork fails, started stays false. A program that
// cannot be executed still counts as started and ends with exit code 127.
RunResult RunProcess(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  RunResult result;
  if (argv.empty()) return result;
  int fds[2];
  // Close-on-exec keeps the original pipe ends out of the new program; the copies that dup2 makes
  // stay open across execv.
  if (pipe2(fds, O_CLOEXEC) != 0) return result;

  // The pointers borrow from argv, and execv needs the closing null. The array is built before the
  // fork so that the child has no memory to allocate.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return result;
  }
  if (pid == 0) {
    setpgid(0, 0);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(args[0], args.data());
    // Unlike exit, _exit does not run the parent's exit handlers or flush its copied stdio buffers
    // in the child.
    _exit(127);
  }
  // Parent and child both set the group, so it exists whichever of them runs first and a later
  // kill(-pid) reaches it.
  setpgid(pid, pid);
  // While the parent held this write end, read would not report end of file.
  close(fds[1]);
  result.started = true;

  const auto deadline = Clock::now() + timeout;
  bool exited = false;
  bool eof = false;
  int status = 0;
  char buf[65536];
  while (!eof) {
    // Helpers that inherited standard output would hold the pipe open after the browser ends.
    // Killing the group closes their ends, and output already in the pipe can still be read.
    if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      kill(-pid, SIGKILL);  // helpers the browser left behind
    }
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // The 50 ms limit lets the loop notice an exit or the deadline even when no output arrives.
    int r = poll(&p, 1, 50);
    if (r > 0) {
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n > 0) {
        result.output.append(buf, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        eof = true;
      }
    }
  }
  close(fds[0]);
  kill(-pid, SIGKILL);
  if (!exited) {
    if (!result.timedOut) {
      // Output closed: give the process until the deadline to end.
      while (!exited && Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
          exited = true;
        else
          usleep(20000);
      }
    }
    if (!exited) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  // A process killed here for running too long leaves exited false, so its exit code stays -1.
  if (exited) result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<std::string> HeadlessArgs(const fs::path& profileDir) {
  std::vector<std::string> args = {kChromiumPath,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--hide-scrollbars",
                                   "--user-data-dir=" + profileDir.string()};
  // Chromium refuses to start as root with its sandbox on.
  if (geteuid() == 0) args.push_back("--no-sandbox");
  return args;
}

int CountPngColours(const fs::path& pngPath) {
  image::Image img;
  // An image that decodes but came from another format also gives -1.
  if (img.LoadFromFile(pngPath.string()) != image::Ok || img.SourceFormat() != image::Format::Png) return -1;
  std::vector<std::uint8_t> rgba = img.ToRgba();
  std::set<std::uint32_t> colours;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    // Packs a pixel as RGBA, so 4A 90 D9 with alpha FF is 0x4A90D9FF, and pixels that differ just
    // in alpha count as different colours. The cast comes before the shift because a byte of 0x80
    // or more shifted by 24 would not fit in an int.
    colours.insert(static_cast<std::uint32_t>(rgba[i]) << 24 | rgba[i + 1] << 16 | rgba[i + 2] << 8 | rgba[i + 3]);
    // Counting stops here to bound the set, so 4096 means "at least 4096" and a larger minColours
    // cannot be met.
    if (colours.size() >= 4096) break;
  }
  return static_cast<int>(colours.size());
}

bool RenderToPng(const fs::path& htmlPath, const fs::path& pngPath, std::string* error, int minColours,
                 std::chrono::milliseconds timeout) {
  if (!ChromiumAvailable()) {
    SetError(error, "no browser at " + std::string(kChromiumPath));
    return false;
  }
  if (!fs::is_regular_file(htmlPath)) {
    SetError(error, "no page at " + htmlPath.string());
    return false;
  }
  TempDir profile("marnik-browser");
  if (!profile.ok()) {
    SetError(error, "cannot create a profile folder");
    return false;
  }
  std::error_code ec;
  // Removes an earlier screenshot, so that a file found after the run was written by this run.
  fs::remove(pngPath, ec);
  std::vector<std::string> args = HeadlessArgs(profile.path());
  args.push_back("--screenshot=" + fs::absolute(pngPath).string());
  args.push_back("--window-size=1024,1400");
  args.push_back(FileUrl(htmlPath));
  RunResult run = RunProcess(args, timeout);
  if (!run.started || run.timedOut) {
    SetError(error, run.started ? "browser timed out" : "browser did not start");
    return false;
  }
  if (!fs::is_regular_file(pngPath)) {
    SetError(error, "browser wrote no screenshot (exit " + std::to_string(run.exitCode) + ")");
    return false;
  }
  int colours = CountPngColours(pngPath);
  if (colours < 0) {
    SetError(error, "screenshot is not a PNG that decodes");
    return false;
  }
  // An all-white page has 1 colour and fails the default minimum of 8. The PNG is left in place
  // for the caller to examine.
  if (colours < minColours) {
    SetError(error, "screenshot looks blank: " + std::to_string(colours) + " colours");
    return false;
  }
  return true;
}

std::optional<std::string> FillAndSerialiseForm(const fs::path& htmlPath,
                                                const std::map<std::string, std::string>& answers, std::string* error,
                                                std::chrono::milliseconds timeout) {
  if (!ChromiumAvailable()) {
    SetError(error, "no browser at " + std::string(kChromiumPath));
    return std::nullopt;
  }
  std::string page = ReadAll(htmlPath);
  if (page.empty()) {
    SetError(error, "cannot read " + htmlPath.string());
    return std::nullopt;
  }
  // The page forbids scripts through its content security policy; the copy drops that policy
  // so that the filling script can run.
  page =
      std::regex_replace(page, std::regex("<meta http-equiv=\"Content-Security-Policy\"[^>]*>", std::regex::icase), "");

  std::ostringstream js;
  js << "<script>(function(){var answers={";
  bool first = true;
  for (const auto& [name, value] : answers) {
    js << (first ? "" : ",") << JsString(name) << ":" << JsString(value);
    first = false;
  }
  // Fields without an answer keep the state the page gave them. A page without a form throws
  // inside the try block and is reported through the error class.
  js << "};var form=document.forms[0];var out=document.createElement('pre');"
        "out.id='marnik-form-result';"
        "try{var els=form.querySelectorAll('[name]');"
        "for(var i=0;i<els.length;i++){var el=els[i];"
        "if(!Object.prototype.hasOwnProperty.call(answers,el.name))continue;"
        "var v=answers[el.name];"
        "if(el.type==='radio'||el.type==='checkbox'){el.checked=(el.value===v);}else{el.value=v;}}"
        // a form submission sends every line break as CR LF
        "var params=new URLSearchParams();"
        "new FormData(form).forEach(function(v,k){"
        "function crlf(s){return String(s).replace(/\\r\\n|\\r|\\n/g,'\\r\\n');}"
        "params.append(crlf(k),crlf(v));});"
        "out.textContent=params.toString();"
        "}catch(e){out.className='error';out.textContent=String(e);}"
        "document.body.appendChild(out);})();</script>";
  // The script goes behind the page's content because it runs as soon as it is parsed and needs
  // the form to exist by then. A page without this closing tag gets it at the end.
  size_t at = page.rfind("</body>");
  if (at == std::string::npos) at = page.size();
  page.insert(at, js.str());

  TempDir work("marnik-form");
  TempDir profile("marnik-browser");
  if (!work.ok() || !profile.ok()) {
    SetError(error, "cannot create temp folders");
    return std::nullopt;
  }
  fs::path copy = work.path() / htmlPath.filename();
  if (!WriteAll(copy, page)) {
    SetError(error, "cannot write " + copy.string());
    return std::nullopt;
  }
  std::vector<std::string> args = HeadlessArgs(profile.path());
  args.push_back("--dump-dom");
  args.push_back(FileUrl(copy));
  RunResult run = RunProcess(args, timeout);
  if (!run.started || run.timedOut) {
    SetError(error, run.started ? "browser timed out" : "browser did not start");
    return std::nullopt;
  }
  // These match the serialised element, with id before class as the script sets them. The dump
  // also holds the script's own source, but that spells the tag differently and does not match.
  // The closing bracket right after the id keeps a failed result from passing as a good one.
  const std::string open = "<pre id=\"marnik-form-result\">";
  const std::string failed = "<pre id=\"marnik-form-result\" class=\"error\">";
  const std::string& dom = run.output;
  size_t b = dom.find(open);
  size_t e = b == std::string::npos ? b : dom.find("</pre>", b);
  if (b == std::string::npos || e == std::string::npos) {
    size_t f = dom.find(failed);
    SetError(error, f != std::string::npos ? "script failed: " + HtmlUnescape(dom.substr(f + failed.size(), 300))
                                           : "no form result in the page (exit " + std::to_string(run.exitCode) + ")");
    return std::nullopt;
  }
  // The dump writes the separators as entities, so "Q1=2&amp;Q2=1" is turned back into
  // "Q1=2&Q2=1".
  return HtmlUnescape(dom.substr(b + open.size(), e - b - open.size()));
}

}  // namespace browser
