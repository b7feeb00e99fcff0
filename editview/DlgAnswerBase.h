// CDlgAnswerBase: the borderless child panel under a question dialog that edits the answers of one
// question type (the six subclasses). The window tree is fixed: editing view > question dialog >
// answer editor, so the view's notifications go to the parent's parent and forwarded presses to
// the parent.
//
// - Change and focus notifications are posted to the view: EVT_QUESTION_CHANGED (int: the question
//   index, long: 0) and EVT_QUESTION_FOCUS (int: the question index, long: 0 or a field id).
// - Presses on the editor's background, and a right press inside the focused field, are posted to
//   the question dialog as wxMouseEvent (wxEVT_LEFT_DOWN / wxEVT_RIGHT_DOWN) whose id is
//   MK_FORWARDED_LBUTTON / MK_FORWARDED_RBUTTON, whose event object is the editor and whose point is
//   in the question dialog's client coordinates.
// - Next Field on the last control runs the view's Next Item command through the command router;
//   Previous Field on the first control focuses the question dialog's type box (id 1024).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/weakref.h>

#include "platform/wx/DialogBuilder.h"
#include "platform/wx/RichCharFormat.h"

class CQuestionBase;
class RichField;

// Template ids of the answer editors and of the marking dialog.
inline constexpr unsigned int IDD_MULTIPLE_CHOICE_STATIC = 143;
inline constexpr unsigned int IDD_MULTIPLE_CHOICE_RANDOM = 144;
inline constexpr unsigned int IDD_QUESTION_AND_ANSWER = 145;
inline constexpr unsigned int IDD_ORDERING = 146;
inline constexpr unsigned int IDD_MATCHING = 147;
inline constexpr unsigned int IDD_ESSAY = 148;
inline constexpr unsigned int IDD_CUSTOMIZED_MARKING = 162;

// A button smaller than the desktop theme draws it (a bare radio button of the templates) grows to
// its best size around the same centre.
void GrowToBestSize(wxWindow* pWindow);

// Registers the templates above in the resource registry; true when all are registered.
bool RegisterAnswerEditorResources();

class CDlgAnswerBase : public wxPanel {
 public:
  CDlgAnswerBase(int iDialogID, unsigned int iTemplateID);
  ~CDlgAnswerBase() override;

  // Creates the window as a child of the question dialog from the template, then runs
  // HandleInitDialog; false when the template is missing or the window cannot be made.
  using wxPanel::Create;
  bool Create(wxWindow* pParent);
  // The window exists (Create succeeded and it has not been destroyed).
  bool HasWindow() const { return m_bCreated; }

  virtual void GetAnswerData(CQuestionBase* pQuestion) = 0;
  virtual void UpdateAnswerDlg(CQuestionBase* pQuestion) = 0;
  virtual void SetControlFocus(int iControlID);
  virtual void NotifyFocus();
  virtual bool HasItems();
  virtual wxWindow* GetFirstControl() = 0;
  virtual wxWindow* GetLastControl() = 0;
  virtual RichField* GetFocusedRichEdit();
  virtual RichField* GetCurrentRichEditCtrl();
  virtual void PasteIntoField();
  virtual bool HandleInitDialog();
  virtual bool ApplyFormating(unsigned long value, int formatType, const RichCharFormat& format);
  virtual void GetFormating(RichCharFormat& format);
  virtual bool CanFormat();
  virtual bool IsFormatSet(unsigned long value, int formatType);
  virtual bool IsModified() const { return m_bModified; }
  virtual void SetModified(bool bModified) { m_bModified = bModified; }
  virtual void SetUpdating(bool bUpdating) { m_bUpdating = bUpdating; }
  virtual bool IsUpdating() const { return m_bUpdating; }

  void NextField();
  void PreviousField();

  int GetDialogID() const { return m_iDialogID; }
  // The question the editor stands for now (its window may be reused for another question).
  void SetDialogID(int iDialogID) { m_iDialogID = iDialogID; }
  unsigned int GetTemplateID() const { return m_iTemplateID; }

  // Shared notification handlers.
  void OnChange();
  void OnFocus();

 protected:
  // The framework's step: nothing more here; subclasses extend it.
  virtual bool OnInitDialog() { return true; }
  // Lets a subclass change a template control before it is built (field styles).
  virtual void AdjustControl(marnik::dlu::DialogControl& /*control*/) {}

  RichField* Field(int iControlID) const;
  // The focused window when it is one of the fields named, else null.
  RichField* FocusedFieldOf(const std::vector<int>& ids) const;
  // The base's focus notification after a whole-format application, over the given field ids.
  void NotifyFocusOf(const std::vector<int>& ids);
  // Binds the change and focus events of the fields and buttons (focus of the fields: NotifyFocus
  // when bNotifyFieldFocus, else OnFocus).
  void BindFields(const std::vector<int>& fieldIds, bool bNotifyFieldFocus);
  void BindButtonFocus(const std::vector<int>& buttonIds);
  // The "Customized Marking..." button (1054) of Ordering and Matching: its click runs onClick, its focus
  // is reported like a field's.
  void BindMarkingButton(std::function<void()> onClick);
  // Fills a field with rich text when its RTF differs; an empty text empties the field.
  static void FillRichField(RichField* pField, const std::string& csText);
  static std::string ReadRichField(RichField* pField);
  // Fills a field with plain text when its plain text differs.
  static void FillPlainField(RichField* pField, const std::string& csText);

  wxWindow* GetView() const;

  wxWeakRef<wxWindow> m_pLastFocusedCtrl;
  bool m_bFormatFocus = false;

 private:
  void OnBackgroundPress(wxMouseEvent& event);
  void OnFieldRightDown(wxMouseEvent& event);
  void ForwardPress(wxEventType type, int iCode, const wxPoint& clientPoint);
  // The controls in tab order that can take the focus now.
  std::vector<wxWindow*> FocusableControls() const;

  std::vector<int> m_tabStops;  // ids of the template controls with a tab stop, in tab order

  int m_iDialogID;
  unsigned int m_iTemplateID;
  bool m_bModified = false;
  bool m_bUpdating = false;
  bool m_bCreated = false;
};
