// The registry of resource tables by id. Each component registers its tables once at start-up
// (a Register...Resources() function of its own, called by app/ and by its tests), then looks
// them up here; menus and dialogs come back with the texts of the language pack in use applied
// (SetResourceDll). Strings are loaded with LoadStringWithDefault (services/StringTable.h), which
// takes the pack's text first, then the built-in table, then the caller's fallback.
//
//   res::RegisterMenu({IDR_MAINFRAME, {res::MenuItem::Popup("&File", {
//       res::MenuItem::Command(ID_FILE_NEW, "&New\tCtrl+N"), res::MenuItem::Separator(), ...})}});
//   std::optional<res::MenuTable> menu = res::LoadMenuTable(IDR_MAINFRAME);
//
// Menus, accelerators, toolbars and dialogs have separate id spaces. Thread-safe.
#pragma once

#include <optional>

#include "resources/ResourceTypes.h"

namespace res {

// True when the table is now registered under its id: registering the same table again is
// harmless; a different table under an id already taken is refused (false, traced).
bool RegisterMenu(const MenuTable& table);
bool RegisterAccelerators(const AccelTable& table);
bool RegisterToolbar(const ToolbarTable& table);
bool RegisterDialog(const DialogTemplate& table);

// A copy of the registered table, with the language pack's texts for menus and dialogs; nullopt
// (traced) for an id nobody registered.
std::optional<MenuTable> LoadMenuTable(unsigned int id);
std::optional<AccelTable> LoadAcceleratorTable(unsigned int id);
std::optional<ToolbarTable> LoadToolbarTable(unsigned int id);
std::optional<DialogTemplate> LoadDialogTemplate(unsigned int id);

}  // namespace res
