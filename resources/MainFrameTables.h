// The main frame's tables: menu 103, accelerators 103 and the toolbars 128 and 186, as data.
// Texts are UTF-8 ("&" marks the mnemonic, "\t" starts the shortcut text).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "resources/MainFrameIds.h"

namespace resframe {

// One menu entry: a command (id and text), a pop-up (text and items, id 0) or a separator.
struct MenuItem {
  int id = 0;
  std::string text;
  std::vector<MenuItem> popup;
  bool separator = false;
  bool isPopup = false;

  static MenuItem Command(int id, std::string text) { return {id, std::move(text), {}, false, false}; }
  static MenuItem Popup(std::string text, std::vector<MenuItem> items) {
    return {0, std::move(text), std::move(items), false, true};
  }
  static MenuItem Separator() { return {0, {}, {}, true, false}; }
};

struct MenuTable {
  unsigned int id = 0;
  std::vector<MenuItem> items;
};

// Accelerator flags (Windows values) and the virtual keys the frame's table uses.
inline constexpr unsigned FVIRTKEY = 0x01;
inline constexpr unsigned FSHIFT = 0x04;
inline constexpr unsigned FCONTROL = 0x08;
inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_PRIOR = 0x21;
inline constexpr unsigned VK_NEXT = 0x22;
inline constexpr unsigned VK_INSERT = 0x2D;
inline constexpr unsigned VK_DELETE = 0x2E;
inline constexpr unsigned VK_F1 = 0x70;

struct AccelEntry {
  unsigned flags = FVIRTKEY;
  unsigned key = 0;
  int command = 0;
};

struct AccelTable {
  unsigned int id = 0;
  std::vector<AccelEntry> entries;
};

// A toolbar: buttons in order, command id 0 for a separator.
struct ToolbarTable {
  unsigned int id = 0;
  int buttonWidth = 16;
  int buttonHeight = 15;
  std::vector<int> buttons;
};

// The placeholder of the recent-file list in the File menu (the list's entries replace it).
inline constexpr const char* kRecentFilePlaceholder = "Recent File";

const MenuTable& GetMainMenu();
const AccelTable& GetMainAccelerators();
const ToolbarTable& GetMainToolbar();
const ToolbarTable& GetStyleBar();

// The menu item with the id, searched depth-first; null when there is none.
const MenuItem* FindMenuItem(const MenuTable& menu, int id);
// A menu text without its shortcut and its mnemonic marks ("&Open...\tCtrl+O" -> "Open...").
std::string MenuTextLabel(const std::string& csText);

}  // namespace resframe
