// The font-colour menu: 16 text colours and "Automatic", each item with a colour swatch drawn at run
// time and the colour's name from the string table. The frame pops it up under the style bar's Font
// Color button and sends the chosen command (32893 to 32909) on to the editing view:
//   int iCommand = PopupColorMenu(frame, buttonLowerLeftOnScreen);   // 0 when nothing was chosen
//   if (iCommand != 0) router.Execute(iCommand);
// GetMenuItemColor(iCommand) gives the colour of a command.
#pragma once

#include <array>
#include <optional>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/menu.h>

namespace colormenu {

inline constexpr int ID_COLOR_BLACK = 32893;
inline constexpr int ID_COLOR_AUTOMATIC = 32909;
inline constexpr int kItemCount = 17;

// One item: its command id (also its string id), the English name, the entry of the stock default
// palette it reads, and that entry's colour. Automatic has no palette entry (-1): it is the
// desktop's window-text colour.
struct ColorEntry {
  int id;
  const char* name;
  int paletteEntry;
  unsigned char red, green, blue;
};

// The items in menu order.
const std::array<ColorEntry, kItemCount>& ColorTable();
// The entry of a command id, or nullopt.
std::optional<ColorEntry> FindColorEntry(int iCommand);

// The swatch's size: 24 pixels wide, drawn 2 pixels inside the item's height at top and bottom. GTK
// makes a menu row as tall as its image's larger side, so a wider swatch makes every row taller.
inline constexpr int kSwatchWidth = 24;
inline constexpr int kSwatchInset = 2;

}  // namespace colormenu

// The colour of a command: the desktop's window-text colour for Automatic and for any id that is not
// a colour command; otherwise the palette colour of the table.
wxColour GetMenuItemColor(int iCommand);

// The swatch picture of an item of the given height: transparent, with a rectangle kSwatchInset
// pixels inside at top and bottom filled with the colour and outlined in the outline colour.
wxBitmap MakeColorSwatch(const wxColour& colour, int iItemHeight, const wxColour& outline);

// The pop-up menu of the 17 items. wx menu ids stay below 0x7FFF, so the items carry ids of their own;
// CommandFromMenuId turns one into the colour command (0 for an id that is not an item).
class CColorMenu : public wxMenu {
 public:
  CColorMenu();
  static int MenuIdFromCommand(int iCommand);
  static int CommandFromMenuId(int iMenuId);
  // The height the swatches were drawn for (the menu font's text height).
  int GetItemHeight() const { return m_iItemHeight; }

 private:
  int m_iItemHeight = 0;
};

// Pops the menu up at a point on the screen, owned by pOwner, and returns the chosen command
// (32893 to 32909), or 0 when the menu was closed without a choice.
int PopupColorMenu(wxWindow* pOwner, const wxPoint& ptScreen);
