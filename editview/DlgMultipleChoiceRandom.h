// The answer editor of a Multiple Choice question in random order: the correct response (1035) and four
// incorrect ones (1036 to 1039).
#pragma once

#include <vector>

#include "editview/DlgAnswerBase.h"

class CDlgMultipleChoiceRandom : public CDlgAnswerBase {
 public:
  explicit CDlgMultipleChoiceRandom(int iDialogID);

  void GetAnswerData(CQuestionBase* pQuestion) override;
  void UpdateAnswerDlg(CQuestionBase* pQuestion) override;
  void SetControlFocus(int iControlID) override;
  void NotifyFocus() override;
  wxWindow* GetFirstControl() override;
  wxWindow* GetLastControl() override;
  RichField* GetFocusedRichEdit() override;
  // The field ids in tab order.
  static const std::vector<int>& FieldIds();

 protected:
  bool OnInitDialog() override;
};
