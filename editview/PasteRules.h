// Enable rules and plans of Copy, Cut, Paste and the drops of questions, images and files in the
// editing view, without windows, and the document steps behind them. The view's update handlers
// fill a ClipboardCommandState and answer the router with CanCopy / CanCut / CanPaste; the command
// and drop handlers follow the plans and call the document steps at the end of this file.
#pragma once

#include <string>

#include "shell/PellowenDoc.h"

namespace pasterules {

// Most questions a quiz holds.
inline constexpr int kMaxQuestions = 100;

// States a question dialog reports for Copy and Cut.
inline constexpr int kSelectionNone = 0;        // the dialog is in its no-focus state
inline constexpr int kSelectionText = 133;      // a rich field of it has the focus and a selection
inline constexpr int kSelectionQuestion = 134;  // the whole question (typed, not blank; Cut: with text)

struct ClipboardCommandState {
  int iDialogCount = 0;                 // n
  int iCurrent = -1;                    // i: the current dialog, -1 the title block
  int iCopySelection = kSelectionNone;  // the current dialog's GetCopySelection
  int iCutSelection = kSelectionNone;   // its GetCutSelection
  bool bTitleHasSelection = false;      // the title block's focused field has a selection
  bool bFieldCanPaste = false;          // the current dialog's CanPasteIntoField
  bool bTitleCanPaste = false;          // the title block's CanPasteIntoField
  bool bQuestionOnClipboard = false;    // clipboard::IsQuestionContent of the clipboard
  bool bTextOnClipboard = false;        // plain text is on the clipboard
  bool bLastIsBlank = true;             // the document's last question is blank
  bool NamesDialog() const { return iCurrent >= 0 && iCurrent < iDialogCount; }
};

// Copy: a dialog: its copy selection is not 0; the title block: its field has a selection.
bool CanCopy(const ClipboardCommandState& s);
// Cut: a dialog: its cut selection is not 0; the title block: as Copy.
bool CanCut(const ClipboardCommandState& s);
// Paste: a question on the clipboard and a dialog current: enabled unless the quiz is full
// (100 questions) and its last question is not blank; else text on the clipboard: the dialog's or
// the title block's field can paste.
bool CanPaste(const ClipboardCommandState& s);

// What Copy and Cut do with the current dialog's copy selection: the field's selection for 133,
// the whole question otherwise.
inline bool CopiesFieldSelection(int iCopySelection) { return iCopySelection == kSelectionText; }

// Where a pasted or copy-dropped question goes in a quiz of n questions.
enum class InsertAction {
  Refuse,     // the quiz is full and its last question is real: nothing changes
  Insert,     // AddQuestion(iIndex, false), then store the XML at iIndex
  MoveBlank,  // MoveQuestion(n - 1, iIndex) (the blank last question moves up), then store there
};
struct InsertPlan {
  InsertAction action = InsertAction::Refuse;
  int iIndex = -1;
};
// iPosition is clamped to 0..n; it never lands behind the trailing blank (n becomes n - 1 when the
// last question is blank). With fewer than 100 questions: Insert. With 100: MoveBlank when the last
// question is blank (a position at n - 1 leaves it in place), else Refuse: a real question is
// never overwritten.
InsertPlan PlanQuestionInsert(int iQuestionCount, int iPosition, bool bLastIsBlank);
// Paste's position: after the current question when it is complete, else at it.
inline int PastePosition(int iCurrent, bool bCurrentComplete) { return bCurrentComplete ? iCurrent + 1 : iCurrent; }

// A question dragged within the view and dropped at index d (dropgeom::DropIndex) as a move.
struct MovePlan {
  bool bMove = false;   // false: the drop changes nothing
  bool bToEnd = false;  // MoveQuestionToEnd(iFrom), then AddQuestion(-1, true) when bAppendBlank
  bool bAppendBlank = false;
  int iFrom = -1;  // otherwise MoveQuestion(iFrom, iTo)
  int iTo = -1;
  int iFocus = -1;  // the index the moved question has afterwards
};
// No move when d is iCurrent or iCurrent + 1, when iCurrent names no question, with a single
// question, or when iCurrent is the trailing blank.
MovePlan PlanQuestionMove(int iQuestionCount, int iCurrent, int iDropIndex, bool bLastIsBlank);

// The effect of a drag over the view. bCopyAsked: Ctrl is held or the drag comes from elsewhere.
enum class DropEffect { None, Copy, Move };
// A question drag: Copy when asked for (refused, None, when the quiz is full and its last question
// is real), else Move.
DropEffect QuestionDragEffect(bool bCopyAsked, int iQuestionCount, bool bLastIsBlank);

// --- document steps ---
// Stores pasted or copy-dropped question XML at iPosition following PlanQuestionInsert. Returns the
// index the question now has, or -1: refused, or the XML could not be read (the question inserted
// for it is removed again, a moved blank goes back to the end; the quiz is as before). The new
// question's image is then re-stored with ReAddQuestionImage.
int PasteQuestionXML(CPellowenDoc& doc, int iPosition, const std::string& csXML);

// The image path of a pasted or dropped question came from outside (another document's temp
// folder, another editor). A path that is already a file of this document's temp folder stays. Any
// other path that names a regular local image file is decoded by the image layer and stored anew in
// the temp folder (SetQuestionImage), and the question takes the new path. A path that cannot be
// loaded is removed from the question (it is traced), so no foreign path stays in the quiz.
// Returns true when the question ends with a usable image or none was named; false when a path was
// removed or there is no such question. The caller refreshes the dialog's thumbnail.
bool ReAddQuestionImage(CPellowenDoc& doc, int index);

// Gives question index the image file dropped or dragged onto it: checked (a regular local file of
// an allowed image type), decoded once by the image layer and stored in the temp folder. False, the
// question unchanged, otherwise.
bool SetQuestionImageFromFile(CPellowenDoc& doc, int index, const std::string& csPath);

// Cut of the whole question index (after its forms went to the clipboard): when it is the last
// question a blank one is appended first, so the quiz still ends with a blank question; then it is
// deleted and the quiz marked modified.
bool CutQuestion(CPellowenDoc& doc, int index);

}  // namespace pasterules
