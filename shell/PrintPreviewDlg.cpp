/*
 * Builds the preview dialog around a web pane of its own and ties the two buttons to printing and
 * closing. The pane is for looking at csPage, while printing goes through the borrowed
 * m_printView, so both must hold the same page and the print view must outlive the dialog. A page
 * that fails to load is traced, and the dialog can still be shown.
 */
#include "shell/PrintPreviewDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "services/Trace.h"
#include "shell/PellowenDoc.h"
#include "shell/QuizHTMLView.h"
#include "shell/QuizPrint.h"
#include "shell/QuizWebPane.h"

// The preview's own web view: shows the page, nothing else.
class CPrintPreviewDlg::Pane : public CQuizWebPane {
 public:
  Pane(wxWindow* pParent, const std::string& csTempFolder) : CQuizWebPane(pParent, csTempFolder, "Print Preview") {}
  bool ShowPage(const std::string& csPage) { return LoadPageFile(csPage); }
  int GetLoadCount() const { return m_iLoads; }

 protected:
  void OnPageLoaded(const std::string&) override { ++m_iLoads; }

 private:
  int m_iLoads = 0;
};

CPrintPreviewDlg::CPrintPreviewDlg(wxWindow* pParent, const CPellowenDoc& doc, const std::string& csPage,
                                   CQuizHTMLView& printView)
    : wxDialog(pParent, wxID_ANY, "Print Preview", wxDefaultPosition, wxSize(760, 820),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_printView(printView) {
  TRACE(TRACE_INFO, "CPrintPreviewDlg::CPrintPreviewDlg() %s\n", csPage);
  // The pane, like the buttons below, is a child window of the dialog, which deletes it; the raw
  // pointers own nothing.
  m_pPane = new Pane(this, doc.GetTempFolder());
  m_pPrint = new wxButton(this, wxID_ANY, "Print...");
  m_pClose = new wxButton(this, wxID_CLOSE, "Close");
  auto* pButtons = new wxBoxSizer(wxHORIZONTAL);
  pButtons->AddStretchSpacer();
  pButtons->Add(m_pPrint, 0, wxRIGHT, 8);
  pButtons->Add(m_pClose, 0);
  auto* pSizer = new wxBoxSizer(wxVERTICAL);
  pSizer->Add(m_pPane, 1, wxEXPAND | wxALL, 8);
  pSizer->Add(pButtons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(pSizer);
  // Esc now acts as a click on Close and ends the dialog with wxID_CLOSE.
  SetEscapeId(wxID_CLOSE);
  m_pPrint->SetDefault();
  m_pPrint->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrint(); });
  m_pClose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); });
  if (!m_pPane->ShowPage(csPage))
    TRACE(TRACE_ERROR, "CPrintPreviewDlg::CPrintPreviewDlg() - the page cannot be shown\n");
  Layout();
  CentreOnParent();
}

CPrintPreviewDlg::~CPrintPreviewDlg() = default;

int CPrintPreviewDlg::GetLoadCount() const { return m_pPane->GetLoadCount(); }

// A false result leaves the preview open for another try. The IsModal check lets OnPrint be called
// on a dialog that was not opened with ShowModal, where EndModal is not allowed.
bool CPrintPreviewDlg::OnPrint() {
  TRACE(TRACE_INFO, "CPrintPreviewDlg::OnPrint()\n");
  if (!CQuizPrint::ShowPrintDialog(m_printView, this)) return false;
  // Printing goes on in the print view; the preview has done its part.
  if (IsModal()) EndModal(wxID_OK);
  return true;
}
