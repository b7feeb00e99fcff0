// The hidden print view of the editing view (window name "HTML Quiz View"): it shows the print page,
// tells its parent when the page has loaded (EVT_PRINT_NAVIGATE_COMPLETE), and watches form posts
// from the page (EVT_QUIZ_SUBMISSION with the posted text, after the user confirmed).
#pragma once

#include <string>

#include "shell/QuizHTMLPolicy.h"
#include "shell/QuizWebPane.h"

class CDocumentPrompts;
class CPellowenDoc;

class CQuizHTMLView : public CQuizWebPane {
 public:
  // A hidden zero-size child of pParent; pPrompts (borrowed, may be null) asks about submissions.
  CQuizHTMLView(wxWindow* pParent, const CPellowenDoc& doc, CDocumentPrompts* pPrompts);
  ~CQuizHTMLView() override;

  // Shows the page file (the document's "Quiz_Print.htm"); false when it cannot be shown.
  bool NavigateQuizPage(const std::string& csPath);
  // Loads that have completed since the view was made.
  int GetLoadCount() const { return m_iLoadCount; }

  // A form post from the page; false cancels it (see CQuizSubmissionWatch).
  bool OnBeforeNavigate2(const std::string& csURL, const std::string& postedBytes);
  bool IsSubmissionComplete(const std::string& csPosted) const { return m_watch.IsSubmissionComplete(csPosted); }
  CQuizSubmissionWatch& GetSubmissionWatch() { return m_watch; }

 protected:
  void OnPageLoaded(const std::string& csURL) override;
  bool OnNavigating(const std::string& csURL) override;

 private:
  void OnNavigateComplete2(const std::string& csURL);
  // Form posts seen by the web view, handed to the navigation that follows them.
  static void OnSubmitForm(void* pWebView, void* pRequest, void* pSelf);

  CQuizSubmissionWatch m_watch;
  int m_iLoadCount = 0;
  bool m_bPostPending = false;
  std::string m_csPendingPost;
  unsigned long m_ulSubmitHandler = 0;
};
