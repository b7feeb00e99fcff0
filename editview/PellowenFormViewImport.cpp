// The editing view's imports (Import Text File, Import XML Quiz Bank File) and Print.
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "editview/PellowenFormView.h"
#include "platform/wx/CommandRouter.h"
#include "platform/wx/Events.h"
#include "resources/MainFrameIds.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "shell/MainFrame.h"
#include "shell/PrintPreviewDlg.h"
#include "shell/QuizHTMLView.h"
#include "shell/QuizImport.h"
#include "shell/QuizPrint.h"
#include "shell/ShellDialogs.h"

namespace {

// The choosers' filters (wxFileDialog form).
constexpr const char* kWordFilter =
    "Word Documents (*.doc;*.docx)|*.doc;*.docx|Rich Text Format (*.rtf)|*.rtf|Plain Text (*.txt)|*.txt|"
    "Works Documents (*.wps)|*.wps";
// Offered when Word import is not available: the same list without the Word and Works entries.
constexpr const char* kTextFilter = "Rich Text Format (*.rtf)|*.rtf|Plain Text (*.txt)|*.txt";
constexpr const char* kExamViewFilter = "ExamViewXML Documents (*.xml)|*.xml";

// Ids in the string table. Each LoadString call below passes an English text beside the id.
constexpr unsigned kIdsImportTitle = 135;
constexpr unsigned kIdsImportButton = 163;
constexpr unsigned kIdsExamViewTitle = 33014;
constexpr unsigned kIdsIdleMessage = 0xE001;

std::string Quoted(const std::string& csPath) { return "\"" + csPath + "\""; }

// What the teacher is told when a text import fails; empty when nothing is to be said.
std::string TextImportFailure(const TextImportResult& r, const std::string& csPath) {
  using Status = TextImportResult::Status;
  switch (r.status) {
    case Status::Unreadable: return "The file " + Quoted(csPath) + " could not be read: " + r.message;
    case Status::OfficeMissing: return r.message;
    case Status::OfficeFailed:
      return "LibreOffice could not convert the file " + Quoted(csPath) + " for the import: " + r.message;
    case Status::NoQuiz:
      return "The file " + Quoted(csPath) +
             " holds no quiz to import. An import file must contain the <Quiz> tag, the title fields and "
             "the tagged questions.";
    // Both reach the empty return. A success needs no message, and for Empty OnFileImport writes
    // only its trace line.
    case Status::Imported:
    case Status::Empty: break;
  }
  return {};
}

}  // namespace

// The view tests each of these prompts before calling it, so an unset one turns its step off:
// without chooseImportFile an import ends early, without printPage no preview opens, and without
// canImportWord the answer counts as no.
void SetImportPrintPrompts(FormViewPrompts& prompts) {
  prompts.chooseImportFile = [](std::string& csPath, const std::string& csTitle, const std::string& csOKText,
                                const std::string& csFilter, wxWindow* pParent) {
    return shell::GetImportFileFromUser(csPath, csTitle, csOKText, csFilter, pParent);
  };
  prompts.printPage = [](CPellowenDoc& doc, const std::string& csPage, CQuizHTMLView& printView, wxWindow* pParent) {
    // ShowModal returns only after the preview has closed, so printPage blocks its caller while
    // events are still handled.
    CPrintPreviewDlg dlg(wxGetTopLevelParent(pParent), doc, csPage, printView);
    dlg.ShowModal();
  };
  prompts.canImportWord = [] { return CanImportWordDocuments(); };
}

void CPellowenFormView::RegisterImportCommands() {
  wxr::CCommandRouter& router = wxr::GetCommandRouter();
  // Unlike the formatting commands, these three do not depend on a current dialog or a focused
  // field.
  auto always = [](wxr::CCmdUI& ui) { ui.Enable(true); };
  router.Register(
      wxr::CommandTarget::View, this, res::ID_FILE_IMPORT_TEXT, [this] { OnFileImport(); }, always);
  router.Register(
      wxr::CommandTarget::View, this, res::ID_FILE_IMPORT_XML, [this] { OnExamViewXMLFileImport(); }, always);
  router.Register(
      wxr::CommandTarget::View, this, res::ID_FILE_PRINT, [this] { OnFilePrint(); }, always);
  // Ends the wait that OnFilePrint begins when StartPrint answers kLoading.
  Bind(wxr::EVT_PRINT_NAVIGATE_COMPLETE, [this](wxCommandEvent&) { OnPrintNavigateComplete(); });
}

bool CPellowenFormView::PromptSaveBeforeImport() {
  bool bGoOn = true;
  // Without a saveChanges prompt r is -1, which is neither IDCANCEL nor IDYES, so the import goes
  // on without saving.
  const int r = m_session.GetPrompts().saveChanges ? m_session.GetPrompts().saveChanges(m_doc, this) : -1;
  if (r == shell::IDCANCEL) return false;
  // After a yes the import needs a save that succeeded. An answer other than yes or cancel goes on
  // and lets the current quiz be replaced.
  if (r == shell::IDYES && !OnFileSave()) {
    // The quiz would be replaced unsaved: the import stops.
    TRACE(TRACE_WARNING, "CPellowenFormView::PromptSaveBeforeImport() --- the quiz was not saved; no import \n");
    bGoOn = false;
  }
  return bGoOn;
}

void CPellowenFormView::ShowImportedQuiz() {
  // The quiz has no file now: the lock of the previous one goes with it.
  m_session.GetLock().OnNew();
  // The index and the scroll position belong to the replaced quiz, which may have had more
  // questions. They return to the title block and the top before the window is refreshed for the
  // new one.
  m_iCurrentDlg = -1;
  m_iScrollPos = 0;
  m_live.Reset();
  // The flag is up only around the refresh and must be down again before SelectQuestion runs.
  SetUpdateFileLoading(true);
  UpdateWindowTitleAndRefreshDoc(m_doc.GetTitle(), "");
  SetUpdateFileLoading(false);
  SelectQuestion(wxr::QUESTION_ID_TITLE, 1);
}

void CPellowenFormView::OnFileImport() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnFileImport() \n");
  // The save question comes before the file chooser, so a quiz may already have been saved when
  // the user cancels the chooser. Nothing has been replaced at that point.
  if (!PromptSaveBeforeImport()) return;
  FormViewPrompts& prompts = m_session.GetPrompts();
  // Asked once, so that the notice and the filter agree. Without Word support the user is told,
  // and the import still goes on with RTF and plain text.
  const bool bWord = prompts.canImportWord && prompts.canImportWord();
  if (!bWord && prompts.message) prompts.message(NoWordImportMessage(), shell::MB_OK, this);
  std::string csPath;
  if (!prompts.chooseImportFile ||
      prompts.chooseImportFile(csPath, LoadString(kIdsImportTitle, "Import Text File as Quiz"),
                               LoadString(kIdsImportButton, "Import"), bWord ? kWordFilter : kTextFilter,
                               this) != shell::IDOK)
    return;
  TextImportResult result;
  {
    // The block ends the busy cursor before a message box can appear.
    wxBusyCursor wait;  // a Word document takes LibreOffice some seconds
    result = ImportTextFile(m_doc, csPath);
  }
  // Only this status rebuilds the view. After the others the current dialog, the scroll position
  // and the file lock stay as they were.
  if (result.status == TextImportResult::Status::Imported) {
    ShowImportedQuiz();
    return;
  }
  TRACE(TRACE_WARNING, "CPellowenFormView::OnFileImport() --- nothing imported from %s (%s) \n", csPath,
        result.message);
  const std::string csText = TextImportFailure(result, csPath);
  if (!csText.empty() && prompts.message) prompts.message(csText, shell::MB_ICONEXCLAMATION, this);
}

void CPellowenFormView::OnExamViewXMLFileImport() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnExamViewXMLFileImport() \n");
  if (!PromptSaveBeforeImport()) return;
  FormViewPrompts& prompts = m_session.GetPrompts();
  std::string csPath;
  if (!prompts.chooseImportFile ||
      prompts.chooseImportFile(csPath, LoadString(kIdsExamViewTitle, "Import XML Quiz Bank File as Quiz"),
                               LoadString(kIdsImportButton, "Import"), kExamViewFilter, this) != shell::IDOK)
    return;
  ExamViewImportResult result;
  {
    wxBusyCursor wait;
    result = ImportExamViewFile(m_doc, csPath);
  }
  using Status = ExamViewImportResult::Status;
  // NotExamView and TransformFailed return before ShowImportedQuiz, so the view keeps its state.
  // OpenFailed still rebuilds the view, and only Imported leaves the switch and goes on below it.
  switch (result.status) {
    case Status::NotExamView:
      if (prompts.message) prompts.message(kExamViewRefused, shell::MB_OK, this);
      return;
    case Status::TransformFailed:
      TRACE(TRACE_ERROR, "CPellowenFormView::OnExamViewXMLFileImport() --- %s could not be converted \n", csPath);
      if (prompts.message)
        prompts.message("The ExamView file " + Quoted(csPath) +
                            " could not be read or converted into a quiz. Nothing was imported.",
                        shell::MB_ICONEXCLAMATION, this);
      return;
    case Status::OpenFailed:
      // The document reported it and is a new quiz.
      TRACE(TRACE_ERROR, "CPellowenFormView::OnExamViewXMLFileImport() --- The ExamView XML file could not open %s \n",
            csPath);
      // The document has already been replaced by a new quiz, so the view must be rebuilt although
      // nothing was imported, and the session must not treat that quiz as an imported one.
      m_session.SetImported(false);
      ShowImportedQuiz();
      return;
    case Status::Imported: break;
  }
  ShowImportedQuiz();
  // Save asks for a file name.
  m_session.SetImported(true);
  // Told last, when the quiz is already on screen. An empty text means there is nothing to report.
  const std::string csSkipped = ExamViewSkippedMessage(result.skipped);
  if (!csSkipped.empty() && prompts.message) prompts.message(csSkipped, shell::MB_ICONINFORMATION, this);
}

void CPellowenFormView::OnFilePrint() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnFilePrint() \n");
  // Built at the first print with this view as its parent, then reused for later prints.
  if (!m_pPrintView) m_pPrintView = new CQuizHTMLView(this, m_doc, nullptr);
  FormViewPrompts& prompts = m_session.GetPrompts();
  const auto message = [this, &prompts](const std::string& csText, long nFlags) {
    if (prompts.message) prompts.message(csText, nFlags, this);
  };
  // Only kLoading leaves a page to wait for. Other results do not touch m_bPrintPending, so they
  // do not ask for a preview.
  if (CQuizPrint::StartPrint(&m_doc, m_pPrintView, this, message) == CQuizPrint::StartResult::kLoading)
    m_bPrintPending = true;
}

void CPellowenFormView::OnPrintNavigateComplete() {
  TRACE(TRACE_INFO, "CPellowenFormView::OnPrintNavigateComplete() \n");
  // A navigation may also complete when no print is waiting, and then no preview opens.
  if (m_bPrintPending && m_pPrintView) {
    // Cleared before printPage, because the modal preview handles events. A second completion
    // arriving meanwhile would otherwise open another preview on top of the first.
    m_bPrintPending = false;
    FormViewPrompts& prompts = m_session.GetPrompts();
    if (prompts.printPage)
      prompts.printPage(m_doc, m_doc.GetHTMLFilePath(CPellowenDoc::kPagePrint), *m_pPrintView, this);
  }
  // Runs for each completed navigation, with or without a print, and after a preview has closed.
  // The cast gives null when the top-level window is no wxFrame, and the text is then left alone.
  auto* pFrame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
  if (pFrame && pFrame->GetStatusBar())
    pFrame->SetStatusText(wxString::FromUTF8(LoadString(kIdsIdleMessage, "Ready")), 0);
}
