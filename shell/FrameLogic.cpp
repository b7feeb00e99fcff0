/*
 * Decides, from plain values and without touching a window, what the frame and style bar show and
 * which help id applies. The functions keep no state between calls apart from the constant size
 * list.
 */
#include "shell/FrameLogic.h"

#include <cstdlib>

#include <fmt/format.h>

namespace framelogic {

std::string HelpNameForLanguage(std::uint16_t wLanguage) {
  if (wLanguage == 0x080A) return fmt::format("{:04x}/{}", wLanguage, kHelpName);
  return kHelpName;
}

const std::vector<std::string>& FontSizes() {
  static const std::vector<std::string> sizes{"8",  "9",  "10", "11", "12", "14", "16", "18", "20",
                                              "22", "24", "26", "28", "32", "36", "48", "72"};
  return sizes;
}

int StyleBarHelpItem(bool bNameHovered, bool bSizeHovered, int iItemIndex, int iMouseX, int iItemCommand) {
  if (bNameHovered) return 7;
  if (bSizeHovered) return 8;
  if (iItemIndex < 0) return 0;
  // An item up to 10 with the mouse beyond x 160 falls through to its own command id.
  if (iItemIndex <= 10 && iMouseX <= 160) return 7;
  if (iItemIndex >= 11 && iItemIndex <= 15) return 8;
  return iItemCommand;
}

int FrameHelpId(int iMenuCommand, int iToolbarHot, int iStyleBarItem) {
  if (iMenuCommand != 0) return iMenuCommand;
  if (iToolbarHot != 0) return iToolbarHot;
  return iStyleBarItem;
}

StyleBarFont ComputeStyleBarFont(bool bHaveInfo, const std::string& csName, int iTwips, const std::string& csNameText,
                                 const std::string& csSizeText) {
  StyleBarFont out;
  if (!bHaveInfo || csName == "Invalid") return out;
  out.bInvalid = false;
  // An empty name clears the box only if it still shows text.
  if (csName != csNameText) {
    if (csName.empty())
      out.bClearName = true;
    else
      out.csSelectName = csName;
  }
  // Twips are twentieths of a point: 240 twips match a box showing "12". Empty text reads as 0.
  int iShown = std::atoi(csSizeText.substr(0, 3).c_str());
  if (iTwips == -1) {
    if (iShown != -1 && !csSizeText.empty()) out.bClearSize = true;
  } else if (iShown != iTwips / 20) {
    out.csSelectSize = std::to_string(iTwips / 20);
  }
  return out;
}

std::string RecentFileMenuText(int n, const std::string& csPath) {
  std::string csEscaped;
  for (char c : csPath) {
    // A menu takes a single ampersand as a mnemonic mark, so "/a&b.vkt" as file 0 becomes "&1
    // /a&&b.vkt".
    if (c == '&') csEscaped += '&';
    csEscaped += c;
  }
  return fmt::format("&{} {}", n + 1, csEscaped);
}

}  // namespace framelogic
