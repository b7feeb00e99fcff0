/*
 * Decides which question commands are available and what they lead to, from a snapshot of the
 * view's state and without changing anything. The Can functions hold the conditions;
 * IsCommandEnabled maps command ids to them, and the plan and target functions ask them again
 * before giving an index, so a disabled command yields no target. Indexes count from 0, and -1 is
 * a position before the first question that Next can leave and Previous can reach.
 */
#include "editview/CommandRules.h"

namespace cmdrules {

namespace {
bool OnQuestion(const ViewCommandState& s) { return s.iCurrent >= 0 && s.iCurrent < s.iDialogCount; }
}  // namespace

bool CanNewQuestion(const ViewCommandState& s) {
  return OnQuestion(s) && s.iDialogCount < kMaxQuestions && !s.bDeselected;
}

bool CanDeleteQuestion(const ViewCommandState& s) { return OnQuestion(s) && s.iDialogCount >= 2 && !s.bDeselected; }

bool CanMoveQuestionUp(const ViewCommandState& s) {
  // i < n too: a current index left behind by a delete names no dialog.
  return s.iCurrent > 0 && s.iCurrent < s.iDialogCount - 1 && s.iDialogCount > 2 && !s.bDeselected;
}

bool CanMoveQuestionDown(const ViewCommandState& s) {
  // The last dialog keeps its place: it cannot move up, and the one before it cannot move down
  // past it. With 4 dialogs, 1 and 2 can move up, and 0 and 1 can move down.
  return s.iCurrent >= 0 && s.iCurrent < s.iDialogCount - 2 && s.iDialogCount > 2 && !s.bDeselected;
}

bool CanAddImage(const ViewCommandState& s) { return OnQuestion(s) && !s.bDeselected; }

bool CanRemoveImage(const ViewCommandState& s) { return CanAddImage(s) && s.bCurrentHasImage; }

bool CanPreviousItem(const ViewCommandState& s) { return OnQuestion(s) && !s.bDeselected; }

bool CanNextItem(const ViewCommandState& s) {
  return s.iCurrent >= -1 && s.iCurrent < s.iDialogCount - 1 && !s.bDeselected;
}

bool IsViewCommand(int iId) {
  switch (iId) {
    case res::ID_QUESTION_NEW:
    case res::ID_QUESTION_DELETE:
    case res::ID_QUESTION_MOVE_UP:
    case res::ID_QUESTION_MOVE_DOWN:
    case res::ID_IMAGE_ADD:
    case res::ID_IMAGE_REMOVE:
    case res::ID_PREVIOUS_ITEM:
    case res::ID_NEXT_ITEM:
    case ID_NEXT_FIELD:
    case ID_PREVIOUS_FIELD:
    case ID_CHANGE_LANGUAGE:
    case res::ID_FILE_NEW:
    case res::ID_FILE_OPEN:
    case res::ID_FILE_SAVE:
    case res::ID_FILE_SAVE_AS: return true;
    default: return false;
  }
}

bool IsCommandEnabled(int iId, const ViewCommandState& s) {
  switch (iId) {
    case res::ID_QUESTION_NEW: return CanNewQuestion(s);
    case res::ID_QUESTION_DELETE: return CanDeleteQuestion(s);
    case res::ID_QUESTION_MOVE_UP: return CanMoveQuestionUp(s);
    case res::ID_QUESTION_MOVE_DOWN: return CanMoveQuestionDown(s);
    case res::ID_IMAGE_ADD: return CanAddImage(s);
    case res::ID_IMAGE_REMOVE: return CanRemoveImage(s);
    case res::ID_PREVIOUS_ITEM: return CanPreviousItem(s);
    case res::ID_NEXT_ITEM: return CanNextItem(s);
    // The remaining view commands, such as the file and field ones, are enabled whatever the
    // state; an id that is no view command is disabled.
    default: return IsViewCommand(iId);
  }
}

NewQuestionPlan PlanNewQuestion(const ViewCommandState& s, bool bLastIsBlank) {
  NewQuestionPlan plan;
  if (!CanNewQuestion(s)) return plan;
  // On a blank last question the focus stays there instead of a second blank one being added.
  // Otherwise the new question goes right after the current one: from 2 it is inserted at 3 and
  // gets the focus.
  if (s.iCurrent == s.iDialogCount - 1 && bLastIsBlank) {
    plan.iFocus = s.iCurrent;
    return plan;
  }
  plan.bInsert = true;
  plan.iInsertAt = s.iCurrent + 1;
  plan.iFocus = s.iCurrent + 1;
  return plan;
}

int MoveUpTarget(const ViewCommandState& s) { return CanMoveQuestionUp(s) ? s.iCurrent - 1 : -1; }

int MoveDownTarget(const ViewCommandState& s) { return CanMoveQuestionDown(s) ? s.iCurrent + 1 : -1; }

// Refusal is -2 because -1 is a real target here, reached from question 0.
int PreviousItemTarget(const ViewCommandState& s) { return CanPreviousItem(s) ? s.iCurrent - 1 : -2; }

int NextItemTarget(const ViewCommandState& s) { return CanNextItem(s) ? s.iCurrent + 1 : -2; }

EmptyQuestionAction PlanEmptyQuestion(int iDocumentCount, int iDialogCount) {
  if (iDocumentCount < 1) return EmptyQuestionAction::Append;
  if (iDocumentCount >= kMaxQuestions) return EmptyQuestionAction::None;
  // The order of the tests matters: one question with one dialog is caught here, so the test for a
  // single dialog below applies to documents of two or more questions. For 5 questions, 5 dialogs
  // store and append, 1 dialog appends unless blank, and 3 do nothing.
  if (iDialogCount == iDocumentCount) return EmptyQuestionAction::StoreLastThenAppend;
  if (iDialogCount == 0) return EmptyQuestionAction::None;
  if (iDialogCount == 1) return EmptyQuestionAction::AppendUnlessBlank;
  return EmptyQuestionAction::None;
}

bool SaveNeedsSaveAs(bool bReadOnly, const std::string& csPath, bool bImported) {
  // The '#' counts anywhere in the path, folder names included.
  return bReadOnly || csPath.empty() || csPath.find('#') != std::string::npos || bImported;
}

}  // namespace cmdrules
