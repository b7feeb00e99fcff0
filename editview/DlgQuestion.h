// CDlgQuestion: the child dialog that edits one question inside the editing view (template 131). The
// object lives as long as its question; its window comes and goes (Create, DestroyWindow), and the
// answer editor of the current type lives inside that window.
//
// Notifications go to the window's parent (the view) as the events of platform/wx/Events.h: the
// first argument in GetInt(), the second in GetExtraLong(). A press point (x low word, y high word)
// is packed with PackPoint. A right press that asks for the question context menu reaches the view
// as a wxContextMenuEvent at the press's screen point. Presses forwarded by the answer editor arrive
// as ordinary mouse events on the dialog window, in its client coordinates.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/choice.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "editview/DlgAnswerBase.h"
#include "editview/ThumbnailWnd.h"
#include "platform/wx/RichCharFormat.h"
#include "platform/wx/RichField.h"
#include "questions/Question.h"

// Template and control ids of the question dialog.
constexpr unsigned int IDD_QUESTION_DIALOG = 131;
constexpr int IDC_QUESTION_NUMBER = 1021;
constexpr int IDC_SELECTION_MARKER = 1023;
constexpr int IDC_QUESTION_TEXT = 1002;
constexpr int IDC_QUESTION_TYPE = 1024;
constexpr int IDC_THUMBNAIL = 1053;
// Copy and cut states: the string ids "Text Selected" and "Question Selected".
constexpr int IDS_TEXT_SELECTED = 133;
constexpr int IDS_QUESTION_SELECTED = 134;

// Registers template 131 (safe to call more than once; Create registers it and the answer editors').
bool RegisterQuestionDialogResources();

// Answer-area height in pixels of a type before an editor window exists; -1 for a type without one.
int AnswerAreaHeightByType(int iType);
// A point packed as a message parameter: x in the low word, y in the high word.
long PackPoint(const wxPoint& pt);
wxPoint UnpackPoint(long l);
// The copy or cut state: 0 under null focus; 133 with a focused field whose selection is not empty
// (start >= 0 and start < end); 134 with no focused field, a type other than 6 and a question worth
// copying (copy: not blank; cut: its text not empty); else 0.
int CopyState(bool bNullFocus, bool bFocusedField, long lSelStart, long lSelEnd, int iType, bool bQuestionWorth);
// The painted selection frame of a dialog of client size w x h (ten points, alternate filling).
std::vector<wxPoint> SelectionFramePolygon(int w, int h);
// The top-left corners of the gripper's dark dots (each with its highlight one pixel down-right).
std::vector<wxPoint> GripperDots(bool bSelected);

class CDlgQuestion {
 public:
  // Makes the answer editor of a type (0 to 5) as a window child of parent; null when none is made.
  // The default makes the six answer editors; setting an empty factory restores it.
  using AnswerEditorFactory = std::function<CDlgAnswerBase*(int iType, int iDialogID, wxWindow* pParent)>;
  // Asks the teacher whether answers may be dropped by a type switch; true to go on.
  using DropAnswersPrompt = std::function<bool(wxWindow* pParent)>;

  CDlgQuestion(int iDialogID, wxWindow* pParent);
  virtual ~CDlgQuestion();
  CDlgQuestion(const CDlgQuestion&) = delete;
  CDlgQuestion& operator=(const CDlgQuestion&) = delete;

  // The window: created from template 131 as a child of the parent given (or of the constructor's).
  bool Create(wxWindow* pParent = nullptr);
  void DestroyWindow();
  wxWindow* GetSafeHwnd() const { return m_pWnd.get(); }

  virtual std::unique_ptr<CQuestionBase> GetQuestionData();
  virtual void UpdateQuestionDlg(CQuestionBase* pQuestion);
  virtual void InitAnswerAreaHeight(CQuestionBase* pQuestion);

  int GetDialogID() const { return m_iDialogID; }
  // The question the dialog stands for now; its answer editor follows.
  void SetDialogID(int iDialogID) {
    m_iDialogID = iDialogID;
    if (m_pAnswerDlg) m_pAnswerDlg->SetDialogID(iDialogID);
  }
  void SetQuestionNumber(int n);
  void ShowSelectionMarker(bool bShow);
  void SetSelected(bool bSelected);
  bool IsSelected() const { return m_bSelected; }
  void SetUpdating(bool bUpdating);
  bool IsUpdating() const;
  bool IsModified() const;
  void SetModified(bool bModified);
  bool HasImage() const { return !m_csImagePath.empty(); }
  const std::string& GetImagePath() const { return m_csImagePath; }
  bool SetThumbnail(const std::string& csPath);
  void ClearThumbnail();
  void PositionAnswerDialog();
  void SetItemFocus(int iCode);
  void SetNullFocus();
  void NextField();
  void PreviousField();
  RichField* GetFocusedRichEdit();
  bool CanPasteIntoField();
  int GetCopySelection();
  int GetCutSelection();
  void PasteIntoField();
  void CutFromField();
  void CopyFromField();
  bool ApplyFormating(unsigned long value, int type, RichCharFormat& cf);
  void GetFormating(RichCharFormat& cf);
  bool CanFormat();
  bool IsFormatSet(unsigned long value, int type);
  RichField* GetCurrentRichEditCtrl();
  int GetQuestionAreaHeight() const { return m_iQuestionAreaHeight; }
  int GetAnswerAreaHeight() const { return m_iAnswerAreaHeight; }
  int GetDialogWidth() const { return m_iDialogWidth; }

  int GetQuestionType() const { return m_iQuestionType; }
  int GetCommittedType() const { return m_iCommittedType; }
  CDlgAnswerBase* GetAnswerDlg() const { return m_pAnswerDlg.get(); }
  RichField* GetQuestionTextCtrl() const { return m_ctrlQuestionText.get(); }
  wxChoice* GetTypeCtrl() const { return m_ctrlType.get(); }
  CThumbnailWnd* GetThumbnailCtrl() const { return m_ctrlThumbnail.get(); }
  wxStaticText* GetNumberCtrl() const { return m_ctrlNumber.get(); }
  wxWindow* GetSelectionMarker() const { return m_ctrlMarker.get(); }

  // The combo's type switch (CBN_SELENDOK) for the selected index.
  void OnComboSelOK();

  static void SetAnswerEditorFactory(AnswerEditorFactory factory);
  static void SetDropAnswersPrompt(DropAnswersPrompt prompt);

 protected:
  // GetCopySelection (bCut false) and GetCutSelection (bCut true).
  int SelectionState(bool bCut);
  bool OnInitDialog();
  bool CreateAnswerDialog(CQuestionBase* pKeep = nullptr);
  void OnChange(wxCommandEvent& event);
  void OnFocus();
  void OnComboBoxLossFocus();
  void OnPaint();
  void OnLButtonDown(wxMouseEvent& event);
  void OnRButtonDown(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnChildPress(wxMouseEvent& event);
  void BindChildPresses(wxWindow* pWindow);
  void ConnectTypeBoxFocus();
  static void OnTypeBoxFocusChanged(void* widget, void* pspec, CDlgQuestion* self);
  // From the type box to the answer editor's first field, or to the next question's text.
  void NextFieldFromTypeBox();
  bool IsFocusOn(wxWindow* pCtrl) const;
  void DropDownTypeList();
  void Post(wxEventType type, int iArg, long lArg);

  int m_iDialogID;
  wxWeakRef<wxWindow> m_pParent;  // the view
  wxWeakRef<wxPanel> m_pWnd;
  int m_iQuestionType = Undefined;
  int m_iCommittedType = Undefined;
  wxWeakRef<CDlgAnswerBase> m_pAnswerDlg;
  std::string m_csImagePath;
  wxWeakRef<wxWindow> m_pLastFocusedCtrl;
  int m_iQuestionAreaHeight = 101;
  int m_iDialogWidth = 647;
  int m_iAnswerAreaHeight = 0;
  bool m_bFormatFocus = false;
  wxRect m_rcGripper{wxPoint(35, 0), wxPoint(64, 29)};  // (35,0)-(65,30), right and bottom excluded
  bool m_bSelected = false;
  bool m_bNullFocus = false;
  bool m_bUpdating = false;
  bool m_bModified = false;
  bool m_bTypeBoxFocused = false;  // the type box holds the focus inside the window
  wxWeakRef<RichField> m_ctrlQuestionText;
  wxWeakRef<wxChoice> m_ctrlType;
  wxWeakRef<CThumbnailWnd> m_ctrlThumbnail;
  wxWeakRef<wxStaticText> m_ctrlNumber;
  wxWeakRef<wxWindow> m_ctrlMarker;
  wxFont m_fontNumber;
};
