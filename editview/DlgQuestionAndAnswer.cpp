/*
 * Carries three plain-text answers and an automatic-marking flag between a CQuestionAndAnswer and
 * the dialog's controls: UpdateAnswerDlg fills the controls and GetAnswerData reads them back. The
 * check box is the state that both sides share, and EnableAnswers makes the three fields follow it
 * at start-up, after a click and after a fill that changes it. Both transfers do nothing for
 * another question type or while there is no window.
 */
#include "editview/DlgQuestionAndAnswer.h"

#include <wx/checkbox.h>

#include "platform/wx/RichField.h"
#include "questions/QuestionAndAnswer.h"
#include "services/Trace.h"

namespace {
// Null for a null pointer as well as for another question type, so callers need a single test.
CQuestionAndAnswer* AsQandA(CQuestionBase* p) {
  return p != nullptr && p->GetType() == QuestionAndAnswer ? dynamic_cast<CQuestionAndAnswer*>(p) : nullptr;
}
constexpr int kAutoMarkID = 1040;
}  // namespace

CDlgQuestionAndAnswer::CDlgQuestionAndAnswer(int iDialogID) : CDlgAnswerBase(iDialogID, IDD_QUESTION_AND_ANSWER) {}

const std::vector<int>& CDlgQuestionAndAnswer::FieldIds() {
  static const std::vector<int> ids = {1036, 1037, 1038};
  return ids;
}

void CDlgQuestionAndAnswer::AdjustControl(marnik::dlu::DialogControl& control) {
  // This style makes fieldclip::Paste skip the clipboard's RTF and use the field's own paste.
  if (control.kind == marnik::dlu::ControlKind::RichEdit) control.fieldStyle |= RichField::kPlainTextPaste;
}

bool CDlgQuestionAndAnswer::OnInitDialog() {
  CDlgAnswerBase::OnInitDialog();
  BindFields(FieldIds(), false);
  if (wxWindow* pBox = FindWindow(kAutoMarkID)) {
    pBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoMark(); });
    BindButtonFocus({kAutoMarkID});
  }
  // Needed before the first fill: UpdateAnswerDlg calls EnableAnswers only when the box changes,
  // so a question that agrees with the box's first state would leave the fields as created.
  EnableAnswers();
  return false;
}

void CDlgQuestionAndAnswer::EnableAnswers() {
  if (!HasWindow()) return;
  auto* pBox = dynamic_cast<wxCheckBox*>(FindWindow(kAutoMarkID));
  const bool bOn = pBox != nullptr && pBox->GetValue();
  for (int id : FieldIds())
    if (RichField* f = Field(id)) f->Enable(bOn);
}

void CDlgQuestionAndAnswer::OnAutoMark() {
  EnableAnswers();
  OnChange();
}

void CDlgQuestionAndAnswer::UpdateAnswerDlg(CQuestionBase* pQuestion) {
  TRACE(TRACE_INFO, "CDlgQuestionAndAnswer::UpdateAnswerDlg() \n");
  CQuestionAndAnswer* q = AsQandA(pQuestion);
  if (q == nullptr || !HasWindow()) return;
  auto* pBox = dynamic_cast<wxCheckBox*>(FindWindow(kAutoMarkID));
  const bool bAuto = q->GetAutoMark() != 0;
  if (pBox != nullptr && pBox->GetValue() != bAuto) {
    // SetValue sends no wxEVT_CHECKBOX, so OnAutoMark does not run and the fields have to be
    // enabled here.
    pBox->SetValue(bAuto);
    EnableAnswers();  // a fill reports no change
  }
  FillPlainField(Field(1036), q->GetAnswer1());
  FillPlainField(Field(1037), q->GetAnswer2());
  FillPlainField(Field(1038), q->GetAnswer3());
}

void CDlgQuestionAndAnswer::GetAnswerData(CQuestionBase* pQuestion) {
  CQuestionAndAnswer* q = AsQandA(pQuestion);
  if (q == nullptr || !HasWindow()) return;
  auto* pBox = dynamic_cast<wxCheckBox*>(FindWindow(kAutoMarkID));
  // A missing box stores 0, just as EnableAnswers treats it as unchecked.
  q->SetAutoMark(pBox != nullptr && pBox->GetValue() ? 1 : 0);
  // The answers are kept while marking by hand, so turning the box on again finds them.
  q->SetAnswer1(Field(1036) ? Field(1036)->GetPlainText() : std::string());
  q->SetAnswer2(Field(1037) ? Field(1037)->GetPlainText() : std::string());
  q->SetAnswer3(Field(1038) ? Field(1038)->GetPlainText() : std::string());
}

wxWindow* CDlgQuestionAndAnswer::GetFirstControl() { return Field(1036); }
wxWindow* CDlgQuestionAndAnswer::GetLastControl() { return Field(1038); }
RichField* CDlgQuestionAndAnswer::GetFocusedRichEdit() { return FocusedFieldOf(FieldIds()); }

void CDlgQuestionAndAnswer::PasteIntoField() {
  if (RichField* f = GetFocusedRichEdit()) f->PasteAsPlainText();
}

bool CDlgQuestionAndAnswer::ApplyFormating(unsigned long, int, const RichCharFormat&) { return false; }

// fmtcmd::FontInfoFromRecord turns this mask into "Invalid" and -1.
void CDlgQuestionAndAnswer::GetFormating(RichCharFormat& format) { format.mask = CFM_NO_FOCUSED_FIELD; }
