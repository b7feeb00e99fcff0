// Headless-browser helpers for end-to-end tests of the generated pages: render a page to a PNG
// and fill in and serialise an exam form the way a browser submits it.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace browser {

// The browser these helpers start.
inline constexpr const char* kChromiumPath = "/usr/bin/chromium";

// True when the browser is installed (tests skip without it).
bool ChromiumAvailable();

// Result of one child process run.
struct RunResult {
  bool started = false;
  bool timedOut = false;
  int exitCode = -1;   // exit status, or -1 when killed by a signal
  std::string output;  // what it wrote to standard output
};

// Runs a program with an argument vector (no shell), standard input from /dev/null, standard
// error discarded. The child leads its own process group; on time-out, and after it ends, what is
// left of that group is killed.
RunResult RunProcess(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

// The browser's fixed arguments for a headless run with its own profile folder.
std::vector<std::string> HeadlessArgs(const std::filesystem::path& profileDir);

// Renders a page (a local HTML file) at 1024 x 1400 into a PNG and checks that the PNG decodes and
// is not blank (at least minColours distinct colours). On failure, error says why.
bool RenderToPng(const std::filesystem::path& htmlPath, const std::filesystem::path& pngPath,
                 std::string* error = nullptr, int minColours = 8,
                 std::chrono::milliseconds timeout = std::chrono::seconds(60));

// The number of distinct colours of a PNG file, or -1 when it does not decode.
int CountPngColours(const std::filesystem::path& pngPath);

// Copies an exam page into a fresh temp folder, injects a script that
// sets the named fields (text fields and selects take the value, radio buttons are checked when
// their value matches) and serialises the page's first form as a browser submits it
// (URL-encoded, in the fields' document order), loads it headless and returns that string.
// Empty on failure, with error saying why.
std::optional<std::string> FillAndSerialiseForm(const std::filesystem::path& htmlPath,
                                                const std::map<std::string, std::string>& answers,
                                                std::string* error = nullptr,
                                                std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace browser
