/*
 * Brings the program up in a fixed order (crash handler, language, resource tables, recent files,
 * document, frame) and takes it down with the frame first and the document after it. The
 * command-line file is loaded before the frame exists, and the handlers below test the frame
 * pointer before using it. New, Open and the recent files follow one path: the save prompt, then
 * the document is replaced, then the frame refills its view. A successful open calls SetPathName
 * on the document, which calls back into the recent-file list kept here. Prompts and help launcher
 * may come from outside; those made here are also freed here.
 */
#include "shell/PellowenApp.h"

#include <fmt/printf.h>

#include "platform/crash/CrashHandler.h"
#include "platform/wx/CommandRouter.h"
#include "resources/AboutTemplates.h"
#include "resources/LanguagePack.h"
#include "resources/MainFrameTables.h"
#include "services/DirectoryHelper.h"
#include "services/ModuleHelper.h"
#include "services/RegistryHelper.h"
#include "services/ResourcePaths.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "shell/AboutSheet.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellPrompts.h"
#include "shell/WebHelp.h"

using namespace res;
using wxr::CCmdUI;
using wxr::CommandTarget;

const char* const CPellowenApp::kQuestionFormatName = "MarnikQuestion";
const char* const CPellowenApp::kRTFFormatName = "Rich Text Format";

CPellowenApp::CPellowenApp() : m_fnChooseFile(&shell::GetFileNameFromUser) {}

// The router holds lambdas that capture this object, so they must be gone before it is.
// ExitInstance does the same; this covers an object destroyed without it.
CPellowenApp::~CPellowenApp() { wxr::GetCommandRouter().Unregister(this); }

bool CPellowenApp::OnInit() {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(argv[i].utf8_string());
  return InitInstance(args);
}

// wxWidgets calls OnExit only after OnInit returned true, which is why InitInstance calls
// ExitInstance itself before it returns false.
int CPellowenApp::OnExit() { return ExitInstance(); }

bool CPellowenApp::InitInstance(const std::vector<std::string>& args) {
  // 1. The crash handler comes first.
  crash::CrashConfig config;
  config.csProgramFolder = GetModuleDirectory();
  config.csBaseName = GetModuleFileNamePart();
  config.csProgramPath = GetModulePath();
  config.csVersion = kVersion;
  std::string csTempRoot;
  if (GetUserTempRoot("vkt", &csTempRoot)) {
    if (!csTempRoot.empty() && csTempRoot.back() == '/') csTempRoot.pop_back();
    config.csTempFolder = csTempRoot;
  }
  config.csHelperPath = config.csProgramFolder + "/" + crash::kCrashHelperName;
  config.csNoHelperText = "The program stopped unexpectedly; the crash helper could not be started.\n";
  // A refused handler is only traced: start-up goes on without crash reports.
  if (!crash::SetCrashHandlerFilter(config))
    TRACE(TRACE_ERROR, "CPellowenApp::InitInstance() - the crash handler was not installed\n");
  TRACE(TRACE_INFO, "CPellowenApp::InitInstance()\n");

  // 2-3. Program folder and interface language (low 16 bits; any failure gives 0).
  m_csAppFolder = config.csProgramFolder;
  // Only the low word counts: a stored 0x00010804 gives 0x0804. The value 0 means that no pack is
  // loaded in step 4.
  m_wLanguageID = static_cast<std::uint16_t>(
      GetRegistryDWORD(HKEY_LOCAL_MACHINE, shell::CLanguageDlg::kLanguageKey, shell::CLanguageDlg::kLanguageValue, 0) &
      0xFFFF);
  // 4. The language pack; without one the built-in texts stay.
  if (m_wLanguageID != 0) SetResourceDll(m_wLanguageID, m_csAppFolder);
  // 5. The help-file path.
  if (m_wLanguageID == 0x0804)
    ReplaceHelpFilePath(m_csAppFolder + "/" + LanguageFolderName(m_wLanguageID) + "/" + GetModuleBaseFileName() +
                        ".hlp");
  else
    SetHelpFilePath(m_wLanguageID, m_csAppFolder, nullptr);

  // 6. The command line.
  std::string csCommandLine;
  // The joined text is only for the trace. The file to open is picked from the separate arguments
  // further down, so a path with spaces stays whole.
  for (const std::string& a : args) csCommandLine += (csCommandLine.empty() ? "" : " ") + a;
  TRACE(TRACE_INFO, "Command Line is '%s'\n", csCommandLine);

  // 7. The application name, in the interface language.
  m_csAppName = LoadStringWithDefault(IDS_APP_TITLE, "Lumivane Marnik");
  // The name also keys the recent-file list below, so an empty one is replaced before anything
  // uses it.
  if (m_csAppName.empty()) m_csAppName = "Lumivane Marnik";
  SetAppName(wxString::FromUTF8(m_csAppName));
  SetAppDisplayName(wxString::FromUTF8(m_csAppName));

  // The resource tables of the frame and the shell dialogs.
  if (!resframe::RegisterMainFrameResources())
    TRACE(TRACE_ERROR, "CPellowenApp::InitInstance() - the main frame's tables were refused\n");
  if (!shell::RegisterShellDialogResources())
    TRACE(TRACE_ERROR, "CPellowenApp::InitInstance() - the shell dialogs' tables were refused\n");
  if (!RegisterAboutResources()) TRACE(TRACE_ERROR, "CPellowenApp::InitInstance() - the About pages were refused\n");

  // 10. The clipboard formats.
  m_cfQuestion = wxDataFormat(wxString::FromUTF8(kQuestionFormatName));
  m_cfRTF = wxDataFormat(wxString::FromUTF8(kRTFFormatName));

  // 12. The recent files (4 entries) under the application name.
  m_pRecentFiles = std::make_unique<CRecentFileList>(m_csAppName, 4);
  m_pRecentFiles->ReadList();

  // 13-14. The document, the frame with the editing view, then the file of the command line.
  if (!m_pPrompts) {
    // m_pPrompts is the pointer in use, m_pOwnPrompts only the ownership. Prompts given through
    // SetPrompts leave the second one null, and ExitInstance tells the two cases apart by that.
    m_pOwnPrompts = std::make_unique<shell::CShellPrompts>();
    m_pPrompts = m_pOwnPrompts.get();
  }
  if (!m_pHelp) {
    m_pWebHelp = std::make_unique<CWebHelpLauncher>(m_opener, m_csAppFolder);
    m_pHelp = m_pWebHelp.get();
  }
  m_pDocument = std::make_unique<CPellowenDoc>(true);
  m_pDocument->SetPrompts(m_pPrompts);
  // Runs from SetPathName when that is asked to add the path. The list is written after each
  // addition, so it does not depend on an orderly shut-down.
  m_pDocument->SetRecentFileHandler([this](const std::string& csPath) {
    m_pRecentFiles->Add(csPath);
    if (!m_pRecentFiles->WriteList()) TRACE(TRACE_ERROR, "CPellowenApp - the recent-file list was not saved\n");
  });
  // Must follow the making of the recent-file list, whose size decides how many commands are
  // registered.
  RegisterCommands();

  std::string csFile;
  // The first argument that is neither empty nor starts with '-' wins: from "-x", "a", "b" the
  // file is "a", and "b" is ignored.
  for (const std::string& a : args)
    if (!a.empty() && a[0] != '-') {
      csFile = a;
      break;
    }
  bool bOpened = csFile.empty() ? m_pDocument->OnNewDocument() : OpenDocumentFile(csFile);
  if (!bOpened) {
    // The document has reported the file; the program ends.
    ExitInstance();
    return false;
  }

  // A plain new, because a wxWidgets top-level window is deleted through Destroy. m_pMainFrame is
  // a weak reference and turns null by itself when the frame goes.
  auto* pFrame = new CMainFrame(*m_pDocument, m_factories, *m_pHelp, m_wLanguageID, m_csAppName);
  m_pMainFrame = pFrame;
  pFrame->SetRecentFileSource([this] { return OnUpdateRecentFileMenu(); });
  if (!pFrame->OnCreate()) {
    TRACE(TRACE_ERROR, "CPellowenApp::InitInstance() - the main frame could not be made\n");
    pFrame->Destroy();
    m_pMainFrame = nullptr;
    ExitInstance();
    return false;
  }
  // The own prompts were made before there was a window, so they get their parent only now.
  if (m_pOwnPrompts) m_pOwnPrompts->SetParent(pFrame);
  SetTopWindow(pFrame);
  pFrame->Show();
  return true;
}

// Also runs after a failed start-up and may run twice: each pointer is tested before use and
// cleared afterwards.
int CPellowenApp::ExitInstance() {
  wxr::GetCommandRouter().Unregister(this);
  // The frame and its views observe the document: they go first.
  if (m_pMainFrame) {
    // A frame that is already closing waits in wxPendingDelete and needs no second Destroy. Queued
    // windows are deleted during idle processing, so idle rounds run until the weak reference is
    // null, ten at most.
    if (!wxPendingDelete.Member(m_pMainFrame.get())) m_pMainFrame->Destroy();
    for (int i = 0; i < 10 && m_pMainFrame && wxTheApp; ++i) wxTheApp->ProcessIdle();
  }
  // The prompts are detached before the document's destructor runs and before the own prompts are
  // freed.
  if (m_pDocument) m_pDocument->SetPrompts(nullptr);
  m_pDocument.reset();
  // Cleared only when it points to the object about to be freed. Prompts supplied from outside
  // keep their pointer, and the help launcher below is treated alike.
  if (m_pOwnPrompts && m_pPrompts == m_pOwnPrompts.get()) m_pPrompts = nullptr;
  m_pOwnPrompts.reset();
  if (m_pWebHelp && m_pHelp == m_pWebHelp.get()) m_pHelp = nullptr;
  m_pWebHelp.reset();
  return 0;
}

const wxDataFormat& CPellowenApp::GetClipboardFormat(const char* pszFormatName) const {
  // Compares addresses, not letters: a caller has to pass the constant itself. Null also gets the
  // RTF format.
  return pszFormatName == kQuestionFormatName ? m_cfQuestion : m_cfRTF;
}

void CPellowenApp::RegisterCommands() {
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  auto always = [](CCmdUI& ui) { ui.Enable(true); };
  router.Register(
      CommandTarget::App, this, ID_FILE_NEW, [this] { OnFileNew(); }, always);
  router.Register(
      CommandTarget::App, this, ID_FILE_OPEN, [this] { OnFileOpen(); }, always);
  router.Register(CommandTarget::App, this, ID_APP_ABOUT, [this] { OnAppAbout(); });
  // i is captured by value, so each command keeps its own index. With two entries in the list,
  // commands 0 and 1 are enabled and command 2 is not.
  for (int i = 0; i < m_pRecentFiles->GetSize(); ++i)
    router.Register(
        CommandTarget::App, this, ID_FILE_MRU_FILE1 + i, [this, i] { OnOpenRecentFile(i); },
        [this, i](CCmdUI& ui) { ui.Enable(i < static_cast<int>(m_pRecentFiles->GetEntries().size())); });
  auto formatting = [this](CCmdUI& ui) {
    // The view is looked up at every update because the frame replaces it when switching between
    // editing and preview.
    CFrameView* pView = m_pMainFrame ? m_pMainFrame->GetActiveView() : nullptr;
    ui.Enable(pView && pView->IsEditingView() && pView->FormattingEnabled());
  };
  // Font and Mathematical Symbols are handled by the editing view; without it they are disabled.
  router.RegisterUpdate(CommandTarget::App, this, ID_FORMAT_FONT, formatting);
  router.RegisterUpdate(CommandTarget::App, this, ID_MATH_SYMBOLS, formatting);
}

bool CPellowenApp::OpenDocumentFile(const std::string& csPath) {
  if (!m_pDocument->OnOpenDocument(csPath)) {
    // The document is a new empty quiz and has reported the file.
    TRACE(TRACE_ERROR, "CPellowenApp::OpenDocumentFile() - %s could not be opened\n", csPath);
    return false;
  }
  // Only after a successful load: a refused one has already turned the document into an untitled
  // one.
  m_pDocument->SetPathName(csPath, true);
  return true;
}

void CPellowenApp::OnFileNew() {
  // False means cancelled or not saved; the present quiz then stays untouched.
  if (!m_pDocument || !m_pDocument->SaveModified()) return;
  if (!m_pDocument->OnNewDocument()) TRACE(TRACE_ERROR, "CPellowenApp::OnFileNew() - no new document\n");
  if (m_pMainFrame) m_pMainFrame->InitialUpdateView();
}

void CPellowenApp::OnFileOpen() {
  TRACE(TRACE_INFO, "CPellowenApp::OnFileOpen()\n");
  if (!m_pDocument || !m_pDocument->SaveModified()) return;
  std::string csPath, csFileName;
  if (!m_fnChooseFile || m_fnChooseFile(csPath, csFileName, true, m_pMainFrame.get()) != shell::IDOK) return;
  // The result is not needed here: after a refused file the view must be refilled too, with the
  // empty quiz.
  OpenDocumentFile(csPath);
  if (m_pMainFrame) m_pMainFrame->InitialUpdateView();
}

void CPellowenApp::OnAppAbout() {
  AboutRequest request;
  std::string csProduct = LoadStringWithDefault(IDS_ABOUT_PRODUCT, "Lumivane(TM) 7.0 Marnik");
  request.csCaption = trace_detail::FormatPrintf(LoadStringWithDefault(IDS_ABOUT_CAPTION, "About %s"),
                                                 fmt::make_printf_args(csProduct));
  request.csTitle = csProduct;
  std::string cs105 = LoadStringWithDefault(105, "");
  std::string cs108 = LoadStringWithDefault(108, "");
  request.csDescription1 = cs105 + "\n" + cs108;
  request.csLicenseFile = GetLicenseFilePath(m_wLanguageID, m_csAppFolder);
  TRACE(TRACE_INFO, "CPellowenApp::OnAppAbout() - %s\n", request.csCaption);
  if (m_fnAbout) {
    m_fnAbout(request);
    return;
  }
  AboutSheetArgs args{request.csCaption,      request.csTitle,       request.csDescription1,
                      request.csDescription2, request.csLicenseFile, m_csAppFolder};
  RunAboutSheet(m_pMainFrame.get(), args, &m_opener);
}

std::vector<std::string> CPellowenApp::OnUpdateRecentFileMenu() {
  if (!m_pRecentFiles) return {};
  // The list is written only when Prune reports a change.
  if (m_pRecentFiles->Prune() && !m_pRecentFiles->WriteList())
    TRACE(TRACE_ERROR, "CPellowenApp::OnUpdateRecentFileMenu() - the recent-file list was not saved\n");
  return m_pRecentFiles->GetEntries();
}

void CPellowenApp::OnOpenRecentFile(int n) {
  if (!m_pRecentFiles || !m_pDocument || n < 0 || n >= static_cast<int>(m_pRecentFiles->GetEntries().size())) return;
  // A copy, not a reference: a successful open adds this path to the same list, which may move the
  // entries while the path is still being read.
  std::string csPath = m_pRecentFiles->GetEntries()[static_cast<size_t>(n)];
  if (!m_pDocument->SaveModified()) return;
  if (!OpenDocumentFile(csPath)) {
    // A file that no longer opens leaves the list.
    m_pRecentFiles->Remove(n);
    m_pRecentFiles->WriteList();
  }
  if (m_pMainFrame) m_pMainFrame->InitialUpdateView();
}

void CPellowenApp::OnChangeLanguage(wxWindow* pParent) {
  // The dialog's result is not used and no texts are reloaded here; InitInstance reads the
  // language value at the next start.
  shell::CLanguageDlg dlg(pParent, m_wLanguageID, m_csAppFolder);
  dlg.ShowModal();
}
