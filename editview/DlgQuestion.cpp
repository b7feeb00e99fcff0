/*
 * Runs one question's panel in the editing view, with the answer editor of the current type placed
 * below the question's own controls. Create builds the panel from its template and binds the
 * events; CreateAnswerDialog replaces the editor when the type changes. UpdateQuestionDlg loads a
 * question, and GetQuestionData builds a new question object from the controls. Changes, focus
 * moves and drags go to the panel's parent through Post. A committed type is kept so that the type
 * box can be set back, and m_bNullFocus marks a question that has given up the focus.
 */
#include "editview/DlgQuestion.h"

#include <gtk/gtk.h>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/statbmp.h>

#include "editview/DlgEssay.h"
#include "editview/DlgMatching.h"
#include "editview/DlgMultipleChoiceRandom.h"
#include "editview/DlgMultipleChoiceStatic.h"
#include "editview/DlgOrdering.h"
#include "editview/DlgQuestionAndAnswer.h"
#include "platform/image/Image.h"
#include "platform/wx/DialogBuilder.h"
#include "platform/wx/DialogUnits.h"
#include "platform/wx/Events.h"
#include "questions/QuestionMultipleChoiceRandom.h"
#include "questions/QuestionMultipleChoiceStatic.h"
#include "resources/ResourceRegistry.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "shell/ShellDialogs.h"

namespace {

// Key flags of a press, as the view's drag code reads them.
constexpr int MK_LBUTTON = 0x1;
constexpr int MK_RBUTTON = 0x2;
constexpr int MK_SHIFT = 0x4;
constexpr int MK_CONTROL = 0x8;

constexpr std::uint32_t SS_BLACKFRAME = 0x7;
constexpr std::uint32_t SS_NOTIFY = 0x100;
constexpr std::uint32_t SS_CENTERIMAGE = 0x200;
constexpr std::uint32_t SS_REALSIZEIMAGE = 0x800;

// A string table id and the text used when the table has no entry for it; OnInitDialog passes a
// null fallback on as empty text.
struct TypeItem {
  unsigned int stringId;
  const char* fallback;
};
// Combo item index = question type code.
constexpr TypeItem kTypeItems[QUESTION_TYPE_COUNT] = {
    {115, "Multiple Choice (Random Answer Order)"},
    {116, "Multiple Choice (Static Answer Order)"},
    {118, "Question and Answer"},
    {119, "Ordering"},
    {120, "Matching"},
    {121, "Essay"},
    {117, nullptr},  // "Select Question Type": no fallback
};
// Stands in for entry 117's null fallback, and lets CreateAnswerDialog find that entry again in
// the box.
constexpr const char* kSelectQuestionType = "Select Question Type";

// The answer editor of a type, created as a child window of the question dialog.
CDlgAnswerBase* DefaultAnswerEditor(int iType, int iDialogID, wxWindow* pParent) {
  // Editors are made in two steps: the constructor records the id, then Create makes the window. A
  // type without an editor returns null before anything is allocated.
  CDlgAnswerBase* pDlg = nullptr;
  switch (iType) {
    case MultipleChoiceRandom: pDlg = new CDlgMultipleChoiceRandom(iDialogID); break;
    case MultipleChoiceStatic: pDlg = new CDlgMultipleChoiceStatic(iDialogID); break;
    case QuestionAndAnswer: pDlg = new CDlgQuestionAndAnswer(iDialogID); break;
    case Ordering: pDlg = new CDlgOrdering(iDialogID); break;
    case Matching: pDlg = new CDlgMatching(iDialogID); break;
    case Essay: pDlg = new CDlgEssay(iDialogID); break;
    default: return nullptr;
  }
  if (!pDlg->Create(pParent)) {
    delete pDlg;  // never shown: no window owns it
    return nullptr;
  }
  return pDlg;
}

// One factory serves all question dialogs. As a function-local static it is built on first use,
// whatever the order in which other static objects are set up.
CDlgQuestion::AnswerEditorFactory& Factory() {
  static CDlgQuestion::AnswerEditorFactory f = DefaultAnswerEditor;
  return f;
}

// Only the first button goes on; Esc and the close box keep the answers.
bool DefaultDropAnswersPrompt(wxWindow* pParent) {
  return shell::ShowCustomMessageBox(pParent, LoadStringWithDefault(0xE000, "Lumivane(TM) Marnik"),
                                     "Changing the question type discards the answers of this question.", "Change Type",
                                     "Cancel", shell::IDI_QUESTION) == shell::IDYES;
}

CDlgQuestion::DropAnswersPrompt& Prompt() {
  static CDlgQuestion::DropAnswersPrompt p = DefaultDropAnswersPrompt;
  return p;
}

// The event type is tested beside the button state, so a press event sets its own button's bit
// even if it carries no state. A left press with Ctrl held gives 0x1 | 0x8 = 0x9.
int KeyFlags(const wxMouseEvent& e) {
  int f = 0;
  if (e.LeftIsDown() || e.GetEventType() == wxEVT_LEFT_DOWN) f |= MK_LBUTTON;
  if (e.RightIsDown() || e.GetEventType() == wxEVT_RIGHT_DOWN) f |= MK_RBUTTON;
  if (e.ShiftDown()) f |= MK_SHIFT;
  if (e.ControlDown()) f |= MK_CONTROL;
  return f;
}

// True for the ancestor itself as well as for the windows below it; a null pWindow gives false.
bool IsWithin(const wxWindow* pWindow, const wxWindow* pAncestor) {
  for (const wxWindow* w = pWindow; w; w = w->GetParent())
    if (w == pAncestor) return true;
  return false;
}

// The answers of one multiple-choice kind in the other kind's slots; null for other pairs. Static to
// random puts the correct answer first (random's first answer is the correct response).
std::unique_ptr<CQuestionBase> CarryAnswers(const CQuestionBase* pFrom, int iToType) {
  if (const auto* s = dynamic_cast<const CQuestionMultipleChoiceStatic*>(pFrom); s && iToType == MultipleChoiceRandom) {
    auto r = std::make_unique<CQuestionMultipleChoiceRandom>();
    // With C correct (c = 3), the answers A B C D E land in slots 1 to 5 as C A B D E. With c
    // outside 1 to 5 nothing is put ahead and the loop skips nothing, so the order stays A to E.
    const int c = s->GetCorrectAnswer();
    int slot = 1;
    if (c >= 1 && c <= 5) r->SetAnswer(slot++, s->GetAnswer(c));
    for (int k = 1; k <= 5; ++k)
      if (k != c) r->SetAnswer(slot++, s->GetAnswer(k));
    return r;
  }
  if (const auto* r = dynamic_cast<const CQuestionMultipleChoiceRandom*>(pFrom); r && iToType == MultipleChoiceStatic) {
    // Each answer keeps its slot in this direction. Slot 1 held the correct response, so A is
    // marked correct, unless it is empty.
    auto s = std::make_unique<CQuestionMultipleChoiceStatic>();
    for (int k = 1; k <= 5; ++k) s->SetAnswer(k, r->GetAnswer(k));
    if (!r->GetAnswer(1).empty()) s->SetCorrectAnswer(1);
    return s;
  }
  return nullptr;
}

// The type box at the height of the template's one-line box: the theme's button padding trimmed.
void AddCompactStyle(GtkWidget* widget, gpointer provider) {
  // A provider added to a style context acts on that widget alone and not on its children, so the
  // walk adds it to each button it meets. gtk_container_forall also visits internal children,
  // which gtk_container_foreach leaves out.
  if (GTK_IS_BUTTON(widget))
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), AddCompactStyle, provider);
}

void MakeCompact(wxChoice* pChoice) {
  GtkWidget* combo = pChoice ? static_cast<GtkWidget*>(pChoice->GetHandle()) : nullptr;
  if (!combo) return;
  // Made once and shared by all type boxes; it is kept for the life of the program because later
  // boxes need it too.
  static GtkCssProvider* provider = [] {
    GtkCssProvider* p = gtk_css_provider_new();
    gtk_css_provider_load_from_data(p, "button { min-height: 0; padding-top: 1px; padding-bottom: 1px; }", -1, nullptr);
    return p;
  }();
  AddCompactStyle(combo, provider);
  // Drops the best size that wx may have cached before the style was added.
  pChoice->InvalidateBestSize();
}

// The first button inside a widget (the type box's own button).
GtkWidget* FindInnerButton(GtkWidget* widget) {
  // Depth-first search ending at the first button. The children are collected in a list first
  // because the callback of gtk_container_forall cannot stop the walk; only the list's nodes are
  // freed, not the widgets.
  if (!widget) return nullptr;
  if (GTK_IS_BUTTON(widget)) return widget;
  GtkWidget* found = nullptr;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = nullptr;
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* c, gpointer list) {
          *static_cast<GList**>(list) = g_list_append(*static_cast<GList**>(list), c);
        },
        &children);
    for (GList* l = children; l && !found; l = l->next) found = FindInnerButton(static_cast<GtkWidget*>(l->data));
    g_list_free(children);
  }
  return found;
}

// The selection marker's picture: a blue arrow pointing at the question.
wxBitmap MarkerBitmap() {
  // The bitmap has no mask or alpha, so its ground is painted in the button face colour to match
  // what OnPaint puts behind it.
  wxBitmap bmp(16, 16, 24);
  wxMemoryDC dc(bmp);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  const wxPoint arrow[] = {{2, 2}, {13, 8}, {2, 14}};
  dc.SetBrush(wxBrush(wxColour(0, 0, 255)));
  dc.SetPen(wxPen(wxColour(0, 0, 160)));
  dc.DrawPolygon(3, arrow);
  // The DC must let go of the bitmap before it is used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

}  // namespace

bool RegisterQuestionDialogResources() {
  using namespace res;
  // Positions and sizes are in dialog units, which Create turns into pixels. The marker has no
  // WS_VISIBLE, matching its hidden start in Create.
  DialogTemplate t;
  t.id = IDD_QUESTION_DIALOG;
  t.w = 431;
  t.h = 62;
  t.style = WS_CHILD | WS_VISIBLE | DS_SETFONT | DS_CONTROL;
  t.controls = {
      {IDC_STATIC, "STATIC", "Question:", 49, 8, 32, 8, WS_CHILD | WS_VISIBLE, 0},
      {IDC_QUESTION_NUMBER, "STATIC", "1.", 50, 21, 27, 8, WS_CHILD | WS_VISIBLE, 0},
      {IDC_SELECTION_MARKER, "STATIC", "", 0, 1, 20, 20, WS_CHILD | SS_ICON | SS_CENTERIMAGE | SS_REALSIZEIMAGE, 0},
      {IDC_QUESTION_TEXT, "RichEdit20A", "", 85, 7, 255, 26,
       WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0},
      {IDC_STATIC, "STATIC", "Type:", 49, 42, 20, 8, WS_CHILD | WS_VISIBLE, 0},
      {IDC_QUESTION_TYPE, "COMBOBOX", "", 85, 42, 172, 80,
       WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 0},
      {IDC_THUMBNAIL, "STATIC", "", 371, 7, 52, 48, WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BLACKFRAME, 0},
  };
  return RegisterDialog(t);
}

// Gives a pixel height for a type before its editor exists. The table is indexed by type code, so
// its order must follow kTypeItems: Ordering is code 3 and gives 252. Undefined and codes out of
// range give -1.
int AnswerAreaHeightByType(int iType) {
  // Ordering takes its editor template's height (155 units, 252 px), so its button is never cut off.
  static constexpr int kHeights[] = {221, 169, 171, 252, 245, 24};
  return iType >= 0 && iType < 6 ? kHeights[iType] : -1;
}

// Puts y in the high and x in the low 16 bits: (40, 10) becomes 10 * 65536 + 40 = 655400. Bits
// above the low 16 of a coordinate are lost.
long PackPoint(const wxPoint& pt) {
  return static_cast<long>((static_cast<unsigned long>(pt.y & 0xFFFF) << 16) |
                           static_cast<unsigned long>(pt.x & 0xFFFF));
}

// The casts to int16_t bring the sign back: a low half of 0xFFFF is read as x = -1, not 65535.
wxPoint UnpackPoint(long l) {
  return wxPoint(static_cast<std::int16_t>(l & 0xFFFF), static_cast<std::int16_t>((l >> 16) & 0xFFFF));
}

// The tests run in order of priority. A focused field without a selection gives 0 and does not
// fall through to the whole question, so a bare caret never makes the question the thing to copy.
int CopyState(bool bNullFocus, bool bFocusedField, long lSelStart, long lSelEnd, int iType, bool bQuestionWorth) {
  if (bNullFocus) return 0;
  if (bFocusedField) return lSelStart >= 0 && lSelStart < lSelEnd ? IDS_TEXT_SELECTED : 0;
  return iType != Undefined && bQuestionWorth ? IDS_QUESTION_SELECTED : 0;
}

// An outer ring from x = 35 to w and an inner one 5 pixels further in, joined at (40, 0) into a
// single outline. It has to be filled with the odd-even rule, as OnPaint does, which leaves the
// inside empty and gives a 5-pixel frame.
std::vector<wxPoint> SelectionFramePolygon(int w, int h) {
  return {{35, 0}, {35, h}, {w, h}, {w, 0}, {40, 0}, {40, 5}, {w - 5, 5}, {w - 5, h - 5}, {40, h - 5}, {40, 0}};
}

// Rows of a triangle, 4 pixels apart and one dot shorter each time. Unselected, the first row is r
// = 8 at y = 2 with x from 37 to 65, and the rows hold 8 + 7 + ... + 1 = 36 dots. Selected, the
// first is r = 7 at y = 6 with x from 41 to 61, 21 dots in all, which keeps them clear of the
// frame's 5 pixels at the left and top.
std::vector<wxPoint> GripperDots(bool bSelected) {
  std::vector<wxPoint> dots;
  const int s = bSelected ? 1 : 0;
  for (int r = 8 - s; r >= 0; --r) {
    const int y = 34 - 4 * r;
    for (int i = s; i < r; ++i) dots.emplace_back(37 + 4 * i, y);
  }
  return dots;
}

// ---------------------------------------------------------------------------------------------------

void CDlgQuestion::SetAnswerEditorFactory(AnswerEditorFactory factory) {
  // An empty factory puts the default back. A change acts on editors created afterwards, in all
  // question dialogs.
  Factory() = factory ? std::move(factory) : AnswerEditorFactory(DefaultAnswerEditor);
}

void CDlgQuestion::SetDropAnswersPrompt(DropAnswersPrompt prompt) {
  Prompt() = prompt ? std::move(prompt) : DropAnswersPrompt(DefaultDropAnswersPrompt);
}

// Records the index and the parent only; the controls come into being in Create.
CDlgQuestion::CDlgQuestion(int iDialogID, wxWindow* pParent) : m_iDialogID(iDialogID), m_pParent(pParent) {}

CDlgQuestion::~CDlgQuestion() { DestroyWindow(); }

// The receiver is the panel's parent, looked up at each call. Without a window the event is
// dropped, so setters that post may run before Create.
void CDlgQuestion::Post(wxEventType type, int iArg, long lArg) {
  if (m_pWnd) wxr::PostEditorEvent(m_pWnd->GetParent(), type, iArg, lArg);
}

// A second call with a window in place returns true and builds nothing. Both sets of templates are
// registered first: this panel's for the load just below, the answer editors' for
// CreateAnswerDialog later. A missing parent or template fails before any window is made.
bool CDlgQuestion::Create(wxWindow* pParent) {
  if (pParent) m_pParent = pParent;
  if (m_pWnd) return true;
  RegisterQuestionDialogResources();
  RegisterAnswerEditorResources();
  const std::optional<res::DialogTemplate> t = res::LoadDialogTemplate(IDD_QUESTION_DIALOG);
  if (!m_pParent || !t) {
    TRACE(TRACE_ERROR, "CDialog::OnCreate() Failed \n");
    return false;
  }
  const double scale = marnik::dlu::DisplayScale();
  const marnik::dlu::PixelRect size = marnik::dlu::ToPixels({0, 0, t->w, t->h}, scale);
  auto* pWnd = new wxPanel();
  // Keeps the toolkit from erasing the background on its own; wxAutoBufferedPaintDC in OnPaint
  // needs this style.
  pWnd->SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (!pWnd->Create(m_pParent.get(), wxID_ANY, wxDefaultPosition, wxSize(size.width, size.height),
                    wxTAB_TRAVERSAL | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)) {
    delete pWnd;
    TRACE(TRACE_ERROR, "CDialog::OnCreate() Failed \n");
    return false;
  }
  m_pWnd = pWnd;
  m_bTypeBoxFocused = false;
  pWnd->SetFont(marnik::dlu::DialogFont(scale));
  const wxSize client = pWnd->GetClientSize();
  // Taken while the panel has just the template's height; PositionAnswerDialog later uses it as
  // the top of the answer area, after the panel may have grown.
  m_iQuestionAreaHeight = client.GetHeight();
  m_iDialogWidth = client.GetWidth();

  // The controls in template order (the tab order); the thumbnail and the marker are our own.
  for (const res::DialogControl& c : t->controls) {
    const marnik::dlu::PixelRect r = marnik::dlu::ToPixels({c.x, c.y, c.w, c.h}, scale);
    if (c.id == IDC_THUMBNAIL) {
      m_ctrlThumbnail = new CThumbnailWnd(pWnd, IDC_THUMBNAIL, wxPoint(r.x, r.y), wxSize(r.width, r.height));
      continue;
    }
    if (c.id == IDC_SELECTION_MARKER) {
      const wxBitmap bmp = MarkerBitmap();
      // Real size, centred in the template's rectangle.
      auto* pMarker = new wxStaticBitmap(
          pWnd, IDC_SELECTION_MARKER, bmp,
          wxPoint(r.x + (r.width - bmp.GetWidth()) / 2, r.y + (r.height - bmp.GetHeight()) / 2), bmp.GetSize());
      pMarker->Hide();
      m_ctrlMarker = pMarker;
      continue;
    }
    marnik::dlu::DialogControl d;
    // A control that cannot be converted or built is passed over; the check after the loop then
    // decides whether a needed one is missing.
    if (!marnik::dlu::FromTemplate(c, d)) continue;
    const std::vector<wxWindow*> built = marnik::dlu::BuildDialogControls(pWnd, std::vector{d}, scale);
    if (built.empty()) continue;
    if (c.id == IDC_QUESTION_TEXT) m_ctrlQuestionText = dynamic_cast<RichField*>(built[0]);
    if (c.id == IDC_QUESTION_TYPE) {
      // A combo box template's height is that of its dropped list; the box itself keeps its own.
      m_ctrlType = dynamic_cast<wxChoice*>(built[0]);
      // The theme's style applies when the box is first laid out, so the size is the one-line
      // box's own (14 units), not the best size measured now.
      MakeCompact(m_ctrlType.get());
      if (m_ctrlType) m_ctrlType->SetSize(r.width, marnik::dlu::ToPixelsY(14, scale));
    }
    if (c.id == IDC_QUESTION_NUMBER) {
      m_ctrlNumber = dynamic_cast<wxStaticText*>(built[0]);
      // Without this style the label would resize itself to its text each time SetQuestionNumber
      // changes it.
      if (m_ctrlNumber) m_ctrlNumber->SetWindowStyle(m_ctrlNumber->GetWindowStyle() | wxST_NO_AUTORESIZE);
    }
  }
  // The other methods rely on these four, so a panel lacking one is taken down again. The marker
  // is not required, and ShowSelectionMarker tests for it.
  if (!m_ctrlQuestionText || !m_ctrlType || !m_ctrlThumbnail || !m_ctrlNumber) {
    TRACE(TRACE_ERROR, "CDialog::OnCreate() Failed \n");
    DestroyWindow();
    return false;
  }

  pWnd->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
  pWnd->Bind(wxEVT_LEFT_DOWN, &CDlgQuestion::OnLButtonDown, this);
  pWnd->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
    TRACE(TRACE_INFO, "CDlgQuestion::OnLButtonDblClk() \n");
    if (m_pWnd) m_pWnd->SetFocusIgnoringChildren();
    e.Skip();
  });
  pWnd->Bind(wxEVT_RIGHT_DOWN, &CDlgQuestion::OnRButtonDown, this);
  pWnd->Bind(wxEVT_MOTION, &CDlgQuestion::OnMouseMove, this);
  // The thumbnail's own request carries zero in both arguments and is sent on with this question's
  // index filled in. Any other event is skipped unchanged, so one that already carries arguments
  // is not given a new index.
  pWnd->Bind(wxr::EVT_QUESTION_ADD_IMAGE, [this](wxCommandEvent& e) {
    if (e.GetInt() != 0 || e.GetExtraLong() != 0 || e.GetEventObject() != m_ctrlThumbnail.get()) {
      TRACE(TRACE_INFO, "CDlgQuestion::OnAddImage() sending someone (not thumbnail's) message \n");
      e.Skip();  // goes on to the view as it is
      return;
    }
    // The view's result goes back to the thumbnail in the event: 0 delivered, 1 not.
    const bool bDelivered =
        m_pWnd && wxr::SendEditorEvent(m_pWnd->GetParent(), wxr::EVT_QUESTION_ADD_IMAGE, m_iDialogID, 0);
    e.SetInt(bDelivered ? 0 : 1);
  });
  // The thumbnail does not supply the question's index, so its event is replaced by one that does
  // instead of being skipped upward.
  pWnd->Bind(wxr::EVT_IMAGE_BEGIN_DRAG, [this](wxCommandEvent& e) {
    if (e.GetEventObject() != m_ctrlThumbnail.get()) {
      e.Skip();
      return;
    }
    Post(wxr::EVT_IMAGE_BEGIN_DRAG, m_iDialogID, 0);
  });
  m_ctrlQuestionText->Bind(wxEVT_TEXT, &CDlgQuestion::OnChange, this);
  m_ctrlQuestionText->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    OnFocus();
    e.Skip();
  });
  m_ctrlType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnComboSelOK(); });
  // Tab from the type box goes on to the answer editor, whichever editor the box last made; the
  // toolkit's own order would give the focus to the image box, which shows none and takes no keys.
  m_ctrlType->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() != WXK_TAB || e.HasAnyModifiers()) {
      e.Skip();
      return;
    }
    NextFieldFromTypeBox();
  });
  ConnectTypeBoxFocus();
  // Mouse events do not travel from a child window to its parent in wx, so the panel's own press
  // handlers would miss these.
  BindChildPresses(m_ctrlQuestionText.get());
  BindChildPresses(m_ctrlType.get());
  BindChildPresses(m_ctrlThumbnail.get());

  if (!OnInitDialog()) TRACE(TRACE_ERROR, "hadsf");
  return true;
}

// The type box's focus lives on its inner button, whose focus changes wx does not report. The
// button's "is-focus" follows the window's focus widget whether or not the window is active, and the
// type list's pop-up leaves it alone; each change is handled after the signal.
void CDlgQuestion::ConnectTypeBoxFocus() {
  GtkWidget* combo = m_ctrlType ? static_cast<GtkWidget*>(m_ctrlType->GetHandle()) : nullptr;
  GtkWidget* button = FindInnerButton(combo);
  if (button) g_signal_connect(button, "notify::is-focus", G_CALLBACK(OnTypeBoxFocusChanged), this);
}

// Runs inside the GTK signal, so it only queues the work. The queued step reads the focus state
// afresh and compares it with m_bTypeBoxFocused: several signals for one move, or a focus that
// left and came back meanwhile, cause no repeated report. Being queued on the panel, the step is
// discarded if the panel is destroyed first.
void CDlgQuestion::OnTypeBoxFocusChanged(void* widget, void*, CDlgQuestion* self) {
  if (!self->m_pWnd || self->m_pWnd->IsBeingDeleted()) return;
  GtkWidget* button = static_cast<GtkWidget*>(widget);
  self->m_pWnd->CallAfter([self, button] {
    if (!self->m_ctrlType) return;
    const bool bFocused = gtk_widget_is_focus(button);
    if (bFocused == self->m_bTypeBoxFocused) return;
    self->m_bTypeBoxFocused = bFocused;
    if (bFocused) {
      TRACE(TRACE_INFO, "CDlgQuestion::OnComboBoxFocus() \n");
      self->OnFocus();
    } else {
      self->OnComboBoxLossFocus();
    }
  });
}

// The answer editor goes first, while its parent still exists; destroying the panel then takes the
// remaining children with it. The pointers are cleared so that later calls find no editor and no
// last field.
void CDlgQuestion::DestroyWindow() {
  if (m_pAnswerDlg) m_pAnswerDlg->Destroy();
  if (m_pWnd) m_pWnd->Destroy();
  m_pAnswerDlg = nullptr;
  m_pLastFocusedCtrl = nullptr;
  m_bTypeBoxFocused = false;
}

bool CDlgQuestion::OnInitDialog() {
  if (!m_ctrlQuestionText || !m_ctrlType || !m_ctrlNumber) return false;
  SetDefaultEventMask(m_ctrlQuestionText.get());
  if (!m_fontNumber.IsOk()) {
    m_fontNumber = marnik::dlu::DialogFont(marnik::dlu::DisplayScale());
    m_fontNumber.SetWeight(wxFONTWEIGHT_BOLD);
  }
  m_ctrlNumber->SetFont(m_fontNumber);
  m_ctrlNumber->Refresh();
  // Clearing first keeps a repeated run from doubling the entries. They are appended in type code
  // order because SetSelection is given the type code as an index.
  m_ctrlType->Clear();
  for (const TypeItem& item : kTypeItems) {
    std::string text = LoadStringWithDefault(item.stringId, item.fallback ? item.fallback : "");
    if (text.empty() && item.stringId == 117) text = kSelectQuestionType;
    m_ctrlType->Append(wxString::FromUTF8(text));
  }
  m_ctrlType->SetSelection(m_iQuestionType);
  return false;  // the dialog sets no focus itself
}

// Replaces the editor by one for m_iQuestionType, which the caller must set beforehand. The old
// editor is destroyed first, so anything worth keeping has to be read before the call and handed
// in as pKeep. With type Undefined there is simply no editor.
bool CDlgQuestion::CreateAnswerDialog(CQuestionBase* pKeep) {
  if (m_pAnswerDlg) m_pAnswerDlg->Destroy();
  m_pAnswerDlg = nullptr;
  m_iCommittedType = m_iQuestionType;
  CDlgAnswerBase* pDlg = nullptr;
  if (m_iQuestionType >= 0 && m_iQuestionType < Undefined && m_pWnd && Factory())
    pDlg = Factory()(m_iQuestionType, m_iDialogID, m_pWnd.get());
  if (!pDlg && m_iQuestionType != Undefined) {
    TRACE(TRACE_ERROR, "Create Answer Dialog Failed\n");
    if (m_ctrlType) {
      // Finds the "select" entry by the start of its text, with the index Undefined as the default
      // when no entry matches. Both type members then follow the box, so that all three agree
      // after a failed creation.
      const wxString select = wxString::FromUTF8(LoadStringWithDefault(117, kSelectQuestionType));
      int index = Undefined;
      for (unsigned i = 0; i < m_ctrlType->GetCount(); ++i)
        if (m_ctrlType->GetString(i).StartsWith(select)) {
          index = static_cast<int>(i);
          break;
        }
      m_ctrlType->SetSelection(index);
    }
    m_iQuestionType = m_iCommittedType = Undefined;
  }
  m_pAnswerDlg = pDlg;
  if (pDlg) {
    BindChildPresses(pDlg);
    if (pKeep) {
      // The editor counts as updating while it is filled, so IsUpdating is true for this dialog as
      // well and the fill can be told from typing.
      pDlg->SetUpdating(true);
      pDlg->UpdateAnswerDlg(pKeep);
      pDlg->SetUpdating(false);
    }
  }
  // Zero without an editor, which is also the value that lets InitAnswerAreaHeight put in an
  // estimate.
  m_iAnswerAreaHeight = pDlg ? pDlg->GetClientSize().GetHeight() : 0;
  return pDlg != nullptr || m_iQuestionType == Undefined;
}

// Builds a fresh question of the current type on each call and gives it to the caller; the
// question last loaded is not changed. When no object can be made for the type, a
// CQuestionUndefined still carries the text and image. The editor fills in the answers last, since
// it needs the finished object.
std::unique_ptr<CQuestionBase> CDlgQuestion::GetQuestionData() {
  TRACE(TRACE_INFO, "CDlgQuestion::GetQuestionData()\n");
  std::unique_ptr<CQuestionBase> pQuestion = CreateQuestionByType(m_iQuestionType);
  if (!pQuestion) pQuestion = std::make_unique<CQuestionUndefined>();
  std::string text;
  if (m_ctrlQuestionText) m_ctrlQuestionText->GetFormattedText(text);
  pQuestion->SetText(text);
  pQuestion->SetImagePath(m_csImagePath);
  if (m_pAnswerDlg) m_pAnswerDlg->GetAnswerData(pQuestion.get());
  return pQuestion;
}

// Loads a question while touching only what differs. The order matters: the type is settled first,
// because that may replace the editor, and the answers are filled last, into the editor that
// remains. A null question changes nothing.
void CDlgQuestion::UpdateQuestionDlg(CQuestionBase* pQuestion) {
  if (!pQuestion) return;
  if (!m_ctrlQuestionText) {
    if (!m_pWnd) return;
    if (!OnInitDialog()) TRACE(TRACE_ERROR, "hadsf");
    if (!m_ctrlQuestionText) return;
  }
  TRACE(TRACE_INFO, "CDlgQuestion::UpdateQuestionDlg m_iDialogID = %u \n", m_iDialogID);
  std::string current;
  m_ctrlQuestionText->GetFormattedText(current);
  const std::string text = pQuestion->GetText();
  if (text != current) {
    // ChangeValue empties the field without sending a text event.
    if (text.empty())
      m_ctrlQuestionText->ChangeValue(wxString());
    else
      m_ctrlQuestionText->SetFormattedTextWithDefault(text);
  }
  const int type = pQuestion->GetType();
  // m_iQuestionType must be set before CreateAnswerDialog, which reads it. A new editor starts
  // with its updating flag off, so the dialog's own flag is passed on before the fill below.
  if (type != m_iQuestionType || m_iQuestionType == Undefined || !m_pAnswerDlg) {
    m_iQuestionType = type;
    if (m_ctrlType) m_ctrlType->SetSelection(type);
    CreateAnswerDialog();
    if (m_pAnswerDlg) m_pAnswerDlg->SetUpdating(m_bUpdating);
  }
  // The path is compared first, so an unchanged image is neither decoded again nor reported as a
  // change.
  if (pQuestion->GetImagePath() != m_csImagePath) SetThumbnail(pQuestion->GetImagePath());
  if (m_pAnswerDlg) m_pAnswerDlg->UpdateAnswerDlg(pQuestion);
}

// An estimate for laying out a question whose editor does not exist yet. It never replaces a
// height already known, and a type without a table entry leaves it at 0.
void CDlgQuestion::InitAnswerAreaHeight(CQuestionBase* pQuestion) {
  if (m_iAnswerAreaHeight != 0 || !pQuestion) return;
  const int h = AnswerAreaHeightByType(pQuestion->GetType());
  if (h >= 0) m_iAnswerAreaHeight = h;
}

void CDlgQuestion::SetQuestionNumber(int n) {
  if (m_ctrlNumber) m_ctrlNumber->SetLabel(wxString::FromUTF8(fmt::sprintf("%d.", n)));
}

void CDlgQuestion::ShowSelectionMarker(bool bShow) {
  if (m_pWnd && m_ctrlMarker) m_ctrlMarker->Show(bShow);
}

void CDlgQuestion::SetSelected(bool bSelected) {
  m_bSelected = bSelected;
  if (m_pWnd) m_pWnd->Refresh();
}

void CDlgQuestion::SetUpdating(bool bUpdating) {
  m_bUpdating = bUpdating;
  if (m_pAnswerDlg) m_pAnswerDlg->SetUpdating(bUpdating);
}

// The dialog and its editor each keep a flag, and either one is enough; text typed into an answer
// may be noted in the editor alone.
bool CDlgQuestion::IsUpdating() const { return m_bUpdating || (m_pAnswerDlg && m_pAnswerDlg->IsUpdating()); }

bool CDlgQuestion::IsModified() const { return m_bModified || (m_pAnswerDlg && m_pAnswerDlg->IsModified()); }

void CDlgQuestion::SetModified(bool bModified) {
  m_bModified = bModified;
  if (m_pAnswerDlg) m_pAnswerDlg->SetModified(bModified);
}

// An empty path means no image and counts as success. If loading fails or the thumbnail control
// refuses the image, the method returns before m_csImagePath changes, so the previous path stays
// and no change is posted.
bool CDlgQuestion::SetThumbnail(const std::string& csPath) {
  TRACE(TRACE_INFO, "CDlgQuestion::SetThumbnail - '%s'\n", csPath);
  if (csPath.empty()) {
    ClearThumbnail();
    return true;
  }
  // Decoded only by the image layer's allowed coders, within its size limits.
  image::Image img;
  const image::Status status = img.LoadFromFile(csPath);
  if (status != image::Ok) {
    TRACE(TRACE_ERROR, "CDlgQuestion::SetThumbnail() failed.  Loading the image returned %d", static_cast<int>(status));
    return false;
  }
  if (m_ctrlThumbnail && !m_ctrlThumbnail->SetThumbnail(img)) return false;
  m_csImagePath = csPath;
  Post(wxr::EVT_QUESTION_CHANGED, 0, m_iDialogID);
  return true;
}

void CDlgQuestion::ClearThumbnail() {
  TRACE(TRACE_INFO, "CDlgQuestion::ClearThumbnail()\n");
  if (m_ctrlThumbnail) m_ctrlThumbnail->Clear();
  m_csImagePath.clear();
  Post(wxr::EVT_QUESTION_CHANGED, 0, m_iDialogID);
}

void CDlgQuestion::PositionAnswerDialog() {
  if (!m_pAnswerDlg || !m_pWnd) return;
  const wxSize client = m_pWnd->GetClientSize();
  // A wxRect made from two points includes both corners, so the extra -1 leaves 5 pixels free at
  // the right and bottom: a client width of 700 gives 694 as the last column, with 695 to 699 left
  // for the selection frame. Starting at 41 clears the frame's left bar.
  const wxRect r(wxPoint(41, m_iQuestionAreaHeight), wxPoint(client.GetWidth() - 5 - 1, client.GetHeight() - 5 - 1));
  if (r.GetWidth() <= 0 || r.GetHeight() <= 0) return;  // the view has not made room for it yet
  m_pAnswerDlg->SetSize(r);
}

// Code 1 is the question text and code 2 the end of the question, the same values that
// NextFieldFromTypeBox and PreviousField post. For code 2 an editor without items, such as
// Essay's, or with a disabled last control leaves the type box, whose list is then opened. The id
// ranges cover the answer fields; other codes move no focus.
void CDlgQuestion::SetItemFocus(int iCode) {
  m_bNullFocus = false;
  if (iCode == 1) {
    if (m_ctrlQuestionText) m_ctrlQuestionText->SetFocus();
  } else if (iCode == 2) {
    wxWindow* pLast = m_pAnswerDlg && m_pAnswerDlg->HasItems() ? m_pAnswerDlg->GetLastControl() : nullptr;
    if (pLast && pLast->IsEnabled()) {
      pLast->SetFocus();
    } else if (m_ctrlType) {
      m_ctrlType->SetFocus();
      DropDownTypeList();
    }
  } else if (iCode == 1029 || iCode == 1030 || (iCode >= 1035 && iCode <= 1048)) {
    if (m_pAnswerDlg) m_pAnswerDlg->SetControlFocus(iCode);
  }
}

void CDlgQuestion::SetNullFocus() {
  TRACE(TRACE_INFO, "CDlgQuestion::SetNullFocus() \n");
  // The focused field of this dialog gives up the focus to no other window: focusing the dialog's
  // panel would hand it on to the panel's next field, which reports it and selects the question again.
  wxWindow* pFocus = wxWindow::FindFocus();
  if (m_pWnd && pFocus && pFocus != m_pWnd.get() && IsWithin(pFocus, m_pWnd.get())) {
    wxWindow* pTop = wxGetTopLevelParent(m_pWnd.get());
    if (pTop != nullptr && GTK_IS_WINDOW(pTop->GetHandle()))
      gtk_window_set_focus(GTK_WINDOW(pTop->GetHandle()), nullptr);
  }
  ShowSelectionMarker(false);
  // While this is set, the paste, copy, cut and format queries answer as if no field had the
  // focus, until SetItemFocus clears it.
  m_bNullFocus = true;
}

// Accepts focus on a window inside the control too, and gives false for a null control.
bool CDlgQuestion::IsFocusOn(wxWindow* pCtrl) const {
  wxWindow* pFocus = wxWindow::FindFocus();
  return pCtrl && pFocus && IsWithin(pFocus, pCtrl);
}

void CDlgQuestion::DropDownTypeList() {
  if (!m_ctrlType || !m_ctrlType->IsShownOnScreen()) return;
  if (auto* combo = GTK_COMBO_BOX(m_ctrlType->GetHandle())) gtk_combo_box_popup(combo);
}

// With no usable first control, as for Essay or a question without a type, the focus goes on to
// the next question's text: index 4 posts 5 with code 1.
void CDlgQuestion::NextFieldFromTypeBox() {
  wxWindow* pFirst = m_pAnswerDlg && m_pAnswerDlg->HasItems() ? m_pAnswerDlg->GetFirstControl() : nullptr;
  if (pFirst && pFirst->IsEnabled())
    pFirst->SetFocus();
  else
    Post(wxr::EVT_QUESTION_FOCUS, m_iDialogID + 1, 1);
}

// The type box and question text are handled here and the rest is left to the editor. The closing
// test looks at where the focus ended up, so the type list opens when the step has led from the
// question text to the box.
void CDlgQuestion::NextField() {
  if (IsFocusOn(m_ctrlType.get())) {
    NextFieldFromTypeBox();
  } else if (IsFocusOn(m_ctrlQuestionText.get())) {
    if (m_ctrlType) m_ctrlType->SetFocus();  // the next control of the tab order
  } else if (m_pAnswerDlg) {
    m_pAnswerDlg->NextField();
  }
  if (IsFocusOn(m_ctrlType.get())) DropDownTypeList();
}

// From the question text the step leaves this question: index 4 posts 3 with code 2, the end of
// the question before. The closing test opens the type list when the editor's first field has
// handed the focus back to the box.
void CDlgQuestion::PreviousField() {
  if (IsFocusOn(m_ctrlQuestionText.get())) {
    Post(wxr::EVT_QUESTION_FOCUS, m_iDialogID - 1, 2);
  } else if (IsFocusOn(m_ctrlType.get())) {
    if (m_ctrlQuestionText) m_ctrlQuestionText->SetFocus();  // the previous control of the tab order
  } else if (m_pAnswerDlg) {
    m_pAnswerDlg->PreviousField();
  }
  if (IsFocusOn(m_ctrlType.get())) DropDownTypeList();
}

// Also keeps m_pLastFocusedCtrl up to date, which ApplyFormating and GetCurrentRichEditCtrl use
// later. When no field has the focus the old value stays, so the last field is still known after
// the focus has moved elsewhere.
RichField* CDlgQuestion::GetFocusedRichEdit() {
  RichField* pField = nullptr;
  if (m_ctrlQuestionText && wxWindow::FindFocus() == m_ctrlQuestionText.get())
    pField = m_ctrlQuestionText.get();
  else if (m_pAnswerDlg && !IsFocusOn(m_ctrlType.get()))
    pField = m_pAnswerDlg->GetFocusedRichEdit();
  if (pField) m_pLastFocusedCtrl = pField;
  return pField;
}

bool CDlgQuestion::CanPasteIntoField() { return !m_bNullFocus && GetFocusedRichEdit() != nullptr; }

int CDlgQuestion::GetCopySelection() { return SelectionState(false); }

int CDlgQuestion::GetCutSelection() { return SelectionState(true); }

// A focused field is judged by its selection alone. Otherwise the whole question is meant, and it
// is read from the controls into a temporary object, so text not yet stored anywhere counts too.
// That read comes last because it goes through all the fields.
int CDlgQuestion::SelectionState(bool bCut) {
  if (m_bNullFocus) return 0;
  RichField* pField = GetFocusedRichEdit();
  if (pField) {
    const RichSelection sel = pField->GetRichSelection();
    return CopyState(false, true, static_cast<long>(sel.start), static_cast<long>(sel.end), m_iQuestionType, false);
  }
  if (m_iQuestionType == Undefined) return 0;
  // Copy takes any question that is not blank; Cut one with a question text.
  const bool bHasContent = bCut ? !GetQuestionData()->GetText().empty() : !GetQuestionData()->IsBlank();
  return CopyState(false, false, 0, 0, m_iQuestionType, bHasContent);
}

void CDlgQuestion::PasteIntoField() {
  if (m_ctrlQuestionText && GetFocusedRichEdit() == m_ctrlQuestionText.get())
    m_ctrlQuestionText->Paste();
  else if (m_pAnswerDlg)
    m_pAnswerDlg->PasteIntoField();
}

void CDlgQuestion::CutFromField() {
  if (RichField* pField = GetFocusedRichEdit()) pField->Cut();
}

void CDlgQuestion::CopyFromField() {
  if (RichField* pField = GetFocusedRichEdit()) pField->Copy();
}

// Type 3 applies the whole format cf to the last focused field, so it still works when the focus
// has moved away in the meantime. Other types toggle one value and need the question text to have
// the focus now. What does not belong to the question text goes to the editor; without one the
// result is false.
bool CDlgQuestion::ApplyFormating(unsigned long value, int type, RichCharFormat& cf) {
  TRACE(TRACE_INFO, "CDlgQuestion::ApplyFormating \n");
  if (type == 3) {
    if (m_ctrlQuestionText && m_pLastFocusedCtrl.get() == m_ctrlQuestionText.get()) {
      // Makes the OnFocus call below post 1 instead of 0. The remembered field is cleared
      // afterwards, so one focus serves one such application.
      m_bFormatFocus = true;
      m_ctrlQuestionText->SetSelectionCharFormat(cf);
      OnFocus();
      m_pLastFocusedCtrl = nullptr;
      return true;
    }
  } else if (m_ctrlQuestionText && GetFocusedRichEdit() == m_ctrlQuestionText.get()) {
    ::ToggleFormat(m_ctrlQuestionText.get(), value, type);
    return true;
  }
  return m_pAnswerDlg ? m_pAnswerDlg->ApplyFormating(value, type, cf) : false;
}

// CFM_NO_FOCUSED_FIELD in the mask is the only thing written to cf when there is no field; the
// caller must look at the mask before reading the rest.
void CDlgQuestion::GetFormating(RichCharFormat& cf) {
  if (m_bNullFocus) {
    cf.mask = CFM_NO_FOCUSED_FIELD;
    return;
  }
  RichField* pField = GetFocusedRichEdit();
  if (pField && pField == m_ctrlQuestionText.get())
    cf = pField->GetSelectionCharFormat();
  else if (pField && m_pAnswerDlg)
    m_pAnswerDlg->GetFormating(cf);
  else
    cf.mask = CFM_NO_FOCUSED_FIELD;
}

bool CDlgQuestion::CanFormat() {
  if (m_bNullFocus) return false;
  // Asks for the focus directly, so a mere query about the question text does not change
  // m_pLastFocusedCtrl.
  if (m_ctrlQuestionText && wxWindow::FindFocus() == m_ctrlQuestionText.get()) return true;
  return m_pAnswerDlg ? m_pAnswerDlg->CanFormat() : false;
}

bool CDlgQuestion::IsFormatSet(unsigned long value, int type) {
  if (m_bNullFocus) return false;
  if (m_ctrlQuestionText && wxWindow::FindFocus() == m_ctrlQuestionText.get())
    return ::IsFormatSet(m_ctrlQuestionText.get(), value, type);
  return m_pAnswerDlg ? m_pAnswerDlg->IsFormatSet(value, type) : false;
}

// Works from the last focused field, not the present focus. The editor is asked for its own
// answer, as it may refuse a field: the matching editor gives null for its right column.
RichField* CDlgQuestion::GetCurrentRichEditCtrl() {
  TRACE(TRACE_INFO, "CDlgQuestion::GetCurrentRichEditCtrl \n");
  if (!m_pLastFocusedCtrl) return nullptr;
  if (m_pLastFocusedCtrl.get() == m_ctrlQuestionText.get()) return m_ctrlQuestionText.get();
  return m_pAnswerDlg ? m_pAnswerDlg->GetCurrentRichEditCtrl() : nullptr;
}

// Text events raised while the dialog or its editor is being filled are not edits, so they neither
// set the modified flag nor reach the view.
void CDlgQuestion::OnChange(wxCommandEvent&) {
  if (IsUpdating()) return;
  TRACE(TRACE_INFO, "CDlgQuestion::OnChange() - %d\n", m_iDialogID);
  m_bModified = true;
  Post(wxr::EVT_QUESTION_CHANGED, 0, m_iDialogID);
}

void CDlgQuestion::OnFocus() {
  TRACE(TRACE_INFO, "CDlgQuestion::OnFocus() \n");
  long lParam = 0;
  // The flag is used up by a single report, so the next ordinary focus posts 0 again.
  if (m_bFormatFocus) {
    lParam = 1;
    m_bFormatFocus = false;
  }
  Post(wxr::EVT_QUESTION_FOCUS, m_iDialogID, lParam);
}

// Acts on a new choice while the old editor still exists. Choosing the present type again does
// nothing. Choosing the "select" entry counts as a change to a type with no answer slots, so typed
// answers need the teacher's consent there too.
void CDlgQuestion::OnComboSelOK() {
  TRACE(TRACE_INFO, "CDlgQuestion::OnComboSelOK() \n");
  if (!m_ctrlType) return;
  const int index = m_ctrlType->GetSelection();
  if (index == wxNOT_FOUND || index == m_iQuestionType) return;

  // Answers the teacher typed are carried into a type with the same slots, or dropped only when the
  // teacher agrees.
  std::unique_ptr<CQuestionBase> pKeep;
  if (m_pAnswerDlg) {
    // Must run before m_iQuestionType changes, since the object is made for that type and the
    // editor has to be read under its own: the ordering editor, for one, ignores other types.
    std::unique_ptr<CQuestionBase> pOld = GetQuestionData();
    // Text and image survive a change of type, so they are emptied in this temporary object and
    // IsBlank then judges the answers alone.
    pOld->SetText(std::string());
    pOld->SetImagePath(std::string());
    if (!pOld->IsBlank()) {
      pKeep = CarryAnswers(pOld.get(), index);
      if (!pKeep && !Prompt()(m_pWnd.get())) {
        // Refused: the box returns to the old type, while the editor and its answers have not been
        // touched.
        m_ctrlType->SetSelection(m_iCommittedType);
        return;
      }
    }
  }
  if (!m_ctrlType) return;  // the prompt's loop may have taken the window
  m_iQuestionType = m_iCommittedType = index;
  CreateAnswerDialog(pKeep.get());
  if (m_pAnswerDlg) m_pAnswerDlg->SetUpdating(m_bUpdating);
  // The 1 sets a change of type apart from changes of text or image, which post 0.
  Post(wxr::EVT_QUESTION_CHANGED, 1, m_iDialogID);
  if (m_pWnd) m_pWnd->Refresh(true);
}

// Leaving the box undoes a selection that was never committed. SetSelection sends no choice event,
// so this does not start another type change.
void CDlgQuestion::OnComboBoxLossFocus() {
  TRACE(TRACE_INFO, "CDlgQuestion::OnComboBoxLossFocus() \n");
  if (!m_ctrlType) return;
  m_ctrlType->SetSelection(m_iCommittedType);
  if (auto* combo = GTK_COMBO_BOX(m_ctrlType->GetHandle())) gtk_combo_box_popdown(combo);
}

void CDlgQuestion::OnPaint() {
  if (!m_pWnd) return;
  wxAutoBufferedPaintDC dc(m_pWnd.get());
  const wxSize client = m_pWnd->GetClientSize();
  const int w = client.GetWidth();
  const int h = client.GetHeight();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(0, 0, w, h);

  const wxPen shadow(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1);
  dc.SetPen(shadow);
  // The right, bottom and left lines are drawn for every question, the top one for index 0 alone.
  // DrawLine leaves out its end point, which is why the left line runs to -1 to reach row 0.
  if (m_iDialogID == 0) dc.DrawLine(35, 0, w - 1, 0);
  dc.DrawLine(w - 1, 0, w - 1, h - 1);
  dc.DrawLine(w - 1, h - 1, 35, h - 1);
  dc.DrawLine(35, h - 1, 35, -1);

  const wxColour blue(0, 0, 255);
  if (m_bSelected) {
    const std::vector<wxPoint> frame = SelectionFramePolygon(w, h);
    dc.SetBrush(wxBrush(blue));
    dc.DrawPolygon(static_cast<int>(frame.size()), frame.data(), 0, 0, wxODDEVEN_RULE);
    // The polygon was outlined with the shadow pen, which also traced the seam at x = 40 where the
    // two rings join. This blue rectangle paints over that seam in rows 1 to 4.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(40, 1, 41, 4);
  }
  const wxBrush highlight(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
  const wxBrush dark(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW));
  dc.SetPen(*wxTRANSPARENT_PEN);
  // The light square goes first, one pixel down and right, and the dark one partly covers it,
  // which makes the dot look raised.
  for (const wxPoint& p : GripperDots(m_bSelected)) {
    dc.SetBrush(highlight);
    dc.DrawRectangle(p.x + 1, p.y + 1, 2, 2);
    dc.SetBrush(dark);
    dc.DrawRectangle(p.x, p.y, 2, 2);
  }
}

// Takes the focus onto the panel itself, as a plain SetFocus would pass it to a child. A press on
// the editor's background arrives here as well, already in this panel's coordinates, so the same
// gripper test serves both.
void CDlgQuestion::OnLButtonDown(wxMouseEvent& event) {
  TRACE(TRACE_INFO, "CDlgQuestion::OnLButtonDown() \n");
  if (!m_pWnd) return;
  m_pWnd->SetFocusIgnoringChildren();
  event.Skip();
  const wxPoint pt = event.GetPosition();
  if (m_rcGripper.Contains(pt)) {
    // The view drags its current question: this one becomes current first.
    Post(wxr::EVT_QUESTION_FOCUS, m_iDialogID, 1);
    Post(wxr::EVT_QUESTION_BEGIN_DRAG, KeyFlags(event), PackPoint(pt));
  }
}

// The menu is left to the view: a context menu event with a screen position is queued there, and
// wxQueueEvent takes ownership of it. It is handled after this press, not during it.
void CDlgQuestion::OnRButtonDown(wxMouseEvent& event) {
  TRACE(TRACE_INFO, "CDlgQuestion::OnRButtonDown() \n");
  if (!m_pWnd) return;
  m_pWnd->SetFocusIgnoringChildren();
  event.Skip();
  const wxPoint screen = m_pWnd->ClientToScreen(event.GetPosition());
  if (wxWindow* pView = m_pWnd->GetParent()) {
    auto* pMenu = new wxContextMenuEvent(wxEVT_CONTEXT_MENU, pView->GetId(), screen);
    pMenu->SetEventObject(pView);
    wxQueueEvent(pView->GetEventHandler(), pMenu);
  }
}

// The null cursor gives the panel its default back once the pointer is off the gripper.
void CDlgQuestion::OnMouseMove(wxMouseEvent& event) {
  if (!m_pWnd) return;
  if (m_rcGripper.Contains(event.GetPosition()))
    m_pWnd->SetCursor(wxCursor(wxCURSOR_SIZING));
  else
    m_pWnd->SetCursor(wxNullCursor);
  event.Skip();
}

// Covers the windows that exist at the time of the call, down through all levels. Hence
// CreateAnswerDialog calls it again for each new editor.
void CDlgQuestion::BindChildPresses(wxWindow* pWindow) {
  if (!pWindow) return;
  pWindow->Bind(wxEVT_LEFT_DOWN, &CDlgQuestion::OnChildPress, this);
  pWindow->Bind(wxEVT_RIGHT_DOWN, &CDlgQuestion::OnChildPress, this);
  for (wxWindow* pChild : pWindow->GetChildren()) BindChildPresses(pChild);
}

// Reports the click before anything else, with QUESTION_ID_CLICK in place of the index. A left
// press stays skipped, so the control under the pointer still handles it. A right press is eaten
// only over the focused field; elsewhere it goes on as usual.
void CDlgQuestion::OnChildPress(wxMouseEvent& event) {
  event.Skip();
  if (!m_pWnd) return;
  Post(wxr::EVT_QUESTION_FOCUS, wxr::QUESTION_ID_CLICK, 0);
  RichField* pField = GetFocusedRichEdit();
  if (event.GetEventType() == wxEVT_LEFT_DOWN) {
    if (pField) {
      m_pWnd->SetFocusIgnoringChildren();
      SetItemFocus(1);
    }
    return;
  }
  auto* pWindow = dynamic_cast<wxWindow*>(event.GetEventObject());
  if (!pField || !pWindow) return;
  // The event's point is relative to the window pressed, which need not be the focused field, so
  // the two are compared in screen coordinates.
  const wxPoint screen = pWindow->ClientToScreen(event.GetPosition());
  if (!pField->GetScreenRect().Contains(screen)) return;
  event.Skip(false);  // eaten: the view opens the question context menu
  if (wxWindow* pView = m_pWnd->GetParent()) {
    auto* pMenu = new wxContextMenuEvent(wxEVT_CONTEXT_MENU, pView->GetId(), screen);
    pMenu->SetEventObject(pView);
    wxQueueEvent(pView->GetEventHandler(), pMenu);
  }
}
