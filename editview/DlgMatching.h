// The answer editor of a Matching question: five items (1044 to 1048, rich text) and their matches (1040 to
// 1043, 1030, plain text typed or pasted, kept as RTF), and the "Customized Marking..." button (1054). Only the
// items can be formatted.
#pragma once

#include <vector>

#include "editview/DlgAnswerBase.h"

#include "editview/CustomizedMarkingDlg.h"

class CDlgMatching : public CDlgAnswerBase {
 public:
  explicit CDlgMatching(int iDialogID);

  void GetAnswerData(CQuestionBase* pQuestion) override;
  void UpdateAnswerDlg(CQuestionBase* pQuestion) override;
  void SetControlFocus(int iControlID) override;
  void NotifyFocus() override;
  wxWindow* GetFirstControl() override;
  wxWindow* GetLastControl() override;
  RichField* GetFocusedRichEdit() override;
  RichField* GetCurrentRichEditCtrl() override;
  void PasteIntoField() override;
  bool CanFormat() override;
  void OnCustomizedMarking();
  CCustomizedMarkingDlg& GetMarkingDialog() { return m_dlgMarking; }
  static const std::vector<int>& LeftIds();
  static const std::vector<int>& RightIds();
  // The field ids in tab order.
  static const std::vector<int>& FieldIds();

 protected:
  bool OnInitDialog() override;
  void AdjustControl(marnik::dlu::DialogControl& control) override;

 private:
  CCustomizedMarkingDlg m_dlgMarking;
};
