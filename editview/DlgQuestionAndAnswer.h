// The answer editor of a Question and Answer question: the "Mark Automatically" check box (1040) and three
// accepted answers as plain text (1036 to 1038), enabled while the box is checked. Turning the box off keeps
// the answers.
#pragma once

#include <vector>

#include "editview/DlgAnswerBase.h"

class CDlgQuestionAndAnswer : public CDlgAnswerBase {
 public:
  explicit CDlgQuestionAndAnswer(int iDialogID);

  void GetAnswerData(CQuestionBase* pQuestion) override;
  void UpdateAnswerDlg(CQuestionBase* pQuestion) override;
  wxWindow* GetFirstControl() override;
  wxWindow* GetLastControl() override;
  RichField* GetFocusedRichEdit() override;
  RichField* GetCurrentRichEditCtrl() override { return nullptr; }
  void PasteIntoField() override;
  bool ApplyFormating(unsigned long value, int formatType, const RichCharFormat& format) override;
  void GetFormating(RichCharFormat& format) override;
  bool CanFormat() override { return false; }
  // The check box handler: enables the answers as the box says, then reports a change.
  void OnAutoMark();
  // The field ids in tab order.
  static const std::vector<int>& FieldIds();

 protected:
  bool OnInitDialog() override;
  void AdjustControl(marnik::dlu::DialogControl& control) override;

 private:
  void EnableAnswers();
};
