/*
 * Converts between file URLs and local paths, tests whether a URL stays inside a folder, and
 * decides whether a posted form may go on. The folder test builds on FileURLToPath, whose empty
 * result means refusal. For a post, the watch decodes the bytes, asks for confirmation, checks the
 * decoded text for unanswered questions and asks again if it finds one. Its outputs are filled
 * only after those steps have passed.
 */
#include "shell/QuizHTMLPolicy.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "services/StrUtil.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "shell/PellowenDoc.h"

namespace quizhtml {

namespace {

// Gives 0 to 15 for a hex digit of either case and -1 for another character, so callers test for a
// negative value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only s is folded to lower case, and only for ASCII letters, so prefix must be passed in lower
// case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// A path inside a folder, component by component (both already made absolute and normal).
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
  // Comparing whole components keeps "/tmp/quiz2/a.htm" out of "/tmp/quiz", which a plain string
  // prefix test would let in.
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the trailing separator of "/a/b/"
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

}  // namespace

std::string FileURLToPath(std::string_view url) {
  if (!StartsWithNoCase(url, "file://")) return {};
  std::string_view rest = url.substr(7);
  // Removes 9 of the 10 characters of "localhost/", keeping the slash that starts the path.
  // Another host name fails the slash test below.
  if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
  if (rest.empty() || rest.front() != '/') return {};
  // The query and fragment are cut before decoding, so an escaped "%3F" or "%23" stays part of the
  // file name.
  const std::size_t end = rest.find_first_of("?#");
  if (end != std::string_view::npos) rest = rest.substr(0, end);
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%') {
      // Both digits must lie inside the text: "%4" at the end gives -1 and the whole URL is
      // refused. "%41" gives 4 * 16 + 1 = 65, the letter "A".
      const int hi = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
      const int lo = hi >= 0 ? HexValue(rest[i + 2]) : -1;
      if (lo < 0) return {};
      const char c = static_cast<char>(hi * 16 + lo);
      if (c == '\0') return {};
      path += c;
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

std::string PathToFileURL(std::string_view path) {
  std::string url = "file://";
  // The bytes are read as unsigned so that those above 0x7F format as two hex digits: a space
  // becomes "%20", and "é" in UTF-8 becomes "%C3%A9".
  for (unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain)
      url += static_cast<char>(c);
    else
      url += fmt::format("%{:02X}", c);
  }
  return url;
}

bool IsURLInsideFolder(std::string_view url, const std::string& csFolder) {
  if (csFolder.empty()) return false;
  const std::string path = FileURLToPath(url);
  if (path.empty()) return false;
  std::error_code ec;
  // weakly_canonical also accepts a path whose last parts do not exist, so a missing file can
  // still be placed. An error on either side counts as outside.
  const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(csFolder, ec);
  if (ec || folder.empty()) return false;
  return IsWithin(target, folder);
}

std::string DecodePostedData(std::string_view bytes) {
  if (str::IsValidUtf8(bytes)) return std::string(bytes);
  std::string text;
  // The loop relies on DecodeUtf8 moving pos forward past what it read.
  std::size_t pos = 0;
  while (pos < bytes.size()) str::AppendUtf8(text, str::DecodeUtf8(bytes, pos));
  return text;
}

// The "=" in the key keeps "Q1=" from matching "Q10=". With two questions, "Q1=b&Q2A=" fails: Q2
// is found under its second key, but its value would start at the end of the text. A count of zero
// or less is complete.
bool IsSubmissionComplete(std::string_view csPosted, int iQuestionCount) {
  for (int q = 1; q <= iQuestionCount; ++q) {
    std::string key = fmt::format("Q{}=", q);
    std::size_t pos = csPosted.find(key);
    if (pos == std::string_view::npos) {
      key = fmt::format("Q{}A=", q);
      pos = csPosted.find(key);
    }
    if (pos == std::string_view::npos) return false;
    const std::size_t value = pos + key.size();
    if (value >= csPosted.size() || csPosted[value] == '&') return false;
  }
  return true;
}

}  // namespace quizhtml

bool CQuizSubmissionWatch::IsSubmissionComplete(std::string_view csPosted) const {
  return quizhtml::IsSubmissionComplete(csPosted, m_iQuestionCount);
}

bool CQuizSubmissionWatch::OnBeforeNavigate2(std::string_view postedBytes, std::string& csPosted, bool& bPost) {
  TRACE(TRACE_INFO, "CQuizHTMLView::OnBeforeNavigate2()\n");
  bPost = false;
  csPosted.clear();
  // A navigation without data goes on unasked, with bPost still false and csPosted empty.
  if (postedBytes.empty()) return true;
  std::string text = quizhtml::DecodePostedData(postedBytes);
  // m_bSkipPrompts passes over both questions, the completeness check included.
  if (!m_bSkipPrompts) {
    if (!m_pPrompts) {
      TRACE(TRACE_ERROR, "CQuizHTMLView::OnBeforeNavigate2() - Nothing can confirm the submission; cancelled\n");
      return false;
    }
    const int iConfirm = m_pPrompts->ShowCustomMessageBox(
        LoadStringWithDefault(10035, "Confirm Quiz Submission"),
        LoadStringWithDefault(10036, "Are you sure you want to submit your answers"),
        LoadStringWithDefault(10037, "Yes"), LoadStringWithDefault(10038, "No"), CDocumentPrompts::kIconQuestion);
    if (iConfirm != CDocumentPrompts::kYes) return false;  // No, Esc or the close box
    if (!IsSubmissionComplete(text)) {
      const int iIncomplete = m_pPrompts->ShowCustomMessageBox(
          LoadStringWithDefault(10023, "Do you want to submit an Incomplete Quiz?"),
          LoadStringWithDefault(10024, "Incomplete Quiz"), LoadStringWithDefault(10025, "Continue Submit"),
          LoadStringWithDefault(10026, "Cancel"), CDocumentPrompts::kIconWarning);
      if (iIncomplete != CDocumentPrompts::kYes) return false;
    }
  }
  csPosted = std::move(text);
  bPost = true;
  return true;
}
