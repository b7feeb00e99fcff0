/*
 * Runs the quiz editing view: a title block followed by one dialog object per question, of which
 * only some own a real window at a time. Document changes arrive in OnUpdate, which matches the
 * dialogs to the questions, fills them, lays them out and numbers them; edits travel back through
 * OnQuestionChanged and OnTitleChanged. Scrolling moves the windows and lets UpdateLiveDialogs
 * hand them to the questions coming into range. Commands are registered with the router and act on
 * m_iCurrentDlg, where -1 means the title block. The session holds the lock state and the prompts,
 * which outlast a single view.
 */
#include "editview/PellowenFormView.h"

#include <algorithm>
#include <cctype>

#include <wx/filedlg.h>
#include <wx/menu.h>

#include "editview/DlgQuestion.h"
#include "editview/TitleDialog.h"
#include "editview/ViewLayout.h"
#include "platform/image/Image.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "resources/MainFrameIds.h"
#include "resources/TitleTemplates.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "shell/MainFrame.h"
#include "shell/PellowenApp.h"
#include "shell/ShellDialogs.h"

namespace {

constexpr int kLiveCount = livewindows::kLiveCount;

// Takes the focus when asked, never from Tab, and tells no one.
class CFocusSink : public wxWindow {
 public:
  explicit CFocusSink(wxWindow* pParent) : wxWindow(pParent, wxID_ANY, wxPoint(0, 0), wxSize(1, 1), wxBORDER_NONE) {
    // Takes the parent's colour so that the one-pixel window does not stand out; the view
    // therefore sets its own background before creating it.
    SetBackgroundColour(pParent->GetBackgroundColour());
  }
  bool AcceptsFocusFromKeyboard() const override { return false; }
};

// Walks up the parent chain from pInner, so a window counts as inside itself, and a null pInner
// gives false.
bool InWindow(wxWindow* pOuter, wxWindow* pInner) {
  for (wxWindow* p = pInner; p; p = p->GetParent())
    if (p == pOuter) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CEditSession

CEditSession::CEditSession(CLockFile::Clock clock) : m_lock(std::move(clock)) {
  m_prompts.confirmDelete = [](wxWindow* pParent) {
    return shell::ShowCustomMessageBox(pParent, LoadStringWithDefault(138, "Confirm Question Deletion"),
                                       LoadStringWithDefault(139, "Are you sure you want to delete this Question?"),
                                       LoadStringWithDefault(143, "Yes"), LoadStringWithDefault(145, "No"),
                                       shell::IDI_QUESTION);
  };
  m_prompts.chooseQuizFile = [](std::string& csPath, std::string& csTitle, bool bOpen, wxWindow* pParent) {
    return shell::GetFileNameFromUser(csPath, csTitle, bOpen, pParent);
  };
  m_prompts.chooseImage = [](std::string& csPath, wxWindow* pParent) {
    // The label and the patterns are separated by a bar as wxFileDialog expects. The patterns are
    // listed in both cases for platforms whose matching is case-sensitive.
    std::string csFilter =
        LoadStringWithDefault(141, "Image Files (*.jpg; *.jpeg; *.bmp; *.gif; *.tiff; *png; *.wmf)") +
        "|*.jpg;*.jpeg;*.bmp;*.gif;*.tiff;*.png;*.wmf;*.JPG;*.JPEG;*.BMP;*.GIF;*.TIFF;*.PNG;*.WMF";
    wxFileDialog dlg(pParent, wxString::FromUTF8(LoadStringWithDefault(140, "Insert an Image File")), wxString(),
                     wxString(), wxString::FromUTF8(csFilter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // A cancelled dialog leaves csPath untouched.
    if (dlg.ShowModal() != wxID_OK) return false;
    csPath = dlg.GetPath().utf8_string();
    return true;
  };
  m_prompts.message = [](const std::string& csText, long nFlags, wxWindow* pParent) {
    shell::ShowMessageBox(pParent, csText, nFlags);
  };
  m_prompts.saveChanges = [](CPellowenDoc& doc, wxWindow* pParent) {
    return shell::PromptSaveChanges(doc.IsModified(), doc.GetTitle(), shell::MB_YESNOCANCEL | shell::MB_ICONQUESTION,
                                    pParent);
  };
  SetImportPrintPrompts(m_prompts);
  m_timer.Start(kLockRefreshMs);
}

CEditSession::~CEditSession() { m_timer.Stop(); }

void CEditSession::RefreshTimer::Notify() {
  // Timer 0: the own lock is refreshed whichever view shows the file.
  m_session.m_lock.Refresh();
}

// The returned function keeps a pointer to this session, and so does each view it makes, so the
// session has to outlive both.
FrameViewFactory CEditSession::Factory() {
  return [this](wxWindow* pParent, CPellowenDoc& doc) -> CFrameView* {
    return new CPellowenFormView(pParent, doc, *this);
  };
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

CPellowenFormView::CPellowenFormView(wxWindow* pParent, CPellowenDoc& doc, CEditSession& session)
    : wxPanel(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxTAB_TRAVERSAL | wxWANTS_CHARS),
      m_doc(doc),
      m_session(session) {
  SetBackgroundColour(*wxWHITE);
  // Made first, so that the title block covers it.
  m_pFocusSink = new CFocusSink(this);
  res::RegisterTitleResources();
  m_pTitle = new CTitleDialog();
  if (!m_pTitle->Create(this)) {
    TRACE(TRACE_ERROR, "CPellowenFormView::OnCreate() --- Unable to create title dialog \n");
  }
  wxSize title = m_pTitle->GetClientSize();
  // The title block is at least as wide as a question dialog by default, even if its own resource
  // is narrower.
  m_iTitleWidth = std::max(title.x, viewlayout::DefaultDialogWidth());
  m_iTitleHeight = title.y;
  m_session.SetView(this);
  // Observing starts only after the title block exists, because a synchronisation writes to
  // m_pTitle without a test.
  m_doc.AddObserver(this);
  // The handler captures this view, which is why the destructor clears it.
  m_doc.SetSaveHandler([this] { return OnFileSave(); });
  BindEvents();
  RegisterCommands();
}

// The flag is raised first so that a document notification during teardown returns at once from
// OnUpdate. Commands and observation are then withdrawn before the dialogs go.
CPellowenFormView::~CPellowenFormView() {
  m_bDestroying = true;
  wxr::GetCommandRouter().Unregister(this);
  m_doc.RemoveObserver(this);
  // Only the view the session still names may clear these. If another view has taken its place,
  // the save handler belongs to that one and must stay.
  if (m_session.GetView() == this) {
    m_session.SetView(nullptr);
    m_doc.SetSaveHandler({});
  }
  for (auto& p : m_aQuestionDlgs) p->DestroyWindow();
  m_aQuestionDlgs.clear();
  if (!m_bLeftForPreview) {
    // Closing: an own lock file is removed.
    TRACE(TRACE_INFO, "CPellowenFormView::OnDestroy() --- Removing the lock for file %s \n",
          m_session.GetLock().GetPath().c_str());
    m_session.GetLock().OnViewDestroyed(CLockState::ViewEnd::Close);
  }
  TRACE(TRACE_INFO, "CPellowenFormView::OnDestroy() -- Timer killed \n");
}

// Sets m_bLeftForPreview before Destroy(), so the destructor skips the closing branch that would
// remove the lock file.
void CPellowenFormView::DestroyView() {
  // The frame destroys a view this way only when it switches to the other one: the lock of the file
  // shown there is kept (the session goes on refreshing it).
  m_bLeftForPreview = true;
  m_session.GetLock().OnViewDestroyed(CLockState::ViewEnd::ToPreview);
  Destroy();
}

void CPellowenFormView::OnInitialUpdate() {
  TRACE(TRACE_INFO,
        "CPellowenFormView::OnUpdate() --- the file we are looking at has not yet been examined for locking or not, "
        "so we are doing it now \n");
  OnUpdate(nullptr, 0);
  // The first pass makes the dialogs of a loaded quiz; the second gives it its blank last question.
  OnUpdate(nullptr, 0);
  const std::string csPath = m_doc.GetPathName();
  // A true result means the file is in use elsewhere. The view is already built by then, so the
  // message appears over a filled window and only the title has to change.
  if (m_session.GetLock().OnViewBuilt(csPath)) {
    if (m_session.GetPrompts().message)
      m_session.GetPrompts().message(
          LoadString(165, "That file is currently in use and will be opened in Read-Only mode"),
          shell::MB_ICONEXCLAMATION, this);
    AddReadOnlyToTitle(m_doc.GetTitle());
  }
  // The focus request takes the same road as a dialog's own notification, through
  // EVT_QUESTION_FOCUS into SelectQuestion.
  PostFocus(wxr::QUESTION_ID_TITLE, 1);
}

void CPellowenFormView::FocusView() {
  if (m_iCurrentDlg < 0 && m_pTitle) m_pTitle->SetItemFocus(CTitleDialog::ITEM_QUIZ_NAME);
}

std::string CPellowenFormView::LoadString(unsigned int id, const char* fallback) const {
  return LoadStringWithDefault(id, fallback);
}

void CPellowenFormView::BindEvents() {
  Bind(wxr::EVT_QUESTION_CHANGED,
       [this](wxCommandEvent& e) { OnQuestionChanged(e.GetInt() != 0, static_cast<int>(e.GetExtraLong())); });
  Bind(wxr::EVT_TITLE_CHANGED, [this](wxCommandEvent&) { OnTitleChanged(); });
  Bind(wxr::EVT_QUESTION_FOCUS, [this](wxCommandEvent& e) {
    int qID = e.GetInt();
    // SynchData raises this flag when it parks the focus on the title block. It is consumed by the
    // next notification, which is then turned into "no question" so that the title block does not
    // become current; a click is dropped altogether.
    if (m_bSuppressFocus) {
      // The focus notification caused by a synchronisation in the deselected state.
      m_bSuppressFocus = false;
      if (qID == wxr::QUESTION_ID_CLICK) return;
      qID = wxr::QUESTION_ID_NONE;
    }
    TRACE(TRACE_INFO, "CPellowenFormView::OnQuestionFocus() - qID: %d, fType: %d\n", qID,
          static_cast<int>(e.GetExtraLong()));
    SelectQuestion(qID, static_cast<int>(e.GetExtraLong()));
  });
  Bind(wxr::EVT_QUESTION_ADD_IMAGE, [this](wxCommandEvent& e) { OnQuestionAddImage(e.GetInt()); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    // Skip() lets the default size handling run as well as the layout below.
    e.Skip();
    PositionQuestionDialogs();
  });
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { OnWheel(e.GetWheelRotation()); });
  auto scroll = [this](wxScrollWinEvent& e) {
    // Scrolling drops the selection state without changing m_iCurrentDlg, so the command rules see
    // both the current dialog and the fact that it is deselected.
    m_bDeselected = true;
    wxEventType t = e.GetEventType();
    if (t == wxEVT_SCROLLWIN_LINEUP)
      ScrollFormLines(-1);
    else if (t == wxEVT_SCROLLWIN_LINEDOWN)
      ScrollFormLines(1);
    else if (t == wxEVT_SCROLLWIN_PAGEUP)
      ScrollFormPages(-1);
    else if (t == wxEVT_SCROLLWIN_PAGEDOWN)
      ScrollFormPages(1);
    else if (t == wxEVT_SCROLLWIN_TOP)
      ScrollToPosition(0);
    else if (t == wxEVT_SCROLLWIN_BOTTOM)
      ScrollToPosition(GetMaxScrollPosition());
    else if (t == wxEVT_SCROLLWIN_THUMBTRACK || t == wxEVT_SCROLLWIN_THUMBRELEASE)
      OnThumbTrack(e.GetPosition());
  };
  // One handler serves the eight scroll events and tells them apart by their type.
  for (wxEventType t :
       {wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
        wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
    Bind(wxEventTypeTag<wxScrollWinEvent>(t), scroll);
  // Presses on the background, and those the title block and the question dialogs pass on.
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    wxWindow* pSource = dynamic_cast<wxWindow*>(e.GetEventObject());
    wxPoint pt = pSource && pSource != this ? e.GetPosition() : ClientToScreen(e.GetPosition());
    OnBackgroundPress(false, e.GetId() == wxr::MK_FORWARDED_LBUTTON, pt);
  });
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
    wxWindow* pSource = dynamic_cast<wxWindow*>(e.GetEventObject());
    wxPoint pt = pSource && pSource != this ? ClientToScreen(e.GetPosition()) : ClientToScreen(e.GetPosition());
    OnBackgroundPress(true, e.GetId() == wxr::MK_FORWARDED_RBUTTON, pt);
  });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) { ShowQuestionMenu(e.GetPosition(), false); });
}

// Registers each command with its action and its enable rule under this view as owner, which lets
// the destructor withdraw them all with a single Unregister(this).
void CPellowenFormView::RegisterCommands() {
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  using wxr::CommandTarget;
  // The id is captured by value, and the state is read anew at each update request, so the answer
  // follows the current selection.
  auto rule = [this](int id) {
    return [this, id](wxr::CCmdUI& ui) { ui.Enable(cmdrules::IsCommandEnabled(id, GetCommandState())); };
  };
  const std::pair<int, std::function<void()>> commands[] = {
      {res::ID_QUESTION_NEW, [this] { OnNewQuestion(); }},
      {res::ID_QUESTION_DELETE, [this] { OnDeleteQuestion(); }},
      {res::ID_QUESTION_MOVE_UP, [this] { OnMoveQuestionUp(); }},
      {res::ID_QUESTION_MOVE_DOWN, [this] { OnMoveQuestionDown(); }},
      {res::ID_IMAGE_ADD, [this] { OnAddImage(); }},
      {res::ID_IMAGE_REMOVE, [this] { OnRemoveImage(); }},
      {res::ID_PREVIOUS_ITEM, [this] { OnScrollUp(); }},
      {res::ID_NEXT_ITEM, [this] { OnScrollDown(); }},
      {cmdrules::ID_NEXT_FIELD, [this] { OnNextField(); }},
      {cmdrules::ID_PREVIOUS_FIELD, [this] { OnPreviousField(); }},
      {cmdrules::ID_CHANGE_LANGUAGE, [this] { OnChangeLanguage(); }},
      {res::ID_FILE_NEW, [this] { OnFileNew(); }},
      {res::ID_FILE_OPEN, [this] { OnFileOpen(); }},
      {res::ID_FILE_SAVE, [this] { OnFileSave(); }},
      {res::ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); }},
  };
  for (const auto& [id, fn] : commands) router.Register(CommandTarget::View, this, id, fn, rule(id));
  RegisterImportCommands();
  RegisterClipboardCommands();
  RegisterFormatCommands();
  RegisterFontCommands();
}

// ---------------------------------------------------------------------------------------------
// Synchronisation and layout

void CPellowenFormView::OnUpdate(CDocumentObserver*, long) {
  // The second flag stops nested passes: AddEmptyQuestion changes the document in the middle of a
  // synchronisation, and a notification from that must not start another one.
  if (m_bDestroying || m_bSynchronizing) return;
  SynchronizeToDocument();
  PositionQuestionDialogs();
  RenumberQuestionDialogs();
}

void CPellowenFormView::SetUpdateFileLoading(bool bLoading) {
  m_bFileLoading = bLoading;
  TRACE(TRACE_INFO, bLoading ? "CPellowenFormView::SetUpdateFileLoading() to TRUE\n"
                             : "CPellowenFormView::SetUpdateFileLoading() to FALSE\n");
}

// The order matters: the blank question is added first, then the dialog count is matched to the
// document, and only then is data filled in, since SynchData uses one index for both dialogs and
// questions.
void CPellowenFormView::SynchronizeToDocument() {
  TRACE(TRACE_INFO, "CPellowenFormView::SynchronizeToDocument()\n");
  // No Freeze here: a frozen rich field edits a stand-in buffer of the text view.
  m_bSynchronizing = true;
  m_pTitle->SetTitle(m_doc.GetQuizName(), m_doc.GetClass(), m_doc.GetTeacher(), m_doc.GetQuizInstructions());
  AddEmptyQuestion();
  SynchDialogs();
  SynchData(false);
  m_bSynchronizing = false;
  Refresh();
}

// Decides from the question count c and the dialog count n whether a blank question is appended.
// The plan's cases differ in where the last question is judged: in its dialog or in the document.
void CPellowenFormView::AddEmptyQuestion() {
  const int c = m_doc.GetQuestionCount(true);
  const int n = GetDialogCount();
  bool bAppend = false;
  switch (cmdrules::PlanEmptyQuestion(c, n)) {
    case cmdrules::EmptyQuestionAction::Append: bAppend = true; break;
    case cmdrules::EmptyQuestionAction::StoreLastThenAppend: {
      CDlgQuestion* pLast = m_aQuestionDlgs.back().get();
      // The last dialog may hold typing that the document lacks, so its content is stored before
      // the blank is added behind it. Without a window, the stored question is judged instead.
      if (pLast->GetSafeHwnd()) {
        std::unique_ptr<CQuestionBase> pQuestion = pLast->GetQuestionData();
        if (pQuestion && !pQuestion->IsBlank()) {
          m_doc.SetQuestion(c - 1, pQuestion.get());
          bAppend = true;
        }
      } else if (CQuestionBase* pStored = m_doc.GetQuestion(c - 1); pStored && !pStored->IsBlank()) {
        bAppend = true;
      }
      break;
    }
    case cmdrules::EmptyQuestionAction::AppendUnlessBlank: {
      // Blank here means no text and no chosen type. A missing question also leads to an append.
      CQuestionBase* pLast = m_doc.GetQuestion(c - 1);
      if (pLast && pLast->GetText().empty() && pLast->GetType() == Undefined)
        TRACE(TRACE_INFO, "CPellowenFormView::AddEmptyQuestion() - No - Empty question already exists \n");
      else
        bAppend = true;
      break;
    }
    case cmdrules::EmptyQuestionAction::None: break;
  }
  if (bAppend) {
    TRACE(TRACE_INFO, "CPellowenFormView::AddEmptyQuestion() - Adding question.\n");
    m_doc.AddQuestion(-1, false);
  }
}

void CPellowenFormView::SynchDialogs() {
  TRACE(TRACE_INFO, "CPellowenFormView::SyncDialogs() \n");
  const int c = m_doc.GetQuestionCount(true);
  while (GetDialogCount() < c) {
    TRACE(TRACE_INFO, "CPellowenFormView::SynchDialogs() - Adding question dialog.\n");
    // A new dialog object has no window yet; SynchData creates one only if the dialog is entitled
    // to it. The ID passed is the index the object is about to get.
    m_aQuestionDlgs.push_back(std::make_unique<CDlgQuestion>(GetDialogCount(), nullptr));
  }
  while (GetDialogCount() > c) {
    // The window is destroyed before its owner is dropped from the list.
    m_aQuestionDlgs.back()->DestroyWindow();
    m_aQuestionDlgs.pop_back();
    TRACE(TRACE_INFO, "CPellowenFormView::SynchronizeToDocument() - Removing question dialog.\n");
  }
}

// Finds the dialog whose window contains the keyboard focus at any depth; -1 when the focus is in
// the title block, elsewhere or nowhere.
int CPellowenFormView::FocusedDialog() const {
  wxWindow* pFocus = wxWindow::FindFocus();
  if (!pFocus) return -1;
  for (int i = 0; i < GetDialogCount(); ++i)
    if (wxWindow* w = m_aQuestionDlgs[i]->GetSafeHwnd(); w && InWindow(w, pFocus)) return i;
  return -1;
}

// Distributes windows among the dialogs and fills them. With bSpareCurrent, used while scrolling,
// the current dialog is passed to the ownership rule as an exception and the focus is left alone.
void CPellowenFormView::SynchData(bool bSpareCurrent) {
  TRACE(TRACE_INFO, bSpareCurrent ? "CPellowenFormView::SynchDataFast() \n" : "CPellowenFormView::SynchData() \n");
  const int n = GetDialogCount();
  // The window under the teacher's caret is never destroyed by a synchronisation.
  const int iFocused = FocusedDialog();
  livewindows::Exceptions rule{m_live.GetFirst(), m_iDraggedDlg, bSpareCurrent ? m_iCurrentDlg : -1, bSpareCurrent};
  std::vector<char> owns(n);
  std::vector<int> spare;
  for (int i = 0; i < n; ++i) {
    // Dialogs that have a window but may not keep it are collected in spare, as stock for those
    // that need one.
    owns[i] = livewindows::OwnsWindow(i, n, rule) || i == iFocused;
    if (!owns[i] && m_aQuestionDlgs[i]->GetSafeHwnd()) spare.push_back(i);
  }
  // Windows that leave the live window are reused for the dialogs that enter it: the two dialog
  // objects swap places (dialog i always stands for question i), and the reused window is filled anew.
  std::vector<char> reused(n);
  // If dialog 0 has a window it no longer owns and dialog 5 needs one, the two objects swap
  // places: the window now stands at 5 and the object without one at 0. Both then get their new
  // IDs, because notifications name a dialog by its ID.
  for (int i = 0; i < n && !spare.empty(); ++i) {
    if (!owns[i] || m_aQuestionDlgs[i]->GetSafeHwnd()) continue;
    // Prefer a window that shows the same question type: its answer editor is kept.
    CQuestionBase* q = m_doc.GetQuestion(i);
    auto it = std::find_if(spare.begin(), spare.end(), [&](int k) {
      return q && m_aQuestionDlgs[k]->GetQuestionType() == static_cast<int>(q->GetType());
    });
    // Without a matching type the last spare window is taken. The loop condition guarantees that
    // there is one.
    if (it == spare.end()) it = spare.end() - 1;
    const int j = *it;
    spare.erase(it);
    std::swap(m_aQuestionDlgs[i], m_aQuestionDlgs[j]);
    m_aQuestionDlgs[i]->SetDialogID(i);
    m_aQuestionDlgs[j]->SetDialogID(j);
    reused[i] = 1;
  }
  // Whatever found no new use is destroyed, so windows do not pile up while scrolling.
  for (int j : spare) m_aQuestionDlgs[j]->DestroyWindow();
  for (int i = 0; i < n; ++i) {
    CDlgQuestion* pDlg = m_aQuestionDlgs[i].get();
    CQuestionBase* q = m_doc.GetQuestion(i);
    // While this is set, OnQuestionChanged ignores the dialog, so filling its fields is not taken
    // for an edit.
    pDlg->SetUpdating(true);
    if (owns[i]) {
      if (!pDlg->GetSafeHwnd()) pDlg->Create(this);
      if (q && pDlg->GetSafeHwnd()) pDlg->UpdateQuestionDlg(q);
      // A reused window may still show the marker of the question it served before.
      if (reused[i]) pDlg->ShowSelectionMarker(i == m_iCurrentDlg);
    }
    // Also done for dialogs without a window, since their heights count in the layout and the
    // scroll range.
    if (q) pDlg->InitAnswerAreaHeight(q);
    pDlg->SetUpdating(false);
  }
  // After a full pass in the deselected state the focus goes to the title block and is then
  // released. The flag must be set before, because SetItemFocus causes the notification that the
  // EVT_QUESTION_FOCUS handler has to swallow.
  if (m_bDeselected && !bSpareCurrent) {
    m_bSuppressFocus = true;
    m_pTitle->SetItemFocus(CTitleDialog::ITEM_QUIZ_NAME);
    m_pTitle->SetNullFocus();
  }
}

std::vector<int> CPellowenFormView::DialogHeights() const {
  std::vector<int> heights;
  heights.reserve(m_aQuestionDlgs.size());
  for (int i = 0; i < GetDialogCount(); ++i) heights.push_back(GetDialogHeight(i));
  return heights;
}

// Hands the layout rule both the measured areas and the question type, along with whether a window
// exists, so a dialog without one gets a height too. An index out of range counts as 0.
int CPellowenFormView::GetDialogHeight(int i) const {
  if (i < 0 || i >= GetDialogCount()) return 0;
  const CDlgQuestion* pDlg = m_aQuestionDlgs[i].get();
  viewlayout::DialogMetrics m;
  m.bHasWindow = pDlg->GetSafeHwnd() != nullptr;
  m.iMeasuredHeight = pDlg->GetQuestionAreaHeight() + pDlg->GetAnswerAreaHeight();
  CQuestionBase* q = m_doc.GetQuestion(i);
  m.iQuestionType = q ? static_cast<int>(q->GetType()) : Undefined;
  return viewlayout::DialogHeight(m);
}

// Gives a position in the whole form, independent of scrolling: with a title of 200 and dialogs of
// 150 and 180, dialog 2 starts at 530.
int CPellowenFormView::GetDialogTop(int i) const {
  int top = m_iTitleHeight;
  for (int k = 0; k < i && k < GetDialogCount(); ++k) top += GetDialogHeight(k);
  return top;
}

void CPellowenFormView::PositionQuestionDialogs() {
  TRACE(TRACE_INFO, "CPellowenFormView::PositionQuestionDialogs() \n");
  const int y = m_iScrollPos;
  // Form positions become window positions by subtracting the scroll offset, here and for each
  // dialog below.
  m_pTitle->SetSize(0, -y, m_iTitleWidth, m_iTitleHeight);
  int top = m_iTitleHeight;
  for (auto& p : m_aQuestionDlgs) {
    // The elements lie contiguously in the vector, so the address difference is the dialog's
    // index.
    int h = GetDialogHeight(static_cast<int>(&p - m_aQuestionDlgs.data()));
    if (wxWindow* w = p->GetSafeHwnd()) {
      w->SetSize(0, top - y, p->GetDialogWidth(), h);
      p->PositionAnswerDialog();
    }
    // Added for dialogs without a window as well, which keeps later dialogs and the total height
    // in step with GetDialogTop.
    top += h;
  }
  m_iTotalHeight = top;
  UpdateScrollBar();
}

void CPellowenFormView::RenumberQuestionDialogs() {
  for (int i = 0; i < GetDialogCount(); ++i)
    if (m_aQuestionDlgs[i]->GetSafeHwnd()) m_aQuestionDlgs[i]->SetQuestionNumber(i + 1);
}

int CPellowenFormView::GetLiveWindowCount() const {
  int k = 0;
  for (const auto& p : m_aQuestionDlgs) k += p->GetSafeHwnd() ? 1 : 0;
  return k;
}

CDlgQuestion* CPellowenFormView::GetQuestionDlg(int i) const {
  return i >= 0 && i < GetDialogCount() ? m_aQuestionDlgs[i].get() : nullptr;
}

// Called after each change of the scroll position. m_live decides whether the top dialog has moved
// far enough to matter; if not, nothing is touched and the result is false.
bool CPellowenFormView::UpdateLiveDialogs() {
  const int n = GetDialogCount();
  const int t = viewlayout::TopDialogIndex(m_iTitleHeight, DialogHeights(), m_iScrollPos);
  if (!m_live.OnScrollPosition(m_iScrollPos, t, n)) return false;
  // While this flag is set, OnQuestionChanged does not mark the quiz modified, so refilling
  // windows during a scroll is not mistaken for typing.
  SetUpdateFileLoading(true);
  SynchData(true);
  PositionQuestionDialogs();
  RenumberQuestionDialogs();
  SetUpdateFileLoading(false);
  if (m_bDeselected) RetargetMathDialog(true);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Scrolling

int CPellowenFormView::GetMaxScrollPosition() const { return std::max(0, m_iTotalHeight - GetClientSize().y); }

void CPellowenFormView::UpdateScrollBar() {
  const int page = std::max(1, GetClientSize().y);
  // The form may have become shorter or the window taller, so the old position is brought back
  // into range first.
  m_iScrollPos = std::clamp(m_iScrollPos, 0, GetMaxScrollPosition());
  // The bar is set only when one of its three values differs, which avoids needless redraws. A
  // range of at least 1 is passed even for an empty form.
  if (GetScrollPos(wxVERTICAL) != m_iScrollPos || GetScrollRange(wxVERTICAL) != m_iTotalHeight ||
      GetScrollThumb(wxVERTICAL) != page)
    SetScrollbar(wxVERTICAL, m_iScrollPos, page, std::max(m_iTotalHeight, 1));
}

// With a total height of 3000 and a client height of 800, a request for 2500 ends at 2200. The new
// position is stored before the layout and the live windows are updated, because both read
// m_iScrollPos.
void CPellowenFormView::ScrollToPosition(int y) {
  y = std::clamp(y, 0, GetMaxScrollPosition());
  // Stops here when nothing changes, for example at either end of the form.
  if (y == m_iScrollPos) return;
  m_iScrollPos = y;
  PositionQuestionDialogs();
  UpdateLiveDialogs();
}

void CPellowenFormView::ScrollFormLines(int n) { ScrollToPosition(m_iScrollPos + n * viewlayout::kLineScroll); }

void CPellowenFormView::ScrollFormPages(int n) { ScrollToPosition(m_iScrollPos + n * viewlayout::kPageScroll); }

void CPellowenFormView::OnWheel(int iDelta) {
  TRACE(TRACE_INFO, "CPellowenFormView::OnRegisteredMouseWheel() \n");
  m_bDeselected = true;
  // Only the sign of the rotation counts: each wheel event scrolls by one line step.
  ScrollFormLines(iDelta > 0 ? -1 : 1);
}

void CPellowenFormView::OnThumbTrack(int y) {
  m_bDeselected = true;
  ScrollToPosition(y);
}

// ---------------------------------------------------------------------------------------------
// Edit road

void CPellowenFormView::OnQuestionChanged(bool bTypeChanged, int qID) {
  TRACE(TRACE_INFO, "CPellowenFormView::OnQuestionChanged() - qID: %d, bTypeChanged: %d\n", qID, bTypeChanged ? 1 : 0);
  // Every dialog that owns a window is heard, the current one kept outside the live window too.
  CDlgQuestion* pDlg = GetQuestionDlg(qID);
  // A dialog that has no window or is being filled by SynchData has no edit to report.
  if (!pDlg || !pDlg->GetSafeHwnd() || pDlg->IsUpdating()) return;
  CQuestionBase* pOld = m_doc.GetQuestion(qID);
  std::unique_ptr<CQuestionBase> pNew = pDlg->GetQuestionData();
  if (!pNew) return;
  bool bBlank = pOld ? pOld->IsBlank() : true;
  // Only a real difference is stored, so a notification without a change causes no document
  // update.
  if (!pOld || *pNew != *pOld) {
    TRACE(TRACE_INFO, "CPellowenFormView::OnQuestionChanged() --- Questions are not equal \n");
    // A difference that arises while a file is loading is still stored, but does not mark the quiz
    // modified.
    if (pDlg->IsModified() && !m_bFileLoading) {
      m_doc.SetQuizModified(true);
      pDlg->SetModified(false);
    }
    bBlank = pNew->IsBlank();
    m_doc.SetQuestion(qID, pNew.get());
  }
  if (bTypeChanged) {
    TRACE(TRACE_INFO, "CPellowenFormView::OnQuestionChanged() --- Questions type changed \n");
    m_doc.SetQuizModified(true);
    PositionQuestionDialogs();
    // The layout has just changed around the dialog, so the focus is put back on the type control
    // the user was working with.
    if (pDlg->GetTypeCtrl()) pDlg->GetTypeCtrl()->SetFocus();
  }
  // Read after the question was stored. If the last question, say number 4 of 5 counted from 0, is
  // no longer blank or has got a new type, a blank one follows it, unless the quiz already holds
  // kMaxQuestions.
  const int c = m_doc.GetQuestionCount(true);
  if (qID >= c - 1 && c < kMaxQuestions && (!bBlank || bTypeChanged)) {
    TRACE(TRACE_INFO, "CPellowenFormView::OnQuestionChanged() - Inserting extra question to end of document.\n");
    m_doc.AddQuestion(-1, true);
  }
}

void CPellowenFormView::OnTitleChanged() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnTitleChanged() \n");
  std::string csName, csClass, csTeacher, csInstructions;
  m_pTitle->GetTitle(csName, csClass, csTeacher, csInstructions);
  m_doc.SetQuizName(csName);
  m_doc.SetClass(csClass);
  m_doc.SetTeacher(csTeacher);
  m_doc.SetQuizInstructions(csInstructions);
}

// Remembers a question for the next valid SelectQuestion call, which clears the request whether or
// not it follows it.
void CPellowenFormView::SetPendingFocus(int index) {
  m_bPendingFocus = true;
  m_iPendingFocusDlg = index;
}

// Accepts -1 for the title block, 0 to n - 1 for a question, and QUESTION_ID_NONE to release the
// focus; other values do nothing. On a valid index the old marker is cleared first, since the
// current dialog may own a window outside the live range.
void CPellowenFormView::SelectQuestion(int index, int fType) {
  TRACE(TRACE_INFO, "CPellowenFormView::SelectQuestion() \n");
  const int n = GetDialogCount();
  if (index >= -1 && index < n) {
    m_bDeselected = false;
    if (CDlgQuestion* pCur = GetQuestionDlg(m_iCurrentDlg)) pCur->ShowSelectionMarker(false);
    if (m_bPendingFocus) {
      m_bPendingFocus = false;
      // The pending focus returns to its question only when that question is the one asked for
      // (or the request names no question); a click on another question makes that one current.
      if (m_iPendingFocusDlg >= 0 && m_iPendingFocusDlg < n && (index == m_iPendingFocusDlg || index == -1)) {
        CDlgQuestion* pDlg = m_aQuestionDlgs[m_iPendingFocusDlg].get();
        pDlg->ShowSelectionMarker(true);
        pDlg->SetItemFocus(fType);
        m_iCurrentDlg = m_iPendingFocusDlg;
        EnsureVisible(m_iCurrentDlg);
        return;
      }
    }
    if (index >= 0) {
      // A question outside the live window is scrolled to first, which gives it its window.
      if (!m_aQuestionDlgs[index]->GetSafeHwnd()) ScrollToPosition(GetDialogTop(index));
      for (int i = 0; i < n; ++i) {
        CDlgQuestion* pDlg = m_aQuestionDlgs[i].get();
        if (!pDlg->GetSafeHwnd()) continue;
        pDlg->ShowSelectionMarker(i == index);
        if (i == index) pDlg->SetItemFocus(fType);
      }
    } else {
      m_pTitle->SetItemFocus(fType);
    }
    m_iCurrentDlg = index;
    EnsureVisible(index);
    RetargetMathDialog(false);
  } else if (index == wxr::QUESTION_ID_NONE) {
    // m_iCurrentDlg is kept here, so the view still knows where it was; that it is deselected is
    // told by m_bDeselected, which the callers set.
    if (CDlgQuestion* pCur = GetQuestionDlg(m_iCurrentDlg))
      pCur->SetNullFocus();
    else
      m_pTitle->SetNullFocus();
    RetargetMathDialog(true);
  }
}

void CPellowenFormView::EnsureVisible(int index) {
  TRACE(TRACE_INFO, "CPellowenFormView::EnsureVisible() --- index = %d \n", index);
  if (index < 0) {
    ScrollToPosition(0);
    return;
  }
  CDlgQuestion* pDlg = GetQuestionDlg(index);
  if (!pDlg || !pDlg->GetSafeHwnd()) return;
  const int top = GetDialogTop(index);
  const int bottom = top + GetDialogHeight(index);
  const int h = GetClientSize().y;
  int y = m_iScrollPos;
  if (bottom > y + h) y = bottom - h;
  if (top < y) y = top;
  ScrollToPosition(y);
}

void CPellowenFormView::PostFocus(int index, int fType) {
  wxr::PostEditorEvent(this, wxr::EVT_QUESTION_FOCUS, index, fType);
}

// A right press on the bare background opens the menu with everything disabled, while one
// forwarded by the title block or a dialog opens it with the usual rules. A left press deselects
// in either case.
void CPellowenFormView::OnBackgroundPress(bool bRight, bool bForwarded, const wxPoint& screenPoint) {
  if (bRight) {
    ShowQuestionMenu(screenPoint, !bForwarded);
    return;
  }
  m_bDeselected = true;
  SelectQuestion(wxr::QUESTION_ID_NONE, 0);
  FocusSink();
}

void CPellowenFormView::FocusSink() {
  // Not SetFocusIgnoringChildren(): GTK hands a panel's focus on to its next field, whose focus
  // notification would select that field's question again.
  if (m_pFocusSink) m_pFocusSink->SetFocus();
}

void CPellowenFormView::ShowQuestionMenu(const wxPoint& screenPoint, bool bAllDisabled) {
  if (bAllDisabled) {
    m_bDeselected = true;
    SelectQuestion(wxr::QUESTION_ID_NONE, 0);
    // As for a left press: no control of the dialog keeps or takes the focus.
    FocusSink();
  }
  std::unique_ptr<wxMenu> pMenu = BuildQuestionMenu();
  UpdatePopUpQuestionMenu(pMenu.get(), bAllDisabled);
  // The popup takes client coordinates, hence the conversion. The choice runs through the router
  // like any other command, and wxID_NONE means the menu was dismissed.
  int iChosen = GetPopupMenuSelectionFromUser(*pMenu, ScreenToClient(screenPoint));
  if (iChosen != wxID_NONE) wxr::GetCommandRouter().Execute(wxr::CommandFromWxId(iChosen));
}

void CPellowenFormView::OnQuestionAddImage(int index) {
  // The question must become current first, because DoAddImageToDlg puts the picture into the
  // current dialog.
  SelectQuestion(index, 1);
  OnAddImage();
}

// ---------------------------------------------------------------------------------------------
// Question commands

cmdrules::ViewCommandState CPellowenFormView::GetCommandState() const {
  cmdrules::ViewCommandState s;
  s.iDialogCount = GetDialogCount();
  s.iCurrent = m_iCurrentDlg;
  s.bDeselected = m_bDeselected;
  // Null when the title block is current, which then reports no image.
  CDlgQuestion* pCur = GetQuestionDlg(m_iCurrentDlg);
  s.bCurrentHasImage = pCur && pCur->HasImage();
  return s;
}

void CPellowenFormView::OnNewQuestion() {
  cmdrules::ViewCommandState s = GetCommandState();
  CQuestionBase* pLast = m_doc.GetQuestion(m_doc.GetQuestionCount(true) - 1);
  // The same test of blankness as in AddEmptyQuestion: no text and no type. The plan uses it to
  // choose between inserting a question and just focusing one.
  bool bLastIsBlank = pLast && pLast->GetText().empty() && pLast->GetType() == Undefined;
  cmdrules::NewQuestionPlan plan = cmdrules::PlanNewQuestion(s, bLastIsBlank);
  if (plan.bInsert) m_doc.AddQuestion(plan.iInsertAt, true);
  if (plan.iFocus >= 0) PostFocus(plan.iFocus, 1);
  Refresh();
}

void CPellowenFormView::OnDeleteQuestion() {
  const int i = m_iCurrentDlg;
  if (i < 0 || i >= GetDialogCount()) return;
  // Without a prompt the answer counts as a cancel, so nothing is deleted unasked.
  int r = m_session.GetPrompts().confirmDelete ? m_session.GetPrompts().confirmDelete(this) : shell::IDCANCEL;
  // Only the first button deletes; the second, Esc and the close box keep the question.
  if (r != shell::IDYES) return;
  m_doc.DeleteQuestion(i);
}

void CPellowenFormView::OnMoveQuestionUp() {
  // The target is worked out from the state before the move; a negative one means there is nowhere
  // to go. The focus is requested only if the document really moved the question.
  int target = cmdrules::MoveUpTarget(GetCommandState());
  if (target < 0) return;
  if (m_doc.MoveQuestionByOne(m_iCurrentDlg, true)) PostFocus(target, 1);
}

void CPellowenFormView::OnMoveQuestionDown() {
  int target = cmdrules::MoveDownTarget(GetCommandState());
  if (target < 0) return;
  if (m_doc.MoveQuestionByOne(m_iCurrentDlg, false)) PostFocus(target, 1);
}

void CPellowenFormView::OnAddImage() {
  std::string csPath;
  // Cancelling the file dialog ends silently; only a chosen file that cannot be added brings up
  // the message.
  if (!m_session.GetPrompts().chooseImage || !m_session.GetPrompts().chooseImage(csPath, this)) return;
  if (!DoAddImage(csPath) && m_session.GetPrompts().message)
    m_session.GetPrompts().message(
        LoadString(142, "Cannot add this image to the quiz.  Ensure that the image exists and is accessible."),
        shell::MB_ICONERROR, this);
}

bool CPellowenFormView::DoAddImage(const std::string& csPath) {
  if (csPath.empty()) {
    TRACE(TRACE_ERROR, "CPellowenFormView::DoAddImage() failed.  The path for the selected image is empty!");
    return false;
  }
  image::Image picture;
  image::Status status = picture.LoadFromFile(csPath);
  if (status != image::Status::Ok) {
    TRACE(TRACE_ERROR, "CPellowenFormView::DoAddImage() failed.  Loading the image returned %d",
          static_cast<int>(status));
    return false;
  }
  std::string csLower = csPath;
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes of a UTF-8 path can be as plain char.
  std::transform(csLower.begin(), csLower.end(), csLower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::size_t pos = csLower.find(".wmf");
  // Checks that the match ends the path: "CHART.WMF" becomes "chart.wmf", found at 5, and 5 + 4
  // equals its length of 9.
  if (pos != std::string::npos && pos + 4 == csLower.size()) {
    // Metafiles: fully transparent pixels become opaque white.
    std::vector<std::uint8_t> rgba = picture.ToRgba();
    // Walks the pixels in steps of four bytes; k + 3 keeps the last access in range. A transparent
    // pixel that carries a colour is left as it is.
    for (std::size_t k = 0; k + 3 < rgba.size(); k += 4)
      if (rgba[k] == 0 && rgba[k + 1] == 0 && rgba[k + 2] == 0 && rgba[k + 3] == 0)
        rgba[k] = rgba[k + 1] = rgba[k + 2] = rgba[k + 3] = 0xFF;
    image::Image white;
    // If the changed pixels cannot be turned into a picture, the one loaded from the file is used.
    if (white.LoadFromRgba(picture.Width(), picture.Height(),
                           std::string_view(reinterpret_cast<const char*>(rgba.data()), rgba.size())) ==
        image::Status::Ok)
      picture = std::move(white);
  }
  return DoAddImageToDlg(picture);
}

bool CPellowenFormView::DoAddImageToDlg(const image::Image& picture) {
  CDlgQuestion* pDlg = GetQuestionDlg(m_iCurrentDlg);
  // Tested before the picture is stored, so none is put into the document's keeping without a
  // dialog to show it.
  if (!pDlg || !pDlg->GetSafeHwnd()) {
    TRACE(TRACE_ERROR, "CPellowenFormView::DoAddImageToDlg() failed.  Couldn't get the current question.");
    return false;
  }
  std::string csStored;
  if (!m_doc.SetQuestionImage(picture, csStored)) {
    TRACE(TRACE_ERROR, "CPellowenFormView::DoAddImageToDlg() failed.  Couldn't cache the image");
    return false;
  }
  return pDlg->SetThumbnail(csStored);
}

void CPellowenFormView::OnRemoveImage() {
  CDlgQuestion* pDlg = GetQuestionDlg(m_iCurrentDlg);
  if (!pDlg || !pDlg->GetSafeHwnd()) {
    TRACE(TRACE_ERROR, "CPellowenFormView::OnRemoveImage() failed.  Couldn't get the current question.");
    return;
  }
  pDlg->ClearThumbnail();
  m_doc.SetQuizModified(true);
}

bool CPellowenFormView::CheckImagePath(const std::string& csPath) {
  TRACE(TRACE_INFO, "CPellowenFormView::CheckImagePath(%s) \n", csPath.c_str());
  if (csPath.empty()) return false;
  image::Image picture;
  return picture.LoadFromFile(csPath) == image::Status::Ok;
}

void CPellowenFormView::OnScrollUp() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnScrollUp() \n");
  int target = cmdrules::PreviousItemTarget(GetCommandState());
  // -1 is a valid target, the title block; anything lower means there is no item to go to.
  if (target >= -1) SelectQuestion(target, 1);
}

void CPellowenFormView::OnScrollDown() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnScrollDown() \n");
  int target = cmdrules::NextItemTarget(GetCommandState());
  if (target >= -1) SelectQuestion(target, 1);
}

void CPellowenFormView::OnNextField() {
  if (CDlgQuestion* pDlg = GetQuestionDlg(m_iCurrentDlg))
    pDlg->NextField();
  else if (m_iCurrentDlg == -1)
    m_pTitle->NextField();
}

void CPellowenFormView::OnPreviousField() {
  if (CDlgQuestion* pDlg = GetQuestionDlg(m_iCurrentDlg))
    pDlg->PreviousField();
  else if (m_iCurrentDlg == -1)
    m_pTitle->PreviousField();
}

void CPellowenFormView::OnChangeLanguage() {
  // Does nothing when the running application is not a CPellowenApp.
  if (auto* pApp = dynamic_cast<CPellowenApp*>(wxTheApp)) pApp->OnChangeLanguage(wxGetTopLevelParent(this));
}

// ---------------------------------------------------------------------------------------------
// File commands and locking

bool CPellowenFormView::PromptAndSave(bool& bGoOn) {
  int r = m_session.GetPrompts().saveChanges ? m_session.GetPrompts().saveChanges(m_doc, this) : -1;
  bGoOn = r != shell::IDCANCEL;
  if (r == shell::IDYES) return OnFileSave();
  return false;
}

void CPellowenFormView::OnFileNew() {
  bool bGoOn = true;
  PromptAndSave(bGoOn);
  if (!bGoOn) return;
  m_session.GetLock().OnNew();
  m_session.SetImported(false);
  if (!m_doc.OnNewDocument())
    TRACE(TRACE_ERROR, "CPellowenFormView::OnFileNew() --- Unable to start a new document \n");
  // Position and live range are reset before the refresh below, which lays out the form from them.
  m_iCurrentDlg = -1;
  m_iScrollPos = 0;
  m_live.Reset();
  UpdateWindowTitleAndRefreshDoc(LoadString(0xF003, "Untitled"), "");
}

void CPellowenFormView::OnFileOpen() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnFileOpen() \n");
  bool bGoOn = true;
  PromptAndSave(bGoOn);
  if (!bGoOn) return;
  std::string csPath, csTitle;
  if (!m_session.GetPrompts().chooseQuizFile ||
      m_session.GetPrompts().chooseQuizFile(csPath, csTitle, true, this) != shell::IDOK)
    return;
  OpenPath(csPath, csTitle);
}

bool CPellowenFormView::OpenPath(const std::string& csPath, const std::string& csTitle) {
  CLockState& lock = m_session.GetLock();
  // The lock is settled before the file is read. A true result means another editor has it, and
  // opening goes on in read-only mode after the message.
  if (lock.OnOpen(csPath)) {
    TRACE(TRACE_INFO, "CPellowenFormView::OnFileOpen() --- Locking up %s \n", csPath.c_str());
    if (m_session.GetPrompts().message)
      m_session.GetPrompts().message(
          LoadString(165, "That file is currently in use and will be opened in Read-Only mode"),
          shell::MB_ICONEXCLAMATION, this);
  }
  m_session.SetImported(false);
  if (!m_doc.OnOpenDocument(csPath)) {
    TRACE(TRACE_ERROR, "CPellowenFormView::OnFileOpen() --- The doc could not open %s \n", csPath.c_str());
    // Tells the lock state that the file it prepared for is not open after all.
    lock.OnOpenFailed(csPath);
    return false;
  }
  m_iCurrentDlg = -1;
  m_iScrollPos = 0;
  m_live.Reset();
  // Filling the dialogs from the new file must not mark the quiz modified.
  SetUpdateFileLoading(true);
  UpdateWindowTitleAndRefreshDoc(csTitle, csPath);
  SetUpdateFileLoading(false);
  // Comes after the refresh, which has just set the plain title and would otherwise overwrite the
  // mark.
  if (lock.IsReadOnly()) AddReadOnlyToTitle(m_doc.GetTitle());
  SelectQuestion(wxr::QUESTION_ID_TITLE, 1);
  return true;
}

bool CPellowenFormView::OnFileSave() {
  CLockState& lock = m_session.GetLock();
  // A save turns into Save As when the lock state or the rule over read-only state, path and
  // import asks for it; OnFileSaveAs then reports the result.
  if (lock.NeedsSaveAs(m_session.IsImported()) ||
      cmdrules::SaveNeedsSaveAs(lock.IsReadOnly(), m_doc.GetPathName(), m_session.IsImported()))
    return OnFileSaveAs();
  lock.BeforeSave();
  if (!m_doc.OnSaveDocument(m_doc.GetPathName())) {
    TRACE(TRACE_ERROR, "CPellowenFormView::OnFileSave() --- pDoc->SaveModified() returned false \n");
    return false;
  }
  return true;
}

bool CPellowenFormView::OnFileSaveAs() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnFileSaveAs()  \n");
  CLockState& lock = m_session.GetLock();
  std::string csPath, csTitle;
  // Kept as a lambda because the question is repeated in the loop below; a missing prompt counts
  // as Cancel.
  auto choose = [&] {
    return m_session.GetPrompts().chooseQuizFile ? m_session.GetPrompts().chooseQuizFile(csPath, csTitle, false, this)
                                                 : shell::IDCANCEL;
  };
  int r = choose();
  while (r == shell::IDOK) {
    TRACE(TRACE_INFO, "CPellowenFormView::OnFileSaveAs()  --- Selected with path %s\n", csPath.c_str());
    CLockState::SaveAsTarget target = lock.CheckSaveAsTarget(csPath);
    // The open file chosen again: saved in place, unless it is another editor's file.
    if (target == CLockState::SaveAsTarget::SameFile && !lock.IsReadOnly()) {
      lock.BeforeSave();
      if (!m_doc.OnSaveDocument(m_doc.GetPathName())) return false;
      m_session.SetImported(false);
      return true;
    }
    if (target == CLockState::SaveAsTarget::Free) break;
    if (m_session.GetPrompts().message)
      m_session.GetPrompts().message(LoadString(152, "That file is currently in use."), shell::MB_ICONEXCLAMATION,
                                     this);
    r = choose();
  }
  if (r != shell::IDOK) {
    TRACE(TRACE_INFO, "CPellowenFormView::OnFileSaveAs()  --- Cancel selected \n");
    return false;
  }
  if (!lock.BeginSaveAs(csPath))
    TRACE(TRACE_ERROR, "CPellowenFormView::OnFileSaveAs() --- Unable to lock file %s \n", csPath.c_str());
  bool bSaved = m_doc.OnSaveDocument(csPath);
  // Told the outcome in both cases, so that the lock state can settle on the new file or the old
  // one.
  lock.EndSaveAs(csPath, bSaved);
  if (!bSaved) {
    TRACE(TRACE_ERROR, "CPellowenFormView::OnFileSaveAs() --- could not save %s \n", csPath.c_str());
    return false;
  }
  m_session.SetImported(false);
  UpdateWindowTitleAndRefreshDoc(csTitle, csPath);
  return true;
}

bool CPellowenFormView::QueryClose() {
  // Closed before the question is asked, and it stays closed even if the user then cancels.
  m_session.CloseMathDialog();
  bool bGoOn = true;
  PromptAndSave(bGoOn);
  return bGoOn;
}

void CPellowenFormView::OnLockTimer() { m_session.GetLock().Refresh(); }

void CPellowenFormView::UpdateWindowTitleAndRefreshDoc(const std::string& csTitle, const std::string& csPath) {
  TRACE(TRACE_INFO, "CPellowenFormView::UpdateWindowTitleAndRefreshDoc() \n");
  // An empty path leaves the document's path alone, which AddReadOnlyToTitle relies on when it
  // changes only the title.
  if (!csPath.empty()) m_doc.SetPathName(csPath, true);
  m_doc.SetTitle(csTitle.empty() ? LoadString(0xF003, "Untitled") : csTitle);
  if (g_pMainFrame) g_pMainFrame->UpdateTitle();
  OnUpdate(nullptr, 0);
}

void CPellowenFormView::AddReadOnlyToTitle(const std::string& csTitle) {
  const std::string csMark = LoadString(166, "(Read Only)");
  std::string csNew = csTitle;
  // Safe to repeat: "Quiz" becomes "Quiz (Read Only)", and a title that already holds the mark is
  // not extended again.
  if (csNew.find(csMark) == std::string::npos) csNew += " " + csMark;
  UpdateWindowTitleAndRefreshDoc(csNew, "");
}
