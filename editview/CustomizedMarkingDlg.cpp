/*
 * Builds the marking dialog from its registered template and converts between numbers and list
 * items. The helpers in marking make the item lists and parse their texts without touching a
 * window; the window fills its lists from them, lays its rows out again, and reads the selections
 * back through the same parsers. DoModal creates one window per run and copies values out only
 * after OK. When the template cannot be loaded the control pointers stay null, so the handlers and
 * getters test them first.
 */
#include "editview/CustomizedMarkingDlg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "editview/DlgAnswerBase.h"
#include "platform/wx/DialogBuilder.h"
#include "platform/wx/Events.h"
#include "resources/ResourceRegistry.h"
#include "services/Trace.h"

namespace marking {

namespace {
const std::vector<std::string>& QuestionItems() {
  static const std::vector<std::string> items = {"1", "2", "3", "4", "5"};
  return items;
}
const std::vector<std::string>& AnswerItems() {
  static const std::vector<std::string> items = {"1", "0.5", "0.25", "0.2"};
  return items;
}
}  // namespace

// Matches by text: 3 selects index 2, while 7 matches nothing, becomes the sixth item of this copy
// and is selected at index 5. The shared static list stays unchanged.
ListChoice QuestionValueList(int iValue) {
  ListChoice out{QuestionItems(), 0};
  const std::string text = std::to_string(iValue);
  for (std::size_t i = 0; i < out.items.size(); ++i)
    if (out.items[i] == text) {
      out.selected = static_cast<int>(i);
      return out;
    }
  out.items.push_back(text);
  out.selected = static_cast<int>(out.items.size()) - 1;
  return out;
}

// Compares parsed numbers rather than texts: 0.5f finds "0.5" at index 1, and 0.3f is appended as
// "0.3" at index 4.
ListChoice AnswerValueList(float fValue) {
  ListChoice out{AnswerItems(), 0};
  for (std::size_t i = 0; i < out.items.size(); ++i) {
    float f = 0.0f;
    if (ParseAnswerValue(out.items[i], f) && f == fValue) {
      out.selected = static_cast<int>(i);
      return out;
    }
  }
  // ParseAnswerValue refuses NaN and infinity, so no item is made for them and the first item,
  // "1", stays selected.
  if (!std::isfinite(fValue)) return out;
  out.items.push_back(FormatAnswerValue(fValue));
  out.selected = static_cast<int>(out.items.size()) - 1;
  return out;
}

bool ParseQuestionValue(std::string_view text, int& iValue) {
  int v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed: "3x" stops at the x and is refused. The output is written
  // only on success, so a caller's value survives a failure.
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return false;
  iValue = v;
  return true;
}

bool ParseAnswerValue(std::string_view text, float& fValue) {
  float v = 0.0f;
  // The fixed format stops at an exponent, so "1e2" leaves "e2" unread and fails. from_chars does
  // accept "inf" and "nan", hence the isfinite test below.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty() || !std::isfinite(v)) return false;
  fValue = v;
  return true;
}

std::string FormatAnswerValue(float fValue) {
  // The largest float has 39 digits before the point in fixed notation, so 64 characters are
  // enough.
  char buf[64];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, fValue, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buf, ptr);
}

}  // namespace marking

namespace {

void FillList(wxChoice* pList, const marking::ListChoice& choice) {
  if (pList == nullptr) return;
  pList->Clear();
  for (const std::string& item : choice.items) pList->Append(wxString::FromUTF8(item));
  pList->SetSelection(choice.selected);
}

std::string SelectedText(const wxChoice* pList) {
  if (pList == nullptr || pList->GetSelection() == wxNOT_FOUND) return {};
  // utf8_str() returns a temporary buffer; the string copies it before the expression ends.
  return std::string(pList->GetString(pList->GetSelection()).utf8_str().data());
}

}  // namespace

CCustomizedMarkingWnd::CCustomizedMarkingWnd(wxWindow* pParent, const std::string& csAllText,
                                             const std::string& csEachText, bool bMarkAll, int iQuestionValue,
                                             float fAnswerValue) {
  // The template is loaded before the window is created because it supplies the caption.
  std::optional<res::DialogTemplate> tmpl = res::LoadDialogTemplate(IDD_CUSTOMIZED_MARKING);
  const std::string caption = tmpl ? tmpl->caption : std::string("Customized Marking");
  wxDialog::Create(pParent, wxID_ANY, wxString::FromUTF8(caption), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
  const double scale = marnik::dlu::DisplayScale();
  SetFont(marnik::dlu::DialogFont(scale));
  if (tmpl) {
    const marnik::dlu::PixelRect area = marnik::dlu::ToPixels({0, 0, tmpl->w, tmpl->h}, scale);
    SetClientSize(area.width, area.height);
    for (wxWindow* w : marnik::dlu::BuildDialogControls(this, *tmpl, scale))
      if (dynamic_cast<wxRadioButton*>(w) != nullptr) GrowToBestSize(w);
  } else {
    TRACE(TRACE_ERROR, "CCustomizedMarkingWnd::CCustomizedMarkingWnd() - no template %u\n", IDD_CUSTOMIZED_MARKING);
  }
  m_pMarkAll = dynamic_cast<wxRadioButton*>(FindWindow(1057));
  m_pMarkEach = dynamic_cast<wxRadioButton*>(FindWindow(1058));
  m_pQuestionValue = dynamic_cast<wxChoice*>(FindWindow(1024));
  m_pAnswerValue = dynamic_cast<wxChoice*>(FindWindow(1025));
  if (auto* pAll = dynamic_cast<wxStaticText*>(FindWindow(1055))) pAll->SetLabel(wxString::FromUTF8(csAllText));
  if (auto* pEach = dynamic_cast<wxStaticText*>(FindWindow(1056))) pEach->SetLabel(wxString::FromUTF8(csEachText));
  // The lists are filled, and the texts above set, before the layout below, which measures both.
  FillList(m_pQuestionValue, marking::QuestionValueList(iQuestionValue));
  FillList(m_pAnswerValue, marking::AnswerValueList(fAnswerValue));
  // A drop-down list takes the theme's height (the template's is that of the open list) and at
  // least the width of its longest item; the text after it moves right when the list grows.
  int right = GetClientSize().x;
  for (auto [pList, textId] : {std::pair{m_pQuestionValue, 1055}, std::pair{m_pAnswerValue, 1056}}) {
    if (pList == nullptr) continue;
    // Drops any cached size, so that the items just added count in the best width.
    pList->InvalidateBestSize();
    const wxSize best = pList->GetBestSize();
    const wxRect r = pList->GetRect();
    pList->SetSize(r.x, r.y, std::max(r.width, best.x), best.y);
    const wxRect now = pList->GetRect();
    if (wxWindow* pText = FindWindow(textId)) {
      wxRect t = pText->GetRect();
      const int gap = marnik::dlu::ToPixelsX(4, scale);
      // The text only ever moves right: with a gap of 6 and a list whose last pixel is 100, a text
      // at 95 goes to 106 and one at 120 stays.
      if (t.x < now.GetRight() + gap) t.x = now.GetRight() + gap;
      t.width = std::max(t.width, pText->GetBestSize().x);
      t.y = now.y + (now.height - t.height) / 2;
      pText->SetSize(t);
      right = std::max(right, t.GetRight() + gap);
    }
    // The radio button and "Award" of the row are centred on the list.
    for (wxWindow* c : GetChildren()) {
      const wxRect cr = c->GetRect();
      // The overlap with the list's vertical span keeps the controls of the other row where they
      // are.
      if (c != pList && cr.GetRight() < now.x && cr.y < now.GetBottom() && cr.GetBottom() > now.y)
        c->Move(cr.x, now.y + (now.height - cr.height) / 2);
    }
  }
  // The dialog is only widened, never narrowed, to hold the longer text.
  if (right > GetClientSize().x) SetClientSize(right, GetClientSize().y);

  if (m_pMarkAll) m_pMarkAll->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnMarkAll(); });
  if (m_pMarkEach) m_pMarkEach->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnMarkEach(); });
  wxr::BindDialogHelp(this, [this] { ShowHelp(); });
  // The template's buttons carry the ids 1 and 2; the run ends with wxID_OK or wxID_CANCEL.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); }, res::IDOK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, res::IDCANCEL);
  // Cancel has the template's id here, not wxID_CANCEL, so Escape and the close box must be told
  // which button to press.
  SetEscapeId(res::IDCANCEL);

  // Called directly because SetValue on a radio button sends no event, and the lists would
  // otherwise both stay enabled.
  if (bMarkAll)
    OnMarkAll();
  else
    OnMarkEach();
  CentreOnParent();
}

void CCustomizedMarkingWnd::OnMarkAll() {
  if (m_pMarkAll) m_pMarkAll->SetValue(true);
  if (m_pQuestionValue) m_pQuestionValue->Enable(true);
  if (m_pAnswerValue) m_pAnswerValue->Enable(false);
}

void CCustomizedMarkingWnd::OnMarkEach() {
  if (m_pMarkEach) m_pMarkEach->SetValue(true);
  if (m_pQuestionValue) m_pQuestionValue->Enable(false);
  if (m_pAnswerValue) m_pAnswerValue->Enable(true);
}

bool CCustomizedMarkingWnd::IsMarkAll() const { return m_pMarkAll != nullptr && m_pMarkAll->GetValue(); }

// Reads the selection even while the list is disabled. No selection gives an empty text, which the
// parser refuses, so the default is returned.
int CCustomizedMarkingWnd::GetQuestionValue(int iDefault) const {
  int v = iDefault;
  return marking::ParseQuestionValue(SelectedText(m_pQuestionValue), v) ? v : iDefault;
}

float CCustomizedMarkingWnd::GetAnswerValue(float fDefault) const {
  float v = fDefault;
  return marking::ParseAnswerValue(SelectedText(m_pAnswerValue), v) ? v : fDefault;
}

void CCustomizedMarkingWnd::ShowHelp() {
  wxWindow* pMain = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
  // The top window can be this dialog itself when there is no main window; nothing is posted then.
  if (pMain != nullptr && pMain != this)
    wxr::PostEditorEvent(pMain, wxr::EVT_SHOW_HELP_CONTEXT, IDD_CUSTOMIZED_MARKING);
}

// The current members serve as start values and again as defaults for reading back, so an
// unreadable selection keeps the old number. Cancel leaves all three members as they were.
int CCustomizedMarkingDlg::DoModal() {
  CCustomizedMarkingWnd dlg(m_pParent, m_csAllText, m_csEachText, m_bMarkAll, m_iQuestionValue, m_fAnswerValue);
  const int rc = dlg.ShowModal();
  if (rc == wxID_OK) {
    m_bMarkAll = dlg.IsMarkAll();
    m_iQuestionValue = dlg.GetQuestionValue(m_iQuestionValue);
    m_fAnswerValue = dlg.GetAnswerValue(m_fAnswerValue);
  }
  return rc;
}
