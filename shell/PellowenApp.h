// The application object: start-up (InitInstance) and shut-down (ExitInstance), the clipboard
// formats, the recent-file list and the application's commands (New, Open, the recent files, About).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/weakref.h>

#include "services/RecentFileList.h"
#include "shell/DesktopOpener.h"
#include "shell/FrameView.h"
#include "shell/HelpLauncher.h"
#include "shell/MainFrame.h"
#include "shell/PellowenDoc.h"

namespace shell {
class CShellPrompts;
}

// The texts the About box gets.
struct AboutRequest {
  std::string csCaption;
  std::string csTitle;
  std::string csDescription1;
  std::string csDescription2;
  std::string csLicenseFile;
};

class CPellowenApp : public wxApp {
 public:
  // The question clipboard format's name; GetClipboardFormat tests identity with this constant.
  static const char* const kQuestionFormatName;
  static const char* const kRTFFormatName;
  static constexpr const char* kVersion = "7.0.0.0";

  // The quiz file chooser (shell::GetFileNameFromUser): path and file name out, IDOK or IDCANCEL.
  using FileChooser = std::function<int(std::string& csPath, std::string& csFileName, bool bOpen, wxWindow* pParent)>;

  CPellowenApp();
  ~CPellowenApp() override;

  bool OnInit() override;
  int OnExit() override;

  // The start-up; args are the command-line arguments after the program name. False ends the program.
  bool InitInstance(const std::vector<std::string>& args);
  // The shut-down: the frame and document go, the recent-file list is kept. Returns the exit code.
  int ExitInstance();

  // Set before InitInstance (app/ hands in the views; tests may replace the prompts, help and chooser).
  void SetViewFactories(FrameViewFactories factories) { m_factories = std::move(factories); }
  void SetPrompts(CDocumentPrompts* pPrompts) { m_pPrompts = pPrompts; }
  void SetHelpLauncher(CHelpLauncher* pHelp) { m_pHelp = pHelp; }
  // Replaces the About sheet (tests look at the texts instead).
  void SetAboutHandler(std::function<void(const AboutRequest&)> fn) { m_fnAbout = std::move(fn); }
  void SetFileChooser(FileChooser fn) { m_fnChooseFile = std::move(fn); }

  // m_cfQuestion for kQuestionFormatName (the same pointer), m_cfRTF for anything else.
  const wxDataFormat& GetClipboardFormat(const char* pszFormatName) const;

  // New (57600): the save prompt, then an empty quiz.
  void OnFileNew();
  // Open (57601): the save prompt, the quiz file chooser, then the document opens the file.
  void OnFileOpen();
  void OnAppAbout();
  // The File menu's recent files after dropping those that no longer name a readable regular file.
  std::vector<std::string> OnUpdateRecentFileMenu();
  // Recent file n (0-based): the save prompt, then the document opens it.
  void OnOpenRecentFile(int n);
  // The editing view's Change Language command: the language dialog, modal.
  void OnChangeLanguage(wxWindow* pParent);

  CMainFrame* GetMainFrame() const { return m_pMainFrame; }
  CPellowenDoc* GetDocument() const { return m_pDocument.get(); }
  // The list of this run (null before InitInstance).
  CRecentFileList* GetRecentFileList() { return m_pRecentFiles.get(); }
  std::uint16_t GetLanguageID() const { return m_wLanguageID; }
  const std::string& GetAppFolder() const { return m_csAppFolder; }
  const std::string& GetApplicationName() const { return m_csAppName; }

 private:
  void RegisterCommands();
  // Opens the file into the document (the save prompt already answered); true when it loaded.
  bool OpenDocumentFile(const std::string& csPath);

  std::uint16_t m_wLanguageID = 0;
  std::string m_csAppFolder;
  std::string m_csAppName;
  wxDataFormat m_cfQuestion;
  wxDataFormat m_cfRTF;
  std::unique_ptr<CRecentFileList> m_pRecentFiles;
  std::unique_ptr<CPellowenDoc> m_pDocument;
  wxWeakRef<CMainFrame> m_pMainFrame;
  FrameViewFactories m_factories;
  CDocumentPrompts* m_pPrompts = nullptr;
  std::unique_ptr<shell::CShellPrompts> m_pOwnPrompts;
  CHelpLauncher* m_pHelp = nullptr;
  CXdgOpener m_opener;
  std::unique_ptr<CHelpLauncher> m_pWebHelp;
  std::function<void(const AboutRequest&)> m_fnAbout;
  FileChooser m_fnChooseFile;
};
