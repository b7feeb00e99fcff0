/*
 * Shows page files from one folder in a web view that is created on demand, with an error label
 * that can take the page's place. LoadPageFile checks the path, makes the view through
 * EnsureWebView and starts the load; the view's events then come back through HandleNavigating and
 * HandleLoaded, which pass what lies inside the folder on to the derived class's OnNavigating and
 * OnPageLoaded. The folder test is made both before a load and on navigation, since a link in a
 * page can start a navigation that LoadPageFile does not see.
 */
#include "shell/QuizWebPane.h"

#include <webkit2/webkit2.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/webview.h>

#include "services/Trace.h"
#include "shell/QuizHTMLPolicy.h"

CQuizWebPane::CQuizWebPane(wxWindow* pParent, const std::string& csTempFolder, const wxString& name)
    : wxPanel(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      m_csTempFolder(csTempFolder) {
  auto* pSizer = new wxBoxSizer(wxVERTICAL);
  m_pError = new wxStaticText(this, wxID_ANY, wxString());
  m_pError->Hide();
  pSizer->Add(m_pError, 0, wxALL | wxEXPAND, 12);
  SetSizer(pSizer);
}

CQuizWebPane::~CQuizWebPane() = default;

wxWebView* CQuizWebPane::EnsureWebView() {
  if (m_pWebView) return m_pWebView;
  if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) {
    TRACE(TRACE_ERROR, "CQuizWebPane::EnsureWebView() - No web view backend\n");
    return nullptr;
  }
  wxWebView* pView = wxWebView::New(this, wxID_ANY, wxString::FromUTF8(quizhtml::kBlankURL.data()), wxDefaultPosition,
                                    wxDefaultSize, wxWebViewBackendDefault);
  if (!pView) {
    TRACE(TRACE_ERROR, "CQuizWebPane::EnsureWebView() - The web view could not be made\n");
    return nullptr;
  }
  // Set before ApplySettings, which reads the member. The early returns above leave it null, so a
  // later call tries again.
  m_pWebView = pView;
  ApplySettings();
  m_pWebView->EnableHistory(false);
  m_pWebView->Bind(wxEVT_WEBVIEW_NAVIGATING, &CQuizWebPane::HandleNavigating, this);
  m_pWebView->Bind(wxEVT_WEBVIEW_LOADED, &CQuizWebPane::HandleLoaded, this);
  m_pWebView->Bind(wxEVT_WEBVIEW_ERROR, &CQuizWebPane::HandleError, this);
  GetSizer()->Add(m_pWebView, 1, wxEXPAND);
  Layout();
  return m_pWebView;
}

// The view's own WebKit settings: no scripts, no reading of other files from a file page, the quiz
// fonts. Nothing of the desktop's or another browser's settings is touched.
void CQuizWebPane::ApplySettings() {
  WebKitWebView* pNative = WEBKIT_WEB_VIEW(m_pWebView->GetNativeBackend());
  WebKitSettings* pSettings = webkit_web_view_get_settings(pNative);
  webkit_settings_set_enable_javascript(pSettings, FALSE);
  webkit_settings_set_enable_javascript_markup(pSettings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(pSettings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(pSettings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(pSettings, FALSE);
  webkit_settings_set_allow_top_navigation_to_data_urls(pSettings, FALSE);
  webkit_settings_set_enable_developer_extras(pSettings, FALSE);
  // The three proportional families share one font, so text looks the same whichever of them a
  // page asks for.
  webkit_settings_set_default_font_family(pSettings, kProportionalFont);
  webkit_settings_set_sans_serif_font_family(pSettings, kProportionalFont);
  webkit_settings_set_serif_font_family(pSettings, kProportionalFont);
  webkit_settings_set_monospace_font_family(pSettings, kFixedFont);
}

bool CQuizWebPane::LoadPageFile(const std::string& csPath) {
  const std::string csURL = quizhtml::PathToFileURL(csPath);
  // Checked before EnsureWebView, so a refused path neither creates the view nor hides an error on
  // show.
  if (!quizhtml::IsURLInsideFolder(csURL, m_csTempFolder)) {
    TRACE(TRACE_ERROR, "CQuizWebPane::LoadPageFile() - '%s' is outside the document's temp folder\n", csPath);
    return false;
  }
  if (!EnsureWebView()) return false;
  if (m_pError->IsShown()) {
    m_pError->Hide();
    m_pWebView->Show();
    Layout();
  }
  m_pWebView->LoadURL(wxString::FromUTF8(csURL));
  return true;
}

void CQuizWebPane::ShowError(const std::string& csText) {
  m_pError->SetLabel(wxString::FromUTF8(csText));
  m_pError->Show();
  if (m_pWebView) {
    // The blank page replaces the old quiz page, so that page does not stay loaded behind the
    // error text.
    m_pWebView->LoadURL(wxString::FromUTF8(quizhtml::kBlankURL.data()));
    m_pWebView->Hide();
  }
  Layout();
}

bool CQuizWebPane::IsShowingError() const { return m_pError->IsShown(); }

// LoadPageFile hides the label without clearing it, so the last text can still be read after a
// page is shown.
std::string CQuizWebPane::GetErrorText() const { return m_pError->GetLabel().utf8_str().data(); }

void CQuizWebPane::HandleNavigating(wxWebViewEvent& event) {
  const std::string csURL = event.GetURL().utf8_str().data();
  // The pane loads this address itself at creation and in ShowError, so it passes without the
  // folder test.
  if (csURL == quizhtml::kBlankURL) return;
  if (!quizhtml::IsURLInsideFolder(csURL, m_csTempFolder)) {
    TRACE(TRACE_ERROR, "CQuizWebPane::HandleNavigating() - Navigation to '%s' vetoed\n", csURL);
    ++m_iVetoCount;
    event.Veto();
    return;
  }
  // A refusal by the derived class stops the navigation but does not add to m_iVetoCount.
  if (!OnNavigating(csURL)) event.Veto();
}

void CQuizWebPane::HandleLoaded(wxWebViewEvent& event) {
  const std::string csURL = event.GetURL().utf8_str().data();
  if (quizhtml::IsURLInsideFolder(csURL, m_csTempFolder)) OnPageLoaded(csURL);
}

void CQuizWebPane::HandleError(wxWebViewEvent& event) {
  // A failed load is traced and nothing more; the error label does not appear by itself.
  TRACE(TRACE_ERROR, "CQuizWebPane::HandleError() - '%s': %s\n", event.GetURL().utf8_str().data(),
        event.GetString().utf8_str().data());
}
