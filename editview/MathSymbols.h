// The math palette's table and the RTF steps of a pick, without windows: the thirteen strips
// (button id, caption, place, tooltip string, cell width, grid columns, cell count), each cell's
// insertion steps, the text a cell is drawn with, the grid arithmetic (hit test, keyboard moves)
// and the two RTF insertions that act on a field's content around the insertion marker.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mathsym {

// The text that stands for the selection while a field's content is worked on as RTF.
inline constexpr std::string_view kMarker = "LuMiVaNe6_RTF_uNiCoDe_iNSeRT_MaRKeR";

struct Strip {
  int id;               // button id
  const char* caption;  // button caption
  int x, y;             // place in the palette, dialog units (34 x 14 each)
  unsigned tooltipId;   // string table id of the tooltip
  const char* tooltip;  // its fallback
  int cellWidth;        // picture width of a cell, pixels
  int cellHeight;       // picture height
  int columns;          // grid columns
  int count;            // cells
};

// The thirteen strips in the palette's order.
const std::array<Strip, 13>& Strips();
// The strip of a button id; null for an id the table does not list.
const Strip* FindStrip(int id);

// One step of a pick: plain text replacing the selection, an RTF fragment at the caret, or RTF in
// the "Symbol" or "Lucida Sans Unicode" font at the caret.
enum class StepKind { Text, Rtf, Symbol, Lucida };
struct Step {
  StepKind kind;
  std::string text;  // UTF-8 for Text; RTF otherwise
  bool operator==(const Step&) const = default;
};

// The steps of a cell; empty for a strip or cell the table does not list.
std::vector<Step> SymbolSteps(int stripId, int cell);
// What a cell shows: its steps' text as the fonts show it (Symbol positions as their characters,
// sub- and superscript flattened).
std::string CellLabel(int stripId, int cell);

// Grid rows for a count of cells.
int GridRows(int count, int columns);
// The cell under a point of the grid (cells w x h from the origin); -1 outside the grid or past
// the last cell.
int CellAt(int x, int y, int w, int h, int columns, int count);
// The keyboard selection after an arrow key: moves wrap within the row or column and never leave
// the cells that exist; from no selection (-1) any arrow selects cell 0.
enum class Arrow { Left, Right, Up, Down };
int MoveSelection(int selected, Arrow arrow, int columns, int count);

// Non-ASCII characters of a UTF-8 RTF fragment as "\uN?" (N signed 16-bit), so the fragment
// stays 7-bit RTF; the rest is unchanged.
std::string EscapeNonAscii(std::string_view rtf);

// The font table of an RTF text: the number of entries, and the number of the entry whose face is
// the given name (-1 when none). The table is found from "\fonttbl"; an unclosed table ends at the
// end of the text.
int CountFontEntries(std::string_view rtf);
int FindFontEntry(std::string_view rtf, std::string_view face);
// The font in effect at a position: the last "\f<digits>" before it (from "\viewkind", else from the
// end of the font table); empty when there is none.
std::string CurrentFontAt(std::string_view rtf, std::size_t pos);

// The marker method: the fragment goes in front of the first marker, every marker is removed.
// False (text unchanged) when the text holds no marker.
bool InsertAtMarker(std::string& rtf, std::string_view fragment);
// The font method: the font (Symbol or Lucida) is found in the font table, or added to it, and the
// symbol RTF goes in front of the first marker in that font, followed by the font in effect there
// and two spaces; every marker is removed. False (text unchanged) without a marker or font table.
bool InsertWithFont(std::string& rtf, StepKind font, std::string_view symbolRtf);
// A cell's steps in order at the marker of a field's RTF (plain text RTF-escaped, fragments with
// their non-ASCII characters escaped), each after the one before; the marker is removed at the end.
// False (text unchanged) without a marker, or when a font step finds no font table.
bool ApplySteps(std::string& rtf, const std::vector<Step>& steps);

}  // namespace mathsym
