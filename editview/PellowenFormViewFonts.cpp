// The editing view's font dialog and math palette: the Font and Mathematical Symbols commands, the
// whole-format operations they use and the palette that the session keeps across view switches.
#include <algorithm>

#include <wx/display.h>

#include "editview/DlgQuestion.h"
#include "editview/PellowenFormView.h"
#include "editview/TitleDialog.h"
#include "editview/XFontDialog.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "platform/wx/RichField.h"
#include "resources/MainFrameIds.h"
#include "services/Trace.h"
#include "shell/ShellDialogs.h"

// ---------------------------------------------------------------------------------------------
// CEditSession: the palette

CMathDialog* CEditSession::ShowMathDialog(wxWindow* pFrame, RichField* pTarget) {
  // The session keeps one palette. It is built when m_pMathDialog is empty, and later calls reuse
  // it without moving it, because the placement below runs only for a new one.
  CMathDialog* pPalette = m_pMathDialog.get();
  if (pPalette == nullptr) {
    pPalette = new CMathDialog(pFrame);
    m_pMathDialog = pPalette;
    if (pFrame != nullptr) {
      // Beside the frame's right edge when the display has room, else inside its top right corner.
      const wxRect frame = pFrame->GetScreenRect();
      const int iDisplay = wxDisplay::GetFromWindow(pFrame);
      // GetFromWindow gives wxNOT_FOUND when the frame lies on no display, and that is no valid
      // index for wxDisplay, so display 0 stands in.
      const wxRect area = wxDisplay(iDisplay == wxNOT_FOUND ? 0u : static_cast<unsigned>(iDisplay)).GetClientArea();
      const wxSize size = pPalette->GetSize();
      int x = frame.GetRight() + 1;
      // With a palette 300 wide and an area ending at 1919, a frame ending at 1500 gives x = 1501,
      // and 1801 fits. A frame ending at 1900 gives 1901 + 300 = 2201, which does not, so x
      // becomes 1600. The max keeps the left edge inside the area.
      if (x + size.x > area.GetRight()) x = std::max(area.x, frame.GetRight() - size.x);
      pPalette->Move(x, std::max(area.y, frame.y));
    }
  }
  // The palette is being shown on request, so a later ShowMathDialogWithView(true) has nothing
  // left to restore.
  m_bMathDialogHidden = false;
  pPalette->Show();
  pPalette->Raise();
  // Set on each call, so a palette that was already open moves on to the field that is current
  // now. The target is null when no field is current.
  pPalette->SetTarget(pTarget);
  return pPalette;
}

void CEditSession::ShowMathDialogWithView(bool bShow) {
  CMathDialog* pPalette = m_pMathDialog.get();
  if (pPalette == nullptr) return;
  // The flag is set only when this method hides a visible palette. One that was not showing when
  // the view went away stays out of sight when the view returns.
  if (!bShow && pPalette->IsShown()) {
    pPalette->Hide();
    m_bMathDialogHidden = true;
  } else if (bShow && m_bMathDialogHidden) {
    m_bMathDialogHidden = false;
    pPalette->Show();
  }
}

void CEditSession::CloseMathDialog() {
  m_bMathDialogHidden = false;
  if (CMathDialog* pPalette = m_pMathDialog.get()) {
    // The member is emptied before Destroy because wx may delete a top-level window only later, in
    // idle time. A ShowMathDialog in between then builds a new palette instead of reusing the
    // dying one.
    m_pMathDialog = nullptr;
    pPalette->Destroy();
  }
}

// ---------------------------------------------------------------------------------------------
// The view's side

void CPellowenFormView::RegisterFontCommands() {
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  // Both commands share this rule, which asks FormattingEnabled anew at each update.
  auto rule = [this](wxr::CCmdUI& ui) { ui.Enable(FormattingEnabled()); };
  router.Register(
      wxr::CommandTarget::View, this, res::ID_FORMAT_FONT, [this] { OnFormatFont(); }, rule);
  router.Register(
      wxr::CommandTarget::View, this, res::ID_MATH_SYMBOLS, [this] { OnMathSymbols(); }, rule);
}

RichField* CPellowenFormView::GetCurrentRichEditCtrl() {
  TRACE(TRACE_INFO, "CPellowenFormView::GetCurrentRichEditCtrl() \n");
  if (CDlgQuestion* pDlg = GetQuestionDlg(m_iCurrentDlg)) {
    if (!pDlg->GetSafeHwnd()) return nullptr;
    // Called for its effect, not its result: it makes the dialog remember the field that has the
    // focus, and the next line returns the remembered one.
    pDlg->GetFocusedRichEdit();
    return pDlg->GetCurrentRichEditCtrl();
  }
  if (m_iCurrentDlg == wxr::QUESTION_ID_TITLE && m_pTitle) {
    m_pTitle->GetFocusedRichEdit();
    return m_pTitle->GetCurrentRichEditCtrl();
  }
  return nullptr;
}

bool CPellowenFormView::SetComplexFormat(const RichCharFormat& format) {
  TRACE(TRACE_INFO, "CPellowenFormView::SetComplexFormat() \n");
  bool bApplied = false;
  if (CDlgQuestion* pDlg = GetQuestionDlg(m_iCurrentDlg)) {
    // The caller's format is const, so the question dialog gets a copy of its own to work on.
    RichCharFormat cf = format;
    bApplied = pDlg->GetSafeHwnd() && pDlg->ApplyFormating(0, 3, cf);
  } else if (m_iCurrentDlg == wxr::QUESTION_ID_TITLE && m_pTitle) {
    bApplied = m_pTitle->ApplyFormating(0, 3, format);
  }
  // A format that reached the text changes the quiz.
  if (bApplied) m_doc.SetQuizModified(true);
  return bApplied;
}

void CPellowenFormView::GetComplexFormat(RichCharFormat& format) {
  TRACE(TRACE_INFO, "CPellowenFormView::GetComplexFormat() \n");
  // When the current index names neither a question dialog nor the title, format comes back
  // untouched. Callers therefore preset the mask to the value that means no field, as OnFormatFont
  // does.
  if (CDlgQuestion* pDlg = GetQuestionDlg(m_iCurrentDlg)) {
    if (pDlg->GetSafeHwnd())
      pDlg->GetFormating(format);
    else
      format.mask = CFM_NO_FOCUSED_FIELD;
  } else if (m_iCurrentDlg == wxr::QUESTION_ID_TITLE && m_pTitle) {
    m_pTitle->GetFormating(format);
  }
}

void CPellowenFormView::OnFormatFont() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnFormatFont() \n");
  RichCharFormat cf;
  cf.mask = CFM_NO_FOCUSED_FIELD;
  GetComplexFormat(cf);
  if (cf.mask == CFM_NO_FOCUSED_FIELD) {
    if (m_session.GetPrompts().message) m_session.GetPrompts().message("Selection is Uneditable", shell::MB_OK, this);
    return;
  }
  // The field the format goes to, for the focus after a cancel.
  wxWeakRef<RichField> pField = GetCurrentRichEditCtrl();
  // Stays false after a cancel and also when SetComplexFormat reached no field. In both cases the
  // focus is put back by hand.
  bool bApplied = false;
  {
    // The block ends the dialog's life before the focus is handed back. The field is held by a
    // weak reference because the modal loop runs other events, and a field destroyed meanwhile
    // reads as null.
    CXFontDialog dlg(cf, wxGetTopLevelParent(this));
    if (dlg.DoModal() == wxID_OK) bApplied = SetComplexFormat(dlg.GetCharFormat());
  }
  // An applied format hands the focus back through the dialog's focus notification.
  if (!bApplied && pField) pField->SetFocus();
}

void CPellowenFormView::OnMathSymbols() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnMathSymbols() \n");
  // The parent is the top-level window, not this view, so the palette can outlive a view switch.
  m_session.ShowMathDialog(wxGetTopLevelParent(this), GetCurrentRichEditCtrl());
}

void CPellowenFormView::RetargetMathDialog(bool bClear) {
  // Works only on a palette that exists, hidden or not, and does not create or show one.
  CMathDialog* pPalette = m_session.GetMathDialog();
  if (pPalette == nullptr) return;
  pPalette->SetTarget(bClear ? nullptr : GetCurrentRichEditCtrl());
}
