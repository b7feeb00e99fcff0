// The editing view's question context menu: menu 242, whose first pop-up holds the clipboard, question,
// image and item commands. RegisterQuestionMenuResources puts it in the resource registry, from which
// the view loads it (with the language pack's texts).
#pragma once

#include "resources/ResourceTypes.h"

namespace res {

inline constexpr unsigned int IDR_QUESTION_MENU = 242;

// The built-in table.
const MenuTable& GetQuestionMenu();
// True when the table is registered; registering again is harmless.
bool RegisterQuestionMenuResources();
// The items of pop-up 0 of the registered menu (of the built-in one when none is registered).
std::vector<MenuItem> LoadQuestionMenuItems();

}  // namespace res
