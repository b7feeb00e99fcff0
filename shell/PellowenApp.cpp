#include "shell/PellowenApp.h"

#include <wx/msgdlg.h>

#include <fmt/printf.h>

#include "platform/crash/CrashHandler.h"
#include "platform/wx/CommandRouter.h"
#include "resources/MainFrameIds.h"
#include "services/DirectoryHelper.h"
#include "services/StringTable.h"
#include "services/Trace.h"

using namespace res;
using wxr::CCmdUI;
using wxr::CommandTarget;

const char* const CPellowenApp::kQuestionFormatName = "MarnikQuestion";
const char* const CPellowenApp::kRTFFormatName = "Rich Text Format";

CPellowenApp::CPellowenApp() = default;

CPellowenApp::~CPellowenApp() { wxr::GetCommandRouter().Unregister(this); }

bool CPellowenApp::OnInit() {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(argv[i].utf8_string());
  return InitInstance(args);
}

int CPellowenApp::OnExit() { return ExitInstance(); }

bool CPellowenApp::InitInstance(const std::vector<std::string>& args) {
  // 1. The crash handler comes first.
  crash::CrashConfig config;
  config.csProgramFolder = startup::GetModuleDirectory();
  config.csBaseName = startup::GetModuleBaseFileName();
  config.csProgramPath = config.csProgramFolder + "/" + config.csBaseName;
  config.csVersion = kVersion;
  std::string csTempRoot;
  if (GetUserTempRoot("vkt", &csTempRoot)) {
    if (!csTempRoot.empty() && csTempRoot.back() == '/') csTempRoot.pop_back();
    config.csTempFolder = csTempRoot;
  }
  config.csHelperPath = config.csProgramFolder + "/" + crash::kCrashHelperName;
  config.csNoHelperText = "The program stopped unexpectedly; the crash helper could not be started.\n";
  if (!crash::SetCrashHandlerFilter(config))
    TRACE(TRACE_ERROR, "CPellowenApp::InitInstance() - the crash handler was not installed\n");
  TRACE(TRACE_INFO, "CPellowenApp::InitInstance()\n");

  // 2-5. Program folder, language, language pack, help-file path.
  m_csAppFolder = config.csProgramFolder;
  m_wLanguageID = static_cast<std::uint16_t>(startup::ReadLanguageID() & 0xFFFF);
  startup::SetResourceDll(m_wLanguageID, m_csAppFolder);
  m_csHelpFilePath = startup::HelpFilePathFor(m_wLanguageID, m_csAppFolder, config.csBaseName);

  // 6. The command line.
  std::string csCommandLine;
  for (const std::string& a : args) csCommandLine += (csCommandLine.empty() ? "" : " ") + a;
  TRACE(TRACE_INFO, "Command Line is '%s'\n", csCommandLine);

  // 7. The application name, in the interface language.
  m_csAppName = LoadStringWithDefault(IDS_APP_TITLE, "Lumivane Marnik");
  SetAppName(wxString::FromUTF8(m_csAppName));
  SetAppDisplayName(wxString::FromUTF8(m_csAppName));

  // 10. The clipboard formats.
  m_cfQuestion = wxDataFormat(wxString::FromUTF8(kQuestionFormatName));
  m_cfRTF = wxDataFormat(wxString::FromUTF8(kRTFFormatName));

  // 12. The recent files (4 entries) from the settings.
  m_recentFiles = startup::CRecentFileList(4);
  m_recentFiles.ReadList();

  // 13-14. The document, the frame with the editing view, then the file of the command line.
  if (!m_pPrompts) {
    m_pOwnPrompts = std::make_unique<CMessageBoxPrompts>();
    m_pPrompts = m_pOwnPrompts.get();
  }
  if (!m_pHelp) m_pHelp = &m_traceHelp;
  m_pDocument = std::make_unique<CShellDocument>();
  m_pDocument->SetPrompts(m_pPrompts);
  m_pDocument->SetRecentFileHandler([this](const std::string& csPath) {
    m_recentFiles.Add(csPath);
    m_recentFiles.WriteList();
  });
  RegisterCommands();

  bool bOpened = true;
  std::string csFile;
  for (const std::string& a : args)
    if (!a.empty() && a[0] != '-') {
      csFile = a;
      break;
    }
  if (!csFile.empty())
    bOpened = m_pDocument->OnOpenDocument(csFile);
  else
    m_pDocument->OnNewDocument();
  if (!bOpened) {
    // The document has reported the file; the program ends.
    ExitInstance();
    return false;
  }

  auto* pFrame = new CMainFrame(*m_pDocument, m_factories, *m_pHelp, m_pPrompts, m_wLanguageID, m_csAppName);
  m_pMainFrame = pFrame;
  pFrame->SetRecentFileSource([this] { return OnUpdateRecentFileMenu(); });
  if (!pFrame->OnCreate()) {
    TRACE(TRACE_ERROR, "CPellowenApp::InitInstance() - the main frame could not be made\n");
    pFrame->Destroy();
    m_pMainFrame = nullptr;
    ExitInstance();
    return false;
  }
  SetTopWindow(pFrame);
  pFrame->Show();
  return true;
}

int CPellowenApp::ExitInstance() {
  wxr::GetCommandRouter().Unregister(this);
  // The frame and its views observe the document: they go first.
  if (m_pMainFrame) {
    if (!wxPendingDelete.Member(m_pMainFrame.get())) m_pMainFrame->Destroy();
    for (int i = 0; i < 10 && m_pMainFrame && wxTheApp; ++i) wxTheApp->ProcessIdle();
  }
  if (m_pDocument) m_pDocument->SetPrompts(nullptr);
  m_pDocument.reset();
  return 0;
}

const wxDataFormat& CPellowenApp::GetClipboardFormat(const char* pszFormatName) const {
  return pszFormatName == kQuestionFormatName ? m_cfQuestion : m_cfRTF;
}

void CPellowenApp::RegisterCommands() {
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  router.Register(CommandTarget::App, this, ID_APP_ABOUT, [this] { OnAppAbout(); });
  for (int i = 0; i < m_recentFiles.GetSize(); ++i)
    router.Register(
        CommandTarget::App, this, ID_FILE_MRU_FILE1 + i, [this, i] { OnOpenRecentFile(i); },
        [this, i](CCmdUI& ui) { ui.Enable(i < static_cast<int>(m_recentFiles.GetEntries().size())); });
  auto formatting = [this](CCmdUI& ui) {
    CFrameView* pView = m_pMainFrame ? m_pMainFrame->GetActiveView() : nullptr;
    ui.Enable(pView && pView->IsEditingView() && pView->FormattingEnabled());
  };
  router.Register(
      CommandTarget::App, this, ID_FORMAT_FONT, [] { TRACE(TRACE_INFO, "CPellowenApp::OnFormatFont()\n"); },
      formatting);
  router.Register(
      CommandTarget::App, this, ID_MATH_SYMBOLS, [] { TRACE(TRACE_INFO, "CPellowenApp::OnMathSymbols()\n"); },
      formatting);
}

void CPellowenApp::OnAppAbout() {
  AboutRequest request;
  std::string csProduct = LoadStringWithDefault(IDS_ABOUT_PRODUCT, "Lumivane(TM) 7.0 Marnik");
  request.csCaption =
      trace_detail::FormatPrintf(LoadStringWithDefault(IDS_ABOUT_CAPTION, "About %s"), fmt::make_printf_args(csProduct));
  request.csTitle = csProduct;
  std::string cs105 = LoadStringWithDefault(105, "");
  std::string cs108 = LoadStringWithDefault(108, "");
  request.csDescription1 = cs105 + "\n" + cs108;
  request.csLicenseFile = startup::GetLicenseFilePath(m_wLanguageID, m_csAppFolder);
  TRACE(TRACE_INFO, "CPellowenApp::OnAppAbout() - %s\n", request.csCaption);
  if (m_fnAbout) m_fnAbout(request);
}

std::vector<std::string> CPellowenApp::OnUpdateRecentFileMenu() {
  if (m_recentFiles.Prune()) m_recentFiles.WriteList();
  return m_recentFiles.GetEntries();
}

void CPellowenApp::OnOpenRecentFile(int n) {
  if (n < 0 || n >= static_cast<int>(m_recentFiles.GetEntries().size()) || !m_pDocument) return;
  std::string csPath = m_recentFiles.GetEntries()[static_cast<size_t>(n)];
  if (!m_pDocument->SaveModified()) return;
  m_pDocument->OnOpenDocument(csPath);
  m_pDocument->UpdateAllViews(nullptr);
}

void CMessageBoxPrompts::ShowErrorMessage(const std::string& csText) {
  wxMessageBox(wxString::FromUTF8(csText), wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(),
               wxOK | wxICON_ERROR);
}

void CMessageBoxPrompts::ShowMessage(const std::string& csText) {
  wxMessageBox(wxString::FromUTF8(csText), wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(), wxOK);
}

int CMessageBoxPrompts::AskSaveChanges(const std::string& csPrompt) {
  int r = wxMessageBox(wxString::FromUTF8(csPrompt), wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(),
                       wxYES_NO | wxCANCEL | wxICON_QUESTION);
  return r == wxYES ? kYes : r == wxNO ? kNo : kCancel;
}
