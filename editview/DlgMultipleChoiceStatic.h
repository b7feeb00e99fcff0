// The answer editor of a Multiple Choice question in the teacher's order: answers A to E (1036 to 1039,
// 1029) and the radio buttons 1030 to 1034 for the correct one.
#pragma once

#include <vector>

#include "editview/DlgAnswerBase.h"

class wxRadioButton;

class CDlgMultipleChoiceStatic : public CDlgAnswerBase {
 public:
  explicit CDlgMultipleChoiceStatic(int iDialogID);

  void GetAnswerData(CQuestionBase* pQuestion) override;
  void UpdateAnswerDlg(CQuestionBase* pQuestion) override;
  void SetControlFocus(int iControlID) override;
  void NotifyFocus() override;
  wxWindow* GetFirstControl() override;
  wxWindow* GetLastControl() override;
  RichField* GetFocusedRichEdit() override;
  // The number (1 to 5) of the checked radio button, 0 when none is.
  int GetCheckedAnswer() const;
  void CheckAnswer(int iAnswer);
  // The field ids in tab order.
  static const std::vector<int>& FieldIds();

 protected:
  bool OnInitDialog() override;

 private:
  wxRadioButton* Radio(int iAnswer) const;
  wxRadioButton* m_pNoAnswer = nullptr;  // hidden member of the group: checked, it clears the five
};
