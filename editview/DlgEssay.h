// The answer editor of an Essay question: a line of text, no fields.
#pragma once

#include <vector>

#include "editview/DlgAnswerBase.h"

class CDlgEssay : public CDlgAnswerBase {
 public:
  explicit CDlgEssay(int iDialogID);

  void GetAnswerData(CQuestionBase* pQuestion) override;
  void UpdateAnswerDlg(CQuestionBase* pQuestion) override;
  bool HasItems() override { return false; }
  wxWindow* GetFirstControl() override { return nullptr; }
  wxWindow* GetLastControl() override { return nullptr; }
  // The field ids in tab order.
  static const std::vector<int>& FieldIds();

 protected:
  bool OnInitDialog() override;
};
