// CTitleDialog: the title block at the top of the editing view, a borderless child panel of the view
// built from template 133 (resources/TitleTemplates.h): four rich-text fields, the quiz name, class
// and teacher on one line each and the instructions on several. It never touches the document.
//
// Item codes (the field code of focus requests and SetItemFocus): 1 quiz name (the first field),
// 127 class, 125 teacher, 2 instructions (the last field).
//
// Notifications, all posted to the parent (the view):
// - EVT_TITLE_CHANGED (0, 0) when the user edits any field (a fill by SetTitle posts nothing);
// - EVT_QUESTION_FOCUS (QUESTION_ID_TITLE, 0) when a field gets the focus, or (QUESTION_ID_TITLE,
//   item code of that field) when the focus comes back after ApplyFormating of a whole format;
// - EVT_QUESTION_FOCUS (QUESTION_ID_CLICK, 0) for every left or right press in the dialog;
// - a right press inside the focused field: a wxMouseEvent wxEVT_RIGHT_DOWN with id
//   MK_FORWARDED_RBUTTON (the view shows the question menu by the update rules); the press is eaten;
// - a right press on the background: wxEVT_RIGHT_DOWN with id 0 (the view's background menu);
// - a left press outside the four fields: wxEVT_LEFT_DOWN with id 0 (the view deselects); eaten.
//   Every forwarded press has the dialog as event object and its point in the view's client
//   coordinates.
// Next Field on the last field runs the view's Next Item command, Previous Field on the first field
// its Previous Item command, through the command router (which refuses a disabled command).
#pragma once

#include <string>

#include <wx/panel.h>
#include <wx/weakref.h>

#include "platform/wx/RichCharFormat.h"

class RichField;

class CTitleDialog : public wxPanel {
 public:
  static constexpr int ITEM_QUIZ_NAME = 1;
  static constexpr int ITEM_CLASS = 127;
  static constexpr int ITEM_TEACHER = 125;
  static constexpr int ITEM_INSTRUCTIONS = 2;

  CTitleDialog();
  ~CTitleDialog() override;

  // Creates the window from template 133 as a child of the view, placed at (0, 0) with the
  // template's size, and initialises the fields; false when the template is missing or the window
  // cannot be made.
  using wxPanel::Create;
  bool Create(wxWindow* pView);

  // The four fields as RTF (empty for an empty field): quiz name, class, teacher, instructions.
  void GetTitle(std::string& csName, std::string& csClass, std::string& csTeacher, std::string& csInstructions) const;
  // Fills the four fields. Only a field whose content differs is written (equal rich text in another
  // spelling counts as equal), so filling from the document keeps the caret and selection of the
  // unchanged fields and never reports a change; an empty string empties the field.
  void SetTitle(const std::string& csName, const std::string& csClass, const std::string& csTeacher,
                const std::string& csInstructions);

  // Focuses the field of an item code (any other code does nothing) and ends the null focus.
  void SetItemFocus(int iCode);
  // Takes the focus away from a focused field; until the next SetItemFocus no field counts as
  // focused for formatting and the clipboard.
  void SetNullFocus();
  bool IsNullFocus() const { return m_bNullFocus; }

  // The focused window when it is one of the four fields (remembered as the last focused one).
  RichField* GetFocusedRichEdit();
  // The field last found focused (the math palette inserts there); null when it is gone.
  RichField* GetCurrentRichEditCtrl();
  bool CanPasteIntoField();
  bool HasTextSelection();
  void PasteIntoField();
  void CutFromField();
  void CopyFromField();

  // Next and previous field in tab order; past the ends the view's Next Item / Previous Item.
  void NextField();
  void PreviousField();

  // Format type 3 (a whole character format) applies to the last focused field's selection and
  // hands the focus back through the view (focus code of that field); other types toggle the
  // effect on the focused field. False when there is no such field.
  bool ApplyFormating(unsigned long value, int formatType, const RichCharFormat& format);
  // The focused field's selection format; without one (or under the null focus) the mask is
  // CFM_NO_FOCUSED_FIELD.
  void GetFormating(RichCharFormat& format);
  // True unless the null focus is set (also while no field has the focus).
  bool CanFormat() const { return !m_bNullFocus; }
  virtual bool IsFormatSet(unsigned long value, int formatType);

  // The field of a control id (1061, 1059, 1060, 1062), null for another id.
  RichField* Field(int iControlID) const;
  // The item code of a field's control id, 0 for another id.
  static int ItemCodeOf(int iControlID);

  // The shared focus notification of the fields.
  void OnFocus();

 private:
  void OnChange();
  void OnFieldPress(wxMouseEvent& event);
  void OnBackgroundPress(wxMouseEvent& event);
  void PostClick();
  void Forward(wxEventType type, int iCode, const wxPoint& screenPoint);
  static void FillField(RichField* pField, const std::string& csText);

  wxWeakRef<wxWindow> m_pLastFocusedCtrl;
  bool m_bFormatFocus = false;
  bool m_bNullFocus = false;
  bool m_bCreated = false;
};
