// The windowless rules of the preview and print views: which navigations a quiz page may make, how
// a posted form is read, and when a submission answers every question.
#pragma once

#include <string>
#include <string_view>

class CDocumentPrompts;

namespace quizhtml {

// The page that a web view shows before its first navigation; it holds nothing and is allowed.
inline constexpr std::string_view kBlankURL = "about:blank";

// The local path of a "file:" URL ("file:///p" or "file://localhost/p"), percent-decoded, without its
// query and fragment; empty for any other URL, another host, or an escape that decodes to NUL.
std::string FileURLToPath(std::string_view url);
// The "file://" URL of an absolute path, with every byte outside the unreserved set and "/" escaped.
std::string PathToFileURL(std::string_view path);
// True when url is a file URL naming a file inside the folder (or the folder itself), after ".."
// and links that exist are resolved; false for every other URL and for an empty folder.
bool IsURLInsideFolder(std::string_view url, const std::string& csFolder);

// Posted form bytes as text: they are taken as UTF-8, and bytes that are not UTF-8 become U+FFFD.
std::string DecodePostedData(std::string_view bytes);

// True when, for every question 1..iQuestionCount, the key "Q<n>=" (or else "Q<n>A=") is in the
// posted text and its value is not empty (it neither ends the text nor starts with "&").
bool IsSubmissionComplete(std::string_view csPosted, int iQuestionCount);

}  // namespace quizhtml

// The print view's watch over form posts from its page: it asks to confirm the submission (and an
// incomplete one) and gives the text to pass on.
class CQuizSubmissionWatch {
 public:
  // The user's replies come from pPrompts (borrowed); without one nothing can confirm and every
  // post with data is cancelled unless m_bSkipPrompts is set.
  explicit CQuizSubmissionWatch(CDocumentPrompts* pPrompts = nullptr) : m_pPrompts(pPrompts) {}
  void SetPrompts(CDocumentPrompts* pPrompts) { m_pPrompts = pPrompts; }

  // A navigation is about to post postedBytes. True when it may go on; then, when there was data,
  // bPost is set and csPosted holds the text to pass on (WM_QUIZ_SUBMISSION). The confirmation's
  // second button, Esc and the close box all cancel.
  bool OnBeforeNavigate2(std::string_view postedBytes, std::string& csPosted, bool& bPost);
  bool IsSubmissionComplete(std::string_view csPosted) const;

  int m_iQuestionCount = 0;
  bool m_bSkipPrompts = false;

 private:
  CDocumentPrompts* m_pPrompts;
};
