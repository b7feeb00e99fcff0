/*
 * Keeps a web pane in step with the quiz: each document update writes the page afresh and then
 * loads it, and a failure at either step puts an error in the pane. While it exists, the pane is
 * registered with both the document and the command router. A finished load is counted and
 * reported to the parent window.
 */
#include "shell/QuizHTMLPreview.h"

#include <fmt/format.h>

#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "services/Trace.h"

CQuizHTMLPreview::CQuizHTMLPreview(wxWindow* pParent, CPellowenDoc& doc)
    : CQuizWebPane(pParent, doc.GetTempFolder(), "Quiz Preview"), m_doc(doc) {
  m_doc.AddObserver(this);
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  for (int iId : kDisabledCommands)
    router.Register(
        wxr::CommandTarget::View, this, iId, [] {}, [](wxr::CCmdUI& ui) { ui.Enable(false); });
}

CQuizHTMLPreview::~CQuizHTMLPreview() {
  // The router and the document were both given this object, so both registrations end here,
  // before the members are gone. This needs m_doc to be still alive.
  wxr::GetCommandRouter().Unregister(this);
  m_doc.RemoveObserver(this);
}

void CQuizHTMLPreview::OnUpdate(CDocumentObserver* /*pSender*/, long /*lHint*/) {
  TRACE(TRACE_INFO, "CQuizHTMLPreview::OnUpdate()\n");
  const std::string csPath = m_doc.GetHTMLFilePath(CPellowenDoc::kPagePreview);
  if (csPath.empty()) {
    TRACE(TRACE_ERROR, "CQuizHTMLPreview::OnUpdate() - Couldn't generate a temp file.");
    ShowError("The preview page could not be made: the document has no temp folder.");
    return;
  }
  // The file must be written before it is loaded; a failed write returns early so that an older
  // file at this path is not shown as current.
  if (!m_doc.SaveAsHTML(csPath, CPellowenDoc::kPagePreview, false)) {
    TRACE(TRACE_ERROR, "CQuizHTMLPreview::OnUpdate() - Save as HTML for '%s' failed", csPath);
    // the old page no longer shows the quiz: it is replaced by the error
    ShowError(fmt::format("The preview page '{}' could not be written.", csPath));
    return;
  }
  NavigateQuizPage(csPath);
}

bool CQuizHTMLPreview::NavigateQuizPage(const std::string& csPath) {
  if (LoadPageFile(csPath)) return true;
  ShowError(fmt::format("The preview page '{}' cannot be shown.", csPath));
  return false;
}

void CQuizHTMLPreview::OnPageLoaded(const std::string& csURL) { OnNavigateComplete2(csURL); }

void CQuizHTMLPreview::OnNavigateComplete2(const std::string& /*csURL*/) {
  TRACE(TRACE_INFO, "CQuizHTMLPreview::OnNavigateComplete2()\n");
  // The count rises before the event is posted, so its handler sees the new value.
  ++m_iLoadCount;
  if (GetParent()) wxr::PostEditorEvent(GetParent(), wxr::EVT_PRINT_NAVIGATE_COMPLETE);
}
