// The pane that holds the web view of a quiz page (the preview and the print view). The web view is
// made on first use with JavaScript off, no access from file pages to other files, its own fonts, and
// every navigation outside the document's temp folder vetoed.
#pragma once

#include <string>

#include <wx/panel.h>

class wxStaticText;
class wxWebView;
class wxWebViewEvent;

class CQuizWebPane : public wxPanel {
 public:
  // The fonts the pane's web view uses for quiz pages (set on the view, nowhere else).
  static constexpr const char* kProportionalFont = "DejaVu Sans";
  static constexpr const char* kFixedFont = "DejaVu Sans Mono";

  // csTempFolder: the only folder whose files the pane's pages may show and navigate to.
  CQuizWebPane(wxWindow* pParent, const std::string& csTempFolder, const wxString& name);
  ~CQuizWebPane() override;

  // The web view, made on first call (null when it cannot be made).
  wxWebView* EnsureWebView();
  // The web view when it is made, else null.
  wxWebView* GetWebView() const { return m_pWebView; }
  // Navigations vetoed so far (outside the temp folder).
  int GetVetoCount() const { return m_iVetoCount; }
  // Whether the error text is shown in place of the page.
  bool IsShowingError() const;
  std::string GetErrorText() const;

 protected:
  // Shows the page file (hides any error text); false when the web view cannot be made or the path is
  // outside the temp folder.
  bool LoadPageFile(const std::string& csPath);
  // Hides the page and shows the text in its place.
  void ShowError(const std::string& csText);
  // A page inside the temp folder has loaded.
  virtual void OnPageLoaded(const std::string& csURL) = 0;
  // A navigation inside the temp folder is about to start; false vetoes it.
  virtual bool OnNavigating(const std::string& /*csURL*/) { return true; }
  const std::string& GetTempFolder() const { return m_csTempFolder; }

 private:
  void ApplySettings();
  void HandleNavigating(wxWebViewEvent& event);
  void HandleLoaded(wxWebViewEvent& event);
  void HandleError(wxWebViewEvent& event);

  std::string m_csTempFolder;
  wxWebView* m_pWebView = nullptr;
  wxStaticText* m_pError = nullptr;
  int m_iVetoCount = 0;
};
