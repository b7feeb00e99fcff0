// The About box: a property sheet of up to four pages (Description, License, Intellectual Property,
// Technical Support) with a single OK button. The About command runs it:
//   AboutSheetArgs args{caption, title, description1, description2, licenseFilePath};
//   RunAboutSheet(frame, args);            // modal; links open through xdg-open
// The pages are built from the templates of resources/AboutTemplates.h (RegisterAboutResources()
// must have run). F1 or ID_DIALOG_HELP in the sheet posts EVT_SHOW_HELP_CONTEXT with context 6 to
// the main window.
#pragma once

#include <string>
#include <vector>

#include <wx/propdlg.h>
#include <wx/stattext.h>

#include "shell/AboutText.h"
#include "shell/DesktopOpener.h"

// What the About command hands the sheet. Empty texts take the built-in ones: the title string
// 0xE000, the descriptions strings 105 and 106. A licence path without "/" is taken in the program
// folder (csProgramFolder, or the program's own folder when empty).
struct AboutSheetArgs {
  std::string csCaption;
  std::string csTitle;
  std::string csDescription1;
  std::string csDescription2;
  std::string csLicenseFile;
  std::string csProgramFolder;
};

// The texts shared by the sheet and its pages (set by the sheet's constructor).
extern std::string g_csAboutTitle;
extern std::string g_csAboutDescription1;
extern std::string g_csAboutDescription2;

// A link: underlined text in blue (purple after a click that opened it) with a hand cursor. A click
// opens ResolveLinkTarget of the link's target (its text, or its string-table entry, when it has
// none) through the opener; a target that is refused or does not open gives a beep.
class CStaticLink : public wxStaticText {
 public:
  static const wxColour kUnvisited;
  static const wxColour kVisited;

  CStaticLink(wxWindow* pParent, int id, const wxString& text, const wxPoint& pos, const wxSize& size,
              CDesktopOpener& opener, std::string csLink = "");
  // What a click does; true when the target was opened.
  bool Navigate();
  bool IsVisited() const { return m_bVisited; }

 private:
  CDesktopOpener& m_opener;
  std::string m_csLink;
  bool m_bVisited = false;
};

class CAboutSheet : public wxPropertySheetDialog {
 public:
  // The opener is borrowed: it must outlive the sheet.
  CAboutSheet(wxWindow* pParent, const AboutSheetArgs& args, CDesktopOpener& opener);

  // The pages shown, in order.
  const std::vector<about::AboutPage>& GetPages() const { return m_pages; }
  // Posts EVT_SHOW_HELP_CONTEXT (context 6) to the main window.
  void ShowHelp();

 private:
  wxWindow* BuildPage(unsigned int iTemplate);
  void SetUpTitle(wxWindow* pPage);

  CDesktopOpener& m_opener;
  std::string m_csLicenseText;
  std::vector<about::AboutPage> m_pages;
};

// Runs the sheet modally; the dialog's result (wxID_OK).
int RunAboutSheet(wxWindow* pParent, const AboutSheetArgs& args, CDesktopOpener* pOpener = nullptr);
