// Enable rules of the editing view's question and file commands, and the plans of the question
// operations, as functions of a small state, without windows. The view's update handlers fill a
// ViewCommandState from its dialogs and answer the router (platform/wx/CommandRouter.h) with
// IsCommandEnabled; the command handlers follow the plans below.
#pragma once

#include <string>

#include "resources/MainFrameIds.h"

namespace cmdrules {

// Commands of the view that the main frame's id list does not name.
inline constexpr int ID_NEXT_FIELD = 32858;      // Tab
inline constexpr int ID_PREVIOUS_FIELD = 32860;  // Ctrl+Tab
inline constexpr int ID_CHANGE_LANGUAGE = 157;

// Most questions a quiz takes through the question commands.
inline constexpr int kMaxQuestions = 100;

struct ViewCommandState {
  int iDialogCount = 0;           // n: the question dialogs (= the document's questions)
  int iCurrent = -1;              // i: the current dialog, -1 the title block
  bool bDeselected = false;       // D: a scroll or background click removed the selection
  bool bCurrentHasImage = false;  // the current dialog shows an image
};

// The rules (n dialogs, current i, deselected D):
//   New Question       0 <= i < n, n < 100, not D
//   Delete Question    0 <= i < n, n >= 2, not D
//   Move Question Up   0 < i < n - 1, n > 2, not D       (the blank last question never moves,
//   Move Question Down 0 <= i < n - 2, n > 2, not D       nothing is swapped into its place)
//   Add Image          0 <= i < n, not D
//   Remove Image       0 <= i < n, not D, and the current dialog has an image
//   Previous Item      0 <= i < n, not D
//   Next Item          -1 <= i < n - 1, not D
//   next field, previous field, Change Language, and the file commands New, Open, Save, Save As:
//   always.
bool CanNewQuestion(const ViewCommandState& s);
bool CanDeleteQuestion(const ViewCommandState& s);
bool CanMoveQuestionUp(const ViewCommandState& s);
bool CanMoveQuestionDown(const ViewCommandState& s);
bool CanAddImage(const ViewCommandState& s);
bool CanRemoveImage(const ViewCommandState& s);
bool CanPreviousItem(const ViewCommandState& s);
bool CanNextItem(const ViewCommandState& s);

// True when the id is one of the commands above (the view registers these).
bool IsViewCommand(int iId);
// The rule of a view command by id; false for an id that is not a view command.
bool IsCommandEnabled(int iId, const ViewCommandState& s);

// New Question: a blank question is inserted after the current one and focused. On the blank last
// question there is already a blank one to type into: nothing is inserted (a second trailing blank
// would be left behind) and that question is focused.
struct NewQuestionPlan {
  bool bInsert = false;  // call AddQuestion(iInsertAt, update views)
  int iInsertAt = -1;
  int iFocus = -1;  // then post the focus request (iFocus, first field)
};
// bLastIsBlank: the document's last question has no text and type Undefined.
NewQuestionPlan PlanNewQuestion(const ViewCommandState& s, bool bLastIsBlank);

// Move Question Up / Down: the question index the focus follows on success; -1 when the move is not
// allowed.
int MoveUpTarget(const ViewCommandState& s);
int MoveDownTarget(const ViewCommandState& s);

// Previous Item / Next Item: the index SelectQuestion gets (-1 the title block); -2 (none) when the
// command is disabled.
int PreviousItemTarget(const ViewCommandState& s);
int NextItemTarget(const ViewCommandState& s);

// What the blank question at the end of the quiz needs when the dialogs follow the document, with c
// the document's questions and n the dialogs before the synchronisation (the first rule that matches).
enum class EmptyQuestionAction {
  None,
  Append,               // append a blank question (no view update: this runs inside one)
  StoreLastThenAppend,  // n == c: when the last dialog's question is not blank, store it as question
                        // c - 1 and append; a blank one changes nothing
  AppendUnlessBlank,    // n == 1: append unless the document's last question is blank
};
EmptyQuestionAction PlanEmptyQuestion(int iDocumentCount, int iDialogCount);

// Save goes to Save As for a read-only file, an untitled quiz, a path with "#", or after an import
// whose file must not be overwritten.
bool SaveNeedsSaveAs(bool bReadOnly, const std::string& csPath, bool bImported);

}  // namespace cmdrules
