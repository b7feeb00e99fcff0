// The application object: start-up (InitInstance) and shut-down (ExitInstance), the clipboard
// formats, the recent-file list and the About command.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/weakref.h>

#include "shell/FrameView.h"
#include "shell/HelpLauncher.h"
#include "shell/MainFrame.h"
#include "shell/ShellDocument.h"
#include "shell/StartupServices.h"

// The texts the About box gets (the box itself is built elsewhere).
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

  CPellowenApp();
  ~CPellowenApp() override;

  bool OnInit() override;
  int OnExit() override;

  // The start-up; args are the command-line arguments after the program name. False ends the program.
  bool InitInstance(const std::vector<std::string>& args);
  // The shut-down: the frame and document go, the recent-file list is kept. Returns the exit code.
  int ExitInstance();

  // Set before InitInstance (app/ hands in the views; tests replace the prompts and help).
  void SetViewFactories(FrameViewFactories factories) { m_factories = std::move(factories); }
  void SetPrompts(CShellPrompts* pPrompts) { m_pPrompts = pPrompts; }
  void SetHelpLauncher(CHelpLauncher* pHelp) { m_pHelp = pHelp; }
  void SetAboutHandler(std::function<void(const AboutRequest&)> fn) { m_fnAbout = std::move(fn); }

  // m_cfQuestion for kQuestionFormatName (the same pointer), m_cfRTF for anything else.
  const wxDataFormat& GetClipboardFormat(const char* pszFormatName) const;

  void OnAppAbout();
  // The File menu's recent files after dropping those that no longer name a readable regular file.
  std::vector<std::string> OnUpdateRecentFileMenu();
  // Recent file n (0-based): the save prompt, then the document opens it.
  void OnOpenRecentFile(int n);

  CMainFrame* GetMainFrame() const { return m_pMainFrame; }
  CShellDocument* GetDocument() const { return m_pDocument.get(); }
  startup::CRecentFileList& GetRecentFileList() { return m_recentFiles; }
  std::uint16_t GetLanguageID() const { return m_wLanguageID; }
  const std::string& GetAppFolder() const { return m_csAppFolder; }
  const std::string& GetHelpFilePath() const { return m_csHelpFilePath; }
  const std::string& GetApplicationName() const { return m_csAppName; }

 private:
  void RegisterCommands();

  std::uint16_t m_wLanguageID = 0;
  std::string m_csAppFolder;
  std::string m_csHelpFilePath;
  std::string m_csAppName;
  wxDataFormat m_cfQuestion;
  wxDataFormat m_cfRTF;
  startup::CRecentFileList m_recentFiles{4};
  std::unique_ptr<CShellDocument> m_pDocument;
  wxWeakRef<CMainFrame> m_pMainFrame;
  FrameViewFactories m_factories;
  CShellPrompts* m_pPrompts = nullptr;
  std::unique_ptr<CShellPrompts> m_pOwnPrompts;
  CHelpLauncher* m_pHelp = nullptr;
  CTraceHelpLauncher m_traceHelp;
  std::function<void(const AboutRequest&)> m_fnAbout;
};


// The shell's message boxes (interim until the shell dialogs are in).
class CMessageBoxPrompts : public CShellPrompts {
 public:
  void ShowErrorMessage(const std::string& csText) override;
  void ShowMessage(const std::string& csText) override;
  int AskSaveChanges(const std::string& csPrompt) override;
};
