/*
 * Defines the main frame's menu, accelerators and two toolbars as constant tables and registers
 * them as resources. Each getter builds its table on the first call and returns the same object
 * from then on. The tables are tied together by command ids, so one id can appear in the menu, on
 * a key and on a button. LoadMainMenu gets the menu back through the registry, and FindMenuItem
 * and MenuTextLabel serve code that needs a single item or its plain text.
 */
#include "resources/MainFrameTables.h"

#include "resources/ResourceRegistry.h"

namespace resframe {

using namespace res;

// The order is part of the language pack format, since pop-ups are addressed by position with
// separators counted: File is popup.0, Help is popup.4 and Alignment is popup.1.6. Inserting an
// item before a pop-up moves the texts of existing packs to the wrong place, whereas commands are
// found by id and may move freely.
const MenuTable& GetMainMenu() {
  // The part of a text after \t is only a label. The keys that act are those in
  // GetMainAccelerators, so a changed shortcut has to be changed in both tables, and in the packs
  // that repeat it. The recent-file item holds a placeholder under the first id of the recent-file
  // range.
  static const MenuTable menu{
      IDR_MAINFRAME,
      {
          MenuItem::Popup(
              "&File",
              {MenuItem::Command(ID_FILE_NEW, "&New\tCtrl+N"), MenuItem::Command(ID_FILE_OPEN, "&Open...\tCtrl+O"),
               MenuItem::Command(ID_FILE_SAVE, "&Save\tCtrl+S"), MenuItem::Command(ID_FILE_SAVE_AS, "Save &As..."),
               MenuItem::Separator(), MenuItem::Command(ID_FILE_PRINT, "&Print...\tCtrl+P"), MenuItem::Separator(),
               MenuItem::Command(ID_FILE_IMPORT_TEXT, "&Import Text File..."),
               MenuItem::Command(ID_FILE_IMPORT_XML, "Import &XML Quiz Bank File..."), MenuItem::Separator(),
               MenuItem::Command(ID_FILE_MRU_FILE1, kRecentFilePlaceholder), MenuItem::Separator(),
               MenuItem::Command(ID_APP_EXIT, "E&xit")}),
          MenuItem::Popup("&Edit", {MenuItem::Command(ID_EDIT_CUT, "Cu&t\tCtrl+X"),
                                    MenuItem::Command(ID_EDIT_COPY, "&Copy\tCtrl+C"),
                                    MenuItem::Command(ID_EDIT_PASTE, "&Paste\tCtrl+V"),
                                    MenuItem::Command(ID_FORMAT_BOLD, "&Bold Selection\tCtrl+B"),
                                    MenuItem::Command(ID_FORMAT_UNDERLINE, "&Underline Selection\tCtrl+U"),
                                    MenuItem::Command(ID_FORMAT_ITALIC, "&Italicize Selection\tCtrl+I"),
                                    MenuItem::Popup("Ali&gnment", {MenuItem::Command(ID_ALIGN_LEFT, "Left \tCtrl+L"),
                                                                   MenuItem::Command(ID_ALIGN_CENTER, "Center\tCtrl+E"),
                                                                   MenuItem::Command(ID_ALIGN_RIGHT, "Right\tCtrl+R")}),
                                    MenuItem::Separator(), MenuItem::Command(ID_QUESTION_NEW, "N&ew Question\tIns"),
                                    MenuItem::Command(ID_QUESTION_DELETE, "&Delete Question\tCtrl+Del"),
                                    MenuItem::Separator(), MenuItem::Command(ID_IMAGE_ADD, "&Add Image\tCtrl+A"),
                                    MenuItem::Command(ID_IMAGE_REMOVE, "&Remove Image"), MenuItem::Separator(),
                                    MenuItem::Command(ID_PREVIOUS_ITEM, "Previou&s Item \tCtrl+Tab"),
                                    MenuItem::Command(ID_NEXT_ITEM, "&Next Item \tTab"),
                                    MenuItem::Command(ID_QUESTION_MOVE_UP, "&Move Question Up \tCtrl+PgUp"),
                                    MenuItem::Command(ID_QUESTION_MOVE_DOWN, "Move &Question Down \tCtrl+PgDn")}),
          MenuItem::Popup("&View", {MenuItem::Command(ID_VIEW_EDIT, "&Create/Edit Quiz"),
                                    MenuItem::Command(ID_VIEW_PREVIEW, "&Preview Quiz")}),
          MenuItem::Popup("&Format",
                          {MenuItem::Command(ID_FORMAT_FONT, "Font"), MenuItem::Command(ID_FORMAT_BULLETS, "Bullets"),
                           MenuItem::Command(ID_MATH_SYMBOLS, "Mathematical Symbols")}),
          MenuItem::Popup("&Help", {MenuItem::Command(ID_HELP_INDEX, "&Contents\tF1"), MenuItem::Separator(),
                                    MenuItem::Command(ID_APP_ABOUT, "&About Marnik")}),
      }};
  return menu;
}

// Tab and Ctrl+Tab belong to the field commands of the editing view; PgUp and PgDn step items.
const AccelTable& GetMainAccelerators() {
  // With FVIRTKEY the character is a virtual-key code, which for a letter is its upper-case form;
  // a lower-case 'n' (0x6E) would be the decimal key of the numeric pad. VK_PRIOR and VK_NEXT are
  // Page Up and Page Down: alone they step through the items, with FCONTROL they move the
  // question. F1 sends ID_HELP, while the menu's Contents item and the toolbar's help button send
  // ID_HELP_INDEX.
  static const AccelTable table{IDR_MAINFRAME,
                                {
                                    {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
                                    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
                                    {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
                                    {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
                                    {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
                                    {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
                                    {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
                                    {FVIRTKEY | FCONTROL, 'B', ID_FORMAT_BOLD},
                                    {FVIRTKEY | FCONTROL, 'U', ID_FORMAT_UNDERLINE},
                                    {FVIRTKEY | FCONTROL, 'I', ID_FORMAT_ITALIC},
                                    {FVIRTKEY, VK_INSERT, ID_QUESTION_NEW},
                                    {FVIRTKEY | FCONTROL, VK_DELETE, ID_QUESTION_DELETE},
                                    {FVIRTKEY | FCONTROL, 'A', ID_IMAGE_ADD},
                                    {FVIRTKEY, VK_PRIOR, ID_PREVIOUS_ITEM},
                                    {FVIRTKEY, VK_NEXT, ID_NEXT_ITEM},
                                    {FVIRTKEY | FCONTROL, VK_PRIOR, ID_QUESTION_MOVE_UP},
                                    {FVIRTKEY | FCONTROL, VK_NEXT, ID_QUESTION_MOVE_DOWN},
                                    {FVIRTKEY, VK_F1, ID_HELP},
                                }};
  return table;
}

const ToolbarTable& GetMainToolbar() {
  // A 0 in the list divides groups of buttons and takes up a position of its own.
  static const ToolbarTable table{IDR_MAINTOOLBAR,
                                  16,
                                  16,
                                  "",
                                  {ID_FILE_NEW,
                                   ID_FILE_OPEN,
                                   ID_FILE_SAVE,
                                   0,
                                   ID_FILE_PRINT,
                                   0,
                                   ID_EDIT_CUT,
                                   ID_EDIT_COPY,
                                   ID_EDIT_PASTE,
                                   0,
                                   ID_QUESTION_NEW,
                                   ID_QUESTION_DELETE,
                                   0,
                                   ID_IMAGE_ADD,
                                   ID_IMAGE_REMOVE,
                                   0,
                                   ID_NEXT_ITEM,
                                   ID_PREVIOUS_ITEM,
                                   ID_QUESTION_MOVE_DOWN,
                                   ID_QUESTION_MOVE_UP,
                                   0,
                                   ID_HELP_INDEX}};
  return table;
}

// The positions matter here: the combo boxes for font name and size take the place of entries 0
// and 2, counted with the 0 between them. An entry inserted before them would put the boxes over
// the wrong buttons.
const ToolbarTable& GetStyleBar() {
  // The literals 32912 to 32917 are the range from ID_STYLE_SPACER_FIRST to ID_STYLE_SPACER_LAST.
  // They only take up room, so ID_FORMAT_BOLD, the first real command, is entry 16.
  static const ToolbarTable table{IDR_STYLEBAR,
                                  16,
                                  15,
                                  "",
                                  {ID_STYLE_PLACE_NAME,
                                   0,
                                   ID_STYLE_PLACE_SIZE,
                                   0,
                                   32912,
                                   0,
                                   32913,
                                   0,
                                   32914,
                                   0,
                                   32915,
                                   0,
                                   32916,
                                   0,
                                   32917,
                                   0,
                                   ID_FORMAT_BOLD,
                                   ID_FORMAT_ITALIC,
                                   ID_FORMAT_UNDERLINE,
                                   0,
                                   ID_ALIGN_LEFT,
                                   ID_ALIGN_CENTER,
                                   ID_ALIGN_RIGHT,
                                   0,
                                   ID_FONT_COLOR,
                                   ID_FORMAT_BULLETS,
                                   ID_FORMAT_SUPERSCRIPT,
                                   ID_FORMAT_SUBSCRIPT,
                                   0,
                                   ID_MATH_SYMBOLS}};
  return table;
}

namespace {
// Searches depth first in menu order and returns the first match, so ID_ALIGN_CENTER is found
// inside Edit's Alignment pop-up. A pop-up is searched but never returned itself, and separators
// are skipped so that an id of 0 cannot match one.
const MenuItem* FindIn(const std::vector<MenuItem>& items, int id) {
  for (const MenuItem& item : items) {
    if (item.isPopup) {
      if (const MenuItem* found = FindIn(item.popup, id)) return found;
    } else if (!item.separator && static_cast<int>(item.id) == id) {
      return &item;
    }
  }
  return nullptr;
}
}  // namespace

// The result points into the menu passed in, so it is valid only while that table exists and its
// items are unchanged; null means that no command has the id. Do not pass a temporary such as the
// result of LoadMainMenu().
const MenuItem* FindMenuItem(const MenuTable& menu, int id) { return FindIn(menu.items, id); }

bool RegisterMainFrameResources() {
  // Each call stands to the left of &&, so all four tables are tried even after one has failed.
  // With bOk first, a failure would skip the rest.
  bool bOk = RegisterMenu(GetMainMenu());
  bOk = RegisterAccelerators(GetMainAccelerators()) && bOk;
  bOk = RegisterToolbar(GetMainToolbar()) && bOk;
  return RegisterToolbar(GetStyleBar()) && bOk;
}

// Falls back to the built-in menu when the registry yields none, so the caller gets a menu either
// way. It is a copy, which can be changed without affecting the shared table.
MenuTable LoadMainMenu() {
  std::optional<MenuTable> menu = LoadMenuTable(IDR_MAINFRAME);
  return menu ? *menu : GetMainMenu();
}

// Reduces a menu text to what a user reads: "Cu&t\tCtrl+X" becomes "Cut". Trailing spaces go as
// well, because some texts have one before the tab: "Left \tCtrl+L" becomes "Left". Working byte
// by byte is fine for UTF-8, where neither a tab nor '&' occurs inside a longer sequence.
std::string MenuTextLabel(const std::string& csText) {
  std::string out;
  for (size_t i = 0; i < csText.size(); ++i) {
    char c = csText[i];
    if (c == '\t') break;
    if (c == '&') {
      // A doubled "&&" stands for one visible ampersand, and skipping its second half keeps that
      // from being read as a new marker. A single '&' is dropped, also at the end of the text.
      if (i + 1 < csText.size() && csText[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace resframe
