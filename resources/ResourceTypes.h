// The resource tables of the editor: menus, accelerators, toolbars and dialog templates, as data.
// Texts are UTF-8; positions and sizes of dialogs are dialog units; style bits are the Windows
// template styles below (platform/wx places and maps them).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace res {

// One menu entry: a command (id and text, "&" marks the mnemonic, "\t" starts the shortcut text), a
// pop-up (text and items, id 0) or a separator.
struct MenuItem {
  unsigned int id = 0;
  std::string text;
  std::vector<MenuItem> popup;
  bool separator = false;
  bool isPopup = false;

  static MenuItem Command(unsigned int id, std::string text) { return {id, std::move(text), {}, false, false}; }
  static MenuItem Popup(std::string text, std::vector<MenuItem> items) {
    return {0, std::move(text), std::move(items), false, true};
  }
  static MenuItem Separator() { return {0, {}, {}, true, false}; }
  bool operator==(const MenuItem&) const = default;
};

struct MenuTable {
  unsigned int id = 0;
  std::vector<MenuItem> items;  // the menu bar or the pop-up's top level
  bool operator==(const MenuTable&) const = default;
};

// Accelerator flags and the virtual-key codes the tables use (Windows values). A key without
// FVIRTKEY is a character; with it, a virtual-key code ("A".."Z" and "0".."9" are their ASCII codes).
constexpr unsigned FVIRTKEY = 0x01;
constexpr unsigned FSHIFT = 0x04;
constexpr unsigned FCONTROL = 0x08;
constexpr unsigned FALT = 0x10;

constexpr unsigned VK_BACK = 0x08;
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_PRIOR = 0x21;
constexpr unsigned VK_NEXT = 0x22;
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_INSERT = 0x2D;
constexpr unsigned VK_DELETE = 0x2E;
constexpr unsigned VK_F1 = 0x70;  // VK_F1 + n - 1 for Fn, up to F12

struct AccelEntry {
  unsigned flags = FVIRTKEY;
  unsigned key = 0;
  unsigned int command = 0;
  bool operator==(const AccelEntry&) const = default;
};

struct AccelTable {
  unsigned int id = 0;
  std::vector<AccelEntry> entries;
  bool operator==(const AccelTable&) const = default;
};

// A toolbar: buttons in order, command id 0 for a separator; the n-th non-separator button shows
// the n-th image of the bitmap strip (buttonWidth x buttonHeight pixels each).
struct ToolbarTable {
  unsigned int id = 0;
  int buttonWidth = 16;
  int buttonHeight = 15;
  std::string bitmap;  // art file name in the program folder, "" for none
  std::vector<unsigned int> buttons;
  bool operator==(const ToolbarTable&) const = default;
};

// Window and control styles of dialog templates (Windows values).
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_DISABLED = 0x08000000;
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_VSCROLL = 0x00200000;
constexpr std::uint32_t WS_HSCROLL = 0x00100000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_GROUP = 0x00020000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000;
constexpr std::uint32_t DS_MODALFRAME = 0x80;
constexpr std::uint32_t DS_SETFONT = 0x40;
constexpr std::uint32_t DS_CONTROL = 0x0400;
constexpr std::uint32_t BS_PUSHBUTTON = 0x0;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr std::uint32_t BS_CHECKBOX = 0x2;
constexpr std::uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr std::uint32_t BS_RADIOBUTTON = 0x4;
constexpr std::uint32_t BS_GROUPBOX = 0x7;
constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x9;
constexpr std::uint32_t BS_MULTILINE = 0x2000;
constexpr std::uint32_t ES_LEFT = 0x0;
constexpr std::uint32_t ES_CENTER = 0x1;
constexpr std::uint32_t ES_RIGHT = 0x2;
constexpr std::uint32_t ES_MULTILINE = 0x4;
constexpr std::uint32_t ES_AUTOVSCROLL = 0x40;
constexpr std::uint32_t ES_AUTOHSCROLL = 0x80;
constexpr std::uint32_t ES_READONLY = 0x800;
constexpr std::uint32_t ES_WANTRETURN = 0x1000;
constexpr std::uint32_t ES_NUMBER = 0x2000;
constexpr std::uint32_t SS_LEFT = 0x0;
constexpr std::uint32_t SS_CENTER = 0x1;
constexpr std::uint32_t SS_RIGHT = 0x2;
constexpr std::uint32_t SS_ICON = 0x3;
constexpr std::uint32_t SS_BITMAP = 0xE;
constexpr std::uint32_t SS_NOPREFIX = 0x80;
constexpr std::uint32_t CBS_DROPDOWN = 0x2;
constexpr std::uint32_t CBS_DROPDOWNLIST = 0x3;
constexpr std::uint32_t CBS_SORT = 0x100;
constexpr std::uint32_t LBS_NOTIFY = 0x1;
constexpr std::uint32_t LBS_SORT = 0x2;

// Control ids of the templates.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDC_STATIC = -1;

// One control of a template: its class ("BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX",
// "RICHEDIT20W", "SCROLLBAR", "msctls_trackbar32", ...), text and place in dialog units.
struct DialogControl {
  int id = IDC_STATIC;
  std::string className;
  std::string text;
  int x = 0, y = 0, w = 0, h = 0;
  std::uint32_t style = WS_CHILD | WS_VISIBLE;
  std::uint32_t exStyle = 0;
  bool operator==(const DialogControl&) const = default;
};

struct DialogTemplate {
  unsigned int id = 0;
  std::string caption;
  int x = 0, y = 0, w = 0, h = 0;  // dialog units
  std::string fontName = "Tahoma";
  int fontSize = 8;  // points
  std::uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  std::uint32_t exStyle = 0;
  std::vector<DialogControl> controls;
  bool operator==(const DialogTemplate&) const = default;
};

}  // namespace res
