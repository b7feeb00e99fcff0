// The main frame's tables: menu 103, accelerators 103 and the toolbars 128 and 186, as data in the
// resource types. RegisterMainFrameResources puts them in the resource registry, from which the frame
// loads them (the menu with the language pack's texts).
#pragma once

#include <string>

#include "resources/MainFrameIds.h"
#include "resources/ResourceTypes.h"

namespace resframe {

// The placeholder of the recent-file list in the File menu (the list's entries replace it).
inline constexpr const char* kRecentFilePlaceholder = "Recent File";

// The built-in tables.
const res::MenuTable& GetMainMenu();
const res::AccelTable& GetMainAccelerators();
const res::ToolbarTable& GetMainToolbar();
const res::ToolbarTable& GetStyleBar();

// Registers the four tables (menu and accelerators 103, toolbars 128 and 186); true when all are
// registered. Registering again is harmless.
bool RegisterMainFrameResources();
// The registered table with the language pack's texts (the built-in one when none is registered).
res::MenuTable LoadMainMenu();

// The menu item with the id, searched depth-first; null when there is none.
const res::MenuItem* FindMenuItem(const res::MenuTable& menu, int id);
// A menu text without its shortcut and its mnemonic marks ("&Open...\tCtrl+O" -> "Open...").
std::string MenuTextLabel(const std::string& csText);

}  // namespace resframe
