// The print preview: a modal window that shows the print page ("Quiz_Print.htm") in a web view of
// its own, with "Print..." (the GTK print dialog for the page the print view holds) and "Close".
#pragma once

#include <string>

#include <wx/dialog.h>

class CPellowenDoc;
class CQuizHTMLView;
class CQuizWebPane;
class wxButton;

class CPrintPreviewDlg : public wxDialog {
 public:
  // csPage: the print page in the document's temp folder; printView (borrowed) holds the same page
  // and is what Print... prints.
  CPrintPreviewDlg(wxWindow* pParent, const CPellowenDoc& doc, const std::string& csPage, CQuizHTMLView& printView);
  ~CPrintPreviewDlg() override;

  // Loads of the page into the preview's web view so far.
  int GetLoadCount() const;
  wxButton* GetPrintButton() const { return m_pPrint; }
  wxButton* GetCloseButton() const { return m_pClose; }
  // The Print... button: true when the print dialog closed with Print.
  bool OnPrint();

 private:
  class Pane;
  Pane* m_pPane = nullptr;
  CQuizHTMLView& m_printView;
  wxButton* m_pPrint = nullptr;
  wxButton* m_pClose = nullptr;
};
