/*
 * Turns a help request into an HTML page under the program folder and opens it with the given
 * opener. A fixed map leads from dialog and command ids to page names, with the contents page for
 * the rest. LaunchHelp checks the folder name, picks the page, makes sure the file exists and only
 * then calls the opener. Each failure leaves a message for the caller and returns 0.
 */
#include "shell/WebHelp.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include <wx/app.h>
#include <wx/utils.h>

#include "services/ModuleHelper.h"
#include "services/Trace.h"

namespace webhelp {

namespace {

// Command ids of the menus, the toolbar and the style bar, by menu.
constexpr unsigned long kFileCommands[] = {57600, 57601, 57603, 57604, 57607, 149,
                                           33014, 57616, 57617, 57618, 57619, 57665};
constexpr unsigned long kEditCommands[] = {57635, 57634, 57637, 32868, 32867, 32866, 32878, 32879, 32880,
                                           32771, 32775, 32789, 32790, 32785, 32783, 32776, 32777};
constexpr unsigned long kViewCommands[] = {153, 154};
constexpr unsigned long kFormatCommands[] = {57696, 32884, 32920, 32883, 32918, 32919};
constexpr unsigned long kHelpCommands[] = {57666, 57670, 57664};
constexpr unsigned long kFirstColorCommand = 32893, kLastColorCommand = 32909;

const std::map<unsigned long, std::string>& PageMap() {
  // The map is built once, on first use. emplace does not overwrite, so an id listed twice would
  // keep its first page, with the dialogs ahead of the menus.
  static const std::map<unsigned long, std::string> pages = [] {
    std::map<unsigned long, std::string> m = {
        {HELP_CONTEXT_IMAGE_FILE, "ImageFile.htm"},     {HELP_CONTEXT_IMPORT_FILE, "ImportFile.htm"},
        {HELP_CONTEXT_OPEN_FILE, "OpenQuiz.htm"},       {HELP_CONTEXT_SAVE_AS, "SaveQuizAs.htm"},
        {HELP_CONTEXT_FONT_DIALOG, "FontDialog.htm"},   {HELP_CONTEXT_ABOUT, "AboutBox.htm"},
        {HELP_CONTEXT_FONT_NAME, "FontNameBox.htm"},    {HELP_CONTEXT_FONT_SIZE, "FontSizeBox.htm"},
        {HELP_CONTEXT_LANGUAGE, "LanguageDialog.htm"},  {HELP_CONTEXT_MARKING, "MarkingDialog.htm"},
        {HELP_CONTEXT_MATH_PALETTE, "MathSymbols.htm"},
    };
    for (unsigned long id : kFileCommands) m.emplace(id, "FileMenu.htm");
    for (unsigned long id : kEditCommands) m.emplace(id, "EditMenu.htm");
    for (unsigned long id : kViewCommands) m.emplace(id, "ViewMenu.htm");
    for (unsigned long id : kFormatCommands) m.emplace(id, "FormatMenu.htm");
    // The range includes both ends, 17 ids in all.
    for (unsigned long id = kFirstColorCommand; id <= kLastColorCommand; ++id) m.emplace(id, "FormatMenu.htm");
    for (unsigned long id : kHelpCommands) m.emplace(id, "HelpMenu.htm");
    return m;
  }();
  return pages;
}

// A help folder name: relative, of plain components (no "..", no empty part).
bool IsPlainRelativePath(const std::string& csPath) {
  if (csPath.empty() || csPath.front() == '/') return false;
  size_t start = 0;
  // Checks one component per turn: "080a/QuizWebHelp" passes as "080a" and then "QuizWebHelp". A
  // doubled or trailing slash yields an empty part and is refused.
  for (;;) {
    const size_t end = csPath.find('/', start);
    const std::string part = csPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace

std::string HelpPageForId(unsigned long dwId) {
  const auto& pages = PageMap();
  const auto it = pages.find(dwId);
  return it == pages.end() ? kContentsPage : it->second;
}

std::string HelpPageFor(unsigned long dwData, int nCmd) {
  return nCmd == CHelpLauncher::HH_HELP_CONTEXT ? HelpPageForId(dwData) : kContentsPage;
}

std::vector<std::string> AllHelpPages() {
  // The getting-started page has no id in the map, so it is listed by hand.
  std::vector<std::string> all = {kContentsPage, kGettingStartedPage};
  // Many ids share a page, so each is looked up before it is added: the twelve file commands yield
  // one "FileMenu.htm". After the first two, pages follow the order of their ids.
  for (const auto& [id, page] : PageMap())
    if (std::find(all.begin(), all.end(), page) == all.end()) all.push_back(page);
  return all;
}

}  // namespace webhelp

CWebHelpLauncher::CWebHelpLauncher(CDesktopOpener& opener, std::string csProgramFolder)
    : m_opener(opener), m_csProgramFolder(std::move(csProgramFolder)) {}

int CWebHelpLauncher::LaunchHelp(const std::string& csName, const std::string& csArgument, unsigned long dwData,
                                 int nCmd) {
  // The cursor object is created only when there is a GUI application, and its destructor restores
  // the cursor on every return path.
  std::unique_ptr<wxBusyCursor> wait;
  if (wxTheApp && wxTheApp->IsGUI()) wait = std::make_unique<wxBusyCursor>();
  // Both results are cleared first, so a refused folder name leaves an empty page path and not
  // that of the previous launch.
  m_csLastError.clear();
  m_csLastPath.clear();

  const std::string csFolder = m_csProgramFolder.empty() ? GetModuleDirectory() : m_csProgramFolder;
  // The name is checked before any path is built from it, so the page stays below the program
  // folder by name.
  if (!webhelp::IsPlainRelativePath(csName)) {
    m_csLastError = "The help folder name '" + csName + "' is not a folder beside the program.";
    TRACE(TRACE_ERROR, "CWebHelpLauncher::LaunchHelp() - %s\n", m_csLastError);
    return 0;
  }
  std::string csPage = webhelp::HelpPageFor(dwData, nCmd);
  // The argument can only replace the contents page. Id 162 as a context request keeps
  // "MarkingDialog.htm", while id 0 maps to the contents page and so takes the name from the
  // argument.
  if (nCmd != HH_HELP_CONTEXT || csPage == webhelp::kContentsPage) {
    // The argument names the contents page ("Quiz.htm>window name").
    const std::string csContents = csArgument.substr(0, csArgument.find('>'));
    // Without a ">" the whole argument is the name. An empty name, "." or "..", or one with a
    // slash is ignored, and the default contents page stays.
    if (!csContents.empty() && csContents.find('/') == std::string::npos && csContents != "." && csContents != "..")
      csPage = csContents;
  }
  m_csLastPath = csFolder + "/" + csName + "/" + csPage;

  std::error_code ec;
  // The error_code form does not throw; a path that cannot be examined counts as not found.
  if (!std::filesystem::is_regular_file(m_csLastPath, ec)) {
    m_csLastError = "The help page '" + m_csLastPath + "' was not found.";
    TRACE(TRACE_ERROR, "CWebHelpLauncher::LaunchHelp() - %s (dwData: %ld nCmd: %d)\n", m_csLastError,
          static_cast<long>(dwData), nCmd);
    return 0;
  }
  std::string csError;
  if (!m_opener.Open(m_csLastPath, csError)) {
    // The opener may fail without giving a reason, so a general text keeps the message from being
    // empty on failure.
    m_csLastError = csError.empty() ? "The help page could not be opened." : csError;
    TRACE(TRACE_ERROR, "CWebHelpLauncher::LaunchHelp() - %s\n", m_csLastError);
    return 0;
  }
  TRACE(TRACE_INFO, "CWebHelpLauncher::LaunchHelp() - opened '%s'\n", m_csLastPath);
  return 1;
}
