// The editing view's formatting commands, the style bar's font operations and the question context
// menu. Every request goes to the current dialog: question dialog i, or the title block when i is -1.
#include <memory>

#include <wx/menu.h>
#include <wx/settings.h>

#include "editview/DlgQuestion.h"
#include "editview/FormatCommands.h"
#include "editview/PellowenFormView.h"
#include "editview/TitleDialog.h"
#include "platform/wx/CommandRouter.h"
#include "resources/QuestionMenu.h"
#include "services/Trace.h"

namespace {

// The dialog the formatting requests go to; empty when the current index names neither.
class FormatTarget {
 public:
  FormatTarget(const CPellowenFormView& view) {
    const int i = view.GetCurrentDlg();
    if (i >= 0 && i < view.GetDialogCount())
      m_pDlg = view.GetQuestionDlg(i);
    else if (i == -1)
      m_pTitle = view.GetTitleDlg();
  }
  explicit operator bool() const { return m_pDlg || m_pTitle; }
  bool IsQuestion() const { return m_pDlg != nullptr; }

  bool CanFormat() const { return m_pDlg ? m_pDlg->CanFormat() : m_pTitle && m_pTitle->CanFormat(); }
  bool IsFormatSet(unsigned long value, int type) const {
    return m_pDlg ? m_pDlg->IsFormatSet(value, type) : m_pTitle && m_pTitle->IsFormatSet(value, type);
  }
  void GetFormating(RichCharFormat& rec) const {
    if (m_pDlg)
      m_pDlg->GetFormating(rec);
    else if (m_pTitle)
      m_pTitle->GetFormating(rec);
  }
  bool ApplyFormating(unsigned long value, int type, RichCharFormat& rec) const {
    // A whole format goes to the field that last had the focus: remember the focused one first
    // (a field keeps its place while the style bar's boxes hold the focus).
    if (type == FORMAT_TYPE_CHARFORMAT) {
      if (m_pDlg)
        m_pDlg->GetFocusedRichEdit();
      else if (m_pTitle)
        m_pTitle->GetFocusedRichEdit();
    }
    if (m_pDlg) return m_pDlg->ApplyFormating(value, type, rec);
    return m_pTitle && m_pTitle->ApplyFormating(value, type, rec);
  }

 private:
  CDlgQuestion* m_pDlg = nullptr;
  CTitleDialog* m_pTitle = nullptr;
};

unsigned long WindowTextColor() {
  const wxColour c = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  return static_cast<unsigned long>(c.Red()) | static_cast<unsigned long>(c.Green()) << 8 |
         static_cast<unsigned long>(c.Blue()) << 16;
}

}  // namespace

void CPellowenFormView::RegisterFormatCommands() {
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  using wxr::CommandTarget;
  for (const fmtcmd::FormatCommand& c : fmtcmd::FormatCommands()) {
    const int id = c.id;
    router.Register(
        CommandTarget::View, this, id, [this, id] { OnFormatCommand(id); },
        [this, c](wxr::CCmdUI& ui) {
          // No target: disabled (not left as the last field had it).
          FormatTarget target(*this);
          ui.Enable(target && target.CanFormat());
          ui.SetCheck(target && target.IsFormatSet(c.value, c.type) ? 1 : 0);
        });
  }
  for (const fmtcmd::ColorCommand& c : fmtcmd::ColorCommands()) {
    const int id = c.id;
    // Enabled with a target: right after the colour menu closes no field may hold the focus yet,
    // and the colour goes to the field that had it.
    router.Register(
        CommandTarget::View, this, id, [this, id] { OnColorPick(id); },
        [this](wxr::CCmdUI& ui) { ui.Enable(static_cast<bool>(FormatTarget(*this))); });
  }
}

void CPellowenFormView::OnFormatCommand(int iCommand) {
  TRACE(TRACE_INFO, "CPellowenFormView::OnFormatCommand() - %d \n", iCommand);
  const std::optional<fmtcmd::FormatCommand> c = fmtcmd::FindFormatCommand(iCommand);
  FormatTarget target(*this);
  if (!c || !target) return;
  // Alignment goes to the paragraph of a field that can take formatting, never to the last one.
  if (c->type == FORMAT_TYPE_ALIGNMENT && !target.CanFormat()) return;
  RichCharFormat rec;
  target.GetFormating(rec);
  if (target.ApplyFormating(c->value, c->type, rec)) m_doc.SetQuizModified(true);
}

void CPellowenFormView::OnColorPick(int iCommand) {
  TRACE(TRACE_INFO, "CPellowenFormView::OnColorPick() - %d \n", iCommand);
  const std::optional<fmtcmd::ColorCommand> c = fmtcmd::FindColorCommand(iCommand);
  FormatTarget target(*this);
  if (!c || !target) return;
  RichCharFormat read;
  read.mask = CFM_NO_FOCUSED_FIELD;
  target.GetFormating(read);
  RichCharFormat rec = fmtcmd::ColorRecord(read, *c, WindowTextColor());
  if (target.ApplyFormating(0, FORMAT_TYPE_CHARFORMAT, rec)) m_doc.SetQuizModified(true);
}

void CPellowenFormView::ChangeFont(const std::string& csName) {
  TRACE(TRACE_INFO, "CPellowenFormView::ChangeFont() \n");
  m_bPendingFocus = true;
  FormatTarget target(*this);
  if (!target) return;
  RichCharFormat rec = fmtcmd::FaceRecord(csName);
  if (target.ApplyFormating(0, FORMAT_TYPE_CHARFORMAT, rec)) m_doc.SetQuizModified(true);
  SetPendingFocus(target.IsQuestion() ? m_iCurrentDlg : -1);
}

void CPellowenFormView::ChangeFontSize(int iTwips) {
  TRACE(TRACE_INFO, "CPellowenFormView::ChangeFontSize() \n");
  FormatTarget target(*this);
  if (!target) return;
  RichCharFormat rec = fmtcmd::SizeRecord(iTwips);
  if (target.ApplyFormating(0, FORMAT_TYPE_CHARFORMAT, rec)) m_doc.SetQuizModified(true);
}

bool CPellowenFormView::GetFontInfo(std::string& csName, int& iTwips) {
  TRACE(TRACE_INFO, "CPellowenFormView::GetFontInfo() \n");
  FormatTarget target(*this);
  if (!target) return false;
  RichCharFormat rec;
  rec.mask = CFM_NO_FOCUSED_FIELD;
  target.GetFormating(rec);
  return fmtcmd::FontInfoFromRecord(rec, csName, iTwips);
}

bool CPellowenFormView::FormattingEnabled() const {
  TRACE(TRACE_INFO, "CPellowenFormView::FormattingEnabled() \n");
  FormatTarget target(*this);
  return target && target.CanFormat();
}

std::unique_ptr<wxMenu> CPellowenFormView::BuildQuestionMenu() const {
  res::RegisterQuestionMenuResources();
  auto pMenu = std::make_unique<wxMenu>();
  for (const res::MenuItem& item : res::LoadQuestionMenuItems()) {
    if (item.separator)
      pMenu->AppendSeparator();
    else if (!item.isPopup)
      pMenu->Append(wxr::WxIdFromCommand(static_cast<int>(item.id)), wxString::FromUTF8(item.text));
  }
  return pMenu;
}

void CPellowenFormView::UpdatePopUpQuestionMenu(wxMenu* pMenu, bool bDisableAll) const {
  TRACE(TRACE_INFO, "CPellowenFormView::UpdatePopUpQuestionMenu() \n");
  if (!pMenu) return;
  for (wxMenuItem* pItem : pMenu->GetMenuItems()) {
    if (pItem->IsSeparator() || pItem->IsSubMenu()) continue;
    if (bDisableAll) {
      pItem->Enable(false);
      continue;
    }
    const wxr::CommandState state = wxr::GetCommandRouter().Query(wxr::CommandFromWxId(pItem->GetId()));
    pItem->Enable(state.bEnabled);
    if (state.csText) pItem->SetItemLabel(wxString::FromUTF8(*state.csText));
  }
}
