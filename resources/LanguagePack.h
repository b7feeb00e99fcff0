// Language packs: the texts of one interface language as a data file beside the program,
// "<program folder>/<lang>/<base name><lang>.res" (lang: four lower-case hex digits). A pack is a
// UTF-8 GLib key file of at most 1 MiB:
//
//   [pack]
//   format=1
//   language=0407              ; must name the pack's own language
//   [strings]
//   0xE000=Lumivane(TM) Marnik ; string id (decimal or 0x hex) = text
//   [menu.128]                 ; menu table id
//   popup.0=&Datei             ; the pop-up at position 0 (positions count separators; "0.2" nests)
//   57600=&Neu\tStrg+N         ; every item with command id 57600
//   [dialog.100]               ; dialog template id
//   caption=Info
//   1001=OK                    ; every control with id 1001
//   control.3=Lehrer:          ; the control at position 3 of the template (for IDC_STATIC labels)
//
// Texts take the key file escapes (\t, \n, \\), may be empty, hold no other control characters and
// are at most 4096 bytes; a string whose built-in text has printf conversions must have the same
// ones in the same order. Any unknown section or key, bad id or bad text makes the whole pack broken.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resources/ResourceTypes.h"
#include "services/ResourcePaths.h"

namespace res {

class CLanguagePack {
 public:
  static constexpr long long MAX_FILE_SIZE = 1024 * 1024;
  static constexpr size_t MAX_TEXT_SIZE = 4096;

  // Reads and checks the pack of wLanguage at csPath. 0, or a Windows code: 2 missing, 5 unreadable,
  // 13 broken (not a regular file, not UTF-8, bad syntax, wrong language, bad entry), 223 too large.
  // The reason is traced. On failure the pack is empty.
  int Load(const std::string& csPath, WORD wLanguage);

  WORD GetLanguage() const { return m_wLanguage; }
  std::optional<std::string> GetString(unsigned int id) const;
  // Replace the texts of a table by the pack's; entries the table lacks are ignored.
  void ApplyToMenu(MenuTable& menu) const;
  void ApplyToDialog(DialogTemplate& dlg) const;

 private:
  struct MenuTexts {
    std::map<unsigned int, std::string> byId;
    std::map<std::vector<int>, std::string> popups;
  };
  struct DialogTexts {
    std::optional<std::string> caption;
    std::map<int, std::string> byId;
    std::map<int, std::string> byIndex;
  };
  void ApplyToItems(std::vector<MenuItem>& items, const MenuTexts& texts, std::vector<int>& path) const;

  WORD m_wLanguage = 0;
  std::map<unsigned int, std::string> m_strings;
  std::map<unsigned int, MenuTexts> m_menus;
  std::map<unsigned int, DialogTexts> m_dialogs;
};

// Loads the pack of wLanguage from "<csFolder>/<lang>/<program base name><lang>.res" and puts it in
// use for strings (LoadStringWithDefault), menus and dialogs. True only when a pack was loaded; a
// missing or broken pack (traced) leaves the one in use, or the built-in texts. Never looks in the
// current folder: a folder that is not absolute is refused.
bool SetResourceDll(WORD wLanguage, const std::string& csFolder);

// The pack in use, or null.
std::shared_ptr<const CLanguagePack> GetResourceDll();

// Goes back to the built-in texts (the program keeps its pack for the whole run; tests reset it).
void FreeResourceDll();

}  // namespace res
