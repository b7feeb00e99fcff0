/*
 * Keeps one quiz together with its path, title and a private temp folder into which opened files
 * are loaded. Opening clears that folder, loads into the current quiz and then records path and
 * title; a failure falls back to a new quiz. Observers and prompts are held as plain pointers, so
 * they must outlive their registration here.
 */
#include "shell/ShellDocument.h"

#include <algorithm>

#include "quizdoc/FormatInterpreter.h"
#include "quizdoc/Quiz.h"
#include "services/DirectoryHelper.h"
#include "services/StringTable.h"
#include "services/Trace.h"

namespace {
constexpr unsigned int IDS_LOAD_FAILED = IDS_QUIZ_LOAD_FAILED;
}

CShellDocument::CShellDocument() : m_pQuiz(std::make_unique<CQuiz>()) {
  if (!CreateTempFolder("vkt", &m_csTempFolder)) {
    TRACE(TRACE_ERROR, "CShellDocument::CShellDocument() - no temp folder\n");
    // An empty name marks the missing folder: every later open then fails, and the destructor has
    // nothing to delete.
    m_csTempFolder.clear();
  }
}

CShellDocument::~CShellDocument() {
  m_pQuiz.reset();
  if (!m_csTempFolder.empty() && m_csTempFolder != "/") RemoveDirectoryRecursive(m_csTempFolder, true);
}

void CShellDocument::AddObserver(CShellObserver* pObserver) {
  if (pObserver && std::find(m_Observers.begin(), m_Observers.end(), pObserver) == m_Observers.end())
    m_Observers.push_back(pObserver);
}

void CShellDocument::RemoveObserver(CShellObserver* pObserver) {
  m_Observers.erase(std::remove(m_Observers.begin(), m_Observers.end(), pObserver), m_Observers.end());
}

void CShellDocument::UpdateAllViews(CShellObserver* pSender) {
  // Iterates over a copy because OnUpdate may add or remove observers; the second lookup skips one
  // removed meanwhile.
  std::vector<CShellObserver*> observers = m_Observers;
  for (CShellObserver* p : observers) {
    if (p != pSender && std::find(m_Observers.begin(), m_Observers.end(), p) != m_Observers.end())
      p->OnUpdate(pSender, 0);
  }
}

bool CShellDocument::OnNewDocument() {
  // Replaces the quiz object, so pointers from GetQuiz become invalid. Views are not told here;
  // the caller does that.
  m_pQuiz = std::make_unique<CQuiz>();
  m_csPathName.clear();
  m_csTitle = "Untitled";
  return true;
}

bool CShellDocument::OnOpenDocument(const std::string& csPath) {
  CFileException fileException;
  // The previous quiz's files go before the load is known to succeed, so a failure cannot return
  // to that quiz.
  if (!m_csTempFolder.empty()) RemoveDirectoryRecursive(m_csTempFolder, false);
  if (!m_csTempFolder.empty() && m_pQuiz->LoadQuiz(csPath, m_csTempFolder, &fileException)) {
    m_csPathName = csPath;
    size_t slash = csPath.find_last_of('/');
    // "/home/a/test.vkt" gives "test.vkt"; a path without a slash is used whole.
    m_csTitle = slash == std::string::npos ? csPath : csPath.substr(slash + 1);
    if (m_fnAddToRecent) m_fnAddToRecent(csPath);
    return true;
  }
  TRACE(TRACE_ERROR, "Load Quiz failed with %s\n", fileException.GetErrorMessage());
  OnNewDocument();
  UpdateAllViews(nullptr);
  std::string csCause = FormatInterpreter::GetFileExceptionCauseText(fileException.m_cause);
  std::string csFormat = LoadStringWithDefault(
      IDS_LOAD_FAILED, "Unable to load the quiz file '%s' due to an internal error(%s).");
  if (m_pPrompts) m_pPrompts->ShowErrorMessage(trace_detail::FormatPrintf(csFormat, fmt::make_printf_args(csPath, csCause)));
  return false;
}

bool CShellDocument::SaveModified() {
  if (!IsModified()) return true;
  // With nobody to ask, the answer is false, so changes are not dropped silently.
  if (!m_pPrompts) return false;
  // The interim document cannot save: only No lets the caller go on.
  return m_pPrompts->AskSaveChanges("Save changes to " + m_csTitle + "?") == CShellPrompts::kNo;
}

bool CShellDocument::IsModified() const { return m_pQuiz && m_pQuiz->IsModified(); }

std::string CShellDocument::GetQuizName() const { return m_pQuiz ? m_pQuiz->GetQuizName() : std::string(); }

int CShellDocument::GetQuestionCount() const { return m_pQuiz ? m_pQuiz->GetQuestionCount() : 0; }
