// Copy, Cut and Paste rules and the document steps of pasting and dropping questions and images.
#include "editview/PasteRules.h"

#include <algorithm>
#include <memory>

#include "editview/ClipboardFormats.h"
#include "platform/image/Image.h"
#include "questions/Question.h"
#include "services/Trace.h"
#include "shell/QuizHTMLPolicy.h"

namespace pasterules {

// An iCurrent that names neither a dialog nor the title block, such as 5 with three dialogs,
// passes both tests and ends at false.
bool CanCopy(const ClipboardCommandState& s) {
  if (s.NamesDialog()) return s.iCopySelection != kSelectionNone;
  if (s.iCurrent == -1) return s.bTitleHasSelection;
  return false;
}

bool CanCut(const ClipboardCommandState& s) {
  if (s.NamesDialog()) return s.iCutSelection != kSelectionNone;
  if (s.iCurrent == -1) return s.bTitleHasSelection;
  return false;
}

bool CanPaste(const ClipboardCommandState& s) {
  // A question on the clipboard decides alone while a dialog is current: in a full quiz without a
  // trailing blank the answer is false even if a field could take text. With the title block
  // current the text rules below still apply.
  if (s.bQuestionOnClipboard && s.NamesDialog()) return s.iDialogCount < kMaxQuestions || s.bLastIsBlank;
  if (s.bTextOnClipboard && s.NamesDialog()) return s.bFieldCanPaste;
  if (s.bTextOnClipboard && s.iCurrent == -1) return s.bTitleCanPaste;
  return false;
}

InsertPlan PlanQuestionInsert(int iQuestionCount, int iPosition, bool bLastIsBlank) {
  const int n = std::max(0, iQuestionCount);
  int p = std::clamp(iPosition, 0, n);
  // Keeps the trailing blank last: with 5 questions, the last one blank, position 5 becomes 4, and
  // the blank ends up at index 5 after the insertion.
  if (bLastIsBlank && n > 0 && p == n) p = n - 1;
  if (n < kMaxQuestions) return {InsertAction::Insert, p};
  if (!bLastIsBlank) return {InsertAction::Refuse, -1};
  // The blank's slot is reused, so the count stays at kMaxQuestions: position 40 of 100 yields a
  // move of the blank from 99 to 40.
  return {InsertAction::MoveBlank, std::min(p, n - 1)};
}

// A drop index names the gap in front of a question, so d runs from 0 to n. The two gaps touching
// the dragged question, iCurrent and iCurrent + 1, both leave it where it is.
MovePlan PlanQuestionMove(int iQuestionCount, int iCurrent, int iDropIndex, bool bLastIsBlank) {
  const int n = iQuestionCount;
  MovePlan plan;
  if (n <= 1 || iCurrent < 0 || iCurrent >= n) return plan;
  if (bLastIsBlank && iCurrent == n - 1) return plan;
  int d = std::clamp(iDropIndex, 0, n);
  if (bLastIsBlank && d == n) d = n - 1;
  if (d == iCurrent || d == iCurrent + 1) return plan;
  plan.bMove = true;
  plan.iFrom = iCurrent;
  // Reached only when the last question is not blank, because a trailing blank has already lowered
  // d to n - 1.
  if (d == n) {
    plan.bToEnd = true;
    plan.bAppendBlank = n < kMaxQuestions;
    plan.iFocus = n - 1;
    return plan;
  }
  plan.iTo = d;
  // Taking the question out shifts those behind it down by one: from 1 to gap 4 it ends at index
  // 3, while from 4 to gap 1 it ends at 1.
  plan.iFocus = d > iCurrent ? d - 1 : d;
  return plan;
}

DropEffect QuestionDragEffect(bool bCopyAsked, int iQuestionCount, bool bLastIsBlank) {
  if (!bCopyAsked) return DropEffect::Move;
  if (iQuestionCount >= kMaxQuestions && !bLastIsBlank) return DropEffect::None;
  return DropEffect::Copy;
}

namespace {

bool LastIsBlank(const CPellowenDoc& doc) {
  const int n = doc.GetQuestionCount(true);
  const CQuestionBase* pLast = n > 0 ? doc.GetQuestion(n - 1) : nullptr;
  return pLast != nullptr && pLast->IsBlank();
}

// Edits a copy and hands it back through SetQuestion, so the change passes through the document.
// False when the index yields no copy.
bool SetImagePath(CPellowenDoc& doc, int index, const std::string& csPath) {
  std::unique_ptr<CQuestionBase> pCopy = doc.GetQuestionCopy(index);
  if (!pCopy) return false;
  pCopy->SetImagePath(csPath);
  doc.SetQuestion(index, pCopy.get());
  return true;
}

// Decodes the file with the image layer and stores it in the temp folder; the new path on success.
bool StoreImageFile(CPellowenDoc& doc, const std::string& csPath, std::string& csStored) {
  // The cheap path check comes before decoding, so a refused path is never loaded and csStored
  // stays as it was.
  if (!clipboard::IsDroppableImageFile(csPath)) return false;
  image::Image picture;
  const image::Status status = picture.LoadFromFile(csPath);
  if (status != image::Ok) {
    TRACE(TRACE_WARNING, "pasterules::StoreImageFile() - '%s' could not be loaded (%d) \n", csPath,
          static_cast<int>(status));
    return false;
  }
  return doc.SetQuestionImage(picture, csStored);
}

}  // namespace

int PasteQuestionXML(CPellowenDoc& doc, int iPosition, const std::string& csXML) {
  const int n = doc.GetQuestionCount(true);
  const InsertPlan plan = PlanQuestionInsert(n, iPosition, LastIsBlank(doc));
  switch (plan.action) {
    case InsertAction::Refuse:
      TRACE(TRACE_WARNING, "pasterules::PasteQuestionXML() - the quiz is full; nothing pasted \n");
      return -1;
    case InsertAction::Insert: doc.AddQuestion(plan.iIndex, false); break;
    case InsertAction::MoveBlank:
      if (plan.iIndex != n - 1) doc.MoveQuestion(n - 1, plan.iIndex);
      break;
  }
  if (!doc.SetQuestionXMLAtIndex(plan.iIndex, csXML)) {
    TRACE(TRACE_WARNING, "pasterules::PasteQuestionXML() - the XML makes no question; nothing pasted \n");
    // Undoes exactly what the plan did: an added question is deleted, a moved blank returns to the
    // end. A blank that was already at n - 1 was not moved and needs nothing.
    if (plan.action == InsertAction::Insert) {
      doc.DeleteQuestion(plan.iIndex);
    } else if (plan.iIndex != n - 1) {
      doc.MoveQuestionToEnd(plan.iIndex);
    }
    return -1;
  }
  // The result is ignored on purpose of the return value: a question that loses its image still
  // counts as pasted.
  ReAddQuestionImage(doc, plan.iIndex);
  return plan.iIndex;
}

bool ReAddQuestionImage(CPellowenDoc& doc, int index) {
  const CQuestionBase* pQuestion = doc.GetQuestion(index);
  if (pQuestion == nullptr) return false;
  const std::string path = pQuestion->GetImagePath();
  if (path.empty()) return true;
  // Without a temp folder no path can count as the document's own, so the image is always stored
  // anew.
  if (doc.HasTempFolder() && clipboard::IsDroppableImageFile(path) &&
      quizhtml::IsURLInsideFolder(quizhtml::PathToFileURL(path), doc.GetTempFolder())) {
    return true;
  }
  std::string stored;
  if (StoreImageFile(doc, path, stored)) return SetImagePath(doc, index, stored);
  TRACE(TRACE_WARNING, "pasterules::ReAddQuestionImage() - image '%s' of question %d cannot be loaded; removed \n",
        path, index);
  SetImagePath(doc, index, std::string());
  return false;
}

bool SetQuestionImageFromFile(CPellowenDoc& doc, int index, const std::string& csPath) {
  if (doc.GetQuestion(index) == nullptr) return false;
  std::string stored;
  if (!StoreImageFile(doc, csPath, stored)) {
    TRACE(TRACE_WARNING, "pasterules::SetQuestionImageFromFile() - '%s' is no image file; nothing changed \n", csPath);
    return false;
  }
  return SetImagePath(doc, index, stored);
}

bool CutQuestion(CPellowenDoc& doc, int index) {
  const int n = doc.GetQuestionCount(true);
  if (index < 0 || index >= n) return false;
  // The blank is appended behind the question, so index still names the question to delete
  // afterwards.
  if (index == n - 1) doc.AddQuestion(-1, true);
  const bool bDeleted = doc.DeleteQuestion(index);
  doc.SetQuizModified(true);
  return bDeleted;
}

}  // namespace pasterules
