/*
 * Holds the page to be printed in a hidden pane and follows form posts from it to the parent
 * window. A submission arrives in two steps: OnSubmitForm stores the encoded fields and sets
 * m_bPostPending, then the navigation it releases reaches OnNavigating, which takes them and asks
 * the watch. A refusal there cancels the navigation; an accepted post with data is sent to the
 * parent as an event.
 */
#include "shell/QuizHTMLView.h"

#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include <utility>

#include "platform/wx/Events.h"
#include "services/Trace.h"
#include "shell/PellowenDoc.h"

namespace {

// One name or value as application/x-www-form-urlencoded (UTF-8 bytes, space as "+").
void AppendFormEncoded(std::string& out, const char* text) {
  static const char kHex[] = "0123456789ABCDEF";
  // A null text is treated as empty. The fields "Q1" = "a b" and "Q2" = "&" come out as
  // "Q1=a+b&Q2=%26", so a bare "&" in the posted text always separates fields.
  for (const char* p = text; p && *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
}

}  // namespace

CQuizHTMLView::CQuizHTMLView(wxWindow* pParent, const CPellowenDoc& doc, CDocumentPrompts* pPrompts)
    : CQuizWebPane(pParent, doc.GetTempFolder(), "HTML Quiz View"), m_watch(pPrompts) {
  SetSize(0, 0);
  Hide();
}

CQuizHTMLView::~CQuizHTMLView() {
  // The signal handler carries this object as its data, so it is disconnected before the object
  // goes; otherwise a later submission would call into a destroyed view.
  if (m_ulSubmitHandler && GetWebView())
    g_signal_handler_disconnect(GetWebView()->GetNativeBackend(), m_ulSubmitHandler);
}

bool CQuizHTMLView::NavigateQuizPage(const std::string& csPath) {
  // The web view may not exist until LoadPageFile has run, so the signal is connected after the
  // first load. Later pages reuse the view, and connecting again would run OnSubmitForm twice for
  // one form.
  const bool bFirst = GetWebView() == nullptr;
  if (!LoadPageFile(csPath)) {
    TRACE(TRACE_ERROR, "CQuizHTMLView::NavigateQuizPage() - '%s' cannot be shown\n", csPath);
    return false;
  }
  if (bFirst && GetWebView())
    m_ulSubmitHandler = g_signal_connect(GetWebView()->GetNativeBackend(), "submit-form",
                                         G_CALLBACK(&CQuizHTMLView::OnSubmitForm), this);
  return true;
}

// The web view's form submission (before its navigation): the text fields, form-encoded, wait for the
// navigation, which asks the watch.
void CQuizHTMLView::OnSubmitForm(void* /*pWebView*/, void* pRequest, void* pSelf) {
  auto* self = static_cast<CQuizHTMLView*>(pSelf);
  auto* request = static_cast<WebKitFormSubmissionRequest*>(pRequest);
  GPtrArray* names = nullptr;
  GPtrArray* values = nullptr;
  std::string posted;
  // The call returns false for a form without text fields; posted then stays empty and the watch
  // lets the navigation pass without asking. The arrays belong to the request and are not freed
  // here.
  if (webkit_form_submission_request_list_text_fields(request, &names, &values) && names && values) {
    for (guint i = 0; i < names->len && i < values->len; ++i) {
      if (!posted.empty()) posted += '&';
      AppendFormEncoded(posted, static_cast<const char*>(g_ptr_array_index(names, i)));
      posted += '=';
      AppendFormEncoded(posted, static_cast<const char*>(g_ptr_array_index(values, i)));
    }
  }
  // The text and the flag must be in place before the submit call below, since that call releases
  // the navigation that reads them.
  self->m_csPendingPost = std::move(posted);
  self->m_bPostPending = true;
  webkit_form_submission_request_submit(request);
}

bool CQuizHTMLView::OnNavigating(const std::string& csURL) {
  if (!m_bPostPending) return true;
  // Flag and text are used up by one navigation, so a later link or page load is not taken for the
  // same post.
  m_bPostPending = false;
  return OnBeforeNavigate2(csURL, std::exchange(m_csPendingPost, std::string()));
}

bool CQuizHTMLView::OnBeforeNavigate2(const std::string& /*csURL*/, const std::string& postedBytes) {
  std::string csPosted;
  bool bPost = false;
  if (!m_watch.OnBeforeNavigate2(postedBytes, csPosted, bPost)) return false;
  if (bPost && GetParent())
    wxr::PostEditorEvent(GetParent(), wxr::EVT_QUIZ_SUBMISSION, 0, 0, wxString::FromUTF8(csPosted));
  return true;
}

void CQuizHTMLView::OnPageLoaded(const std::string& csURL) { OnNavigateComplete2(csURL); }

void CQuizHTMLView::OnNavigateComplete2(const std::string& /*csURL*/) {
  TRACE(TRACE_INFO, "CQuizHTMLView::OnNavigateComplete2()\n");
  ++m_iLoadCount;
  if (GetParent()) wxr::PostEditorEvent(GetParent(), wxr::EVT_PRINT_NAVIGATE_COMPLETE);
}
