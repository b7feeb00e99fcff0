/*
 * Edits five ordered items and their marking settings. OnInitDialog binds the fields and the
 * marking button, UpdateAnswerDlg loads the question into the fields and m_dlgMarking, and
 * GetAnswerData stores both back.
 */
#include "editview/DlgOrdering.h"

#include "platform/wx/RichField.h"
#include "questions/QuestionOrdering.h"
#include "services/StringTable.h"
#include "services/Trace.h"

namespace {
CQuestionOrdering* AsOrdering(CQuestionBase* p) {
  return p != nullptr && p->GetType() == Ordering ? dynamic_cast<CQuestionOrdering*>(p) : nullptr;
}
}  // namespace

CDlgOrdering::CDlgOrdering(int iDialogID) : CDlgAnswerBase(iDialogID, IDD_ORDERING) {}

// The position in this list is the item's place in the correct order: item k uses entry k - 1, so
// item 5 is field 1029. Reordering the ids would reorder the stored answers.
const std::vector<int>& CDlgOrdering::FieldIds() {
  static const std::vector<int> ids = {1036, 1037, 1038, 1039, 1029};
  return ids;
}

bool CDlgOrdering::OnInitDialog() {
  CDlgAnswerBase::OnInitDialog();
  BindFields(FieldIds(), false);
  BindMarkingButton([this] { OnCustomizedMarking(); });
  return false;
}

void CDlgOrdering::UpdateAnswerDlg(CQuestionBase* pQuestion) {
  TRACE(TRACE_INFO, "CDlgOrdering::UpdateAnswerDlg() \n");
  CQuestionOrdering* q = AsOrdering(pQuestion);
  if (q == nullptr || !HasWindow()) return;
  for (int k = 1; k <= 5; ++k) FillRichField(Field(FieldIds()[k - 1]), q->GetAnswer(k));
  m_dlgMarking.FillFrom(*q);
}

void CDlgOrdering::GetAnswerData(CQuestionBase* pQuestion) {
  TRACE(TRACE_INFO, "CDlgOrdering::GetAnswerData() \n");
  CQuestionOrdering* q = AsOrdering(pQuestion);
  if (q == nullptr || !HasWindow()) return;
  for (int k = 1; k <= 5; ++k) q->SetAnswer(k, ReadRichField(Field(FieldIds()[k - 1])));
  m_dlgMarking.StoreTo(*q);
}

// Both captions are set before DoModal because the dialog class is shared with the matching
// editor, which words them differently. The values chosen reach the question later, through
// StoreTo in GetAnswerData.
void CDlgOrdering::OnCustomizedMarking() {
  m_dlgMarking.m_csAllText = LoadStringWithDefault(171, "point(s) only if all items are ordered correctly.");
  m_dlgMarking.m_csEachText = LoadStringWithDefault(170, "point(s) for each correctly ordered item.");
  m_dlgMarking.DoModal();
  OnChange();
}

void CDlgOrdering::SetControlFocus(int iControlID) {
  for (int id : FieldIds())
    if (id == iControlID)
      if (RichField* f = Field(id)) f->SetFocus();
}

void CDlgOrdering::NotifyFocus() { NotifyFocusOf(FieldIds()); }
wxWindow* CDlgOrdering::GetFirstControl() { return Field(1036); }
wxWindow* CDlgOrdering::GetLastControl() { return Field(1029); }

RichField* CDlgOrdering::GetFocusedRichEdit() {
  RichField* f = FocusedFieldOf(FieldIds());
  if (f != nullptr) m_pLastFocusedCtrl = f;
  return f;
}
