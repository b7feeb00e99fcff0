// CPellowenFormView: the editing view. The title block at the top and one CDlgQuestion per question
// below it, stacked without gaps and placed by hand under a manual vertical scroll bar. Only the
// dialogs of the live window (editview/LiveWindows.h) own windows, plus the dragged one and, after a
// scroll-driven rebuild, the current one; every other dialog only reports its height.
//
// Every change goes through CPellowenDoc; the document's update of all views (OnUpdate) brings the
// dialogs in line: synchronise, position, renumber.
//
// The lock of the open file and the imported flag live in a CEditSession that outlives the view (one
// per run, held by whoever makes the views), so that a switch to the preview and back keeps both.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dnd.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "editview/CommandRules.h"
#include "editview/DropGeometry.h"
#include "editview/LiveWindows.h"
#include "editview/LockState.h"
#include "editview/MathDialog.h"
#include "editview/PasteRules.h"
#include "platform/wx/RichCharFormat.h"
#include "shell/FrameView.h"
#include "shell/PellowenDoc.h"

class CDlgQuestion;
class CQuizHTMLView;
class CTitleDialog;
class wxMenu;
class CPellowenFormView;
class CPlaceholder;
namespace clipboard {
class CQuestionDropData;
}
namespace wxr {
class CCmdUI;
}
namespace image {
class Image;
}

// What the editing view asks the teacher; tests replace them. Every member has a default.
struct FormViewPrompts {
  // The delete confirmation: 6 first button (Yes), 7 second (No), 2 Esc or the close box.
  std::function<int(wxWindow*)> confirmDelete;
  // The quiz file chooser (shell::GetFileNameFromUser): IDOK (1) or IDCANCEL (2).
  std::function<int(std::string& csPath, std::string& csTitle, bool bOpen, wxWindow*)> chooseQuizFile;
  // The image chooser: true with the chosen path.
  std::function<bool(std::string& csPath, wxWindow*)> chooseImage;
  // A message box with a text and the message box flags.
  std::function<void(const std::string& csText, long nFlags, wxWindow*)> message;
  // The save prompt: 6 Yes, 7 No, 2 Cancel, -1 nothing to save.
  std::function<int(CPellowenDoc&, wxWindow*)> saveChanges;

  // Imports and printing (PellowenFormViewImport.cpp sets the defaults).
  // The import chooser (title, OK text, filter in wxFileDialog form): IDOK (1) or IDCANCEL (2).
  std::function<int(std::string& csPath, const std::string& csTitle, const std::string& csOKText,
                    const std::string& csFilter, wxWindow*)>
      chooseImportFile;
  // The print step once the print page has loaded into the print view (csPage): the print preview,
  // whose Print... opens the print dialog.
  std::function<void(CPellowenDoc&, const std::string& csPage, CQuizHTMLView& printView, wxWindow*)> printPage;
  // Whether Word documents can be imported (LibreOffice is installed).
  std::function<bool()> canImportWord;
};

// The defaults of the import and print prompts.
void SetImportPrintPrompts(FormViewPrompts& prompts);

// The state the editing view keeps across its own lifetime: the lock of the open file (refreshed
// every 10 s whichever view shows the file) and the imported flag.
class CEditSession {
 public:
  static constexpr int kLockRefreshMs = 10000;

  explicit CEditSession(CLockFile::Clock clock = {});
  ~CEditSession();
  CEditSession(const CEditSession&) = delete;
  CEditSession& operator=(const CEditSession&) = delete;

  CLockState& GetLock() { return m_lock; }
  bool IsImported() const { return m_bImported; }
  void SetImported(bool bImported) { m_bImported = bImported; }
  FormViewPrompts& GetPrompts() { return m_prompts; }
  CPellowenFormView* GetView() const { return m_pView; }
  void SetView(CPellowenFormView* pView) { m_pView = pView; }

  // The frame's factory of the editing view.
  FrameViewFactory Factory();

  // The math symbol palette (editview/PellowenFormViewFonts.cpp): made by the first Math Symbols
  // command and kept across view switches; null when there is none or its window is gone.
  CMathDialog* GetMathDialog() const { return m_pMathDialog.get(); }
  // Makes the palette when it is missing (beside the frame), shows and raises it, and targets the field.
  CMathDialog* ShowMathDialog(wxWindow* pFrame, RichField* pTarget);
  // The frame's view switch: hidden with the editing view, shown again with it when it was shown.
  void ShowMathDialogWithView(bool bShow);
  // Ends the palette (the program closes).
  void CloseMathDialog();

 private:
  class RefreshTimer : public wxTimer {
   public:
    explicit RefreshTimer(CEditSession& session) : m_session(session) {}
    void Notify() override;

   private:
    CEditSession& m_session;
  };
  CLockState m_lock;
  bool m_bImported = false;
  FormViewPrompts m_prompts;
  CPellowenFormView* m_pView = nullptr;
  wxWeakRef<CMathDialog> m_pMathDialog;
  bool m_bMathDialogHidden = false;
  RefreshTimer m_timer{*this};
};

class CPellowenFormView : public wxPanel, public CFrameView, public CDocumentObserver {
 public:
  static constexpr int kMaxQuestions = cmdrules::kMaxQuestions;

  CPellowenFormView(wxWindow* pParent, CPellowenDoc& doc, CEditSession& session);
  ~CPellowenFormView() override;

  // CFrameView
  wxWindow* GetWindow() override { return this; }
  void DestroyView() override;
  void OnInitialUpdate() override;
  bool QueryClose() override;
  bool IsEditingView() const override { return true; }
  void FocusView() override;

  // CDocumentObserver: synchronise, position, renumber.
  void OnUpdate(CDocumentObserver* pSender, long lHint) override;

  CPellowenDoc* GetDocument() { return &m_doc; }

  // Layout and live windows.
  void SynchronizeToDocument();
  void PositionQuestionDialogs();
  void RenumberQuestionDialogs();
  // Rebuilds the live windows when the first live index moved; true when it rebuilt.
  bool UpdateLiveDialogs();
  void SetUpdateFileLoading(bool bLoading);

  // Scrolling (pixels of the form).
  int GetScrollPosition() const { return m_iScrollPos; }
  int GetMaxScrollPosition() const;
  void ScrollToPosition(int y);
  void ScrollFormLines(int n);
  void ScrollFormPages(int n);
  // One wheel notch: delta above 0 one line up, else one line down.
  void OnWheel(int iDelta);
  // The thumb dragged to y.
  void OnThumbTrack(int y);

  // Edit road.
  void OnQuestionChanged(bool bTypeChanged, int qID);
  void OnTitleChanged();
  void SelectQuestion(int index, int fType);
  void EnsureVisible(int index);
  // The next selection returns to this question (set by a font change from the style bar).
  void SetPendingFocus(int index);
  void OnQuestionAddImage(int index);

  // Question commands.
  void OnNewQuestion();
  void OnDeleteQuestion();
  void OnMoveQuestionUp();
  void OnMoveQuestionDown();
  void OnAddImage();
  bool DoAddImage(const std::string& csPath);
  bool DoAddImageToDlg(const image::Image& picture);
  void OnRemoveImage();
  void OnScrollUp();
  void OnScrollDown();
  void OnNextField();
  void OnPreviousField();
  void OnChangeLanguage();
  static bool CheckImagePath(const std::string& csPath);
  cmdrules::ViewCommandState GetCommandState() const;

  // File commands. OnFileSave returns true when the quiz was written.
  void OnFileNew();
  void OnFileOpen();
  bool OnFileSave();
  bool OnFileSaveAs();
  // Opens the path as Open does after its chooser (lock check, load, title).
  bool OpenPath(const std::string& csPath, const std::string& csTitle);
  void UpdateWindowTitleAndRefreshDoc(const std::string& csTitle, const std::string& csPath);
  void AddReadOnlyToTitle(const std::string& csTitle);
  bool IsReadOnly() const { return m_session.GetLock().IsReadOnly(); }
  void OnLockTimer();

  // Imports and printing (PellowenFormViewImport.cpp).
  void OnFileImport();
  void OnExamViewXMLFileImport();
  void OnFilePrint();
  void OnPrintNavigateComplete();
  CQuizHTMLView* GetPrintView() const { return m_pPrintView; }
  bool IsPrintPending() const { return m_bPrintPending; }

  // For tests and the other commands of the view.
  int GetCurrentDlg() const { return m_iCurrentDlg; }
  bool IsDeselected() const { return m_bDeselected; }
  int GetDialogCount() const { return static_cast<int>(m_aQuestionDlgs.size()); }
  CDlgQuestion* GetQuestionDlg(int i) const;
  CTitleDialog* GetTitleDlg() const { return m_pTitle; }
  int GetLiveWindowCount() const;
  int GetFirstLiveDlg() const { return m_live.GetFirst(); }
  // y of dialog i in the form (title height + the heights above it).
  int GetDialogTop(int i) const;
  int GetDialogHeight(int i) const;
  int GetTotalHeight() const { return m_iTotalHeight; }
  int GetTitleHeight() const { return m_iTitleHeight; }

  // Formatting commands, the style bar's font operations and the question context menu.
  bool FormattingEnabled() const override;
  bool GetFontInfo(std::string& csName, int& iTwips) override;
  void ChangeFont(const std::string& csName) override;
  void ChangeFontSize(int iTwips) override;
  void OnFormatCommand(int iCommand);
  void OnColorPick(int iCommand);
  // The items of menu 242's pop-up, with the commands' wx ids.
  std::unique_ptr<wxMenu> BuildQuestionMenu() const;
  // Each command item as its update rule has it, or every one grayed; null: nothing.
  void UpdatePopUpQuestionMenu(wxMenu* pMenu, bool bDisableAll) const;

 private:
  void RegisterFormatCommands();

 public:
  // Font dialog and math palette (editview/PellowenFormViewFonts.cpp).
  // The field the math palette inserts into: the current dialog's field that last had the focus.
  RichField* GetCurrentRichEditCtrl();
  // Applies a whole character format to the current field's selection; true when applied (the quiz
  // is then modified).
  bool SetComplexFormat(const RichCharFormat& format);
  // The current field's selection format; left alone without a current dialog.
  void GetComplexFormat(RichCharFormat& format);
  // Font (57696): the font dialog on the selection's format, its choice applied on OK.
  void OnFormatFont();
  // Mathematical Symbols (32920): the palette shown, targeting the current field.
  void OnMathSymbols();

 private:
  void RegisterFontCommands();
  // The palette follows the current field (null: no target).
  void RetargetMathDialog(bool bClear);

  void AddEmptyQuestion();
  void SynchDialogs();
  void SynchData(bool bSpareCurrent);
  std::vector<int> DialogHeights() const;
  void UpdateScrollBar();
  void BindEvents();
  void RegisterCommands();
  void RegisterImportCommands();
  // The save prompt of the imports: false when the import stops (Cancel, or Yes and the save failed).
  bool PromptSaveBeforeImport();
  // After an import replaced the quiz with one that has no file: the old lock goes, title and view.
  void ShowImportedQuiz();
  void OnBackgroundPress(bool bRight, bool bForwarded, const wxPoint& screenPoint);
  // Gives the keyboard focus to the view's focus sink, so that no field holds it.
  void FocusSink();
  void ShowQuestionMenu(const wxPoint& screenPoint, bool bAllDisabled);
  void PostFocus(int index, int fType);
  bool PromptAndSave(bool& bGoOn);
  int FocusedDialog() const;
  std::string LoadString(unsigned int id, const char* fallback) const;

  CPellowenDoc& m_doc;
  CEditSession& m_session;
  CTitleDialog* m_pTitle = nullptr;
  // A one-pixel child without fields that holds the keyboard focus while nothing is selected.
  wxWindow* m_pFocusSink = nullptr;
  std::vector<std::unique_ptr<CDlgQuestion>> m_aQuestionDlgs;
  livewindows::CLiveWindows m_live;
  int m_iCurrentDlg = -1;
  int m_iTitleWidth = 0;
  int m_iTitleHeight = 0;
  int m_iTotalHeight = 0;
  int m_iScrollPos = 0;
  int m_iDraggedDlg = -1;
  bool m_bPendingFocus = false;
  int m_iPendingFocusDlg = -12;
  bool m_bDeselected = false;
  bool m_bFileLoading = false;
  bool m_bSuppressFocus = false;
  bool m_bSynchronizing = false;
  bool m_bDestroying = false;
  bool m_bLeftForPreview = false;

  // Printing: the hidden print view (made on first use) and the print waiting for its page.
  CQuizHTMLView* m_pPrintView = nullptr;
  bool m_bPrintPending = false;

  // Clipboard and drag and drop (PellowenFormViewClipboard.cpp).
 public:
  // What the drop target knows of a drag while it moves (on GTK the data arrives only at the drop).
  enum class DragKind { None, Question, Image, File };
  // Runs a drag of the data object with the wxDrag_ flags (default: a wxDropSource from the view).
  using DragRunner = std::function<wxDragResult(wxDataObject& data, int iFlags)>;
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnUpdateEditCopy(wxr::CCmdUI& ui);
  void OnUpdateEditCut(wxr::CCmdUI& ui);
  void OnUpdateEditPaste(wxr::CCmdUI& ui);
  // bWithClipboard: also look at what the clipboard holds (Paste's rule).
  pasterules::ClipboardCommandState GetClipboardState(bool bWithClipboard);
  void OnQuestionBeginDrag(int iKeyFlags);
  void OnImageBeginDrag(int index);
  // Stores a pasted or dropped question's foreign image anew (or drops it) and shows the result.
  bool ReAddQuestionImage(int index);
  // The drop target's steps (client coordinates; def is the action GTK suggests: copy with Ctrl).
  wxDragResult OnDragEnter(DragKind kind, const wxPoint& point, wxDragResult def);
  wxDragResult OnDragOver(DragKind kind, const wxPoint& point, wxDragResult def);
  void OnDragLeave();
  wxDragResult OnDrop(const clipboard::CQuestionDropData& data, const wxPoint& point, wxDragResult def);
  dropgeom::DropLayout GetDropLayout() const;
  int GetQuestionIndexAt(const wxPoint& client) const;
  void EnableQuestionDialogs(bool bEnable);
  void EraseDropMarker();
  wxDropTarget* GetViewDropTarget() const { return m_pDropTarget; }
  CPlaceholder* GetPlaceholder() const { return m_pPlaceholder.get(); }
  const wxPoint& GetMarkerPoint() const { return m_ptMarker; }
  int GetDraggedDlg() const { return m_iDraggedDlg; }
  bool IsImageDrag() const { return m_bImageDrag; }
  void SetDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }

 private:
  void RegisterClipboardCommands();
  bool PutQuestionOnClipboard(int index);
  bool PasteQuestion(int index);
  bool DropQuestionCopy(const std::string& csXML, int iDrop);
  bool DropQuestionMove(int iDrop);
  bool LastQuestionIsBlank() const;
  wxDragResult RunDrag(wxDataObject& data, int iFlags);
  wxDragResult QuestionEffect(wxDragResult def) const;

  wxDropTarget* m_pDropTarget = nullptr;  // owned by the window
  std::unique_ptr<CPlaceholder> m_pPlaceholder;
  wxPoint m_ptMarker{dropgeom::kNoMarker, dropgeom::kNoMarker};
  wxPoint m_ptLastDrag{dropgeom::kNoMarker, dropgeom::kNoMarker};
  bool m_bLastDragCopy = false;
  bool m_bImageDrag = false;  // this view runs an image drag
  DragRunner m_dragRunner;
};
