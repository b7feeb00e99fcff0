/*
 * Lets the user choose a character format and shows a live sample of it. The functions in xfont
 * hold the rules on a plain State without any window; the dialog's handlers pass each list or
 * check box change to them and then rebuild the sample. GetCharFormat does not return the sample's
 * format but assembles one from the current selections, so a value that was mixed or not in a list
 * is not reported as chosen. The position in a list is the index into the matching table, which
 * ties the order of the tables to the dialog.
 */
#include "editview/XFontDialog.h"

#include <algorithm>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>
#include <wx/listbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "platform/wx/DialogUnits.h"
#include "platform/wx/Events.h"
#include "platform/wx/RichField.h"

namespace xfont {

const std::array<int, 17>& Sizes() {
  static const std::array<int, 17> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 36, 48, 72};
  return sizes;
}

// Gives 0 for a position outside the table, including the -1 of a list without a selection;
// SelChange takes 0 as no size.
int SizeAt(int position) {
  return position >= 0 && position < static_cast<int>(Sizes().size()) ? Sizes()[static_cast<std::size_t>(position)] : 0;
}

// The lowest byte is red and the third is blue, so 0x0000FF at index 9 is the entry named Red. The
// order must match ColorNames, as the dialog pairs the two by index.
const std::array<unsigned long, 16>& Colors() {
  static const std::array<unsigned long, 16> colors = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                       0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                       0xFF0000, 0xFF00FF, 0xE1E100, 0xFFFFFF};
  return colors;
}

// A result of 0 is ambiguous: it is black at position 0 and also the answer for a position out of
// range.
unsigned long ColorAt(int position) {
  return position >= 0 && position < static_cast<int>(Colors().size()) ? Colors()[static_cast<std::size_t>(position)]
                                                                       : 0;
}

const std::array<const char*, 16>& ColorNames() {
  static const std::array<const char*, 16> names = {"Black", "Maroon",  "Green",  "Olive", "Navy", "Purple",
                                                    "Teal",  "Gray",    "Silver", "Red",   "Lime", "Yellow",
                                                    "Blue",  "Fuchsia", "Aqua",   "White"};
  return names;
}

// The constructor selects these rows by number and SelChange compares their text, so a change of
// order or wording has to be made there too.
const std::array<const char*, 4>& Styles() {
  static const std::array<const char*, 4> styles = {"Regular", "Italic", "Bold", "Bold Italic"};
  return styles;
}

// The comparison is exact, including upper and lower case.
bool IsSymbolFont(std::string_view face) {
  static const char* const fonts[] = {"Webdings", "Wingdings", "Wingdings 2", "Wingdings 3",
                                      "Symbol",   "VisualUI",  "Marlett",     "MS Outlook"};
  return std::any_of(std::begin(fonts), std::end(fonts), [&](const char* f) { return face == f; });
}

State Init(const RichCharFormat& format) {
  State s;
  s.cfSample = format;
  s.cfSample.mask |= CFM_FACE | CFM_CHARSET;
  // With the automatic colour switched off, the sample uses the explicit colour value.
  s.cfSample.effects &= ~CFE_AUTOCOLOR;
  s.bSubscript = (format.effects & CFE_SUBSCRIPT) != 0;
  // If a format carries both effects, subscript wins, so the two flags are never both set at the
  // start.
  s.bSuperscript = (format.effects & CFE_SUPERSCRIPT) && !(format.effects & CFE_SUBSCRIPT);
  s.bUnderline = (format.effects & CFE_UNDERLINE) != 0;
  // The two flags now carry the sub- or superscript, and its effect bits leave the sample format;
  // SampleEndFormat puts them back for the end of the sample.
  if (s.bSubscript || s.bSuperscript) {
    s.cfSample.mask ^= kSubSuperMask;
    s.cfSample.effects &= ~kSubSuperMask;
  }
  s.sampleText = IsSymbolFont(format.face) ? "Symbol" : "AaBbYyZz";
  return s;
}

// The two effects exclude each other: clicking subscript while superscript is on turns superscript
// off and subscript on, and a second click leaves both off.
void ClickSubscript(State& s) {
  if (s.bSuperscript) s.bSuperscript = false;
  s.bSubscript = !s.bSubscript;
}

void ClickSuperscript(State& s) {
  if (s.bSubscript) s.bSubscript = false;
  s.bSuperscript = !s.bSuperscript;
}

void ClickUnderline(State& s) { s.bUnderline = !s.bUnderline; }

void SelChange(State& s, int id, int position, std::string_view text) {
  switch (id) {
    case IDC_FACE:
      s.cfSample.face = std::string(text);
      // A symbol font gets another sample text than an ordinary one, so the text has to follow
      // each change of face.
      s.sampleText = IsSymbolFont(text) ? "Symbol" : "AaBbYyZz";
      s.cfSample.charset = 1;
      break;
    case IDC_COLOR:
      s.cfSample.color = ColorAt(position);
      s.cfSample.mask |= CFM_COLOR;
      break;
    case IDC_SIZE:
      if (SizeAt(position) > 0) {
        // Heights are in twentieths of a point: 12 points are stored as 240.
        s.cfSample.height = 20 * SizeAt(position);
        s.cfSample.mask |= CFM_SIZE;
      }
      break;
    case IDC_STYLE:
      // Each known style settles both bits, so nothing of the former style stays behind. An
      // unknown text leaves the switch before the mask is touched and changes nothing.
      if (text == "Regular")
        s.cfSample.effects &= ~(CFE_BOLD | CFE_ITALIC);
      else if (text == "Bold")
        s.cfSample.effects = (s.cfSample.effects | CFE_BOLD) & ~CFE_ITALIC;
      else if (text == "Italic")
        s.cfSample.effects = (s.cfSample.effects | CFE_ITALIC) & ~CFE_BOLD;
      else if (text == "Bold Italic")
        s.cfSample.effects |= CFE_BOLD | CFE_ITALIC;
      else
        break;
      s.cfSample.mask |= CFM_BOLD | CFM_ITALIC;
      break;
    default: break;
  }
}

RichCharFormat SampleFormat(const State& s) {
  RichCharFormat f = s.cfSample;
  // Underline is put in the mask even when it is off, so that the format states its absence
  // instead of leaving it open.
  f.mask |= CFM_UNDERLINE;
  f.effects = s.bUnderline ? (f.effects | CFE_UNDERLINE) : (f.effects & ~CFE_UNDERLINE);
  return f;
}

// Starts from SampleFormat and differs from it only in sub- and superscript; UpdateSample uses it
// for the last characters.
RichCharFormat SampleEndFormat(const State& s) {
  RichCharFormat f = SampleFormat(s);
  f.mask |= kSubSuperMask;
  f.effects &= ~kSubSuperMask;
  if (s.bSubscript)
    f.effects |= CFE_SUBSCRIPT;
  else if (s.bSuperscript)
    f.effects |= CFE_SUPERSCRIPT;
  return f;
}

// The mask covers both effects in each case, so applying the result also removes an earlier sub-
// or superscript. Two set flags cancel out and give neither effect.
RichCharFormat Result(RichCharFormat chosen, bool bSubscript, bool bSuperscript) {
  chosen.mask |= kSubSuperMask;
  chosen.effects &= ~kSubSuperMask;
  if (bSubscript && !bSuperscript)
    chosen.effects |= CFE_SUBSCRIPT;
  else if (bSuperscript && !bSubscript)
    chosen.effects |= CFE_SUPERSCRIPT;
  return chosen;
}

}  // namespace xfont

namespace {

wxString U8(const std::string& s) { return wxString::FromUTF8(s); }
std::string FromWx(const wxString& s) { return std::string(s.utf8_str().data()); }

wxBitmap Swatch(unsigned long colorref, int w, int h) {
  wxBitmap bmp(w, h);
  wxMemoryDC dc(bmp);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetPen(*wxBLACK_PEN);
  // The colour value is taken apart from the low byte up: 0x000080 becomes red 128, green 0, blue
  // 0.
  dc.SetBrush(wxBrush(wxColour(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF)));
  dc.DrawRectangle(0, 0, w, h);
  // The bitmap is released from the DC before it is returned, since a bitmap should not be used
  // elsewhere while selected.
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

}  // namespace

// The given format is kept twice: as the working state, which Init adjusts, and unchanged for
// GetCharFormat to fall back on. The numbers passed to Place are dialog units, converted with the
// one display scale.
CXFontDialog::CXFontDialog(const RichCharFormat& format, wxWindow* pParent)
    : wxDialog(pParent, wxID_ANY, "Font", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_state(xfont::Init(format)),
      m_initial(format) {
  using marnik::dlu::DluRect;
  using marnik::dlu::Place;
  const double scale = marnik::dlu::DisplayScale();
  SetFont(marnik::dlu::DialogFont(scale));
  const marnik::dlu::PixelRect area = marnik::dlu::ToPixels({0, 0, 309, 177}, scale);
  SetClientSize(area.width, area.height);
  SetMinClientSize(wxSize(area.width, area.height));

  Place(new wxStaticText(this, 1088, "&Font:"), {7, 0, 47, 11}, scale);
  m_pFace = new wxListBox(this, xfont::IDC_FACE, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE | wxLB_SORT);
  Place(m_pFace, {7, 12, 110, 66}, scale);
  wxArrayString faces = wxFontEnumerator::GetFacenames();
  // The names must be sorted before the loop, which drops duplicates by comparing each name only
  // with the last one kept. Empty names and names starting with @ are left out.
  faces.Sort();
  std::vector<wxString> unique;
  for (const wxString& f : faces)
    if (!f.empty() && f[0] != '@' && (unique.empty() || unique.back() != f)) unique.push_back(f);
  m_pFace->Set(wxArrayString(unique.size(), unique.data()));

  Place(new wxStaticText(this, 1089, "Font St&yle:"), {126, 0, 51, 11}, scale);
  m_pStyle = new wxListBox(this, xfont::IDC_STYLE);
  Place(m_pStyle, {126, 12, 75, 66}, scale);
  for (const char* s : xfont::Styles()) m_pStyle->Append(s);

  Place(new wxStaticText(this, 1090, "&Size:"), {209, 0, 35, 11}, scale);
  m_pSize = new wxListBox(this, xfont::IDC_SIZE);
  Place(m_pSize, {209, 12, 37, 66}, scale);
  for (int s : xfont::Sizes()) m_pSize->Append(std::to_string(s));

  auto button = [&](int id, const char* label, DluRect r) {
    auto* b = new wxButton(this, id, label);
    Place(b, r, scale);
    // Collected so that LayoutSample can move all buttons with the right edge when the dialog is
    // resized.
    m_buttons.push_back(b);
    return b;
  };
  button(wxID_OK, "OK", {255, 4, 47, 17})->SetDefault();
  button(wxID_CANCEL, "Cancel", {255, 25, 47, 17});
  button(xfont::IDC_APPLY, "&Apply", {255, 46, 47, 17})->Hide();  // no apply step in this dialog
  button(xfont::IDC_HELP, "&Help", {255, 66, 47, 17});

  Place(new wxStaticBox(this, 1072, "Effects"), {7, 85, 98, 59}, scale);
  m_pSuper = new wxCheckBox(this, xfont::IDC_SUPERSCRIPT, "Su&perscript");
  Place(m_pSuper, {12, 97, 60, 13}, scale);
  m_pSub = new wxCheckBox(this, xfont::IDC_SUBSCRIPT, "Su&bscript");
  Place(m_pSub, {12, 111, 60, 12}, scale);
  m_pUnderline = new wxCheckBox(this, xfont::IDC_UNDERLINE, "&Underline");
  Place(m_pUnderline, {12, 124, 60, 12}, scale);
  Place(new wxStaticText(this, 1091, "&Color:"), {8, 144, 35, 11}, scale);
  m_pColor = new wxBitmapComboBox(this, xfont::IDC_COLOR, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_READONLY);
  const int sw = marnik::dlu::ToPixelsX(16, scale), sh = marnik::dlu::ToPixelsY(7, scale);
  for (std::size_t i = 0; i < xfont::Colors().size(); ++i)
    m_pColor->Append(xfont::ColorNames()[i], Swatch(xfont::Colors()[i], sw, sh));
  Place(m_pColor, {7, 156, 98, 14}, scale);
  // The drop-down takes the theme's height (the template's is that of the open list).
  m_pColor->SetSize(wxSize(m_pColor->GetSize().x, std::max(m_pColor->GetSize().y, m_pColor->GetBestSize().y)));

  m_pSampleBox = new wxStaticBox(this, 1073, "Sample");
  Place(m_pSampleBox, {115, 85, 187, 84}, scale);
  m_ctrlSample = new RichField(this, xfont::IDC_SAMPLE, wxDefaultPosition, wxDefaultSize, RichField::kRichText,
                               wxTE_READONLY | wxTE_CENTRE | wxBORDER_SIMPLE);
  // A disabled field cannot take the focus, so the sample stays out of the tab order.
  m_ctrlSample->Disable();

  // The lists start at the format's values.
  if (!format.face.empty()) m_pFace->SetStringSelection(U8(format.face));
  // The style row is chosen only if the mask vouches for both bold and italic; otherwise the
  // selection was mixed. The numbers 0 to 3 are rows of Styles().
  const bool bold = format.effects & CFE_BOLD, italic = format.effects & CFE_ITALIC;
  if ((format.mask & (CFM_BOLD | CFM_ITALIC)) == (CFM_BOLD | CFM_ITALIC))
    m_pStyle->SetSelection(bold && italic ? 3 : bold ? 2 : italic ? 1 : 0);
  // Only an exact height matches: 8.5 points are 170, which lies between 160 for 8 and 180 for 9,
  // so no row is selected.
  for (std::size_t i = 0; i < xfont::Sizes().size(); ++i)
    if ((format.mask & CFM_SIZE) && format.height == 20 * xfont::Sizes()[i]) m_pSize->SetSelection(static_cast<int>(i));
  // A value a list lacks (a face not installed, the default 8.5 points) or a mixed selection shows
  // none. Such a list gets a cursor without a selection, so that taking the focus (Tab on the way
  // to another control) does not select its first row and change the format.
  for (wxListBox* pList : {m_pFace, m_pStyle, m_pSize}) {
    // A list that has its selection is left alone, and an empty list has no first row to put the
    // cursor on.
    if (pList->GetSelection() != wxNOT_FOUND || pList->GetCount() == 0) continue;
    GtkTreePath* path = gtk_tree_path_new_first();
    // Setting the cursor also selects the row, so the selection has to be removed after this call
    // and not before it.
    gtk_tree_view_set_cursor(pList->m_treeview, path, nullptr, FALSE);
    gtk_tree_path_free(path);
    gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(pList->m_treeview));
  }
  if (format.mask & CFM_COLOR) {
    // The automatic colour is shown as black, the table's entry for 0.
    const unsigned long c = (format.effects & CFE_AUTOCOLOR) ? 0 : format.color;
    for (std::size_t i = 0; i < xfont::Colors().size(); ++i)
      if (xfont::Colors()[i] == c) m_pColor->SetSelection(static_cast<int>(i));
  }
  m_pSub->SetValue(m_state.bSubscript);
  m_pSuper->SetValue(m_state.bSuperscript);
  m_pUnderline->SetValue(m_state.bUnderline);

  // Selecting rows from code sends no event, so the set-up above has not run these handlers, and
  // the sample has to be filled by an explicit call at the end.
  for (int id : {xfont::IDC_FACE, xfont::IDC_STYLE, xfont::IDC_SIZE})
    Bind(
        wxEVT_LISTBOX, [this, id](wxCommandEvent&) { OnListChange(id); }, id);
  m_pColor->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnListChange(xfont::IDC_COLOR); });
  for (int id : {xfont::IDC_SUBSCRIPT, xfont::IDC_SUPERSCRIPT, xfont::IDC_UNDERLINE})
    Bind(
        wxEVT_CHECKBOX,
        [this, id](wxCommandEvent&) {
          // The box has toggled itself; the state toggles with it.
          if (id == xfont::IDC_SUBSCRIPT) xfont::ClickSubscript(m_state);
          if (id == xfont::IDC_SUPERSCRIPT) xfont::ClickSuperscript(m_state);
          if (id == xfont::IDC_UNDERLINE) xfont::ClickUnderline(m_state);
          // All three boxes are written back because one click can also clear the opposite box.
          // SetValue sends no event, so this does not call the handler again.
          m_pSub->SetValue(m_state.bSubscript);
          m_pSuper->SetValue(m_state.bSuperscript);
          m_pUnderline->SetValue(m_state.bUnderline);
          UpdateSample();
        },
        id);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowHelp(); }, xfont::IDC_HELP);
  wxr::BindDialogHelp(this, [this] { ShowHelp(); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    LayoutSample();
    e.Skip();
  });
  // The sample field has had no position until now; this call gives it its first one inside the
  // group box.
  LayoutSample();
  UpdateSample();
  if (pParent) CentreOnParent();
}

void CXFontDialog::LayoutSample() {
  // A size event could arrive before both controls exist.
  if (!m_pSampleBox || !m_ctrlSample) return;
  const double scale = marnik::dlu::DisplayScale();
  const wxSize client = GetClientSize();
  const int margin = marnik::dlu::ToPixelsX(7, scale);
  const int bottom = marnik::dlu::ToPixelsY(8, scale);
  wxRect box = m_pSampleBox->GetRect();
  // The box keeps its top left corner and grows to the margins. At the initial size, in dialog
  // units, that is 309 - 7 - 115 = 187 wide and 177 - 8 - 85 = 84 high, the values given at
  // creation. The lower limit of 10 pixels keeps the sizes positive.
  box.width = std::max(10, client.x - margin - box.x);
  box.height = std::max(10, client.y - bottom - box.y);
  m_pSampleBox->SetSize(box);
  const int inX = marnik::dlu::ToPixelsX(8, scale), top = marnik::dlu::ToPixelsY(14, scale);
  const int inY = marnik::dlu::ToPixelsY(8, scale);
  m_ctrlSample->SetSize(box.x + inX, box.y + top, std::max(10, box.width - 2 * inX),
                        std::max(10, box.height - top - inY));
  // The buttons stay at the right edge.
  const int bx = client.x - margin - marnik::dlu::ToPixelsX(47, scale);
  for (wxWindow* b : m_buttons) b->Move(bx, b->GetPosition().y);
}

void CXFontDialog::UpdateSample() {
  rtf::Document doc;
  doc.fonts = {rtf::DefaultFont()};
  rtf::CharFormat all, end;
  FromRecord(xfont::SampleFormat(m_state), doc, all);
  end = all;
  // Without sub- or superscript the end keeps the same format as the rest, and the text becomes a
  // single run below.
  if (m_state.bSubscript || m_state.bSuperscript) FromRecord(xfont::SampleEndFormat(m_state), doc, end);
  const std::string& text = m_state.sampleText;
  rtf::Paragraph p;
  p.format.align = rtf::Align::Center;
  // The first five characters show the plain format and the rest the raised or lowered one:
  // "AaBbYyZz" splits into "AaBbY" and "yZz", "Symbol" into "Symbo" and "l".
  const std::size_t split = std::min<std::size_t>(5, text.size());
  p.runs.push_back(rtf::Run{text.substr(0, split), all});
  if (split < text.size()) {
    if (end == all)
      p.runs.back().text += text.substr(split);
    else
      p.runs.push_back(rtf::Run{text.substr(split), end});
  }
  p.endFormat = all;
  doc.paragraphs.push_back(std::move(p));
  m_ctrlSample->SetDocument(doc);
}

// Copies one list's selection into the state and redraws the sample. The face is guarded because a
// list without a selection would hand over an empty name; for the size, SizeAt turns a missing
// selection into 0, which SelChange ignores.
void CXFontDialog::OnListChange(int id) {
  switch (id) {
    case xfont::IDC_FACE:
      if (m_pFace->GetSelection() != wxNOT_FOUND)
        xfont::SelChange(m_state, id, m_pFace->GetSelection(), FromWx(m_pFace->GetStringSelection()));
      break;
    case xfont::IDC_STYLE:
      if (m_pStyle->GetSelection() != wxNOT_FOUND)
        xfont::SelChange(m_state, id, m_pStyle->GetSelection(), FromWx(m_pStyle->GetStringSelection()));
      break;
    case xfont::IDC_SIZE: xfont::SelChange(m_state, id, m_pSize->GetSelection(), {}); break;
    case xfont::IDC_COLOR: xfont::SelChange(m_state, id, m_pColor->GetSelection(), {}); break;
  }
  UpdateSample();
}

bool CXFontDialog::SelectFace(const std::string& face) {
  // A face that is not in the list leaves the state and the sample as they were.
  if (!m_pFace->SetStringSelection(U8(face))) return false;
  OnListChange(xfont::IDC_FACE);
  return true;
}
void CXFontDialog::SelectStyle(int position) {
  // Selecting from code sends no event, so the change has to be passed on by hand, here and in the
  // two methods below.
  m_pStyle->SetSelection(position);
  OnListChange(xfont::IDC_STYLE);
}
void CXFontDialog::SelectSize(int position) {
  m_pSize->SetSelection(position);
  OnListChange(xfont::IDC_SIZE);
}
void CXFontDialog::SelectColor(int position) {
  m_pColor->SetSelection(position);
  OnListChange(xfont::IDC_COLOR);
}
void CXFontDialog::ClickCheck(int id) {
  auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id));
  if (box == nullptr) return;
  // The box is flipped before the event is sent, as a real click does. The handler then toggles
  // the state and writes it back to the boxes, so the two agree again.
  box->SetValue(!box->GetValue());
  wxCommandEvent e(wxEVT_CHECKBOX, id);
  e.SetEventObject(box);
  e.SetInt(box->GetValue());
  ProcessWindowEvent(e);
}

RichCharFormat CXFontDialog::GetCharFormat() const {
  // The choice as the lists and boxes hold it; a list with no selection leaves its field out.
  RichCharFormat chosen;
  // Underline is part of the answer in every case, so an unticked box removes it from the text.
  chosen.mask = CFM_UNDERLINE;
  if (m_pFace->GetSelection() != wxNOT_FOUND) {
    chosen.face = FromWx(m_pFace->GetStringSelection());
    // The character set comes from the state, because SelChange replaces it when another face is
    // picked.
    chosen.charset = m_state.cfSample.charset;
    chosen.mask |= CFM_FACE | CFM_CHARSET;
  } else if (m_initial.mask & CFM_FACE) {
    // A face that is not installed has no row to select; the original name is passed through so
    // that confirming the dialog does not lose it.
    chosen.face = m_initial.face;
    chosen.charset = m_initial.charset;
    chosen.mask |= CFM_FACE | (m_initial.mask & CFM_CHARSET);
  }
  if (m_pStyle->GetSelection() != wxNOT_FOUND) {
    chosen.mask |= CFM_BOLD | CFM_ITALIC;
    // The list only tells whether a style is chosen; the bits themselves come from the state,
    // which started from the given format and follows each selection.
    chosen.effects |= m_state.cfSample.effects & (CFE_BOLD | CFE_ITALIC);
  }
  if (m_pSize->GetSelection() != wxNOT_FOUND) {
    chosen.mask |= CFM_SIZE;
    chosen.height = 20 * xfont::SizeAt(m_pSize->GetSelection());
  }
  if (m_pColor->GetSelection() != wxNOT_FOUND) {
    chosen.mask |= CFM_COLOR;
    // The automatic colour effect is not carried over: text that had it shows Black as selected
    // and comes back with an explicit 0.
    chosen.color = xfont::ColorAt(m_pColor->GetSelection());
  }
  if (m_state.bUnderline) chosen.effects |= CFE_UNDERLINE;
  // Sub- and superscript are added last from the flags, as the chosen format does not hold them up
  // to this point.
  return xfont::Result(chosen, m_state.bSubscript, m_state.bSuperscript);
}

void CXFontDialog::ShowHelp() {
  wxWindow* pMain = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
  // The request is posted to the application's top window, unless there is none or it is this
  // dialog itself; in both cases nothing happens.
  if (pMain != nullptr && pMain != this) wxr::PostEditorEvent(pMain, wxr::EVT_SHOW_HELP_CONTEXT, 5);
}
