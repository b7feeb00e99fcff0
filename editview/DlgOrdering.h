// The answer editor of an Ordering question: five items in their correct order (1036 to 1039, 1029) and the
// "Customized Marking..." button (1054).
#pragma once

#include <vector>

#include "editview/DlgAnswerBase.h"

#include "editview/CustomizedMarkingDlg.h"

class CDlgOrdering : public CDlgAnswerBase {
 public:
  explicit CDlgOrdering(int iDialogID);

  void GetAnswerData(CQuestionBase* pQuestion) override;
  void UpdateAnswerDlg(CQuestionBase* pQuestion) override;
  void SetControlFocus(int iControlID) override;
  void NotifyFocus() override;
  wxWindow* GetFirstControl() override;
  wxWindow* GetLastControl() override;
  RichField* GetFocusedRichEdit() override;
  // The button handler: the marking dialog, then a change whatever the teacher chose.
  void OnCustomizedMarking();
  CCustomizedMarkingDlg& GetMarkingDialog() { return m_dlgMarking; }
  // The field ids in tab order.
  static const std::vector<int>& FieldIds();

 protected:
  bool OnInitDialog() override;

 private:
  CCustomizedMarkingDlg m_dlgMarking;
};
