/*
 * Offers a pop-up menu of font colours and turns the user's pick back into a command id. One
 * static table drives it: the menu's constructor walks it to make ids, names and swatches, and
 * FindColorEntry searches it for the id mappings and the colour lookup. PopupColorMenu builds a
 * menu for each call, waits for the choice and maps its wx id to the command.
 */
#include "shell/ColorMenu.h"

#include <gtk/gtk.h>

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/window.h>

#include "services/StringTable.h"
#include "services/Trace.h"

namespace colormenu {

const std::array<ColorEntry, kItemCount>& ColorTable() {
  // The constructor appends items in this row order. In this file only the sign of paletteEntry
  // matters; the colour itself comes from the three bytes.
  static const std::array<ColorEntry, kItemCount> table = {{
      {32893, "Black", 0, 0, 0, 0},
      {32894, "Maroon", 1, 128, 0, 0},
      {32895, "Green", 2, 0, 128, 0},
      {32896, "Olive", 3, 128, 128, 0},
      {32897, "Navy", 4, 0, 0, 128},
      {32898, "Purple", 5, 128, 0, 128},
      {32899, "Teal", 6, 0, 128, 128},
      {32900, "Gray", 12, 128, 128, 128},
      {32901, "Silver", 7, 192, 192, 192},
      {32902, "Red", 13, 255, 0, 0},
      {32903, "Lime", 14, 0, 255, 0},
      {32904, "Yellow", 15, 255, 255, 0},
      {32905, "Blue", 16, 0, 0, 255},
      {32906, "Fuchsia", 17, 255, 0, 255},
      {32907, "Aqua", 18, 0, 255, 255},
      {32908, "White", 19, 255, 255, 255},
      {32909, "Automatic", -1, 0, 0, 0},
  }};
  return table;
}

std::optional<ColorEntry> FindColorEntry(int iCommand) {
  for (const ColorEntry& e : ColorTable())
    if (e.id == iCommand) return e;
  return std::nullopt;
}

}  // namespace colormenu

wxColour GetMenuItemColor(int iCommand) {
  const std::optional<colormenu::ColorEntry> entry = colormenu::FindColorEntry(iCommand);
  // The empty entry is tested first, since an empty optional must not be read.
  if (!entry || entry->paletteEntry < 0) return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  return wxColour(entry->red, entry->green, entry->blue);
}

wxBitmap MakeColorSwatch(const wxColour& colour, int iItemHeight, const wxColour& outline) {
  using namespace colormenu;
  // The minimum of 2 * 2 + 3 = 7 rows leaves room for a top edge, one filled row and a bottom
  // edge. A height of 16 gives top 2 and bottom 13, so 10 filled rows lie between the edges.
  const int h = std::max(iItemHeight, 2 * kSwatchInset + 3);
  wxImage img(kSwatchWidth, h, true);
  img.SetAlpha();
  unsigned char* alpha = img.GetAlpha();
  // All pixels start transparent; the loop below makes just the rectangle opaque.
  std::fill(alpha, alpha + static_cast<size_t>(kSwatchWidth) * h, 0);
  const int top = kSwatchInset, bottom = h - kSwatchInset - 1;
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < kSwatchWidth; ++x) {
      const bool edge = y == top || y == bottom || x == 0 || x == kSwatchWidth - 1;
      const wxColour& c = edge ? outline : colour;
      img.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
      img.SetAlpha(x, y, 255);
    }
  return wxBitmap(img);
}

namespace {
// The items' wx ids: a block below 0x7FFF.
constexpr int kFirstMenuId = wxID_HIGHEST + 700;
}  // namespace

int CColorMenu::MenuIdFromCommand(int iCommand) {
  // The offset keeps the table's spacing: 32893 maps to kFirstMenuId and 32909 to kFirstMenuId +
  // 16.
  return colormenu::FindColorEntry(iCommand) ? kFirstMenuId + (iCommand - colormenu::ID_COLOR_BLACK) : wxID_NONE;
}

int CColorMenu::CommandFromMenuId(int iMenuId) {
  const int iCommand = colormenu::ID_COLOR_BLACK + (iMenuId - kFirstMenuId);
  // A menu closed without a choice yields wxID_NONE, which is negative and so fails the lower
  // bound and gives 0.
  return iMenuId >= kFirstMenuId && colormenu::FindColorEntry(iCommand) ? iCommand : 0;
}

CColorMenu::CColorMenu() {
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  // The items are as high as their text, measured in the menu's font.
  int w = 0, h = 0;
  {
    // A memory DC needs a bitmap selected before it can measure text. The block ends the DC's life
    // before the bitmap's.
    wxBitmap probe(1, 1);
    wxMemoryDC dc(probe);
    dc.SetFont(font);
    dc.GetTextExtent(wxString::FromUTF8("Automatic"), &w, &h);
  }
  m_iItemHeight = h > 0 ? h : 16;
  const wxColour outline = wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT);
  for (const colormenu::ColorEntry& e : colormenu::ColorTable()) {
    const std::string csName = LoadStringWithDefault(static_cast<unsigned int>(e.id), e.name);
    wxMenuItem* pItem = new wxMenuItem(this, MenuIdFromCommand(e.id), wxString::FromUTF8(csName));
    pItem->SetBitmap(MakeColorSwatch(GetMenuItemColor(e.id), m_iItemHeight, outline));
    // Append comes before the GTK calls because wxGTK creates the item's widget there. The
    // property is looked up first, as not every widget class has it.
    Append(pItem);
    // The desktop may hide menu images; the swatch is the item's point, so it is always shown.
    if (GtkWidget* pWidget = pItem->GetMenuItem();
        pWidget && g_object_class_find_property(G_OBJECT_GET_CLASS(pWidget), "always-show-image"))
      g_object_set(pWidget, "always-show-image", TRUE, nullptr);
  }
}

int PopupColorMenu(wxWindow* pOwner, const wxPoint& ptScreen) {
  if (!pOwner) return 0;
  CColorMenu menu;
  // This call blocks until the menu closes, so the menu can live on the stack.
  const int iMenuId = pOwner->GetPopupMenuSelectionFromUser(menu, pOwner->ScreenToClient(ptScreen));
  const int iCommand = CColorMenu::CommandFromMenuId(iMenuId);
  TRACE(TRACE_INFO, "PopupColorMenu() - chose %d\n", iCommand);
  return iCommand;
}
