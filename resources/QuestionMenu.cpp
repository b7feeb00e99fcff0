/*
 * Keeps the question context menu as a constant table, registers it, and returns the entries of
 * its pop-up, with the built-in table standing in when the registry has nothing usable.
 */
#include "resources/QuestionMenu.h"

#include <optional>

#include "resources/MainFrameIds.h"
#include "resources/ResourceRegistry.h"

namespace res {

const MenuTable& GetQuestionMenu() {
  static const MenuTable menu{
      IDR_QUESTION_MENU,
      {MenuItem::Popup(
          "Question",
          {MenuItem::Command(ID_EDIT_CUT, "Cu&t"), MenuItem::Command(ID_EDIT_COPY, "&Copy"),
           MenuItem::Command(ID_EDIT_PASTE, "&Paste"), MenuItem::Separator(),
           MenuItem::Command(ID_QUESTION_NEW, "&New Question"),
           MenuItem::Command(ID_QUESTION_DELETE, "&Delete Question"), MenuItem::Separator(),
           MenuItem::Command(ID_IMAGE_ADD, "&Add Image"), MenuItem::Command(ID_IMAGE_REMOVE, "&Remove Image"),
           MenuItem::Separator(), MenuItem::Command(ID_PREVIOUS_ITEM, "Pre&vious Item"),
           MenuItem::Command(ID_NEXT_ITEM, "Ne&xt Item"), MenuItem::Command(ID_QUESTION_MOVE_UP, "Move Question &Up"),
           MenuItem::Command(ID_QUESTION_MOVE_DOWN, "Move Question D&own")})}};
  return menu;
}

bool RegisterQuestionMenuResources() { return RegisterMenu(GetQuestionMenu()); }

std::vector<MenuItem> LoadQuestionMenuItems() {
  std::optional<MenuTable> menu = LoadMenuTable(IDR_QUESTION_MENU);
  // Both arms are lvalues, so this binds to the loaded copy or to the static table without copying
  // again. The optional above owns the loaded copy and must live until the return.
  const MenuTable& table = menu ? *menu : GetQuestionMenu();
  // front() needs at least one entry, hence the empty test first. A table that starts with a
  // command or a separator also falls back to the built-in items, which carry no language pack
  // texts.
  if (table.items.empty() || !table.items.front().isPopup) return GetQuestionMenu().items.front().popup;
  return table.items.front().popup;
}

}  // namespace res
