/*
 * Shows a document's title and question count in a panel and keeps them current as an observer of
 * the document. The first fill and later notifications share OnUpdate, which reads both texts
 * afresh. The constructor registers the panel with the document and, for the editing view, with
 * the command router; the destructor undoes both.
 */
#include "shell/InterimView.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/wx/CommandRouter.h"
#include "resources/MainFrameIds.h"
#include "services/Trace.h"
#include "shell/PellowenApp.h"

CInterimQuizView::CInterimQuizView(wxWindow* pParent, CPellowenDoc& doc, int iViewID)
    : wxPanel(pParent, wxID_ANY), m_doc(doc), m_iViewID(iViewID) {
  SetBackgroundColour(*wxWHITE);
  auto* pSizer = new wxBoxSizer(wxVERTICAL);
  auto* pKind = new wxStaticText(
      this, wxID_ANY,
      wxString::FromUTF8(iViewID == 154 ? "Create/Edit Quiz (interim view)" : "Preview Quiz (interim view)"));
  m_pTitle = new wxStaticText(this, wxID_ANY, wxString());
  wxFont font = m_pTitle->GetFont();
  font.MakeBold().MakeLarger();
  m_pTitle->SetFont(font);
  m_pCount = new wxStaticText(this, wxID_ANY, wxString());
  pSizer->Add(pKind, 0, wxALL, 12);
  pSizer->Add(m_pTitle, 0, wxLEFT | wxRIGHT, 12);
  pSizer->Add(m_pCount, 0, wxALL, 12);
  SetSizer(pSizer);
  m_doc.AddObserver(this);
  // IsEditingView reads m_iViewID, which the initialiser list has already set.
  if (IsEditingView())
    wxr::GetCommandRouter().Register(wxr::CommandTarget::View, this, res::ID_CHANGE_LANGUAGE, [this] {
      if (auto* pApp = dynamic_cast<CPellowenApp*>(wxTheApp)) pApp->OnChangeLanguage(wxGetTopLevelParent(this));
    });
}

CInterimQuizView::~CInterimQuizView() {
  // The router's handler captures this panel and the document holds a pointer to it, so both must
  // let go before it dies.
  wxr::GetCommandRouter().Unregister(this);
  m_doc.RemoveObserver(this);
}

std::string CInterimQuizView::GetTitleText() const {
  std::string csName = m_doc.GetQuizName();
  // A quiz without a name shows the document's title instead.
  return csName.empty() ? m_doc.GetTitle() : csName;
}

std::string CInterimQuizView::GetCountText() const {
  int n = m_doc.GetQuestionCount(false);
  // 1 gives "1 question"; 0 and 2 give "0 questions" and "2 questions".
  return std::to_string(n) + (n == 1 ? " question" : " questions");
}

std::string CInterimQuizView::GetShownTitle() const { return m_pTitle->GetLabel().utf8_string(); }

void CInterimQuizView::OnInitialUpdate() { OnUpdate(nullptr, 0); }

void CInterimQuizView::OnUpdate(CDocumentObserver*, long) {
  m_pTitle->SetLabel(wxString::FromUTF8(GetTitleText()));
  m_pCount->SetLabel(wxString::FromUTF8(GetCountText()));
  // The new labels may differ in width, so the sizer has to place them again.
  Layout();
}

bool CInterimQuizView::QueryClose() { return m_doc.SaveModified(); }

FrameViewFactory CInterimQuizView::Factory(int iViewID) {
  return [iViewID](wxWindow* pParent, CPellowenDoc& doc) -> CFrameView* {
    TRACE(TRACE_INFO, "CInterimQuizView::Factory() - view %d\n", iViewID);
    // The parent window owns the panel; DestroyView ends it earlier through Destroy.
    return new CInterimQuizView(pParent, doc, iViewID);
  };
}
