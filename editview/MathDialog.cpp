/*
 * Shows a palette of strip buttons, opens a grid of cells under the one pressed, and puts the
 * picked symbol into the target rich field. A pick goes from a mouse release or Enter through
 * CToolBarDlg::PostPick to CToolBarBtn::OnPopupPick, then to CMathDialog::OnMathSymbol, which has
 * InsertSymbolSteps rewrite the field's RTF. Both hops are posted with a weak reference, so the
 * pop-up is not destroyed inside its own event handler and a vanished receiver is skipped. The
 * button keeps the last selection between pop-ups; the palette owns the target and decides which
 * buttons are enabled.
 */
#include "editview/MathDialog.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "platform/wx/DialogUnits.h"
#include "platform/wx/Events.h"
#include "platform/wx/RichField.h"
#include "services/StringTable.h"
#include "services/Trace.h"

namespace {

wxString U8(const std::string& s) { return wxString::FromUTF8(s); }

// The field's selection replaced by the marker; returns the characters after it.
long PutMarker(RichField* pField) {
  pField->WriteText(U8(std::string(mathsym::kMarker)));
  return pField->GetLastPosition() - pField->GetInsertionPoint();
}

}  // namespace

// Works on the whole field: the marker goes in at the selection, the RTF is read with the marker
// in it, ApplySteps puts the symbol in its place, and the result is loaded back.
bool InsertSymbolSteps(RichField* pField, const std::vector<mathsym::Step>& steps) {
  if (pField == nullptr) return false;
  // Positions are counted from the end, because the text behind the marker keeps its length while
  // the shown length of the symbol is not known. With 10 characters and the caret at 4, after is
  // 6; a symbol of 3 characters makes the last position 13, so the caret goes to 13 - 6 = 7.
  const long after = PutMarker(pField);
  std::string rtf;
  pField->GetFormattedText(rtf);
  if (!mathsym::ApplySteps(rtf, steps) || !pField->SetFormattedTextWithDefault(rtf)) {
    TRACE(TRACE_ERROR, "InsertSymbolSteps() - the symbol could not be inserted\n");
    // The marker ends where the untouched tail begins.
    const long end = pField->GetLastPosition() - after;
    pField->Remove(end - static_cast<long>(mathsym::kMarker.size()), end);
    return false;
  }
  // The caret goes after the insertion.
  const long caret = std::max(0L, pField->GetLastPosition() - after);
  pField->SetSelection(caret, caret);
  pField->MarkDirty();
  // The change event is sent by hand, if bit 0x1 of the field's event mask asks for it. It comes
  // last, so a handler finds the caret and the dirty mark already set.
  if (pField->GetEventMask() & 0x1) {
    wxCommandEvent changed(wxEVT_TEXT, pField->GetId());
    changed.SetEventObject(pField);
    pField->ProcessWindowEvent(changed);
  }
  return true;
}

// Takes one pixel of height off at a time and measures again; in a cell 21 pixels wide the label
// may take 19. At 6 pixels the loop ends even if the label is still too wide, so the caller has to
// clip. The dc is left with the base font, not with the returned one.
wxFont CellLabelFont(wxDC& dc, const wxFont& base, const wxString& label, int width) {
  // One pixel of room on each side; the smallest size stays readable.
  constexpr int kMinPixels = 6;
  wxFont font = base;
  dc.SetFont(font);
  int pixels = font.GetPixelSize().y;
  while (pixels > kMinPixels && dc.GetTextExtent(label).x > width - 2) {
    font.SetPixelSize(wxSize(0, --pixels));
    dc.SetFont(font);
  }
  dc.SetFont(base);
  return font;
}

// ---- grid

CToolBarBtnCtrl::CToolBarBtnCtrl(wxWindow* pParent, const mathsym::Strip& strip)
    : wxWindow(pParent, wxID_ANY, wxDefaultPosition, wxSize(0, 0), wxWANTS_CHARS | wxBORDER_NONE), m_strip(strip) {
  // wxAutoBufferedPaintDC in OnPaint requires this background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The extra pixel is for the grid line: a 21 x 20 picture takes a 22 x 21 cell.
  m_iCellWidth = strip.cellWidth + 1;
  m_iCellHeight = strip.cellHeight + 1;
  SetColumns(strip.columns);
  Bind(wxEVT_PAINT, &CToolBarBtnCtrl::OnPaint, this);
  Bind(wxEVT_MOTION, &CToolBarBtnCtrl::OnMotion, this);
  Bind(wxEVT_LEFT_DOWN, &CToolBarBtnCtrl::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CToolBarBtnCtrl::OnLeftUp, this);
  Bind(wxEVT_LEFT_DCLICK, &CToolBarBtnCtrl::OnDoubleClick, this);
  Bind(wxEVT_KEY_DOWN, &CToolBarBtnCtrl::OnKey, this);
  // wxWidgets asserts when a capturing window does not handle the loss of the capture. There is no
  // drag state to undo, so the handler is empty.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

// At least one column is kept, since GetCellRect divides by m_iColumns. The rows follow: 41 cells
// in 6 columns give 7. The window keeps its size, so the pop-up reads GetGridSize() after this
// call.
void CToolBarBtnCtrl::SetColumns(int n) {
  m_iColumns = std::max(1, n);
  m_iRows = mathsym::GridRows(m_strip.count, m_iColumns);
  Refresh();
}

wxSize CToolBarBtnCtrl::GetGridSize() const { return {m_iCellWidth * m_iColumns + 1, m_iCellHeight * m_iRows + 1}; }

// Gives the inside of a cell without its grid lines: with 3 columns of 22 x 21 cells, index 4 is
// row 1, column 1, so x 23, y 22, 21 wide and 20 high.
wxRect CToolBarBtnCtrl::GetCellRect(int index) const {
  if (index < 0) return {};
  const int r = index / m_iColumns, c = index % m_iColumns;
  return {c * m_iCellWidth + 1, r * m_iCellHeight + 1, m_iCellWidth - 1, m_iCellHeight - 1};
}

// One pixel more on each side also redraws the lines around the cell.
void CToolBarBtnCtrl::RefreshCell(int index) {
  if (index >= 0) RefreshRect(GetCellRect(index).Inflate(1));
}

// An index past the last cell becomes -1, no selection. The old cell is repainted too, or its
// frame would stay visible.
void CToolBarBtnCtrl::SetSelected(int index) {
  const int old = m_iSelected;
  m_iSelected = index < m_strip.count ? index : -1;
  RefreshCell(old);
  RefreshCell(m_iSelected);
}

void CToolBarBtnCtrl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  dc.SetBackground(wxBrush(window));
  dc.Clear();
  wxFont font = marnik::dlu::DialogFont(marnik::dlu::DisplayScale());
  // The text height follows the cell: 21 pixels give 21 * 11 / 21 = 11.
  font.SetPixelSize(wxSize(0, std::max(8, m_iCellHeight * 11 / 21)));
  dc.SetFont(font);
  dc.SetTextForeground(text);
  const int hot = GetHotCell();
  for (int i = 0; i < m_iRows * m_iColumns; ++i) {
    const wxRect r = GetCellRect(i);
    // The last row can have slots without a cell (41 cells in 42 slots); they stay blank even
    // under the mouse.
    if (i >= m_strip.count) continue;
    if (i == hot) {
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(face));
      dc.DrawRectangle(r);
      dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT)));
      dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetLeft(), r.GetTop());
      dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
      dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
      dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
      // DrawLine leaves out its end point, so one pixel more fills the corner.
      dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetRight() + 1, r.GetBottom());
    }
    const wxString label = U8(mathsym::CellLabel(m_strip.id, i));
    // A label can be too wide even at the least font size. The clip keeps it out of the next cell,
    // and the max below starts it at the left edge.
    wxDCClipper clip(dc, r);
    dc.SetFont(CellLabelFont(dc, font, label, r.width));
    const wxSize extent = dc.GetTextExtent(label);
    dc.DrawText(label, r.x + std::max(0, (r.width - extent.x) / 2), r.y + (r.height - extent.y) / 2);
    dc.SetFont(font);
  }
  // The keyboard selection: a frame inside its cell.
  if (m_iSelected >= 0 && m_iSelected < m_strip.count) {
    const wxRect r = GetCellRect(m_iSelected);
    dc.SetPen(wxPen(highlight, 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(r.x + 1, r.y + 1, r.width - 1, r.height - 1);
  }
  dc.SetPen(wxPen(face));
  const int gridWidth = m_iColumns * m_iCellWidth, gridHeight = m_iRows * m_iCellHeight;
  for (int i = 1; i < m_iColumns; ++i) dc.DrawLine(i * m_iCellWidth, 0, i * m_iCellWidth, gridHeight);
  for (int j = 1; j < m_iRows; ++j) dc.DrawLine(0, j * m_iCellHeight, gridWidth + 1, j * m_iCellHeight);
}

// Moves inside one cell repaint nothing, and outside the grid the last hot cell stays lit.
// Negative positions are refused before the division, because -1 / 22 is 0 and would count as the
// first column.
void CToolBarBtnCtrl::OnMotion(wxMouseEvent& e) {
  const wxPoint p = e.GetPosition();
  if (p.x < 0 || p.y < 0 || p.x >= m_iColumns * m_iCellWidth || p.y >= m_iRows * m_iCellHeight) return;
  const int col = p.x / m_iCellWidth, row = p.y / m_iCellHeight;
  if (col == m_iHotColumn && row == m_iHotRow) return;
  const int old = GetHotCell();
  m_iHotColumn = col;
  m_iHotRow = row;
  RefreshCell(old);
  RefreshCell(GetHotCell());
}

// The capture brings the release to OnLeftUp even outside the grid, where it means cancel.
void CToolBarBtnCtrl::OnLeftDown(wxMouseEvent& e) {
  e.Skip();
  SetFocus();
  if (!HasCapture()) CaptureMouse();
}

// The capture is given back before any return. A release on an empty slot makes the selection -1:
// the pop-up still closes as after a pick, but OnMathSymbol then inserts nothing.
void CToolBarBtnCtrl::OnLeftUp(wxMouseEvent& e) {
  e.Skip();
  if (HasCapture()) ReleaseMouse();
  auto* pPopup = dynamic_cast<CToolBarDlg*>(GetParent());
  if (pPopup == nullptr) return;
  const wxPoint p = e.GetPosition();
  if (p.x < 0 || p.y < 0 || p.x >= m_iColumns * m_iCellWidth || p.y >= m_iRows * m_iCellHeight) {
    // Released outside the grid: the pop-up ends without a pick.
    pPopup->PostCancel();
    return;
  }
  m_iSelected = mathsym::CellAt(p.x, p.y, m_iCellWidth, m_iCellHeight, m_iColumns, m_strip.count);
  pPopup->PostPick();
}

// A release posts a pick as well; m_bEnding in the pop-up lets just the first one through.
void CToolBarBtnCtrl::OnDoubleClick(wxMouseEvent& e) {
  e.Skip();
  if (auto* pPopup = dynamic_cast<CToolBarDlg*>(GetParent())) pPopup->PostPick();
}

void CToolBarBtnCtrl::OnKey(wxKeyEvent& e) {
  mathsym::Arrow arrow;
  switch (e.GetKeyCode()) {
    case WXK_LEFT: arrow = mathsym::Arrow::Left; break;
    case WXK_RIGHT: arrow = mathsym::Arrow::Right; break;
    case WXK_UP: arrow = mathsym::Arrow::Up; break;
    case WXK_DOWN: arrow = mathsym::Arrow::Down; break;
    default: e.Skip(); return;
  }
  SetSelected(mathsym::MoveSelection(m_iSelected, arrow, m_iColumns, m_strip.count));
}

// ---- pop-up

CToolBarDlg::CToolBarDlg(CToolBarBtn* pOwner)
    : wxFrame(wxGetTopLevelParent(pOwner), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
              wxBORDER_SIMPLE | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT),
      m_pOwner(pOwner) {
  // The grid starts with the button's columns and last pick. Both must be set before the frame
  // takes its size from the grid.
  m_ctrlGrid = new CToolBarBtnCtrl(this, pOwner->GetStrip());
  m_ctrlGrid->SetColumns(pOwner->m_iColumns);
  m_ctrlGrid->SetSelected(pOwner->m_iSelected);
  SetClientSize(m_ctrlGrid->GetGridSize());
  m_ctrlGrid->SetSize(GetClientSize());
  // The hook sees Enter and Escape before the focused grid does; arrows are skipped on to its
  // OnKey.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER)
      PostPick();
    else if (e.GetKeyCode() == WXK_ESCAPE)
      PostCancel();
    else
      e.Skip();
  });
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
    if (!e.GetActive()) PostCancel();
    e.Skip();
  });
  // The event is not skipped, so the frame stays until the owner's ClosePopup destroys it.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { PostCancel(); });
}

// The first ending wins: m_bEnding stays set, so the deactivation that comes with closing cannot
// add a cancel to a pick. The call is posted because the owner destroys this window in it.
void CToolBarDlg::PostPick() {
  if (m_bEnding) return;
  m_bEnding = true;
  wxWeakRef<CToolBarBtn> owner(m_pOwner);
  CallAfter([owner] {
    if (owner) owner->OnPopupPick();
  });
}

void CToolBarDlg::PostCancel() {
  if (m_bEnding) return;
  m_bEnding = true;
  wxWeakRef<CToolBarBtn> owner(m_pOwner);
  CallAfter([owner] {
    if (owner) owner->OnPopupCancel();
  });
}

// ---- strip button

CToolBarBtn::CToolBarBtn(wxWindow* pParent, const mathsym::Strip& strip)
    : wxButton(pParent, strip.id, U8(strip.caption)), m_strip(strip) {
  m_iColumns = strip.columns;
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenPopup(); });
}

void CToolBarBtn::OpenPopup() {
  if (m_pPopup) return;
  const int height = GetSize().y;
  Disable();
  auto* pPopup = new CToolBarDlg(this);
  m_pPopup = pPopup;
  pPopup->Move(GetScreenPosition() + wxPoint(0, height));
  pPopup->Show();
  pPopup->Raise();
  pPopup->GetGrid()->SetFocus();
}

// The reference is cleared before Destroy, so GetPopup() reports none while the frame still waits
// for its deletion.
void CToolBarBtn::ClosePopup() {
  if (CToolBarDlg* pPopup = m_pPopup.get()) {
    m_pPopup = nullptr;
    pPopup->Destroy();
  }
}

void CToolBarBtn::OnPopupPick() {
  if (!m_pPopup) return;
  // The selection must be read before ClosePopup gives up the grid.
  m_iSelected = m_pPopup->GetGrid()->GetSelected();
  ClosePopup();
  if (auto* pPalette = dynamic_cast<CMathDialog*>(GetParent())) {
    // Cell and id are copied, so the posted call does not need this button any more.
    const int cell = m_iSelected, id = m_strip.id;
    wxWeakRef<CMathDialog> palette(pPalette);
    pPalette->CallAfter([palette, cell, id] {
      if (palette) palette->OnMathSymbol(cell, id);
    });
    Enable(pPalette->GetTarget() != nullptr);
  } else {
    Enable();
  }
  Refresh();
}

void CToolBarBtn::OnPopupCancel() {
  if (!m_pPopup) return;
  auto* pPalette = dynamic_cast<CMathDialog*>(GetParent());
  if (pPalette) wxr::PostEditorEvent(pPalette, wxr::EVT_MATH_SYMBOL_CANCEL);
  // The target may have gone while the pop-up was open; inside a palette the button comes back
  // only with a target.
  Enable(pPalette == nullptr || pPalette->GetTarget() != nullptr);
  ClosePopup();
}

// ---- palette

CMathDialog::CMathDialog(wxWindow* pParent)
    : wxDialog(pParent, IDD_MATH_SYMBOLS, U8(" Mathematical Symbols"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW) {
  const double scale = marnik::dlu::DisplayScale();
  SetFont(marnik::dlu::DialogFont(scale));
  // Sizes are in dialog units: the top row ends at 211 + 34 = 245 of 252, the lower row at 21 + 14
  // = 35 of 42.
  const marnik::dlu::PixelRect area = marnik::dlu::ToPixels({0, 0, 252, 42}, scale);
  SetClientSize(area.width, area.height);
  std::size_t i = 0;
  for (const mathsym::Strip& strip : mathsym::Strips()) {
    auto* pButton = new CToolBarBtn(this, strip);
    marnik::dlu::Place(pButton, {strip.x, strip.y, 34, 14}, scale);
    pButton->SetToolTip(U8(LoadStringWithDefault(strip.tooltipId, strip.tooltip)));
    m_buttons[i++] = pButton;
  }
  // No target is set yet, so this disables all the buttons.
  EnableButtons();
  wxr::BindDialogHelp(this, [this] { ShowHelp(); });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE)
      Destroy();
    else
      e.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
  Bind(wxr::EVT_MATH_SYMBOL_CANCEL, [](wxCommandEvent&) {});
  if (pParent) CentreOnParent();
}

CMathDialog::~CMathDialog() {
  // The field can outlive the palette, so the handler pointing at this object is taken off it.
  if (RichField* pField = m_pTarget.get()) pField->Unbind(wxEVT_DESTROY, &CMathDialog::OnTargetDestroyed, this);
}

CToolBarBtn* CMathDialog::GetButton(int id) const {
  for (CToolBarBtn* b : m_buttons)
    if (b && b->GetId() == id) return b;
  return nullptr;
}

// Setting the same field again neither unbinds nor binds, so the destroy handler is on it once.
void CMathDialog::SetTarget(RichField* pTarget) {
  if (RichField* pOld = m_pTarget.get()) {
    if (pOld != pTarget) pOld->Unbind(wxEVT_DESTROY, &CMathDialog::OnTargetDestroyed, this);
  }
  if (pTarget != nullptr && pTarget != m_pTarget.get())
    pTarget->Bind(wxEVT_DESTROY, &CMathDialog::OnTargetDestroyed, this);
  m_pTarget = pTarget;
  EnableButtons();
}

void CMathDialog::OnTargetDestroyed(wxWindowDestroyEvent& event) {
  event.Skip();
  // Destroy events of child windows travel up to the field's handlers too; just the field's own
  // one counts.
  if (event.GetEventObject() != m_pTarget.get()) return;
  m_pTarget = nullptr;
  EnableButtons();
}

void CMathDialog::EnableButtons() {
  const bool bEnable = m_pTarget.get() != nullptr;
  // A button whose pop-up is open stays disabled and enables itself when the pop-up ends.
  for (CToolBarBtn* b : m_buttons)
    if (b) b->Enable(bEnable && b->GetPopup() == nullptr);
}

void CMathDialog::ShowHelp() {
  wxWindow* pMain = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
  if (pMain != nullptr && pMain != this) wxr::PostEditorEvent(pMain, wxr::EVT_SHOW_HELP_CONTEXT, IDD_MATH_SYMBOLS);
}

int CMathDialog::OnMathSymbol(int iCell, int iStripId) {
  // The target is read at this point, not at the click, because the call was posted and the field
  // may be gone by now.
  RichField* pField = m_pTarget.get();
  if (iCell == -1 || pField == nullptr) return 0;
  const std::vector<mathsym::Step> steps = mathsym::SymbolSteps(iStripId, iCell);
  if (!steps.empty()) InsertSymbolSteps(pField, steps);
  pField->SetFocus();
  return 1;
}
