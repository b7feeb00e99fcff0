// The web help: the help folder "QuizWebHelp" of HTML pages beside the program, one page for each
// help context id and one for each menu's commands, opened in the desktop's default browser.
//
// The frame hands every help request to a CWebHelpLauncher (through CHelpLauncher::LaunchHelp):
//   CXdgOpener opener;
//   CWebHelpLauncher help(opener);                  // program folder: GetModuleDirectory()
//   help.LaunchHelp("QuizWebHelp", "Quiz.htm>Lumivane Marnik", 162, CHelpLauncher::HH_HELP_CONTEXT);
// A result of 0 is a failure: GetLastErrorMessage() then says why (the page is missing, the
// browser could not be started), and the frame shows its "Failed to launch help." message.
#pragma once

#include <string>
#include <vector>

#include "shell/DesktopOpener.h"
#include "shell/HelpLauncher.h"

namespace webhelp {

// The contents page, also the page of any id that has none of its own.
inline constexpr const char* kContentsPage = "Quiz.htm";
inline constexpr const char* kGettingStartedPage = "GettingStarted.htm";

// Help context ids of the dialogs.
inline constexpr unsigned long HELP_CONTEXT_IMAGE_FILE = 1;
inline constexpr unsigned long HELP_CONTEXT_IMPORT_FILE = 2;
inline constexpr unsigned long HELP_CONTEXT_OPEN_FILE = 3;
inline constexpr unsigned long HELP_CONTEXT_SAVE_AS = 4;
inline constexpr unsigned long HELP_CONTEXT_FONT_DIALOG = 5;
inline constexpr unsigned long HELP_CONTEXT_ABOUT = 6;
inline constexpr unsigned long HELP_CONTEXT_FONT_NAME = 7;
inline constexpr unsigned long HELP_CONTEXT_FONT_SIZE = 8;
inline constexpr unsigned long HELP_CONTEXT_LANGUAGE = 158;
inline constexpr unsigned long HELP_CONTEXT_MARKING = 162;
inline constexpr unsigned long HELP_CONTEXT_MATH_PALETTE = 221;

// The page (a file name in the help folder) of a help context id or a command id; the contents
// page for an id without a page of its own, 0 included.
std::string HelpPageForId(unsigned long dwId);
// The page of a help request: HH_HELP_CONTEXT gives the id's page, every other command (HH_DISPLAY_TOC)
// the contents page.
std::string HelpPageFor(unsigned long dwData, int nCmd);
// Every page the map names, the contents and the getting-started page first, each once.
std::vector<std::string> AllHelpPages();

}  // namespace webhelp

class CWebHelpLauncher : public CHelpLauncher {
 public:
  // The launcher opens pages through the opener (borrowed; it must outlive the launcher) from the
  // help folders under csProgramFolder ("" for the program's own folder).
  explicit CWebHelpLauncher(CDesktopOpener& opener, std::string csProgramFolder = "");

  // Shows a wait cursor while it runs (when a wx application exists). csName is the help folder
  // under the program folder ("QuizWebHelp", "080a/QuizWebHelp"); csArgument's part before ">"
  // names the contents page (the part after it, the help window's name, is not used). Opens
  // "<program folder>/<name>/<page>" as one argument; 1 on success, 0 on failure.
  int LaunchHelp(const std::string& csName, const std::string& csArgument, unsigned long dwData, int nCmd) override;

  // Why the last launch failed ("" after a success).
  const std::string& GetLastErrorMessage() const { return m_csLastError; }
  // The page path the last launch opened or tried to open.
  const std::string& GetLastPagePath() const { return m_csLastPath; }

 private:
  CDesktopOpener& m_opener;
  std::string m_csProgramFolder;
  std::string m_csLastError;
  std::string m_csLastPath;
};
