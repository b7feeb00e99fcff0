// Stand-in for the answer editors' base while it is not in the tree: the operations the question
// dialog calls, with the base behaviour. Used only when editview/DlgAnswerBase.h does not exist.
#pragma once

#include <wx/panel.h>
#include <wx/window.h>

#include "platform/wx/RichCharFormat.h"
#include "platform/wx/RichField.h"

class CQuestionBase;

class CDlgAnswerBase : public wxPanel {
 public:
  // Only stores the two ids; the window itself comes into being in Create, so an editor needs both
  // steps before use.
  CDlgAnswerBase(int iDialogID, unsigned int nTemplateId) : m_iDialogID(iDialogID), m_nTemplateId(nTemplateId) {}
  // The window as a child of the question dialog.
  using wxPanel::Create;
  bool Create(wxWindow* pParent) { return wxPanel::Create(pParent, wxID_ANY); }

  virtual void GetAnswerData(CQuestionBase* pQuestion) = 0;
  virtual void UpdateAnswerDlg(CQuestionBase* pQuestion) = 0;
  virtual void SetControlFocus(int) {}
  virtual void NotifyFocus() {}
  virtual bool HasItems() { return true; }
  virtual wxWindow* GetFirstControl() = 0;
  virtual wxWindow* GetLastControl() = 0;
  virtual RichField* GetFocusedRichEdit() { return nullptr; }
  virtual RichField* GetCurrentRichEditCtrl() { return nullptr; }
  virtual void PasteIntoField() {}
  // Type 3 is refused here and the format argument is ignored, so an editor that accepts whole
  // formats has to override this. Without a focused field the result is false and nothing is
  // toggled.
  virtual bool ApplyFormating(unsigned long value, int type, const RichCharFormat&) {
    RichField* f = GetFocusedRichEdit();
    return type != 3 && f && f->ToggleFormat(value, type);
  }
  virtual void GetFormating(RichCharFormat& cf) {
    RichField* f = GetFocusedRichEdit();
    if (f && CanFormat())
      cf = f->GetSelectionCharFormat();
    else
      cf.mask = CFM_NO_FOCUSED_FIELD;
  }
  virtual bool CanFormat() { return GetFocusedRichEdit() != nullptr; }
  // The :: is needed because the member hides the free function of the same name.
  virtual bool IsFormatSet(unsigned long value, int type) { return ::IsFormatSet(GetFocusedRichEdit(), value, type); }
  virtual bool IsModified() const { return m_bModified; }
  virtual void SetModified(bool b) { m_bModified = b; }
  virtual void SetUpdating(bool b) { m_bUpdating = b; }
  virtual bool IsUpdating() const { return m_bUpdating; }
  void NextField() {
    wxWindow* f = wxWindow::FindFocus();
    if (f && f != GetLastControl()) Navigate(wxNavigationKeyEvent::IsForward);
  }
  void PreviousField() {
    wxWindow* f = wxWindow::FindFocus();
    // The null test keeps an editor without controls from matching "no focus" against "no first
    // control". From the first control, focus goes to the parent's window 1024; if there is none,
    // it stays put.
    if (f && f == GetFirstControl()) {
      if (wxWindow* type = GetParent()->FindWindow(1024)) type->SetFocus();
    } else {
      Navigate(wxNavigationKeyEvent::IsBackward);
    }
  }
  int GetDialogID() const { return m_iDialogID; }

 protected:
  int m_iDialogID;
  unsigned int m_nTemplateId;
  bool m_bModified = false;
  bool m_bUpdating = false;
};
