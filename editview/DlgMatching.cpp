/*
 * Moves a matching question's answers between the question object and ten rich fields, and treats
 * the two columns differently. OnInitDialog binds the events once the controls exist;
 * UpdateAnswerDlg then fills the fields and the marking dialog, and GetAnswerData writes both
 * back. CanFormat, GetCurrentRichEditCtrl and PasteIntoField decide by looking a field's id up in
 * LeftIds or RightIds.
 */
#include "editview/DlgMatching.h"

#include <algorithm>

#include "platform/wx/RichField.h"
#include "questions/QuestionMatching.h"
#include "services/StringTable.h"
#include "services/Trace.h"

namespace {
// Null or a question of another type gives null, and the callers then leave without touching a
// field or the question.
CQuestionMatching* AsMatching(CQuestionBase* p) {
  return p != nullptr && p->GetType() == Matching ? dynamic_cast<CQuestionMatching*>(p) : nullptr;
}
bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
}  // namespace

CDlgMatching::CDlgMatching(int iDialogID) : CDlgAnswerBase(iDialogID, IDD_MATCHING) {}

const std::vector<int>& CDlgMatching::LeftIds() {
  static const std::vector<int> ids = {1044, 1045, 1046, 1047, 1048};
  return ids;
}

// Entry k - 1 is the match of item k. Item 5 is field 1048 but its match is 1030, outside the run
// 1040 to 1043, so the ids are looked up and not computed.
const std::vector<int>& CDlgMatching::RightIds() {
  static const std::vector<int> ids = {1040, 1041, 1042, 1043, 1030};
  return ids;
}

const std::vector<int>& CDlgMatching::FieldIds() {
  static const std::vector<int> ids = {1044, 1040, 1045, 1041, 1046, 1042, 1047, 1043, 1048, 1030};
  return ids;
}

void CDlgMatching::AdjustControl(marnik::dlu::DialogControl& control) {
  if (control.kind == marnik::dlu::ControlKind::RichEdit && Contains(RightIds(), control.id))
    control.fieldStyle |= RichField::kPlainTextPaste;
}

bool CDlgMatching::OnInitDialog() {
  CDlgAnswerBase::OnInitDialog();
  BindFields(FieldIds(), false);
  BindMarkingButton([this] { OnCustomizedMarking(); });
  return false;
}

void CDlgMatching::UpdateAnswerDlg(CQuestionBase* pQuestion) {
  TRACE(TRACE_INFO, "CDlgMatching::UpdateAnswerDlg() \n");
  CQuestionMatching* q = AsMatching(pQuestion);
  if (q == nullptr || !HasWindow()) return;
  for (int k = 1; k <= 5; ++k) FillRichField(Field(LeftIds()[k - 1]), q->GetAnswerA(k));
  for (int k = 1; k <= 5; ++k) FillRichField(Field(RightIds()[k - 1]), q->GetAnswerB(k));
  m_dlgMarking.FillFrom(*q);
}

void CDlgMatching::GetAnswerData(CQuestionBase* pQuestion) {
  TRACE(TRACE_INFO, "CDlgMatching::GetAnswerData() \n");
  CQuestionMatching* q = AsMatching(pQuestion);
  if (q == nullptr || !HasWindow()) return;
  for (int k = 1; k <= 5; ++k) q->SetAnswerA(k, ReadRichField(Field(LeftIds()[k - 1])));
  for (int k = 1; k <= 5; ++k) q->SetAnswerB(k, ReadRichField(Field(RightIds()[k - 1])));
  m_dlgMarking.StoreTo(*q);
}

// The marking values stay in m_dlgMarking here; they reach the question when GetAnswerData calls
// StoreTo.
void CDlgMatching::OnCustomizedMarking() {
  m_dlgMarking.m_csAllText = LoadStringWithDefault(172, "point(s) only if all matches are correct.");
  m_dlgMarking.m_csEachText = LoadStringWithDefault(169, "point(s) for each correct match.");
  m_dlgMarking.DoModal();
  OnChange();
}

void CDlgMatching::SetControlFocus(int iControlID) {
  if (Contains(FieldIds(), iControlID))
    if (RichField* f = Field(iControlID)) f->SetFocus();
}

void CDlgMatching::NotifyFocus() { NotifyFocusOf(FieldIds()); }
wxWindow* CDlgMatching::GetFirstControl() { return Field(1044); }
wxWindow* CDlgMatching::GetLastControl() { return Field(1030); }

RichField* CDlgMatching::GetFocusedRichEdit() {
  RichField* f = FocusedFieldOf(FieldIds());
  if (f != nullptr) m_pLastFocusedCtrl = f;
  return f;
}

// When the base's current field is a match, the result is null, so a caller cannot format it by
// this route.
RichField* CDlgMatching::GetCurrentRichEditCtrl() {
  RichField* f = CDlgAnswerBase::GetCurrentRichEditCtrl();
  return f != nullptr && Contains(LeftIds(), f->GetId()) ? f : nullptr;
}

bool CDlgMatching::CanFormat() {
  RichField* f = GetFocusedRichEdit();
  return f != nullptr && Contains(LeftIds(), f->GetId());
}

// Paste must be chosen by column here: an ordinary Paste into a match could bring formatting that
// CanFormat does not allow there.
void CDlgMatching::PasteIntoField() {
  RichField* f = GetFocusedRichEdit();
  if (f == nullptr) return;
  if (Contains(RightIds(), f->GetId()))
    f->PasteAsPlainText();
  else
    f->Paste();
}
