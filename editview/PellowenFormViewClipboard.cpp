// The editing view's Cut, Copy and Paste, its question and image drags and its drop target.
#include <memory>
#include <string>

#include <wx/dnd.h>

#include "editview/ClipboardFormats.h"
#include "editview/DlgQuestion.h"
#include "editview/FieldClipboard.h"
#include "editview/PellowenFormView.h"
#include "editview/QuestionDataObject.h"
#include "editview/ThumbnailWnd.h"
#include "editview/TitleDialog.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "resources/MainFrameIds.h"
#include "services/Trace.h"

namespace {

using DragKind = CPellowenFormView::DragKind;

// The view's drop target. While a drag moves, GTK tells only the formats offered: a question from
// this view is known from the view's own drag state. The data is read once, at the drop (OnData),
// and the data object is emptied after every drop, so a later drop never sees old data.
class CFormViewDropTarget : public wxDropTarget {
 public:
  // The wxDropTarget base owns the data object and deletes it. Because the object is made here,
  // OnData may cast GetDataObject() back to CQuestionDropData without a check.
  explicit CFormViewDropTarget(CPellowenFormView& view) : wxDropTarget(new clipboard::CQuestionDropData), m_view(view) {}

  // Data left in the object is dropped before the view is asked, so the drag starts with both
  // formats empty.
  wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override {
    ResetData();
    return m_view.OnDragEnter(Kind(), wxPoint(x, y), def);
  }
  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override {
    return m_view.OnDragOver(Kind(), wxPoint(x, y), def);
  }
  void OnLeave() override { m_view.OnDragLeave(); }
  // Reads the data into the object, hands it to the view and returns the view's result in place of
  // the suggested action, so that the drag source learns what was really done.
  wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override {
    // Outside a real drop GetData() has nothing to read and leaves the object as it is.
    GetData();
    const wxDragResult result =
        m_view.OnDrop(*static_cast<clipboard::CQuestionDropData*>(GetDataObject()), wxPoint(x, y), def);
    ResetData();
    return result;
  }

 private:
  // The view's own drag state is tested before the offered formats. The order matters: an image
  // dragged from this view has to be reported as Image, whereas a match on the private format
  // would be reported as Question.
  DragKind Kind() {
    if (m_view.GetDraggedDlg() >= 0) return DragKind::Question;
    if (m_view.IsImageDrag()) return DragKind::Image;
    const wxDataFormat format = GetMatchingPair();
    // Another editor's private format: a question or an image path, told apart at the drop.
    if (format == clipboard::QuestionDataFormat()) return DragKind::Question;
    if (format == clipboard::UriListDataFormat()) return DragKind::File;
    return DragKind::None;
  }
  // Overwrites both formats with zero-length data; the object itself stays, since the base class
  // keeps using it for the next drag.
  void ResetData() {
    wxDataObject* pData = GetDataObject();
    if (!pData) return;
    pData->SetData(clipboard::UriListDataFormat(), 0, "");
    pData->SetData(clipboard::QuestionDataFormat(), 0, "");
  }

  CPellowenFormView& m_view;
};

// None leaves the switch and ends at the final return, so an effect without a case of its own also
// refuses the drop.
wxDragResult Effect(pasterules::DropEffect effect) {
  switch (effect) {
    case pasterules::DropEffect::Copy: return wxDragCopy;
    case pasterules::DropEffect::Move: return wxDragMove;
    case pasterules::DropEffect::None: break;
  }
  return wxDragNone;
}

}  // namespace

void CPellowenFormView::RegisterClipboardCommands() {
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  using wxr::CommandTarget;
  router.Register(
      CommandTarget::View, this, res::ID_EDIT_COPY, [this] { OnEditCopy(); },
      [this](wxr::CCmdUI& ui) { OnUpdateEditCopy(ui); });
  router.Register(
      CommandTarget::View, this, res::ID_EDIT_CUT, [this] { OnEditCut(); },
      [this](wxr::CCmdUI& ui) { OnUpdateEditCut(ui); });
  router.Register(
      CommandTarget::View, this, res::ID_EDIT_PASTE, [this] { OnEditPaste(); },
      [this](wxr::CCmdUI& ui) { OnUpdateEditPaste(ui); });
  // The event's integer means different things: for a question drag it is the key flags, which the
  // handler ignores in favour of the current dialog; for an image drag it is the index of the
  // dialog.
  Bind(wxr::EVT_QUESTION_BEGIN_DRAG, [this](wxCommandEvent& e) { OnQuestionBeginDrag(e.GetInt()); });
  Bind(wxr::EVT_IMAGE_BEGIN_DRAG, [this](wxCommandEvent& e) { OnImageBeginDrag(e.GetInt()); });
  // SetDropTarget passes ownership to the window. The pointer kept in m_pDropTarget is only
  // borrowed and must not be deleted by the view.
  SetDropTarget(new CFormViewDropTarget(*this));
  m_pDropTarget = GetDropTarget();
}

// ---------------------------------------------------------------------------------------------
// Cut, Copy, Paste

bool CPellowenFormView::LastQuestionIsBlank() const {
  // An empty quiz has no last question and so counts as not blank.
  const int c = m_doc.GetQuestionCount(true);
  const CQuestionBase* pLast = c > 0 ? m_doc.GetQuestion(c - 1) : nullptr;
  return pLast != nullptr && pLast->IsBlank();
}

// Collects what the Cut, Copy and Paste rules need. A current dialog with a window reports its own
// field state, one without a window is judged by its question in the document, and -1 stands for
// the title block. Whatever no branch sets keeps its default.
pasterules::ClipboardCommandState CPellowenFormView::GetClipboardState(bool bWithClipboard) {
  pasterules::ClipboardCommandState s;
  s.iDialogCount = GetDialogCount();
  s.iCurrent = m_iCurrentDlg;
  s.bLastIsBlank = LastQuestionIsBlank();
  if (CDlgQuestion* pDlg = GetQuestionDlg(m_iCurrentDlg)) {
    if (pDlg->GetSafeHwnd()) {
      s.iCopySelection = pDlg->GetCopySelection();
      s.iCutSelection = pDlg->GetCutSelection();
      s.bFieldCanPaste = pDlg->CanPasteIntoField();
    } else if (const CQuestionBase* q = m_doc.GetQuestion(m_iCurrentDlg)) {
      // A current dialog without a window has no focused field: the whole question.
      const int iType = static_cast<int>(q->GetType());
      // Copy asks whether the question is not blank, Cut whether it has question text. A question
      // that is not blank but has empty text therefore passes true for Copy and false for Cut.
      s.iCopySelection = CopyState(false, false, 0, 0, iType, !q->IsBlank());
      s.iCutSelection = CopyState(false, false, 0, 0, iType, !q->GetText().empty());
    }
  } else if (m_iCurrentDlg == -1 && m_pTitle) {
    s.bTitleHasSelection = m_pTitle->HasTextSelection();
    s.bTitleCanPaste = m_pTitle->CanPasteIntoField();
  }
  // Only Paste's update rule passes bWithClipboard, so the Copy and Cut updates never query the
  // clipboard. The title block is asked about text only, because OnEditPaste inserts a question
  // only when a dialog is current.
  if (bWithClipboard && (s.NamesDialog() || s.iCurrent == -1)) {
    s.bTextOnClipboard = clipboard::IsTextOnClipboard();
    if (s.NamesDialog()) s.bQuestionOnClipboard = clipboard::IsQuestionOnClipboard();
  }
  return s;
}

void CPellowenFormView::OnUpdateEditCopy(wxr::CCmdUI& ui) { ui.Enable(pasterules::CanCopy(GetClipboardState(false))); }

void CPellowenFormView::OnUpdateEditCut(wxr::CCmdUI& ui) { ui.Enable(pasterules::CanCut(GetClipboardState(false))); }

void CPellowenFormView::OnUpdateEditPaste(wxr::CCmdUI& ui) { ui.Enable(pasterules::CanPaste(GetClipboardState(true))); }

// Builds the clipboard forms from the document, not from the dialog, which is why the edits have
// to be written back first. OnEditCut relies on the result: false means that the question must not
// be deleted.
bool CPellowenFormView::PutQuestionOnClipboard(int index) {
  // The dialog's last edits first.
  OnQuestionChanged(false, index);
  clipboard::QuestionForms forms;
  if (!clipboard::BuildQuestionForms(m_doc, index, forms)) {
    TRACE(TRACE_ERROR, "CPellowenFormView::PutQuestionOnClipboard() --- question %d has no forms \n", index);
    return false;
  }
  return clipboard::PutQuestionOnClipboard(forms);
}

// A text selection in the focused field wins. Without one, or when the current dialog has no
// window, the whole question is copied. With the title block current only selected text is copied.
void CPellowenFormView::OnEditCopy() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnEditCopy() \n");
  if (CDlgQuestion* pDlg = GetQuestionDlg(m_iCurrentDlg)) {
    if (pDlg->GetSafeHwnd() && pasterules::CopiesFieldSelection(pDlg->GetCopySelection()))
      fieldclip::CopySelection(pDlg->GetFocusedRichEdit());
    else
      PutQuestionOnClipboard(m_iCurrentDlg);
  } else if (m_iCurrentDlg == -1 && m_pTitle->HasTextSelection()) {
    fieldclip::CopySelection(m_pTitle->GetFocusedRichEdit());
  }
}

void CPellowenFormView::OnEditCut() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnEditCut() \n");
  const int i = m_iCurrentDlg;
  if (CDlgQuestion* pDlg = GetQuestionDlg(i)) {
    // The same test as in OnEditCopy, so both commands choose alike between the field's text and
    // the whole question.
    if (pDlg->GetSafeHwnd() && pasterules::CopiesFieldSelection(pDlg->GetCopySelection())) {
      fieldclip::CutSelection(pDlg->GetFocusedRichEdit());
    } else if (PutQuestionOnClipboard(i)) {
      // Deleted only once its forms are on the clipboard.
      pasterules::CutQuestion(m_doc, i);
    } else {
      return;
    }
  } else if (i == -1 && m_pTitle->HasTextSelection()) {
    fieldclip::CutSelection(m_pTitle->GetFocusedRichEdit());
  } else {
    return;
  }
  // Reached only after one of the cutting branches ran; the returns above keep the modified flag
  // untouched when there was nothing to cut or the clipboard could not be filled.
  m_doc.SetQuizModified(true);
}

// Inserts the clipboard's question near the given one and makes it current. The edits of that
// dialog go to the document first, since IsQuestionComplete, which helps choose the position,
// reads the document. False means that no question was inserted; setting the modified flag is left
// to OnEditPaste.
bool CPellowenFormView::PasteQuestion(int index) {
  OnQuestionChanged(false, index);
  clipboard::ClipboardContent content;
  if (!clipboard::ReadClipboardContent(content)) return false;
  const std::string csXML = clipboard::QuestionXMLFromContent(m_doc, content);
  if (csXML.empty()) {
    TRACE(TRACE_WARNING, "CPellowenFormView::OnEditPaste() --- the clipboard holds no question \n");
    return false;
  }
  const int p =
      pasterules::PasteQuestionXML(m_doc, pasterules::PastePosition(index, m_doc.IsQuestionComplete(index)), csXML);
  if (p < 0) return false;
  // The old dialog's marker goes while index still names it; the update of the views below brings
  // the dialogs in line with the new question.
  if (CDlgQuestion* pDlg = GetQuestionDlg(index)) pDlg->ShowSelectionMarker(false);
  // Set before ReAddQuestionImage, whose update of all views already runs with the new question as
  // the current one.
  m_iCurrentDlg = p;
  ReAddQuestionImage(p);
  PostFocus(p, 1);
  return true;
}

// The focused field decides first. With the cursor in a field, the paste goes into that field even
// if the clipboard holds a question. A whole question is inserted only when no field has the focus
// and the clipboard has one.
void CPellowenFormView::OnEditPaste() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnEditPaste() \n");
  const int i = m_iCurrentDlg;
  if (CDlgQuestion* pDlg = GetQuestionDlg(i)) {
    RichField* pField = pDlg->GetSafeHwnd() ? pDlg->GetFocusedRichEdit() : nullptr;
    if (pField && pField == pDlg->GetQuestionTextCtrl()) {
      fieldclip::Paste(pField);  // the question text keeps pasted formats
    } else if (pField || !clipboard::IsQuestionOnClipboard()) {
      pDlg->PasteIntoField();  // the answer editor's own paste rules
    } else if (!PasteQuestion(i)) {
      return;  // nothing changed
    }
  } else if (i == -1 && m_pTitle->CanPasteIntoField()) {
    fieldclip::Paste(m_pTitle->GetFocusedRichEdit());
  } else {
    return;
  }
  m_doc.SetQuizModified(true);
}

// The views are updated whether or not the image was usable, because the callers also count on
// this update to show the newly inserted question.
bool CPellowenFormView::ReAddQuestionImage(int index) {
  const bool bUsable = pasterules::ReAddQuestionImage(m_doc, index);
  m_doc.UpdateAllViews(nullptr);
  return bUsable;
}

// ---------------------------------------------------------------------------------------------
// Drags from this view

wxDragResult CPellowenFormView::RunDrag(wxDataObject& data, int iFlags) {
  // A runner set through SetDragRunner replaces the real drag. Either way the callers expect the
  // drag to be over on return, as they clear their drag state right afterwards.
  if (m_dragRunner) return m_dragRunner(data, iFlags);
  wxDropSource source(data, this);
  return source.DoDragDrop(iFlags);
}

// Drags the current question. It needs a dialog with a window and no question drag already
// running; otherwise nothing happens. The forms are built before any state is set, so a failure
// there leaves nothing to undo.
void CPellowenFormView::OnQuestionBeginDrag(int) {
  TRACE(TRACE_INFO, "CPellowenFormView::OnQuestionBeginDrag() \n");
  const int i = m_iCurrentDlg;
  CDlgQuestion* pDlg = GetQuestionDlg(i);
  if (!pDlg || !pDlg->GetSafeHwnd() || m_iDraggedDlg >= 0) return;
  OnQuestionChanged(false, i);
  clipboard::QuestionForms forms;
  if (!clipboard::BuildQuestionForms(m_doc, i, forms)) return;
  std::unique_ptr<wxDataObjectComposite> pData =
      clipboard::MakeQuestionDragObject(forms, pDlg->GetCopySelection() != pasterules::kSelectionNone);
  // Must be set before the drag runs: the drop target and QuestionEffect recognise a question of
  // this view by it.
  m_iDraggedDlg = i;
  pDlg->SetSelected(true);
  // Paints the selected look at once, before the drag takes over.
  pDlg->GetSafeHwnd()->Update();
  // Move by default, copy with Ctrl; a move within this view is carried out by the drop.
  RunDrag(*pData, wxDrag_DefaultMove);
  // The drop may have moved or added questions while the drag ran, so i and pDlg may no longer
  // stand for the dragged dialog. All dialogs are searched for the selection instead.
  for (auto& p : m_aQuestionDlgs)
    if (p->IsSelected()) p->SetSelected(false);
  m_iDraggedDlg = -1;
}

void CPellowenFormView::OnImageBeginDrag(int index) {
  TRACE(TRACE_INFO, "CPellowenFormView::OnImageBeginDrag() \n");
  CDlgQuestion* pDlg = GetQuestionDlg(index);
  if (!pDlg || !pDlg->HasImage() || m_bImageDrag || m_iDraggedDlg >= 0) return;
  std::unique_ptr<wxDataObject> pData = clipboard::MakeImageDragObject(pDlg->GetImagePath());
  // While this is set, the drop target reports the drag as Image and a second image drag is
  // refused.
  m_bImageDrag = true;
  RunDrag(*pData, wxDrag_CopyOnly);
  m_bImageDrag = false;
}

// ---------------------------------------------------------------------------------------------
// Drop target

dropgeom::DropLayout CPellowenFormView::GetDropLayout() const {
  dropgeom::DropLayout layout;
  layout.iTitleHeight = m_iTitleHeight;
  layout.heights = DialogHeights();
  layout.iScrollY = m_iScrollPos;
  // The heights come from the dialogs, the blank test from the document. With 3 dialogs and 4
  // questions the document's last question has no dialog, so the flag stays false until both
  // counts agree.
  layout.bLastIsBlank = LastQuestionIsBlank() && GetDialogCount() == m_doc.GetQuestionCount(true);
  return layout;
}

int CPellowenFormView::GetQuestionIndexAt(const wxPoint& client) const {
  return dropgeom::DropIndex(GetDropLayout(), client.y);
}

// OnDragEnter disables the dialogs; OnDragLeave and OnDrop both enable them again, so that either
// end of a drag leaves the form usable. Dialogs without a window are skipped.
void CPellowenFormView::EnableQuestionDialogs(bool bEnable) {
  for (auto& p : m_aQuestionDlgs)
    if (wxWindow* w = p->GetSafeHwnd()) w->Enable(bEnable);
}

void CPellowenFormView::EraseDropMarker() {
  // Erasing means repainting the rectangle the marker last covered. Clearing the drawn flag makes
  // a second call do nothing and lets OnDragOver draw again at the same place.
  if (!m_pPlaceholder || !m_pPlaceholder->IsDrawn()) return;
  m_pPlaceholder->SetDrawn(false);
  RefreshRect(m_pPlaceholder->GetLastRect());
}

wxDragResult CPellowenFormView::QuestionEffect(wxDragResult def) const {
  // Copy when Ctrl is held (GTK then offers copy only) or the drag comes from elsewhere.
  const bool bCopy = m_iDraggedDlg < 0 || def == wxDragCopy;
  // For example, a question from another editor has m_iDraggedDlg at -1 and is treated as a copy
  // even when def is wxDragMove. The number of dialogs and a blank last question can still change
  // the effect.
  return Effect(pasterules::QuestionDragEffect(bCopy, GetDialogCount(), LastQuestionIsBlank()));
}

// Clears what an earlier drag left behind, then handles the entry as a first movement, so marker
// and effect follow the same rules from the start.
wxDragResult CPellowenFormView::OnDragEnter(DragKind kind, const wxPoint& point, wxDragResult def) {
  TRACE(TRACE_INFO, "CPellowenFormView::OnDragEnter() \n");
  EnableQuestionDialogs(false);
  m_ptMarker = wxPoint(dropgeom::kNoMarker, dropgeom::kNoMarker);
  m_ptLastDrag = wxPoint(dropgeom::kNoMarker, dropgeom::kNoMarker);
  m_bLastDragCopy = false;
  if (kind == DragKind::Question) m_pPlaceholder = std::make_unique<CPlaceholder>();
  return OnDragOver(kind, point, def);
}

wxDragResult CPellowenFormView::OnDragOver(DragKind kind, const wxPoint& point, wxDragResult def) {
  const dropgeom::DropLayout layout = GetDropLayout();
  switch (kind) {
    case DragKind::None: return wxDragNone;
    case DragKind::Image:
    case DragKind::File:
      // Accepted over a dialog; the file is read and checked at the drop (nothing changes before).
      return dropgeom::QuestionUnderPoint(layout, point.y) >= 0 ? wxDragCopy : wxDragNone;
    case DragKind::Question: break;
  }
  // OnDragEnter makes the placeholder only for a question, so it is made here if the drag was not
  // known as one on entry.
  if (!m_pPlaceholder) m_pPlaceholder = std::make_unique<CPlaceholder>();
  // The marker's top and end in client coordinates, for the scroll position of now.
  m_pPlaceholder->SetEndY(dropgeom::MarkerClientY(layout, dropgeom::GetDropLimit(layout)));
  m_pPlaceholder->SetTopY(dropgeom::MarkerClientY(layout, layout.iTitleHeight));
  const wxDragResult effect = QuestionEffect(def);
  const bool bCopy = effect == wxDragCopy;
  // The marker's place depends on copy or move, so pressing or releasing Ctrl erases it and forces
  // a new drawing below, even if y stays the same.
  if (bCopy != m_bLastDragCopy) EraseDropMarker();
  m_bLastDragCopy = bCopy;
  m_ptLastDrag = point;
  // This y is in form coordinates, as is the one kept in m_ptMarker; MarkerClientY converts it
  // only for drawing. A refused effect gives kNoMarker, which removes the marker.
  const int y = effect == wxDragNone ? dropgeom::kNoMarker : dropgeom::MarkerY(layout, point.y, m_iCurrentDlg, bCopy);
  if (y == dropgeom::kNoMarker) {
    EraseDropMarker();
    m_ptMarker = wxPoint(dropgeom::kNoMarker, dropgeom::kNoMarker);
    return wxDragNone;
  }
  // Drawn only when the place changed or nothing is drawn; further movements over the same gap
  // leave the marker alone.
  if (y != m_ptMarker.y || !m_pPlaceholder->IsDrawn()) {
    EraseDropMarker();
    m_pPlaceholder->Draw(this, wxPoint(0, dropgeom::MarkerClientY(layout, y)));
    m_ptMarker = wxPoint(0, y);
  }
  return effect;
}

// m_iDraggedDlg and m_bImageDrag are left set, since the drag may come back into the view and has
// to be recognised again. They end with the drag itself.
void CPellowenFormView::OnDragLeave() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnDragLeave() \n");
  EnableQuestionDialogs(true);
  EraseDropMarker();
  m_pPlaceholder.reset();
  m_ptMarker = wxPoint(dropgeom::kNoMarker, dropgeom::kNoMarker);
}

// Inserts the dropped question much as PasteQuestion does, but sets the modified flag itself, as
// OnDrop does not. A negative position means that nothing was inserted.
bool CPellowenFormView::DropQuestionCopy(const std::string& csXML, int iDrop) {
  const int p = pasterules::PasteQuestionXML(m_doc, iDrop, csXML);
  if (p < 0) return false;
  m_iCurrentDlg = p;
  ReAddQuestionImage(p);
  m_doc.SetQuizModified(true);
  PostFocus(p, 1);
  return true;
}

// Moves the current question, which is the one OnQuestionBeginDrag started with. The plan decides
// whether there is a move at all, its target and the question to focus; the modified flag is set
// only after the document accepted the move.
bool CPellowenFormView::DropQuestionMove(int iDrop) {
  const pasterules::MovePlan plan =
      pasterules::PlanQuestionMove(GetDialogCount(), m_iCurrentDlg, iDrop, LastQuestionIsBlank());
  if (!plan.bMove) return false;
  if (plan.bToEnd) {
    if (!m_doc.MoveQuestionToEnd(plan.iFrom)) return false;
    if (plan.bAppendBlank) m_doc.AddQuestion(-1, true);
  } else if (!m_doc.MoveQuestion(plan.iFrom, plan.iTo)) {
    return false;
  }
  m_doc.SetQuizModified(true);
  PostFocus(plan.iFocus, 1);
  return true;
}

// Ends the drag's display as OnDragLeave does, then carries out the drop. The result reports what
// happened, with wxDragNone for every refused or failed drop.
wxDragResult CPellowenFormView::OnDrop(const clipboard::CQuestionDropData& data, const wxPoint& point,
                                       wxDragResult def) {
  TRACE(TRACE_INFO, "CPellowenFormView::OnDrop() \n");
  EnableQuestionDialogs(true);
  EraseDropMarker();
  m_pPlaceholder.reset();
  m_ptMarker = wxPoint(dropgeom::kNoMarker, dropgeom::kNoMarker);
  const dropgeom::DropLayout layout = GetDropLayout();
  switch (data.GetKind()) {
    case clipboard::CQuestionDropData::Kind::Question: {
      const bool bOwn = m_iDraggedDlg >= 0;
      const int iDrop = dropgeom::DropIndex(layout, point.y);
      // A move within the view needs only the drop position; the question stays in the document
      // and the transferred XML is not used.
      if (bOwn && def == wxDragMove) return DropQuestionMove(iDrop) ? wxDragMove : wxDragNone;
      if (QuestionEffect(def) != wxDragCopy) return wxDragNone;
      return DropQuestionCopy(data.GetQuestionXML(), iDrop) ? wxDragCopy : wxDragNone;
    }
    case clipboard::CQuestionDropData::Kind::ImagePath:
    case clipboard::CQuestionDropData::Kind::File: {
      // An image needs a question under the pointer, while a dropped question needs a position to
      // insert at, hence the different lookup. Below 0 means that no question was hit.
      const int q = dropgeom::QuestionUnderPoint(layout, point.y);
      if (q < 0) return wxDragNone;
      if (!pasterules::SetQuestionImageFromFile(m_doc, q, data.GetPath())) {
        TRACE(TRACE_WARNING, "CPellowenFormView::OnDrop() --- Could not set the thumbnail path! \n");
        return wxDragNone;
      }
      m_iCurrentDlg = q;
      m_doc.UpdateAllViews(nullptr);
      PostFocus(q, 1);
      return wxDragCopy;
    }
    case clipboard::CQuestionDropData::Kind::None: break;
  }
  return wxDragNone;
}
