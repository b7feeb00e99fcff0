/*
 * Runs the title block's four rich-text fields and reports what happens in them to the parent view
 * by events. Create builds the controls from the dialog template and binds the handlers, so it has
 * to succeed before the other methods find any field. The last focused field is remembered in a
 * weak reference, which lets formatting and insertion reach it after the focus has moved away. Two
 * flags steer the rest: one makes the next focus notification name its field, the other makes the
 * formatting and clipboard checks behave as if no field were focused.
 */
#include "editview/TitleDialog.h"

#include <algorithm>
#include <array>
#include <optional>

#include <gtk/gtk.h>

#include "editview/ForwardedPress.h"
#include "editview/RichFieldFill.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/DialogBuilder.h"
#include "platform/wx/Events.h"
#include "platform/wx/RichField.h"
#include "resources/MainFrameIds.h"
#include "resources/ResourceRegistry.h"
#include "resources/TitleTemplates.h"
#include "services/Trace.h"

namespace {

// The fields in tab order.
constexpr std::array<int, 4> kFieldIds = {res::IDC_TITLE_QUIZ_NAME, res::IDC_TITLE_CLASS, res::IDC_TITLE_TEACHER,
                                          res::IDC_TITLE_INSTRUCTIONS};

}  // namespace

CTitleDialog::CTitleDialog() = default;

CTitleDialog::~CTitleDialog() = default;

bool CTitleDialog::Create(wxWindow* pView) {
  // A second call after a successful one returns false and leaves the existing window alone.
  if (m_bCreated || pView == nullptr) return false;
  std::optional<res::DialogTemplate> tmpl = res::LoadDialogTemplate(res::IDD_TITLE_DIALOG);
  if (!tmpl) {
    TRACE(TRACE_ERROR, "CTitleDialog::Create() - no template %u\n", res::IDD_TITLE_DIALOG);
    return false;
  }
  // The same scale goes into the panel size, the font and the controls; with different scales the
  // controls would not fit the panel.
  const double scale = marnik::dlu::DisplayScale();
  const marnik::dlu::PixelRect area = marnik::dlu::ToPixels({0, 0, tmpl->w, tmpl->h}, scale);
  if (!wxPanel::Create(pView, wxID_ANY, wxPoint(0, 0), wxSize(area.width, area.height),
                       wxTAB_TRAVERSAL | wxBORDER_NONE)) {
    TRACE(TRACE_ERROR, "CTitleDialog::OnInitDialog() CDialog::OnInitDialog() returned FALSE \n");
    return false;
  }
  SetClientSize(area.width, area.height);
  SetFont(marnik::dlu::DialogFont(scale));
  marnik::dlu::BuildDialogControls(this, *tmpl, scale);
  for (int id : kFieldIds) {
    RichField* pField = Field(id);
    if (pField == nullptr) continue;
    SetDefaultEventMask(pField);
    pField->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChange(); });
    // The field is remembered before OnFocus runs, because OnFocus may read it to find the item
    // code. Skipping the event lets the control do its own focus handling.
    pField->Bind(wxEVT_SET_FOCUS, [this, pField](wxFocusEvent& e) {
      m_pLastFocusedCtrl = pField;
      OnFocus();
      e.Skip();
    });
    // Mouse events do not travel up to the parent window, so each field needs its own binding
    // besides the panel's below.
    pField->Bind(wxEVT_LEFT_DOWN, &CTitleDialog::OnFieldPress, this);
    pField->Bind(wxEVT_RIGHT_DOWN, &CTitleDialog::OnFieldPress, this);
  }
  Bind(wxEVT_LEFT_DOWN, &CTitleDialog::OnBackgroundPress, this);
  Bind(wxEVT_RIGHT_DOWN, &CTitleDialog::OnBackgroundPress, this);
  m_bCreated = true;
  return true;
}

// The id is checked against the table first, and the parent check refuses a window found deeper in
// the tree, as FindWindow searches all descendants.
RichField* CTitleDialog::Field(int iControlID) const {
  if (std::find(kFieldIds.begin(), kFieldIds.end(), iControlID) == kFieldIds.end()) return nullptr;
  wxWindow* w = FindWindow(iControlID);
  return w != nullptr && w->GetParent() == this ? dynamic_cast<RichField*>(w) : nullptr;
}

// The reverse of the mapping in SetItemFocus; the two switches have to stay in step.
int CTitleDialog::ItemCodeOf(int iControlID) {
  switch (iControlID) {
    case res::IDC_TITLE_QUIZ_NAME: return ITEM_QUIZ_NAME;
    case res::IDC_TITLE_CLASS: return ITEM_CLASS;
    case res::IDC_TITLE_TEACHER: return ITEM_TEACHER;
    case res::IDC_TITLE_INSTRUCTIONS: return ITEM_INSTRUCTIONS;
    default: return 0;
  }
}

void CTitleDialog::GetTitle(std::string& csName, std::string& csClass, std::string& csTeacher,
                            std::string& csInstructions) const {
  TRACE(TRACE_INFO, "CTitleDialog::GetTitle() \n");
  csName = ReadRichFieldText(Field(res::IDC_TITLE_QUIZ_NAME));
  csClass = ReadRichFieldText(Field(res::IDC_TITLE_CLASS));
  csTeacher = ReadRichFieldText(Field(res::IDC_TITLE_TEACHER));
  csInstructions = ReadRichFieldText(Field(res::IDC_TITLE_INSTRUCTIONS));
}

void CTitleDialog::SetTitle(const std::string& csName, const std::string& csClass, const std::string& csTeacher,
                            const std::string& csInstructions) {
  TRACE(TRACE_INFO, "CTitleDialog::SetTitle() \n");
  FillRichFieldIfDifferent(Field(res::IDC_TITLE_QUIZ_NAME), csName);
  FillRichFieldIfDifferent(Field(res::IDC_TITLE_CLASS), csClass);
  FillRichFieldIfDifferent(Field(res::IDC_TITLE_TEACHER), csTeacher);
  FillRichFieldIfDifferent(Field(res::IDC_TITLE_INSTRUCTIONS), csInstructions);
}

void CTitleDialog::SetItemFocus(int iCode) {
  TRACE(TRACE_INFO, "CTitleDialog::SetItemFocus() \n");
  // The null focus ends here even when the code matches no field.
  m_bNullFocus = false;
  int id = 0;
  switch (iCode) {
    case ITEM_QUIZ_NAME: id = res::IDC_TITLE_QUIZ_NAME; break;
    case ITEM_CLASS: id = res::IDC_TITLE_CLASS; break;
    case ITEM_TEACHER: id = res::IDC_TITLE_TEACHER; break;
    case ITEM_INSTRUCTIONS: id = res::IDC_TITLE_INSTRUCTIONS; break;
    default: return;
  }
  if (RichField* pField = Field(id)) pField->SetFocus();
}

void CTitleDialog::SetNullFocus() {
  TRACE(TRACE_INFO, "CTitleDialog::SetNullFocus() \n");
  // This lookup also records the field as the last focused one, so GetCurrentRichEditCtrl still
  // finds it after the focus is gone.
  if (GetFocusedRichEdit() != nullptr) {
    // The focus leaves the field without going to another control.
    wxWindow* pTop = wxGetTopLevelParent(this);
    if (pTop != nullptr && GTK_IS_WINDOW(pTop->GetHandle()))
      gtk_window_set_focus(GTK_WINDOW(pTop->GetHandle()), nullptr);
  }
  m_bNullFocus = true;
}

RichField* CTitleDialog::GetFocusedRichEdit() {
  wxWindow* pFocus = wxWindow::FindFocus();
  if (pFocus == nullptr || pFocus->GetParent() != this) return nullptr;
  RichField* pField = Field(pFocus->GetId());
  // A successful lookup has this side effect: all callers that ask for the focused field also
  // update the remembered one.
  if (pField != nullptr) m_pLastFocusedCtrl = pField;
  return pField;
}

RichField* CTitleDialog::GetCurrentRichEditCtrl() {
  TRACE(TRACE_INFO, "CTitleDialog::GetCurrentRichEditCtrl \n");
  return dynamic_cast<RichField*>(m_pLastFocusedCtrl.get());
}

bool CTitleDialog::CanPasteIntoField() { return !m_bNullFocus && GetFocusedRichEdit() != nullptr; }

bool CTitleDialog::HasTextSelection() {
  if (m_bNullFocus) return false;
  RichField* pField = GetFocusedRichEdit();
  if (pField == nullptr) return false;
  long from = 0, to = 0;
  pField->GetSelection(&from, &to);
  // A bare caret has equal ends and does not count as a selection.
  return from >= 0 && from < to;
}

void CTitleDialog::PasteIntoField() {
  if (RichField* pField = GetFocusedRichEdit()) pField->Paste();
}

void CTitleDialog::CutFromField() {
  if (RichField* pField = GetFocusedRichEdit()) pField->Cut();
}

void CTitleDialog::CopyFromField() {
  if (RichField* pField = GetFocusedRichEdit()) pField->Copy();
}

void CTitleDialog::NextField() {
  wxWindow* pFocus = wxWindow::FindFocus();
  // The last field is dealt with before the search, so the step to the following table entry below
  // cannot run past the end.
  if (pFocus != nullptr && pFocus == Field(res::IDC_TITLE_INSTRUCTIONS)) {
    wxr::GetCommandRouter().Execute(res::ID_NEXT_ITEM);
    return;
  }
  // The test of pFocus keeps a missing field (null) from matching when no window has the focus. If
  // nothing matches, the first field is taken.
  auto it = std::find_if(kFieldIds.begin(), kFieldIds.end(), [&](int id) { return Field(id) == pFocus && pFocus; });
  const int next = it == kFieldIds.end() ? kFieldIds.front() : *(it + 1);
  if (RichField* pField = Field(next)) pField->SetFocus();
}

void CTitleDialog::PreviousField() {
  wxWindow* pFocus = wxWindow::FindFocus();
  if (pFocus != nullptr && pFocus == Field(res::IDC_TITLE_QUIZ_NAME)) {
    wxr::GetCommandRouter().Execute(res::ID_PREVIOUS_ITEM);
    return;
  }
  auto it = std::find_if(kFieldIds.begin(), kFieldIds.end(), [&](int id) { return Field(id) == pFocus && pFocus; });
  // The first field has already returned above, so stepping back stays inside the table; with no
  // field focused the last one is taken.
  const int prev = it == kFieldIds.end() ? kFieldIds.back() : *(it - 1);
  if (RichField* pField = Field(prev)) pField->SetFocus();
}

bool CTitleDialog::ApplyFormating(unsigned long value, int formatType, const RichCharFormat& format) {
  TRACE(TRACE_INFO, "CTitleDialog::ApplyFormating \n");
  if (formatType == 3) {
    // A whole format goes to the remembered field, which need not have the focus at this moment.
    auto* pField = dynamic_cast<RichField*>(m_pLastFocusedCtrl.get());
    if (pField == nullptr) return false;
    pField->SetSelectionCharFormat(format);
    // The flag has to be set before OnFocus, which consumes it and then posts the field's item
    // code instead of 0.
    m_bFormatFocus = true;
    OnFocus();
    return true;
  }
  RichField* pField = GetFocusedRichEdit();
  if (pField == nullptr) return false;
  ::ToggleFormat(pField, value, formatType);
  return true;
}

void CTitleDialog::GetFormating(RichCharFormat& format) {
  TRACE(TRACE_INFO, "CTitleDialog::GetFormating \n");
  RichField* pField = m_bNullFocus ? nullptr : GetFocusedRichEdit();
  if (pField != nullptr) {
    format = pField->GetSelectionCharFormat();
    return;
  }
  // Only the mask is written; the caller's other members keep their values.
  format.mask = CFM_NO_FOCUSED_FIELD;
}

bool CTitleDialog::IsFormatSet(unsigned long value, int formatType) {
  if (m_bNullFocus) return false;
  // Without the leading :: the name would be looked up as this member instead of the free
  // function.
  return ::IsFormatSet(GetFocusedRichEdit(), value, formatType);
}

void CTitleDialog::OnFocus() {
  TRACE(TRACE_INFO, "CTitleDialog::OnFocus() \n");
  wxWindow* pView = GetParent();
  if (pView == nullptr) return;
  if (m_bFormatFocus) {
    // The flag serves one notification only. If the remembered field is gone or is not a child of
    // this panel, the code is 0 and nothing is posted.
    m_bFormatFocus = false;
    wxWindow* pLast = m_pLastFocusedCtrl.get();
    const int code = pLast != nullptr && pLast->GetParent() == this ? ItemCodeOf(pLast->GetId()) : 0;
    if (code != 0) wxr::PostEditorEvent(pView, wxr::EVT_QUESTION_FOCUS, wxr::QUESTION_ID_TITLE, code);
    return;
  }
  wxr::PostEditorEvent(pView, wxr::EVT_QUESTION_FOCUS, wxr::QUESTION_ID_TITLE, 0);
}

void CTitleDialog::OnChange() {
  if (wxWindow* pView = GetParent()) wxr::PostEditorEvent(pView, wxr::EVT_TITLE_CHANGED, 0, 0);
}

void CTitleDialog::PostClick() {
  if (wxWindow* pView = GetParent()) wxr::PostEditorEvent(pView, wxr::EVT_QUESTION_FOCUS, wxr::QUESTION_ID_CLICK, 0);
}

// Takes a screen point so that presses from a field and from the panel, each with its own client
// coordinates, can share one path.
void CTitleDialog::Forward(wxEventType type, int iCode, const wxPoint& screenPoint) {
  PostForwardedPress(GetParent(), this, type, iCode, screenPoint);
}

void CTitleDialog::OnFieldPress(wxMouseEvent& event) {
  PostClick();
  auto* pField = dynamic_cast<wxWindow*>(event.GetEventObject());
  // A right press in a field without the focus is not forwarded; like a left press it goes on to
  // the field.
  if (event.GetEventType() == wxEVT_RIGHT_DOWN && pField != nullptr && pField == GetFocusedRichEdit()) {
    // Eaten: the view opens the question menu there.
    Forward(wxEVT_RIGHT_DOWN, wxr::MK_FORWARDED_RBUTTON, pField->ClientToScreen(event.GetPosition()));
    return;
  }
  event.Skip();
}

void CTitleDialog::OnBackgroundPress(wxMouseEvent& event) {
  PostClick();
  // Both go to the view as presses on its background; neither reaches the dialog.
  Forward(event.GetEventType(), 0, ClientToScreen(event.GetPosition()));
}
