/*
 * Edits five responses in fields 1035 to 1039, each tied to the question's answer of the same
 * position. OnInitDialog binds the field events after the base's step; UpdateAnswerDlg and
 * GetAnswerData then copy in opposite directions, and both do nothing for another question type or
 * before the window exists.
 */
#include "editview/DlgMultipleChoiceRandom.h"

#include "platform/wx/RichField.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "services/Trace.h"

namespace {
CQuestionMultipleChoiceRandom* AsRandom(CQuestionBase* p) {
  return p != nullptr && p->GetType() == MultipleChoiceRandom ? dynamic_cast<CQuestionMultipleChoiceRandom*>(p)
                                                              : nullptr;
}
}  // namespace

CDlgMultipleChoiceRandom::CDlgMultipleChoiceRandom(int iDialogID)
    : CDlgAnswerBase(iDialogID, IDD_MULTIPLE_CHOICE_RANDOM) {}

const std::vector<int>& CDlgMultipleChoiceRandom::FieldIds() {
  static const std::vector<int> ids = {1035, 1036, 1037, 1038, 1039};
  return ids;
}

// The true makes a field's focus run NotifyFocus, which reports over all of FieldIds.
bool CDlgMultipleChoiceRandom::OnInitDialog() {
  CDlgAnswerBase::OnInitDialog();
  BindFields(FieldIds(), true);
  return false;
}

void CDlgMultipleChoiceRandom::UpdateAnswerDlg(CQuestionBase* pQuestion) {
  TRACE(TRACE_INFO, "CDlgMultipleChoiceRandom::UpdateAnswerDlg() \n");
  CQuestionMultipleChoiceRandom* q = AsRandom(pQuestion);
  if (q == nullptr || !HasWindow()) return;
  FillRichField(Field(1035), q->GetAnswer1());
  FillRichField(Field(1036), q->GetAnswer2());
  FillRichField(Field(1037), q->GetAnswer3());
  FillRichField(Field(1038), q->GetAnswer4());
  FillRichField(Field(1039), q->GetAnswer5());
}

// The pairs of answer and field must stay the same as in UpdateAnswerDlg, or a load followed by a
// save would move the correct response out of answer 1.
void CDlgMultipleChoiceRandom::GetAnswerData(CQuestionBase* pQuestion) {
  TRACE(TRACE_INFO, "CDlgMultipleChoiceRandom::GetAnswerData() \n");
  CQuestionMultipleChoiceRandom* q = AsRandom(pQuestion);
  if (q == nullptr || !HasWindow()) return;
  q->SetAnswer1(ReadRichField(Field(1035)));
  q->SetAnswer2(ReadRichField(Field(1036)));
  q->SetAnswer3(ReadRichField(Field(1037)));
  q->SetAnswer4(ReadRichField(Field(1038)));
  q->SetAnswer5(ReadRichField(Field(1039)));
}

void CDlgMultipleChoiceRandom::SetControlFocus(int iControlID) {
  for (int id : FieldIds())
    if (id == iControlID)
      if (RichField* f = Field(id)) f->SetFocus();
}

void CDlgMultipleChoiceRandom::NotifyFocus() { NotifyFocusOf(FieldIds()); }
wxWindow* CDlgMultipleChoiceRandom::GetFirstControl() { return Field(1035); }
wxWindow* CDlgMultipleChoiceRandom::GetLastControl() { return Field(1039); }

// The last field is remembered only when one is found, so losing the focus to another window does
// not erase it.
RichField* CDlgMultipleChoiceRandom::GetFocusedRichEdit() {
  RichField* f = FocusedFieldOf(FieldIds());
  if (f != nullptr) m_pLastFocusedCtrl = f;
  return f;
}
