/*
 * Edits five answers and the choice of the correct one, held in radio buttons beside the fields.
 * OnInitDialog adds a hidden sixth button, so that the group can also show no choice; CheckAnswer
 * and GetCheckedAnswer translate between buttons and the numbers 0 to 5. UpdateAnswerDlg and
 * GetAnswerData copy texts and number between the window and the question.
 */
#include "editview/DlgMultipleChoiceStatic.h"

#include <wx/radiobut.h>

#include "platform/wx/RichField.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "services/Trace.h"

namespace {
CQuestionMultipleChoiceStatic* AsStatic(CQuestionBase* p) {
  return p != nullptr && p->GetType() == MultipleChoiceStatic ? dynamic_cast<CQuestionMultipleChoiceStatic*>(p)
                                                              : nullptr;
}
constexpr int kFirstRadio = 1030;
}  // namespace

CDlgMultipleChoiceStatic::CDlgMultipleChoiceStatic(int iDialogID)
    : CDlgAnswerBase(iDialogID, IDD_MULTIPLE_CHOICE_STATIC) {}

// The fifth answer is field 1029, not 1040, so the ids do not form one run.
const std::vector<int>& CDlgMultipleChoiceStatic::FieldIds() {
  static const std::vector<int> ids = {1036, 1037, 1038, 1039, 1029};
  return ids;
}

// Answer 3 is button 1030 + 3 - 1 = 1032. FindWindow also searches deeper windows, so the parent
// test accepts only a direct child of this editor.
wxRadioButton* CDlgMultipleChoiceStatic::Radio(int iAnswer) const {
  wxWindow* w = FindWindow(kFirstRadio + iAnswer - 1);
  return w != nullptr && w->GetParent() == this ? dynamic_cast<wxRadioButton*>(w) : nullptr;
}

bool CDlgMultipleChoiceStatic::OnInitDialog() {
  CDlgAnswerBase::OnInitDialog();
  // GTK keeps one button of a group checked: the hidden last member stands for "none".
  m_pNoAnswer = new wxRadioButton(this, wxID_ANY, wxString());
  m_pNoAnswer->Hide();
  BindFields(FieldIds(), false);
  std::vector<int> radios;
  for (int i = 1; i <= 5; ++i) {
    radios.push_back(kFirstRadio + i - 1);
    if (wxRadioButton* r = Radio(i)) r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChange(); });
  }
  BindButtonFocus(radios);
  CheckAnswer(1);
  return false;
}

// The hidden button is not looked at, so when it is the checked one the result is 0.
int CDlgMultipleChoiceStatic::GetCheckedAnswer() const {
  for (int i = 1; i <= 5; ++i)
    if (wxRadioButton* r = Radio(i); r != nullptr && r->GetValue()) return i;
  return 0;
}

// Any number outside 1 to 5 checks the hidden button, which unchecks the visible five.
void CDlgMultipleChoiceStatic::CheckAnswer(int iAnswer) {
  wxRadioButton* r = iAnswer >= 1 && iAnswer <= 5 ? Radio(iAnswer) : nullptr;
  if (r != nullptr)
    r->SetValue(true);
  else if (m_pNoAnswer != nullptr)
    m_pNoAnswer->SetValue(true);
}

void CDlgMultipleChoiceStatic::UpdateAnswerDlg(CQuestionBase* pQuestion) {
  TRACE(TRACE_INFO, "CDlgMultipleChoiceStatic::UpdateAnswerDlg() \n");
  CQuestionMultipleChoiceStatic* q = AsStatic(pQuestion);
  if (q == nullptr || !HasWindow()) return;
  FillRichField(Field(1036), q->GetAnswer1());
  FillRichField(Field(1037), q->GetAnswer2());
  FillRichField(Field(1038), q->GetAnswer3());
  FillRichField(Field(1039), q->GetAnswer4());
  FillRichField(Field(1029), q->GetAnswer5());
  // A stored number out of range counts as no choice: 7 becomes 0. The buttons are then set only
  // if they differ from it.
  const int correct = q->GetCorrectAnswer() >= 1 && q->GetCorrectAnswer() <= 5 ? q->GetCorrectAnswer() : 0;
  if (GetCheckedAnswer() != correct) CheckAnswer(correct);
}

void CDlgMultipleChoiceStatic::GetAnswerData(CQuestionBase* pQuestion) {
  TRACE(TRACE_INFO, "CDlgMultipleChoiceStatic::GetAnswerData() \n");
  CQuestionMultipleChoiceStatic* q = AsStatic(pQuestion);
  if (q == nullptr || !HasWindow()) return;
  q->SetAnswer1(ReadRichField(Field(1036)));
  q->SetAnswer2(ReadRichField(Field(1037)));
  q->SetAnswer3(ReadRichField(Field(1038)));
  q->SetAnswer4(ReadRichField(Field(1039)));
  q->SetAnswer5(ReadRichField(Field(1029)));
  q->SetCorrectAnswer(GetCheckedAnswer());
}

void CDlgMultipleChoiceStatic::SetControlFocus(int iControlID) {
  for (int id : FieldIds())
    if (id == iControlID)
      if (RichField* f = Field(id)) f->SetFocus();
}

void CDlgMultipleChoiceStatic::NotifyFocus() { NotifyFocusOf(FieldIds()); }
wxWindow* CDlgMultipleChoiceStatic::GetFirstControl() { return Field(1036); }
wxWindow* CDlgMultipleChoiceStatic::GetLastControl() { return Field(1029); }

RichField* CDlgMultipleChoiceStatic::GetFocusedRichEdit() {
  RichField* f = FocusedFieldOf(FieldIds());
  if (f != nullptr) m_pLastFocusedCtrl = f;
  return f;
}
