/*
 * Builds the frame's toolbars and keeps the formatting bar in step with the text being edited.
 * Buttons are made from tables of command ids, with art from the icon theme or drawn here and
 * tooltips from fixed names or the main menu. On the formatting bar, a choice in the font or size
 * box goes to the active view of the main frame, and UpdateFromView carries the view's font back
 * into the boxes. Two states hold that update back: an open or focused box, and the enabled flag
 * that ResetFormatButtons flips. CreateBar must run before the bar's other methods, since they use
 * the boxes it creates.
 */
#include "shell/StyleBar.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>

#include <algorithm>
#include <map>

#include "platform/wx/CommandRouter.h"
#include "resources/ResourceRegistry.h"
#include "shell/FrameLogic.h"
#include "shell/FrameView.h"
#include "shell/MainFrame.h"

using namespace res;

namespace {

// Icon-theme names of the commands; the others are drawn.
const std::map<int, const char*>& ThemeNames() {
  static const std::map<int, const char*> names{
      {ID_FILE_NEW, "document-new"},
      {ID_FILE_OPEN, "document-open"},
      {ID_FILE_SAVE, "document-save"},
      {ID_FILE_PRINT, "document-print"},
      {ID_EDIT_CUT, "edit-cut"},
      {ID_EDIT_COPY, "edit-copy"},
      {ID_EDIT_PASTE, "edit-paste"},
      {ID_QUESTION_NEW, "list-add"},
      {ID_QUESTION_DELETE, "list-remove"},
      {ID_IMAGE_ADD, "insert-image"},
      {ID_IMAGE_REMOVE, "edit-clear"},
      {ID_NEXT_ITEM, "go-next"},
      {ID_PREVIOUS_ITEM, "go-previous"},
      {ID_QUESTION_MOVE_DOWN, "go-down"},
      {ID_QUESTION_MOVE_UP, "go-up"},
      {ID_HELP_INDEX, "help-browser"},
      {ID_FORMAT_BOLD, "format-text-bold"},
      {ID_FORMAT_ITALIC, "format-text-italic"},
      {ID_FORMAT_UNDERLINE, "format-text-underline"},
      {ID_ALIGN_LEFT, "format-justify-left"},
      {ID_ALIGN_CENTER, "format-justify-center"},
      {ID_ALIGN_RIGHT, "format-justify-right"},
  };
  return names;
}

// A glyph drawn on a transparent square, for the commands the icon theme has no image for.
wxBitmap DrawGlyph(int iCommand, const wxSize& size) {
  wxImage image(size);
  image.InitAlpha();
  // InitAlpha leaves the image opaque, so the alpha bytes are cleared to get the transparent
  // background.
  std::fill_n(image.GetAlpha(), size.x * size.y, 0);
  wxBitmap bmp(image, 32);
  wxMemoryDC dc(bmp);
  dc.SetTextForeground(wxColour(0x30, 0x30, 0x30));
  wxFont font(wxFontInfo(size.y <= 16 ? 8 : 11).Family(wxFONTFAMILY_SWISS).Bold());
  dc.SetFont(font);
  // Centres the text in the square; dy then shifts it, up when negative.
  auto centred = [&](const wxString& text, int dy) {
    wxSize ext = dc.GetTextExtent(text);
    dc.DrawText(text, (size.x - ext.x) / 2, (size.y - ext.y) / 2 + dy);
  };
  switch (iCommand) {
    case ID_FONT_COLOR:
      // The letter is raised by 2 to make room for the colour bar, which on a 16-pixel square
      // starts at y = 12 and is 12 wide and 3 high.
      centred("A", -2);
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxColour(0xD0, 0x10, 0x10)));
      dc.DrawRectangle(2, size.y - 4, size.x - 4, 3);
      break;
    case ID_FORMAT_BULLETS:
      dc.SetPen(wxPen(wxColour(0x30, 0x30, 0x30)));
      dc.SetBrush(wxBrush(wxColour(0x30, 0x30, 0x30)));
      for (int row = 0; row < 3; ++row) {
        // On a 16-pixel square the three rows fall at y = 3, 7 and 11.
        int y = 3 + row * (size.y - 4) / 3;
        dc.DrawCircle(3, y, 1);
        dc.DrawLine(6, y, size.x - 1, y);
      }
      break;
    case ID_FORMAT_SUPERSCRIPT:
    case ID_FORMAT_SUBSCRIPT: {
      dc.DrawText("x", 1, 1);
      wxFont small(wxFontInfo(6).Family(wxFONTFAMILY_SWISS).Bold());
      dc.SetFont(small);
      // The small digit sits at the right edge: at y = -1 when raised, at y = 7 on a 16-pixel
      // square when lowered.
      dc.DrawText("2", size.x - 6, iCommand == ID_FORMAT_SUPERSCRIPT ? -1 : size.y - 9);
      break;
    }
    case ID_MATH_SYMBOLS:
      centred(wxString::FromUTF8("\xE2\x88\x91"), 0);  // the summation sign
      break;
    // A command without a case keeps the blank transparent square, which is still a valid bitmap.
    default: break;
  }
  // The bitmap must be released from the DC before others may use it.
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

}  // namespace

wxBitmap GetToolArt(int iCommand, const wxSize& size) {
  auto it = ThemeNames().find(iCommand);
  if (it != ThemeNames().end()) {
    wxBitmap bmp = wxArtProvider::GetBitmap(wxART_MAKE_ART_ID_FROM_STR(it->second), wxART_TOOLBAR, size);
    // The theme may lack the image; the command then falls through to the drawn glyph.
    if (bmp.IsOk()) return bmp;
  }
  return DrawGlyph(iCommand, size);
}

std::string GetToolTipText(int iCommand) {
  switch (iCommand) {
    case ID_FONT_COLOR: return "Font Color";
    case ID_FORMAT_SUPERSCRIPT: return "Superscript";
    case ID_FORMAT_SUBSCRIPT: return "Subscript";
    case ID_HELP_INDEX: return "Help Topics";
    default: break;
  }
  const res::MenuTable menu = resframe::LoadMainMenu();
  // The menu's own text serves as the tooltip, so the two agree. A command found in neither place
  // gets an empty string.
  if (const res::MenuItem* item = resframe::FindMenuItem(menu, iCommand)) return resframe::MenuTextLabel(item->text);
  return {};
}

CHoverToolBar::CHoverToolBar(wxWindow* pParent, wxWindowID id)
    : wxToolBar(pParent, id, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER) {
  Bind(wxEVT_TOOL_ENTER, &CHoverToolBar::OnToolEnter, this);
}

void CHoverToolBar::LoadTable(const res::ToolbarTable& table) {
  SetToolBitmapSize(wxSize(16, 16));
  // Realize is not called here; the toolbar needs it from the caller once the buttons are in.
  for (unsigned int id : table.buttons) AddButton(static_cast<int>(id));
}

void CHoverToolBar::AddButton(int id) {
  const wxSize size(16, 16);
  if (id == 0) {
    // Runs of separators (around buttons left out) show as one.
    size_t n = GetToolsCount();
    // The count test also keeps a separator from coming first on the bar.
    if (n > 0 && !GetToolByPos(static_cast<int>(n) - 1)->IsSeparator()) AddSeparator();
    return;
  }
  if (id >= ID_STYLE_SPACER_FIRST && id <= ID_STYLE_SPACER_LAST) return;  // no command: no button
  std::string tip = ::GetToolTipText(id);
  // These commands show a state, so they become check items that ToggleTool can press and release.
  bool bCheck = id == ID_FORMAT_BOLD || id == ID_FORMAT_ITALIC || id == ID_FORMAT_UNDERLINE || id == ID_ALIGN_LEFT ||
                id == ID_ALIGN_CENTER || id == ID_ALIGN_RIGHT || id == ID_FORMAT_BULLETS ||
                id == ID_FORMAT_SUPERSCRIPT || id == ID_FORMAT_SUBSCRIPT;
  AddTool(wxr::WxIdFromCommand(id), wxString::FromUTF8(tip), GetToolArt(id, size), wxString::FromUTF8(tip),
          bCheck ? wxITEM_CHECK : wxITEM_NORMAL);
}

void CHoverToolBar::OnToolEnter(wxCommandEvent& event) {
  // The event carries the wx id of the tool, or -1 when the mouse leaves the tools. It is turned
  // back into a command id because the tables and the help use those.
  m_iHotId = event.GetSelection() > 0 ? wxr::CommandFromWxId(event.GetSelection()) : 0;
  event.Skip();
}

CHoverComboBox::CHoverComboBox(wxWindow* pParent, wxWindowID id, const wxSize& size, long style)
    : wxComboBox(pParent, id, wxString(), wxDefaultPosition, size, 0, nullptr, style) {
  // The flag lets GetHelpItemID tell which box is under the mouse, as the tool-enter event reports
  // tools only. Skip leaves the event to the control's own handling.
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& e) {
    m_bHovered = true;
    e.Skip();
  });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
    m_bHovered = false;
    e.Skip();
  });
}

CStyleBar::CStyleBar(wxWindow* pParent) : CHoverToolBar(pParent, wxID_ANY) {}

bool CStyleBar::CreateBar() {
  m_bEnabled = true;
  std::optional<res::ToolbarTable> registered = res::LoadToolbarTable(IDR_STYLEBAR);
  // A registered table takes precedence over the built-in one.
  const res::ToolbarTable table = registered ? *registered : resframe::GetStyleBar();
  const int w = GetCharWidth();
  // The widths follow the average character width, 32 and 12 characters, so the boxes scale with
  // the bar's font.
  m_wndFontNames = new CHoverComboBox(this, IDC_FONT_NAMES, wxSize(32 * w, -1), wxCB_READONLY | wxCB_SORT);
  m_wndFontSizes = new CHoverComboBox(this, IDC_FONT_SIZES, wxSize(12 * w, -1), wxCB_READONLY);
  wxArrayString faces = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, false);
  faces.Sort();
  m_wndFontNames->Append(faces);
  for (const std::string& s : framelogic::FontSizes()) m_wndFontSizes->Append(wxString::FromUTF8(s));
  m_wndFontNames->SetToolTip(wxString::FromUTF8("Font"));
  m_wndFontSizes->SetToolTip(wxString::FromUTF8("Font Size"));

  SetToolBitmapSize(wxSize(16, 16));
  // Places 0 and 2 of the table only hold room for the two boxes, so their ids are not used. Every
  // other entry goes through AddButton, separators included.
  for (size_t i = 0; i < table.buttons.size(); ++i) {
    if (i == 0)
      AddControl(m_wndFontNames);
    else if (i == 2)
      AddControl(m_wndFontSizes);
    else
      AddButton(static_cast<int>(table.buttons[i]));
  }
  Bind(wxEVT_COMBOBOX, &CStyleBar::OnNameChosen, this, IDC_FONT_NAMES);
  Bind(wxEVT_COMBOBOX, &CStyleBar::OnSizeChosen, this, IDC_FONT_SIZES);
  Bind(wxEVT_COMBOBOX_CLOSEUP, &CStyleBar::OnDropDownClosed, this);
  // The flag stays set until OnDropDownClosed, so that idle updates do not change the selection
  // under an open list.
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
    m_bListOpen = true;
    e.Skip();
  });
  // Realize comes last because it lays out the tools added so far.
  return Realize();
}

void CStyleBar::SetFormatButtonsUnchecked() {
  // The FindById test passes over buttons that the table in use does not contain.
  for (int id : {ID_FORMAT_BOLD, ID_FORMAT_UNDERLINE, ID_FORMAT_ITALIC, ID_ALIGN_LEFT, ID_ALIGN_CENTER, ID_ALIGN_RIGHT,
                 ID_FORMAT_BULLETS, ID_FORMAT_SUBSCRIPT, ID_FORMAT_SUPERSCRIPT})
    if (FindById(wxr::WxIdFromCommand(id))) ToggleTool(wxr::WxIdFromCommand(id), false);
}

// This is a switch, not a setter: each call flips m_bEnabled. From the initial true, the first
// call releases the buttons and disables the boxes, and the second enables the boxes again. An
// extra or missing call therefore leaves the bar in the opposite state.
void CStyleBar::ResetFormatButtons() {
  if (m_bEnabled) {
    SetFormatButtonsUnchecked();
    m_wndFontNames->Disable();
    m_wndFontSizes->Disable();
  } else {
    m_wndFontNames->Enable();
    m_wndFontSizes->Enable();
  }
  m_bEnabled = !m_bEnabled;
}

int CStyleBar::GetHelpItemID() const {
  int iIndex = -1;
  int iCommand = 0;
  // The mouse position is converted from screen to bar coordinates before it is passed on.
  int iMouseX = ScreenToClient(wxGetMousePosition()).x;
  if (m_iHotId != 0) {
    const auto& buttons = resframe::GetStyleBar().buttons;
    auto it = std::find(buttons.begin(), buttons.end(), static_cast<unsigned int>(m_iHotId));
    // The index is the button's place in the table, counting separators and the two box entries;
    // it stays -1 when no button is hot or the id is not listed.
    if (it != buttons.end()) iIndex = static_cast<int>(it - buttons.begin());
    iCommand = m_iHotId;
  }
  return framelogic::StyleBarHelpItem(m_wndFontNames->IsHovered(), m_wndFontSizes->IsHovered(), iIndex, iMouseX,
                                      iCommand);
}

void CStyleBar::UpdateFromView(CFrameView* pView) {
  wxWindow* pFocus = wxWindow::FindFocus();
  // While the user is in one of the boxes an update would overwrite the choice being made. The
  // parent test covers a focused child window inside a box.
  if (pFocus && (pFocus == m_wndFontNames || pFocus == m_wndFontSizes || pFocus->GetParent() == m_wndFontNames ||
                 pFocus->GetParent() == m_wndFontSizes))
    return;
  if (m_bListOpen) return;
  std::string csName = "Invalid";
  int iTwips = -1;
  // The order of the tests matters: a null view or one that is not editing is never asked for its
  // font, and bHave is then false.
  bool bHave = pView && pView->IsEditingView() && pView->GetFontInfo(csName, iTwips);
  framelogic::StyleBarFont font = framelogic::ComputeStyleBarFont(
      bHave, csName, iTwips, m_wndFontNames->GetValue().utf8_string(), m_wndFontSizes->GetValue().utf8_string());
  if (font.bInvalid) {
    // m_bEnabled is left alone here, so the boxes come back by themselves at the next update that
    // has a valid font.
    SetFormatButtonsUnchecked();
    if (m_wndFontNames->IsEnabled()) m_wndFontNames->Disable();
    if (m_wndFontSizes->IsEnabled()) m_wndFontSizes->Disable();
    return;
  }
  // After ResetFormatButtons has switched the bar off, a valid font alone does not enable the
  // boxes.
  if (m_bEnabled) {
    m_wndFontNames->Enable();
    m_wndFontSizes->Enable();
  }
  // When there is neither a clear request nor a name to select, the box keeps what it shows; the
  // size below works the same way.
  if (font.bClearName) {
    m_wndFontNames->SetSelection(wxNOT_FOUND);
  } else if (!font.csSelectName.empty()) {
    wxString name = wxString::FromUTF8(font.csSelectName);
    int found = wxNOT_FOUND;
    // The match ignores case and accepts a prefix, and the first hit wins: "Courier" selects
    // "Courier New" when no plain "Courier" precedes it in the list.
    for (unsigned i = 0; i < m_wndFontNames->GetCount(); ++i)
      if (m_wndFontNames->GetString(i).Lower().StartsWith(name.Lower())) {
        found = static_cast<int>(i);
        break;
      }
    // A face this system lacks still shows by its name (the text keeps it); it joins the list once.
    if (found == wxNOT_FOUND) found = m_wndFontNames->Append(name);
    // The box sorts its entries, so a newly added name is selected by the index Append returned
    // and not as the last item.
    m_wndFontNames->SetSelection(found);
  }
  if (font.bClearSize) {
    m_wndFontSizes->SetSelection(wxNOT_FOUND);
  } else if (!font.csSelectSize.empty()) {
    // A size that is not in the list gives wxNOT_FOUND, which clears the selection.
    m_wndFontSizes->SetSelection(m_wndFontSizes->FindString(wxString::FromUTF8(font.csSelectSize), true));
  }
}

void CStyleBar::OnNameChosen(wxCommandEvent&) {
  if (!g_pMainFrame) return;
  if (CFrameView* pView = g_pMainFrame->GetActiveView())
    pView->ChangeFont(m_wndFontNames->GetStringSelection().utf8_string());
}

void CStyleBar::OnSizeChosen(wxCommandEvent&) {
  if (!g_pMainFrame) return;
  long lSize = 0;
  // An empty selection does not convert to a number, so nothing is sent to the view.
  if (!m_wndFontSizes->GetStringSelection().ToLong(&lSize)) return;
  // The box lists points and the view takes twips, 20 to the point: 12 becomes 240.
  if (CFrameView* pView = g_pMainFrame->GetActiveView()) pView->ChangeFontSize(static_cast<int>(lSize) * 20);
}

// A list closed without a choice gives the keyboard back to the view.
void CStyleBar::OnDropDownClosed(wxCommandEvent& event) {
  // Clearing the flag and moving the focus away both matter: UpdateFromView returns early while
  // either the list is open or a box has the focus.
  m_bListOpen = false;
  if (g_pMainFrame)
    if (CFrameView* pView = g_pMainFrame->GetActiveView()) pView->FocusView();
  event.Skip();
}
