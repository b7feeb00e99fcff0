/*
 * Supplies the dialog templates of the answer editors and the base panel that those editors share.
 * Registration has to come before Create, which looks the template up by id, builds its controls,
 * records the tab stops and then runs the derived class's initialisation. After that the panel
 * moves the focus between fields, applies formatting to a rich field, and posts changes, focus and
 * mouse presses to the windows above it. Its parent is the question dialog and its grandparent the
 * view, and the notifications rely on that nesting. Derived classes plug in through virtual
 * methods and bind their controls by id.
 */
#include "editview/DlgAnswerBase.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "editview/ForwardedPress.h"
#include "editview/RichFieldFill.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "platform/wx/RichField.h"
#include "resources/ResourceRegistry.h"
#include "services/Trace.h"

namespace {

constexpr int kNextItemCommand = 32783;  // the view's Next Item
constexpr int kTypeBoxID = 1024;         // the question dialog's type box

constexpr std::uint32_t kChild = res::WS_CHILD | res::WS_VISIBLE;

// The WS_TABSTOP style is what makes Create record a field for NextField and PreviousField.
res::DialogControl RichEdit(int id, int x, int y, int w) {
  return {id, "RICHEDIT20A", "", x, y, w, 15, kChild | res::WS_BORDER | res::WS_TABSTOP | res::ES_AUTOHSCROLL, 0};
}
res::DialogControl Text(const std::string& text, int x, int y, int w, int h) {
  return {res::IDC_STATIC, "STATIC", text, x, y, w, h, kChild | res::SS_LEFT, 0};
}
res::DialogControl Group(const std::string& text, int x, int y, int w, int h) {
  return {res::IDC_STATIC, "BUTTON", text, x, y, w, h, kChild | res::BS_GROUPBOX, 0};
}
res::DialogControl Button(int id, const std::string& text, int x, int y, int w, int h) {
  return {id, "BUTTON", text, x, y, w, h, kChild | res::BS_PUSHBUTTON | res::WS_TABSTOP, 0};
}
// bGroup marks the first button of a set; the buttons after it without the flag belong to the same
// set and exclude each other. There is no WS_TABSTOP, so Create does not record radio buttons as
// tab stops.
res::DialogControl Radio(int id, int x, int y, int w, int h, bool bGroup) {
  return {id, "BUTTON", "", x, y, w, h, kChild | res::BS_AUTORADIOBUTTON | (bGroup ? res::WS_GROUP : 0u), 0};
}

res::DialogTemplate ChildTemplate(unsigned int id, int w, int h) {
  res::DialogTemplate t;
  t.id = id;
  t.w = w;
  t.h = h;
  t.style = res::WS_CHILD | res::DS_CONTROL | res::DS_SETFONT;
  return t;
}

// Positions and sizes are dialog units, turned into pixels when the controls are built. The order
// of the controls matters, since Create records the tab stops in that order.
std::vector<res::DialogTemplate> AnswerTemplates() {
  std::vector<res::DialogTemplate> out;
  const std::string randomize = "Lumivane(TM) software will automatically randomize the order.";
  {
    res::DialogTemplate t = ChildTemplate(IDD_MULTIPLE_CHOICE_STATIC, 406, 104);
    t.controls = {Group("Answers", 62, 1, 270, 96), Group("Correct Answer", 338, 1, 61, 96)};
    // The fifth field has id 1029, out of sequence with the other four, so the ids are listed
    // instead of computed.
    const int ids[] = {1036, 1037, 1038, 1039, 1029};
    const char* labels[] = {"A.", "B.", "C.", "D.", "E."};
    for (int i = 0; i < 5; ++i) {
      // Rows are 16 units apart and fields 15 high, leaving one unit between them. Row D (i = 3)
      // has its field at y 60 and its label 3 units lower, at 63.
      t.controls.push_back(Text(labels[i], 69, 12 + 16 * i + 3, 10, 8));
      t.controls.push_back(RichEdit(ids[i], 81, 12 + 16 * i, 244));
    }
    const int radioY[] = {17, 34, 50, 66, 82};
    // Ids 1030 to 1034 stand for A to E. Only the first starts a group, so the five form one set.
    for (int i = 0; i < 5; ++i) t.controls.push_back(Radio(1030 + i, 364, radioY[i], 16, 8, i == 0));
    out.push_back(std::move(t));
  }
  {
    res::DialogTemplate t = ChildTemplate(IDD_MULTIPLE_CHOICE_RANDOM, 406, 136);
    t.controls = {Text(randomize, 62, 3, 337, 8), Group("Correct Response", 62, 16, 337, 31),
                  Group("Incorrect Responses", 62, 49, 337, 80), RichEdit(1035, 69, 27, 323)};
    // The four fields start at 60, 76, 92 and 108; the last ends at 123, inside the group box that
    // ends at 129.
    for (int i = 0; i < 4; ++i) t.controls.push_back(RichEdit(1036 + i, 69, 60 + 16 * i, 323));
    out.push_back(std::move(t));
  }
  {
    res::DialogTemplate t = ChildTemplate(IDD_QUESTION_AND_ANSWER, 406, 105);
    t.controls = {
        {1040, "BUTTON", "Mark Automatically", 62, 3, 76, 10, kChild | res::BS_AUTOCHECKBOX | res::WS_TABSTOP, 0},
        Group("Acceptable Answers", 62, 16, 337, 83),
        Text("Answers must match exactly to be marked correct.", 69, 28, 323, 8)};
    for (int i = 0; i < 3; ++i) t.controls.push_back(RichEdit(1036 + i, 69, 44 + 16 * i, 323));
    out.push_back(std::move(t));
  }
  {
    res::DialogTemplate t = ChildTemplate(IDD_ORDERING, 406, 155);
    t.controls = {Group("Correct Order", 62, 0, 337, 127),
                  Text("Enter the answers in the correct order. " + randomize, 69, 12, 323, 20),
                  Button(1054, "Customized Marking...", 62, 134, 93, 14)};
    const int ids[] = {1036, 1037, 1038, 1039, 1029};
    // With a 17 unit step the fields start at 39, 56, 73, 90 and 107; the last ends at 122, inside
    // the box that ends at 127.
    for (int i = 0; i < 5; ++i) t.controls.push_back(RichEdit(ids[i], 69, 39 + 17 * i, 323));
    out.push_back(std::move(t));
  }
  {
    res::DialogTemplate t = ChildTemplate(IDD_MATCHING, 406, 151);
    t.controls = {
        Text("Enter an item in the first list and its correct match in the second list. " + randomize, 62, 2, 337, 18),
        Group("Item", 62, 23, 165, 100), Group("Correct Match", 234, 23, 165, 100),
        Button(1054, "Customized Marking...", 62, 130, 93, 14)};
    const int rows[] = {32, 50, 67, 84, 101};
    const int left[] = {1044, 1045, 1046, 1047, 1048};
    const int right[] = {1040, 1041, 1042, 1043, 1030};
    // Left and right fields are added in turn, so the tab order runs across each row: 1044, 1040,
    // 1045, 1041 and so on. Adding one column after the other would make it run down the columns.
    for (int i = 0; i < 5; ++i) {
      t.controls.push_back(RichEdit(left[i], 70, rows[i], 150));
      t.controls.push_back(RichEdit(right[i], 241, rows[i], 150));
    }
    out.push_back(std::move(t));
  }
  {
    res::DialogTemplate t = ChildTemplate(IDD_ESSAY, 336, 15);
    // With no tab stop in this template, FocusableControls returns an empty list for it.
    t.controls = {Text("Essay questions will not be marked automatically.", 63, 0, 158, 8)};
    out.push_back(std::move(t));
  }
  {
    res::DialogTemplate t;
    t.id = IDD_CUSTOMIZED_MARKING;
    t.caption = "Customized Marking";
    t.w = 295;
    t.h = 97;
    t.fontName = "MS Shell Dlg";
    const std::uint32_t list = kChild | res::CBS_DROPDOWNLIST | res::WS_VSCROLL | res::WS_TABSTOP;
    // Unlike the answer panels this is a dialog of its own, with a caption. Radio buttons 1057 and
    // 1058 form one set. The texts 1055 and 1056 have ids of their own because the dialog window
    // replaces their labels and moves them.
    t.controls = {Text("Mark this question as follows:", 8, 7, 95, 8),
                  Radio(1057, 17, 29, 8, 8, true),
                  Text("Award", 30, 29, 22, 8),
                  {1024, "COMBOBOX", "", 55, 26, 31, 62, list, 0},
                  {1055, "STATIC", "point(s) only if all matches are correct.", 90, 28, 198, 8, kChild, 0},
                  Radio(1058, 17, 50, 8, 8, false),
                  Text("Award", 30, 50, 22, 8),
                  {1025, "COMBOBOX", "", 55, 47, 31, 62, list, 0},
                  {1056, "STATIC", "point for each correct match.", 90, 50, 198, 8, kChild, 0},
                  {res::IDOK, "BUTTON", "OK", 184, 76, 50, 14, kChild | res::BS_DEFPUSHBUTTON | res::WS_TABSTOP, 0},
                  Button(res::IDCANCEL, "Cancel", 238, 76, 50, 14)};
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace

// Enlarges a control around its centre and never shrinks it. At x 100 and width 8, a best width of
// 20 moves it to x 94, so it sticks out 6 pixels on each side.
void GrowToBestSize(wxWindow* pWindow) {
  if (pWindow == nullptr) return;
  const wxRect r = pWindow->GetRect();
  const wxSize best = pWindow->GetBestSize();
  // Without a label the button is its square indicator: the width beyond it is label spacing.
  const int bestWidth = pWindow->GetLabel().empty() ? std::min(best.x, best.y) : best.x;
  const int w = std::max(r.width, bestWidth), h = std::max(r.height, best.y);
  if (w == r.width && h == r.height) return;
  pWindow->SetSize(r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h);
}

bool RegisterAnswerEditorResources() {
  bool bOk = true;
  // RegisterDialog stands before bOk in the condition, so one failure does not keep the remaining
  // templates from being registered.
  for (const res::DialogTemplate& t : AnswerTemplates()) bOk = res::RegisterDialog(t) && bOk;
  return bOk;
}

CDlgAnswerBase::CDlgAnswerBase(int iDialogID, unsigned int iTemplateID)
    : m_iDialogID(iDialogID), m_iTemplateID(iTemplateID) {}

CDlgAnswerBase::~CDlgAnswerBase() = default;

// Works once per object: a second call, a null parent or an unknown template returns false. The
// constructor only stores the ids, so there is no window before this succeeds.
bool CDlgAnswerBase::Create(wxWindow* pParent) {
  if (m_bCreated || pParent == nullptr) return false;
  std::optional<res::DialogTemplate> tmpl = res::LoadDialogTemplate(m_iTemplateID);
  if (!tmpl) {
    TRACE(TRACE_ERROR, "CDlgAnswerBase::Create() - no template %u\n", m_iTemplateID);
    return false;
  }
  const double scale = marnik::dlu::DisplayScale();
  const marnik::dlu::PixelRect area = marnik::dlu::ToPixels({0, 0, tmpl->w, tmpl->h}, scale);
  if (!wxPanel::Create(pParent, wxID_ANY, wxDefaultPosition, wxSize(area.width, area.height),
                       wxTAB_TRAVERSAL | wxBORDER_NONE))
    return false;
  SetClientSize(area.width, area.height);
  SetFont(marnik::dlu::DialogFont(scale));
  std::vector<marnik::dlu::DialogControl> controls;
  for (const res::DialogControl& c : tmpl->controls) {
    marnik::dlu::DialogControl d;
    // A control that cannot be converted is left out altogether, and is not recorded as a tab stop
    // either.
    if (!marnik::dlu::FromTemplate(c, d)) continue;
    // The derived class can change the converted control before its window exists. The tab stop
    // test below reads the template's style, so a change made here does not affect it.
    AdjustControl(d);
    if ((c.style & res::WS_TABSTOP) && c.id > 0) m_tabStops.push_back(c.id);
    controls.push_back(std::move(d));
  }
  for (wxWindow* w : marnik::dlu::BuildDialogControls(this, controls, scale))
    if (dynamic_cast<wxRadioButton*>(w) != nullptr) GrowToBestSize(w);
  // Mouse events do not propagate from child windows, so these handlers see presses on the panel's
  // own background only.
  Bind(wxEVT_LEFT_DOWN, &CDlgAnswerBase::OnBackgroundPress, this);
  Bind(wxEVT_RIGHT_DOWN, &CDlgAnswerBase::OnBackgroundPress, this);
  // Set before the initialisation runs, so that code already finds the panel marked as created.
  // The result of HandleInitDialog is not used; Create returns true either way.
  m_bCreated = true;
  HandleInitDialog();
  return true;
}

void CDlgAnswerBase::SetControlFocus(int) {}
void CDlgAnswerBase::NotifyFocus() {}
bool CDlgAnswerBase::HasItems() { return true; }
// With this default, PasteIntoField does nothing, CanFormat is false and GetFormating reports no
// focused field. An editor with rich fields overrides it.
RichField* CDlgAnswerBase::GetFocusedRichEdit() { return nullptr; }

// Returns the remembered control, which need not have the focus now; null when it is not a rich
// field.
RichField* CDlgAnswerBase::GetCurrentRichEditCtrl() {
  TRACE(TRACE_INFO, "CDlgAnswerBase::GetCurrentRichEditCtrl \n");
  return dynamic_cast<RichField*>(m_pLastFocusedCtrl.get());
}

void CDlgAnswerBase::PasteIntoField() {
  if (RichField* pField = GetFocusedRichEdit()) pField->Paste();
}

bool CDlgAnswerBase::HandleInitDialog() { return OnInitDialog(); }

// Format type 3 sets a complete format on the remembered field, so it works while the focus is
// elsewhere, and it ignores value. Other types toggle value on the field that has the focus. False
// means there was no field to format.
bool CDlgAnswerBase::ApplyFormating(unsigned long value, int formatType, const RichCharFormat& format) {
  TRACE(TRACE_INFO, "CDlgAnswerBase::ApplyFormating \n");
  if (formatType != 3) {
    RichField* pField = GetFocusedRichEdit();
    if (pField == nullptr) return false;
    ::ToggleFormat(pField, value, formatType);
    return true;
  }
  auto* pField = dynamic_cast<RichField*>(m_pLastFocusedCtrl.get());
  if (pField == nullptr) return false;
  // Raised before NotifyFocus, so that a NotifyFocusOf call made from it reports the remembered
  // field and not the plain focus.
  m_bFormatFocus = true;
  pField->SetSelectionCharFormat(format);
  NotifyFocus();
  return true;
}

void CDlgAnswerBase::GetFormating(RichCharFormat& format) {
  TRACE(TRACE_INFO, "CDlgAnswerBase::GetFormating \n");
  RichField* pField = GetFocusedRichEdit();
  if (pField != nullptr && CanFormat()) {
    format = pField->GetSelectionCharFormat();
    return;
  }
  // The mask alone tells the caller that there is nothing to show; the other members of format
  // keep what they held.
  format.mask = CFM_NO_FOCUSED_FIELD;
}

bool CDlgAnswerBase::CanFormat() { return GetFocusedRichEdit() != nullptr; }

bool CDlgAnswerBase::IsFormatSet(unsigned long value, int formatType) {
  // The leading :: reaches the free function, which this method's name hides.
  return ::IsFormatSet(GetFocusedRichEdit(), value, formatType);
}

std::vector<wxWindow*> CDlgAnswerBase::FocusableControls() const {
  std::vector<wxWindow*> out;
  for (int id : m_tabStops) {
    wxWindow* w = FindWindow(id);
    // FindWindow searches nested windows too, so the parent test keeps to the panel's direct
    // children. Hidden and disabled controls are skipped at each call, so the walk follows their
    // current state.
    if (w != nullptr && w->GetParent() == this && w->IsShown() && w->IsEnabled()) out.push_back(w);
  }
  return out;
}

// From the last control the focus leaves the panel through the view's Next Item command. Elsewhere
// it goes to the following tab stop: from 1040 in the matching editor to 1045.
void CDlgAnswerBase::NextField() {
  wxWindow* pFocus = wxWindow::FindFocus();
  wxWindow* pLast = GetLastControl();
  if (pLast != nullptr && pFocus == pLast) {
    wxr::GetCommandRouter().Execute(kNextItemCommand);
    return;
  }
  const std::vector<wxWindow*> list = FocusableControls();
  if (list.empty()) return;
  auto it = std::find(list.begin(), list.end(), pFocus);
  // Focus outside the list, or on its final entry, leads to the first entry. The end test must
  // come first, because it + 1 is not valid at end().
  wxWindow* pNext = it == list.end() || it + 1 == list.end() ? list.front() : *(it + 1);
  pNext->SetFocus();
}

// The mirror of NextField: from the first control the focus goes up to the question dialog's type
// box, and stays put when no such box is found. Focus outside the list leads to its last entry.
void CDlgAnswerBase::PreviousField() {
  wxWindow* pFocus = wxWindow::FindFocus();
  wxWindow* pFirst = GetFirstControl();
  if (pFirst != nullptr && pFocus == pFirst) {
    if (wxWindow* pParent = GetParent())
      if (wxWindow* pType = pParent->FindWindow(kTypeBoxID)) pType->SetFocus();
    return;
  }
  const std::vector<wxWindow*> list = FocusableControls();
  if (list.empty()) return;
  auto it = std::find(list.begin(), list.end(), pFocus);
  wxWindow* pPrev = it == list.end() || it == list.begin() ? list.back() : *(it - 1);
  pPrev->SetFocus();
}

wxWindow* CDlgAnswerBase::GetView() const {
  wxWindow* pParent = GetParent();
  return pParent != nullptr ? pParent->GetParent() : nullptr;
}

// Filling the fields under IsUpdating does not mark the answer modified, but the view is notified
// in both cases. The dialog id is the last argument here, while the focus event carries it one
// place earlier.
void CDlgAnswerBase::OnChange() {
  if (!IsUpdating()) m_bModified = true;
  if (wxWindow* pView = GetView()) wxr::PostEditorEvent(pView, wxr::EVT_QUESTION_CHANGED, 0, m_iDialogID);
}

void CDlgAnswerBase::OnFocus() {
  if (wxWindow* pView = GetView()) wxr::PostEditorEvent(pView, wxr::EVT_QUESTION_FOCUS, m_iDialogID, 0);
}

RichField* CDlgAnswerBase::Field(int iControlID) const {
  wxWindow* w = FindWindow(iControlID);
  return w != nullptr && w->GetParent() == this ? dynamic_cast<RichField*>(w) : nullptr;
}

// The focused window counts only when it is a direct child, its id is in ids and it is a rich
// field; otherwise the result is null.
RichField* CDlgAnswerBase::FocusedFieldOf(const std::vector<int>& ids) const {
  wxWindow* pFocus = wxWindow::FindFocus();
  if (pFocus == nullptr || pFocus->GetParent() != this) return nullptr;
  if (std::find(ids.begin(), ids.end(), pFocus->GetId()) == ids.end()) return nullptr;
  return dynamic_cast<RichField*>(pFocus);
}

// After a type 3 format the event carries the id of the remembered field; an ordinary focus change
// sends 0 there.
void CDlgAnswerBase::NotifyFocusOf(const std::vector<int>& ids) {
  wxWindow* pView = GetView();
  if (m_bFormatFocus) {
    // Cleared before the checks, so the flag serves one call even when the remembered control is
    // not in ids and nothing is posted.
    m_bFormatFocus = false;
    wxWindow* pLast = m_pLastFocusedCtrl.get();
    if (pLast == nullptr || pLast->GetParent() != this ||
        std::find(ids.begin(), ids.end(), pLast->GetId()) == ids.end())
      return;
    if (pView) wxr::PostEditorEvent(pView, wxr::EVT_QUESTION_FOCUS, m_iDialogID, pLast->GetId());
    return;
  }
  if (pView) wxr::PostEditorEvent(pView, wxr::EVT_QUESTION_FOCUS, m_iDialogID, 0);
}

// Ids without a rich field in this panel are passed over. bNotifyFieldFocus selects the
// overridable NotifyFocus instead of the fixed OnFocus.
void CDlgAnswerBase::BindFields(const std::vector<int>& fieldIds, bool bNotifyFieldFocus) {
  for (int id : fieldIds) {
    RichField* pField = Field(id);
    if (pField == nullptr) continue;
    SetDefaultEventMask(pField);
    pField->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChange(); });
    pField->Bind(wxEVT_SET_FOCUS, [this, bNotifyFieldFocus](wxFocusEvent& e) {
      if (bNotifyFieldFocus)
        NotifyFocus();
      else
        OnFocus();
      // Without Skip the field would not get its own focus handling, such as showing the caret.
      e.Skip();
    });
    pField->Bind(wxEVT_RIGHT_DOWN, &CDlgAnswerBase::OnFieldRightDown, this);
  }
}

void CDlgAnswerBase::BindButtonFocus(const std::vector<int>& buttonIds) {
  for (int id : buttonIds) {
    wxWindow* w = FindWindow(id);
    if (w == nullptr || w->GetParent() != this) continue;
    w->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
      OnFocus();
      e.Skip();
    });
  }
}

// Does nothing in a panel without button 1054; the ordering and matching templates have one. The
// callback is moved into the handler and lives as long as the binding.
void CDlgAnswerBase::BindMarkingButton(std::function<void()> onClick) {
  constexpr int kMarkingButtonID = 1054;
  wxWindow* pButton = FindWindow(kMarkingButtonID);
  if (pButton == nullptr) return;
  pButton->Bind(wxEVT_BUTTON, [onClick = std::move(onClick)](wxCommandEvent&) { onClick(); });
  BindButtonFocus({kMarkingButtonID});
}

std::string CDlgAnswerBase::ReadRichField(RichField* pField) { return ReadRichFieldText(pField); }

void CDlgAnswerBase::FillRichField(RichField* pField, const std::string& csText) {
  FillRichFieldIfDifferent(pField, csText);
}

// Equal text returns early, so the field's content is not replaced and no change is reported. An
// empty text gets a blank document instead of an empty text in the default header.
void CDlgAnswerBase::FillPlainField(RichField* pField, const std::string& csText) {
  if (pField == nullptr || pField->GetPlainText() == csText) return;
  if (csText.empty())
    pField->SetDocument(rtf::Document{});
  else
    pField->SetFormattedText(WrapInDefaultHeader(csText));
}

void CDlgAnswerBase::ForwardPress(wxEventType type, int iCode, const wxPoint& screenPoint) {
  PostForwardedPress(GetParent(), this, type, iCode, screenPoint);
}

void CDlgAnswerBase::OnBackgroundPress(wxMouseEvent& event) {
  const bool bLeft = event.GetEventType() == wxEVT_LEFT_DOWN;
  // Converted to screen coordinates because the press is handled by another window, whose origin
  // differs.
  ForwardPress(event.GetEventType(), bLeft ? wxr::MK_FORWARDED_LBUTTON : wxr::MK_FORWARDED_RBUTTON,
               ClientToScreen(event.GetPosition()));
  event.Skip();
}

void CDlgAnswerBase::OnFieldRightDown(wxMouseEvent& event) {
  auto* pField = dynamic_cast<wxWindow*>(event.GetEventObject());
  // A right press on a field without the focus goes on to the field itself. Only a press on the
  // focused field is forwarded, and there Skip is left out so that the field does not handle it as
  // well.
  if (pField == nullptr || pField != GetFocusedRichEdit()) {
    event.Skip();
    return;
  }
  // Eaten: the question dialog opens the question context menu there.
  ForwardPress(wxEVT_RIGHT_DOWN, wxr::MK_FORWARDED_RBUTTON, pField->ClientToScreen(event.GetPosition()));
}
