#include "editview/DlgEssay.h"

#include "questions/Question.h"

CDlgEssay::CDlgEssay(int iDialogID) : CDlgAnswerBase(iDialogID, IDD_ESSAY) {}

const std::vector<int>& CDlgEssay::FieldIds() {
  static const std::vector<int> ids;
  return ids;
}

bool CDlgEssay::OnInitDialog() { return CDlgAnswerBase::OnInitDialog(); }

// An Essay question has no answers: nothing to fill or read beyond the type check.
void CDlgEssay::UpdateAnswerDlg(CQuestionBase* pQuestion) {
  if (pQuestion == nullptr || pQuestion->GetType() != Essay) return;
}

void CDlgEssay::GetAnswerData(CQuestionBase* pQuestion) {
  if (pQuestion == nullptr || pQuestion->GetType() != Essay) return;
}
