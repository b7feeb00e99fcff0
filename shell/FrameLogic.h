// The window-free rules of the main frame and its style bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace framelogic {

// The help name and window argument the frame hands the help launcher.
inline constexpr const char* kHelpName = "QuizWebHelp";
inline constexpr const char* kHelpArgument = "Quiz.htm>Lumivane Marnik";
// "QuizWebHelp"; for language 0x080A "080a/QuizWebHelp".
std::string HelpNameForLanguage(std::uint16_t wLanguage);

// The 17 sizes of the font-size box, in order.
const std::vector<std::string>& FontSizes();

// The style bar's help item: 7 over the font-name box, 8 over the size box; otherwise by the item
// under the mouse (index -1 for none): up to item 10 with x at most 160 gives 7, items 11 to 15 give 8,
// any other the item's command id (0 for none).
int StyleBarHelpItem(bool bNameHovered, bool bSizeHovered, int iItemIndex, int iMouseX, int iItemCommand);

// F1 over the frame: the highlighted menu command first, then the hovered main-toolbar button, then
// the style bar's help item (0 when none of them gives one).
int FrameHelpId(int iMenuCommand, int iToolbarHot, int iStyleBarItem);

// What the style bar shows for the focused field's font.
struct StyleBarFont {
  bool bInvalid = true;      // no field: format buttons unchecked, both combos disabled
  bool bClearName = false;   // clear the name selection
  std::string csSelectName;  // select this name by prefix (when not clearing)
  bool bClearSize = false;   // clear the size selection
  std::string csSelectSize;  // select this size text (when not clearing)
};
// From the view's font info (name, size in twips; "Invalid" or no view: invalid) and the texts the
// two boxes show now; a box whose text already matches is left alone (empty select, no clear).
StyleBarFont ComputeStyleBarFont(bool bHaveInfo, const std::string& csName, int iTwips, const std::string& csNameText,
                                 const std::string& csSizeText);

// The File menu text of recent file n (0-based): "&1 /path/name.vkt".
std::string RecentFileMenuText(int n, const std::string& csPath);

}  // namespace framelogic
