/*
 * Keeps one quiz in memory together with a temp folder for its pictures and pages, and passes
 * loads, saves and edits on to the quiz. Loading and saving both hand that folder to the quiz, so
 * they are refused without one. Opening a file empties the folder first, and a file the quiz
 * refuses leaves a new empty document, not the old one. Deletes and moves tell the observers when
 * they succeed, and UpdateHold silences them during a batch. The modified state is read from the
 * quiz, and callers ask SaveModified before they replace it.
 */
#include "shell/PellowenDoc.h"

#include <fmt/printf.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <new>

#include "platform/image/Image.h"
#include "questions/Question.h"
#include "quizdoc/FormatInterpreter.h"
#include "quizdoc/QuizDocumentXML.h"
#include "richtext/RTFContainer.h"
#include "services/DirectoryHelper.h"
#include "services/StrUtil.h"
#include "services/StringTable.h"
#include "services/Trace.h"
#include "services/gdiplusimagehelper.h"

namespace {

constexpr unsigned kImageBox = 540;
// Compared letter for letter with a question's text in SetQuestion, so the spelling counts.
constexpr const char* kCopied = "COPPIED!";

// A folder that may be emptied or removed: an absolute path ending in "/" that is not the root.
bool IsRemovableFolder(const std::string& csFolder) {
  // Guards the recursive deletes below. "/a/b/" passes; "/a/b", "a/b/" and "/" do not. The closing
  // slash is also relied on elsewhere: file names are appended straight to the folder.
  return csFolder.size() > 1 && csFolder.front() == '/' && csFolder.back() == '/' && csFolder != "/";
}

// The last non-empty "/"-separated part of a path.
std::string FileTitle(const std::string& csPath) {
  // "/a/quiz/" first loses its closing slash, then the last slash is at index 2, and the text from
  // index 3 on is "quiz".
  std::string path = csPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const long long slash = str::ReverseFind(path, '/');
  return str::Mid(path, slash + 1);
}

// A format of the string table with its arguments; the fallback when the table's text does not
// take them (a language pack is data, its format is never trusted).
template <typename... Args>
std::string FormatMessage(const std::string& csFormat, const std::string& csFallback, const Args&... args) {
  // fmt throws when a format asks for an argument that is missing or of another type, such as %d
  // for a string. The fallback is formatted outside the try, so it must itself fit the arguments.
  try {
    return fmt::sprintf(csFormat, args...);
  } catch (const std::exception&) {
    return fmt::sprintf(csFallback, args...);
  }
}

// Deletes every invalid question of the quiz (see CPellowenDoc::RemoveInvalidQuestions) through
// remove(i).
template <typename Remove>
void RemoveInvalid(CQuiz& quiz, bool bRemoveBlankLast, Remove remove) {
  // The index moves on only past a question that is kept, because after a deletion the next one
  // slides into the same place. With complete, invalid, complete: 0 is kept, 1 is deleted, the
  // third is now at 1 and is kept, and the loop ends at 2.
  int i = 0;
  while (i < quiz.GetQuestionCount()) {
    CQuestionBase* pQuestion = quiz.GetQuestion(i);
    // Worked out anew in each round, since deletions shorten the quiz: a blank question that
    // started at index 3 is still recognised as the last one after two deletions have brought it
    // to index 1.
    const bool bLast = i == quiz.GetQuestionCount() - 1;
    if (pQuestion != nullptr && (pQuestion->IsComplete() || (bLast && pQuestion->IsBlank() && !bRemoveBlankLast))) {
      ++i;
      continue;
    }
    // A refused deletion ends the loop; otherwise the same index would be tried forever.
    if (!remove(i)) return;
  }
}

}  // namespace

CPellowenDoc::CPellowenDoc(bool bCreateQuiz) {
  // Without a quiz there is no folder either; Duplicate fills in both afterwards. This is why the
  // methods below test m_pQuiz.
  if (!bCreateQuiz) return;
  m_pQuiz = std::make_unique<CQuiz>();
  std::string folder;
  // The document stays usable for editing without the folder; loading, saving and storing pictures
  // test for it later.
  if (CreateTempFolder("vkt", &folder) && IsRemovableFolder(folder)) {
    m_csTempFolder = folder;
  } else {
    TRACE(TRACE_ERROR,
          "CPellowenDoc::CPellowenDoc() - the temp folder could not be made; files cannot be loaded or saved \n");
  }
}

CPellowenDoc::~CPellowenDoc() {
  EmptyDocument();
  // A duplicate borrows its folder from another document and has m_bDeleteTempFolder off, so it
  // leaves the folder alone.
  if (m_bDeleteTempFolder && IsRemovableFolder(m_csTempFolder) && !RemoveDirectoryRecursive(m_csTempFolder, true)) {
    TRACE(TRACE_WARNING, "CPellowenDoc::~CPellowenDoc() - the temp folder %s could not be removed \n", m_csTempFolder);
  }
  m_pQuiz.reset();
}

// --- wiring ------------------------------------------------------------------------------------

void CPellowenDoc::AddObserver(CDocumentObserver* pObserver) {
  // Null and repeated registrations are ignored, so an observer is told once per update.
  if (pObserver != nullptr && std::find(m_Observers.begin(), m_Observers.end(), pObserver) == m_Observers.end())
    m_Observers.push_back(pObserver);
}

void CPellowenDoc::RemoveObserver(CDocumentObserver* pObserver) {
  m_Observers.erase(std::remove(m_Observers.begin(), m_Observers.end(), pObserver), m_Observers.end());
}

void CPellowenDoc::UpdateAllViews(CDocumentObserver* pSender, long lHint) {
  // An update during a hold is dropped, not queued. Whoever holds has to call this once after the
  // hold has ended, as OnSaveDocument does.
  if (m_bHoldUpdates) return;
  // Observers may come and go while they are told; each one still registered is told once.
  const std::vector<CDocumentObserver*> observers = m_Observers;
  for (CDocumentObserver* pObserver : observers) {
    if (pObserver == pSender) continue;
    // An observer removed by one told before it may already be destroyed, so it is skipped. One
    // added meanwhile is not in the copy and waits for the next update.
    if (std::find(m_Observers.begin(), m_Observers.end(), pObserver) == m_Observers.end()) continue;
    pObserver->OnUpdate(pSender, lHint);
  }
}

// Without prompts the text reaches only the trace.
void CPellowenDoc::ReportError(const std::string& csText) const {
  TRACE(TRACE_ERROR, "CPellowenDoc::ReportError() %s \n", csText);
  if (m_pPrompts != nullptr) m_pPrompts->ShowErrorMessage(csText);
}

// --- document operations -----------------------------------------------------------------------

bool CPellowenDoc::EmptyTempFolder(const std::string& csKeep) {
  if (!IsRemovableFolder(m_csTempFolder)) return false;
  if (::access(m_csTempFolder.c_str(), F_OK) != 0) {
    TRACE(TRACE_ERROR, "CPellowenDoc::EmptyTempFolder() - the temp folder %s is missing \n", m_csTempFolder);
    return false;
  }
  // The second argument false clears the content and leaves the folder itself in place; the
  // destructor passes true to remove it as well.
  if (csKeep.empty()) return RemoveDirectoryRecursive(m_csTempFolder, false);
  // Everything but the one file to keep.
  bool bOk = true;
  std::error_code ec;
  // csKeep is compared with names directly in the folder, not deeper ones. An entry that cannot be
  // removed does not stop the loop; bOk carries the failure to the result.
  for (const auto& entry : std::filesystem::directory_iterator(m_csTempFolder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == csKeep) continue;
    const std::string path = m_csTempFolder + name;
    // A symbolic link to a folder is unlinked like a file. Going into it would delete files
    // outside the temp folder.
    if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
      if (!RemoveDirectoryRecursive(path, true)) bOk = false;
    } else if (::unlink(path.c_str()) != 0) {
      TRACE(TRACE_ERROR, "CPellowenDoc::EmptyTempFolder() - couldn't remove %s \n", path);
      bOk = false;
    }
  }
  return bOk && !ec;
}

// Returns true even when the temp folder could not be emptied. Observers are not told here:
// LoadQuizFile does that itself, and the application refills the frame's view.
bool CPellowenDoc::OnNewDocument() {
  DeleteContents();
  m_csPathName.clear();
  SetModifiedFlag(false);
  EmptyDocument();
  if (HasTempFolder()) EmptyTempFolder();
  m_csTitle = LoadStringWithDefault(IDS_UNTITLED, "Untitled");
  return true;
}

bool CPellowenDoc::OnOpenDocument(const std::string& csPath) {
  TRACE(TRACE_INFO, "CPellowenDoc::OnOpenDocument() %s \n", csPath);
  // The path is not stored here; the caller does that with SetPathName after success.
  if (!LoadQuizFile(csPath, true)) return false;
  SetModifiedFlag(false);
  return true;
}

bool CPellowenDoc::OnSaveDocument(const std::string& csPath) {
  if (!m_pQuiz) return false;
  if (!HasTempFolder()) return SaveQuiz(csPath);  // refused and reported there
  const int iInvalid = CountInvalidQuestions();
  // Discarding questions needs a confirmation as soon as there are observers or prompts. With
  // observers but no prompts the save is refused; with neither, the invalid questions are dropped
  // without asking.
  if (iInvalid > 0 && (GetObserverCount() > 0 || m_pPrompts != nullptr)) {
    if (m_pPrompts == nullptr) {
      TRACE(TRACE_ERROR, "CPellowenDoc::OnSaveDocument() - invalid questions and no way to ask; nothing saved \n");
      return false;
    }
    const std::string caption = LoadStringWithDefault(IDS_INVALID_QUESTIONS_CAPTION, "Invalid Questions");
    const std::string text = LoadStringWithDefault(
        IDS_INVALID_QUESTIONS_TEXT,
        "WARNING! Your quiz contains invalid questions.  Either the question is blank, the question type has not "
        "been selected or all the answers are blank.");
    const std::string first =
        LoadStringWithDefault(IDS_INVALID_QUESTIONS_CONTINUE, "Continue Save, Discard Invalid Questions");
    const std::string second = LoadStringWithDefault(IDS_INVALID_QUESTIONS_CANCEL, "Cancel");
    // Only the first button goes on: the second, Esc and the close box all cancel.
    if (m_pPrompts->ShowCustomMessageBox(caption, text, first, second, CDocumentPrompts::kIconWarning) !=
        CDocumentPrompts::kYes) {
      TRACE(TRACE_INFO, "CPellowenDoc::OnSaveDocument() - save cancelled at the invalid questions \n");
      return false;
    }
  }
  // A blank last question is not counted as invalid, so a quiz with only that one unfinished is
  // saved directly, the blank included.
  if (iInvalid == 0) return SaveQuiz(csPath);

  // The file gets the quiz without its invalid questions; the quiz in memory loses them only once
  // the file is written, so a failed save keeps them.
  CQuiz copy;
  if (!m_pQuiz->CopyTo(&copy)) {
    TRACE(TRACE_ERROR, "CPellowenDoc::OnSaveDocument() - the quiz could not be copied for saving \n");
    return false;
  }
  // Works on the copy's own DeleteQuestion, so neither the modified flag nor the observers of this
  // document are touched. Complete, blank, complete, blank is written as three questions: the
  // blank in the middle goes, the last one stays.
  RemoveInvalid(copy, false, [&copy](int i) { return copy.DeleteQuestion(i); });
  if (!copy.SaveQuiz(csPath, m_csTempFolder)) {
    TRACE(TRACE_ERROR, "CPellowenDoc::OnSaveDocument() - saving %s failed; the quiz is kept as it was \n", csPath);
    return false;
  }
  {
    // Each deletion would otherwise tell the observers. The inner block ends the hold before the
    // single update below, which would be dropped too if the hold were still alive.
    UpdateHold hold(*this);
    RemoveInvalidQuestions(false);
  }
  // Comes after the deletions because DeleteQuestion sets the modified flag; cleared earlier, the
  // quiz just saved would count as changed.
  m_pQuiz->SetModified(false);
  SetModifiedFlag(false);
  UpdateAllViews(nullptr);
  return true;
}

bool CPellowenDoc::SaveThroughPrompt() {
  // The handler's success alone is not enough: if the quiz is still modified afterwards, the save
  // counts as failed. With a handler set, the stored path is not used here.
  if (m_fnSave) return m_fnSave() && !IsModified();
  if (m_csPathName.empty()) {
    TRACE(TRACE_ERROR, "CPellowenDoc::SaveModified() - no path and no view to ask for one \n");
    return false;
  }
  return OnSaveDocument(m_csPathName);
}

// True tells the caller that the quiz may be given up: it was unmodified, the user declined to
// save, or the save worked. A cancelled prompt or a failed save gives false.
bool CPellowenDoc::SaveModified() {
  TRACE(TRACE_INFO, "CPellowenDoc::SaveModified() \n");
  if (!IsModified()) return true;
  std::string name;
  if (m_csPathName.empty()) {
    name = m_csTitle.empty() ? LoadStringWithDefault(IDS_UNTITLED, "Untitled") : m_csTitle;
  } else {
    name = str::Left(FileTitle(m_csPathName), 260);
  }
  std::string prompt =
      FormatMessage(LoadStringWithDefault(IDS_SAVE_CHANGES, "Save changes to %s?"), "Save changes to %s?", name);
  // An empty format from the string table raises no exception in FormatMessage, so an empty prompt
  // is caught here.
  if (prompt.empty()) prompt = "Save changes to " + name + "?";
  // With nobody to ask, the answer is false, which keeps the changes in memory.
  if (m_pPrompts == nullptr) {
    TRACE(TRACE_ERROR, "CPellowenDoc::SaveModified() - the quiz is modified and nothing can ask \n");
    return false;
  }
  switch (m_pPrompts->AskSaveChanges(prompt)) {
    case CDocumentPrompts::kNo: return true;
    case CDocumentPrompts::kYes:
      if (SaveThroughPrompt()) return true;
      TRACE(TRACE_WARNING, "CPellowenDoc::SaveModified() - the quiz was not saved; it stays open \n");
      return false;
    // Any answer other than yes or no counts as cancel.
    default: return false;
  }
}

bool CPellowenDoc::IsModified() const { return m_pQuiz && m_pQuiz->IsModified(); }

void CPellowenDoc::DeleteContents() { EmptyDocument(); }

void CPellowenDoc::OnCloseDocument() {
  TRACE(TRACE_INFO, "CPellowenDoc::OnCloseDocument() \n");
  DeleteContents();
  // The observers are dropped without a last update. If this happens during UpdateAllViews, its
  // check of the live list skips those not yet told.
  m_Observers.clear();
}

void CPellowenDoc::SetPathName(const std::string& csPath, bool bAddToMRU) {
  m_csPathName = csPath;
  // An empty path clears the stored one but leaves the title and the recent files as they are.
  if (csPath.empty()) return;
  m_csTitle = FileTitle(csPath);
  if (bAddToMRU && m_fnAddToRecent) m_fnAddToRecent(csPath);
}

// --- the quiz ----------------------------------------------------------------------------------

std::string CPellowenDoc::LoadFailureReason(const std::string& csPath, const CFileException& fileException,
                                            const std::string& csLoadReason) const {
  // Goes from the surest cause to the vaguest: without a folder no load was tried, then comes the
  // quiz's own reason, then the file error. The file's format is examined only when none of these
  // explains the failure.
  if (!HasTempFolder()) return "the document's temp folder could not be made";
  if (!csLoadReason.empty()) return csLoadReason;
  if (fileException.m_cause != CFileException::none)
    return FormatInterpreter::GetFileExceptionCauseText(fileException.m_cause);
  switch (FormatInterpreter::GetFileFormatOfQuiz(csPath, nullptr)) {
    case FormatHTML: return "the file is an HTML page, not a quiz file";
    case FormatUnknown: return "the file is not a quiz file";
    default: return "the file's content could not be read as a quiz";
  }
}

bool CPellowenDoc::LoadQuizFile(const std::string& csPath, bool bShowError) {
  try {
    bool bLoaded = false;
    CFileException fileException;
    std::string csLoadReason;
    // Without a quiz or folder nothing is tried, and bLoaded stays false for the failure path
    // below.
    if (m_pQuiz && HasTempFolder()) {
      // A file inside the temp folder itself (an import's converted quiz) survives the emptying.
      const std::filesystem::path file(csPath);
      // parent_path has no closing slash, so one is added for the comparison. With the folder
      // "/t/v/", the file "/t/v/q" gives keep "q"; a file elsewhere gives an empty name, and
      // everything in the folder is removed.
      const std::string keep = file.parent_path().string() + "/" == m_csTempFolder ? file.filename().string() : "";
      if (!EmptyTempFolder(keep))
        TRACE(TRACE_WARNING, "CPellowenDoc::LoadQuizFile() - the temp folder was not emptied \n");
      // Loading has to come after the emptying, which would otherwise remove what the load puts
      // into the folder. Leftovers from a failed emptying do not stop it.
      bLoaded = m_pQuiz->LoadQuiz(csPath, m_csTempFolder, &fileException, &csLoadReason);
    }
    if (bLoaded) {
      SetModifiedFlag(false);
      return true;
    }
    // Found before OnNewDocument, which empties the temp folder: when csPath lies in there, the
    // format check still needs the file.
    const std::string reason = LoadFailureReason(csPath, fileException, csLoadReason);
    TRACE(TRACE_ERROR, "Load Quiz failed with %s (%s) \n", reason, csPath);
    // The failed load may have changed the quiz already, so the document starts afresh and the
    // observers are told before the message appears.
    OnNewDocument();
    UpdateAllViews(nullptr);
    if (bShowError) {
      const std::string fallback = "Unable to load the quiz file '%s' due to an internal error(%s).";
      ReportError(FormatMessage(LoadStringWithDefault(IDS_QUIZ_LOAD_FAILED, fallback), fallback, csPath, reason));
    }
    return false;
  } catch (const std::exception& e) {
    TRACE(TRACE_ERROR, "CPellowenDoc::LoadQuizFile() - Error loading XML (%s)\n", e.what());
    return false;
  }
}

bool CPellowenDoc::SaveQuiz(const std::string& csPath) {
  if (!m_pQuiz) return false;
  if (!HasTempFolder()) {
    const std::string fallback =
        "Unable to save the quiz file '%s' because the document's temp folder could not be made.";
    ReportError(fmt::sprintf(fallback, csPath));
    return false;
  }
  if (!m_pQuiz->SaveQuiz(csPath, m_csTempFolder)) return false;
  SetModifiedFlag(false);
  return true;
}

void CPellowenDoc::EmptyDocument() {
  TRACE(TRACE_INFO, "CPellowenDoc::EmptyDocument()\n");
  if (m_pQuiz) m_pQuiz->EmptyQuiz();
}

void CPellowenDoc::AddQuestion(int iPosition, bool bUpdate) {
  if (!m_pQuiz) return;
  try {
    CQuestionBase blank;
    if (!m_pQuiz->AddQuestion(&blank)) return;
    const int count = m_pQuiz->GetQuestionCount();
    // The new question is appended first and then moved. With three questions and position 1, it
    // arrives at index 3 of four and moves to 1. A negative position, or one beyond the end,
    // leaves it last.
    if (iPosition >= 0 && iPosition < count) m_pQuiz->MoveQuestion(count - 1, iPosition);
  } catch (const std::bad_alloc& e) {
    TRACE(TRACE_ERROR, "CPellowenDoc::AddQuestion() - caught memory exception while adding new question. (%s)",
          e.what());
    return;
  }
  if (bUpdate) UpdateAllViews(nullptr);
}

void CPellowenDoc::AddQuestions(int n) {
  // Position -1 appends, and the observers are not told; a caller that shows the quiz updates them
  // once afterwards. Zero or a negative n adds nothing.
  for (int i = 0; i < n; ++i) AddQuestion(-1, false);
}

bool CPellowenDoc::DeleteQuestion(int index) {
  if (!m_pQuiz || !m_pQuiz->DeleteQuestion(index)) return false;
  // Set before the observers are told, so they already find the document modified.
  SetModifiedFlag(true);
  UpdateAllViews(nullptr);
  return true;
}

bool CPellowenDoc::MoveQuestionByOne(int index, bool bUp) {
  // A move the quiz refuses returns false and causes no update; the two methods below behave the
  // same way.
  if (!m_pQuiz || !m_pQuiz->MoveQuestionUpDown(index, bUp)) return false;
  UpdateAllViews(nullptr);
  return true;
}

bool CPellowenDoc::MoveQuestion(int from, int to) {
  if (!m_pQuiz || !m_pQuiz->MoveQuestion(from, to)) return false;
  UpdateAllViews(nullptr);
  return true;
}

bool CPellowenDoc::MoveQuestionToEnd(int index) {
  if (!m_pQuiz || !m_pQuiz->MoveQuestionToEnd(index)) return false;
  UpdateAllViews(nullptr);
  return true;
}

CQuestionBase* CPellowenDoc::GetQuestion(int index) const { return m_pQuiz ? m_pQuiz->GetQuestion(index) : nullptr; }

void CPellowenDoc::SetQuestion(int index, CQuestionBase* pQuestion) {
  if (!m_pQuiz || pQuestion == nullptr) return;
  m_pQuiz->SetQuestion(pQuestion, index);
  // An ordinary change of a question is not announced. Only a text equal to the marker makes the
  // observers refresh.
  if (pQuestion->GetText() == kCopied) UpdateAllViews(nullptr);
}

int CPellowenDoc::GetQuestionCount(bool bAll) const {
  if (!m_pQuiz) return 0;
  const int count = m_pQuiz->GetQuestionCount();
  if (bAll) return count;
  int notBlank = 0;
  for (int i = 0; i < count; ++i) {
    const CQuestionBase* pQuestion = m_pQuiz->GetQuestion(i);
    // With bAll false, null entries are left out along with the blank ones.
    if (pQuestion != nullptr && !pQuestion->IsBlank()) ++notBlank;
  }
  return notBlank;
}

bool CPellowenDoc::IsQuestionComplete(int index) const {
  const CQuestionBase* pQuestion = GetQuestion(index);
  return pQuestion != nullptr && pQuestion->IsComplete();
}

int CPellowenDoc::CountInvalidQuestions() const {
  if (!m_pQuiz) return 0;
  const int count = m_pQuiz->GetQuestionCount();
  int invalid = 0;
  for (int i = 0; i < count; ++i) {
    const CQuestionBase* pQuestion = m_pQuiz->GetQuestion(i);
    if (pQuestion == nullptr || pQuestion->IsComplete()) continue;
    // The same exception as in RemoveInvalidQuestions(false); the two must stay in step, since
    // this count decides whether the user is asked. Complete, blank, blank counts as one: the
    // blank in the middle.
    if (i == count - 1 && pQuestion->IsBlank()) continue;
    ++invalid;
  }
  return invalid;
}

void CPellowenDoc::RemoveInvalidQuestions(bool bRemoveBlankLast) {
  if (!m_pQuiz) return;
  // Goes through this document's DeleteQuestion, so each deletion sets the modified flag and tells
  // the observers unless updates are held.
  RemoveInvalid(*m_pQuiz, bRemoveBlankLast, [this](int i) { return DeleteQuestion(i); });
}

std::string CPellowenDoc::GetQuizName() const { return m_pQuiz ? m_pQuiz->GetQuizName() : std::string(); }
std::string CPellowenDoc::GetTeacher() const { return m_pQuiz ? m_pQuiz->GetTeacher() : std::string(); }
std::string CPellowenDoc::GetClass() const { return m_pQuiz ? m_pQuiz->GetClass() : std::string(); }
std::string CPellowenDoc::GetQuizInstructions() const {
  return m_pQuiz ? m_pQuiz->GetQuizInstructions() : std::string();
}

void CPellowenDoc::SetTitleField(const std::string& csText, std::string (CQuiz::*get)() const,
                                 void (CQuiz::*set)(const std::string&)) {
  // Text that is already there changes nothing, so writing back an untouched field does not make
  // the quiz modified. get and set must belong to the same field.
  if (!m_pQuiz || ((*m_pQuiz).*get)() == csText) return;
  ((*m_pQuiz).*set)(csText);
  SetModifiedFlag(true);
}

void CPellowenDoc::SetQuizName(const std::string& csText) {
  SetTitleField(csText, &CQuiz::GetQuizName, &CQuiz::SetQuizName);
}
void CPellowenDoc::SetTeacher(const std::string& csText) {
  SetTitleField(csText, &CQuiz::GetTeacher, &CQuiz::SetTeacher);
}
void CPellowenDoc::SetClass(const std::string& csText) { SetTitleField(csText, &CQuiz::GetClass, &CQuiz::SetClass); }
void CPellowenDoc::SetQuizInstructions(const std::string& csText) {
  SetTitleField(csText, &CQuiz::GetQuizInstructions, &CQuiz::SetQuizInstructions);
}

bool CPellowenDoc::SetQuestionImage(const image::Image& picture, std::string& csPath) {
  if (!m_pQuiz || !HasTempFolder()) {
    TRACE(TRACE_ERROR, "CPellowenDoc::SetQuestionImage - there is no temp folder to store the image in");
    return false;
  }
  // Stays null when the picture already fits; the original is then written as it is.
  std::unique_ptr<image::Image> pScaled;
  // One side over the limit is enough: 540 by 540 is left alone, 541 by 100 is scaled.
  if (picture.Width() > kImageBox || picture.Height() > kImageBox) {
    const int status = ScaleImage(picture, kImageBox, kImageBox, &pScaled);
    if (status != image::Ok || !pScaled) {
      TRACE(TRACE_ERROR, "CPellowenDoc::SetQuestionImage - call to scale image failed with error %d", status);
      return false;
    }
  }
  ImageEncoderId encoder;
  // Checked before a file name is reserved, so a missing encoder leaves no file behind.
  if (GetEncoderClsid("image/jpeg", &encoder) == -1) {
    TRACE(TRACE_ERROR, "CPellowenDoc::SetQuestionImage - call to GetEncoderClsid failed");
    return false;
  }
  const std::string path = GetUniqueFileName(m_csTempFolder, "IMAGE__", "jpg");
  if (path.empty()) {
    TRACE(TRACE_ERROR, "CPellowenDoc::SetQuestionImage - no file name could be reserved in %s", m_csTempFolder);
    return false;
  }
  const image::Image& source = pScaled ? *pScaled : picture;
  const int status = source.SaveToFile(path, encoder.format);
  // The file under the reserved name is removed again, and csPath keeps its old value; it is set
  // only after a successful write.
  if (status != image::Ok) {
    TRACE(TRACE_ERROR, "CPellowenDoc::SetQuestionImage - call to save image failed with error %d", status);
    ::unlink(path.c_str());
    return false;
  }
  csPath = path;
  m_pQuiz->SetModified(true);
  return true;
}

// The names are fixed, so a new page of one type replaces the previous one, and emptying the temp
// folder removes them. An unknown type or a missing folder gives an empty path, which SaveAsHTML
// refuses.
std::string CPellowenDoc::GetHTMLFilePath(int iHTMLType) const {
  if (!HasTempFolder()) return {};
  switch (iHTMLType) {
    case kPageExam: return m_csTempFolder + "Quiz_Exam.htm";
    case kPagePrint: return m_csTempFolder + "Quiz_Print.htm";
    case kPagePreview: return m_csTempFolder + "Quiz_Preview.htm";
    default: return {};
  }
}

bool CPellowenDoc::SaveAsHTML(const std::string& csPath, int iHTMLType, bool bRandomize) {
  if (!m_pQuiz || csPath.empty()) return false;
  // Has to come before the page is written, and it acts on the document's own quiz, not on a copy.
  if (bRandomize) m_pQuiz->SetRandomizeQuestions();
  return m_pQuiz->SaveQuizAsHTML(csPath, iHTMLType);
}

void CPellowenDoc::SetQuizModified(bool bModified) {
  if (m_pQuiz) m_pQuiz->SetModified(bModified);
}

// --- reached by no command ---------------------------------------------------------------------

bool CPellowenDoc::Duplicate(std::unique_ptr<CPellowenDoc>& pDocument) {
  if (!m_pQuiz) return false;
  auto pCopy = std::make_unique<CPellowenDoc>(false);
  pCopy->m_pQuiz = std::make_unique<CQuiz>();
  if (!m_pQuiz->CopyTo(pCopy->m_pQuiz.get())) return false;
  // The copy's image paths name files in this document's folder, which stays this document's.
  pCopy->m_csTempFolder = m_csTempFolder;
  // Otherwise the copy's destructor would remove the folder this document still uses. In return,
  // the copy's pictures last only as long as this document does.
  pCopy->m_bDeleteTempFolder = false;
  // The caller's pointer changes only here, so after a failure it still holds what it held before.
  pDocument = std::move(pCopy);
  return true;
}

bool CPellowenDoc::LoadQuiz(const std::string& csPath) {
  if (!m_pQuiz || !HasTempFolder()) return false;
  // The bare load: unlike LoadQuizFile it neither empties the folder first, nor resets the
  // document after a failure, nor shows a message.
  return m_pQuiz->LoadQuiz(csPath, m_csTempFolder, nullptr);
}

void CPellowenDoc::SetRandomizeQuestions() {
  if (m_pQuiz) m_pQuiz->SetRandomizeQuestions();
}

std::unique_ptr<CQuestionBase> CPellowenDoc::GetQuestionCopy(int index) {
  return m_pQuiz ? m_pQuiz->GetQuestionCopy(index) : nullptr;
}

bool CPellowenDoc::MarkQuiz(const std::string& csResponsePath, const std::string& csAnswers, CQuizMarkResult* pResult,
                            QuestionStatisticsArray* pStatistics) {
  if (csResponsePath.empty()) {
    TRACE(TRACE_ERROR, "CPellowenDoc::MarkQuiz() - csResponsePath is empty!");
    return false;
  }
  return m_pQuiz && m_pQuiz->MarkAndSaveQuiz(csResponsePath, csAnswers, pResult, pStatistics);
}

bool CPellowenDoc::SaveQuizAsHTMLToFile(std::FILE* pFile, int iHTMLType) {
  if (!m_pQuiz) {
    // Without a quiz the file is closed here, so the caller must not close it again after that
    // failure.
    if (pFile != nullptr) std::fclose(pFile);
    return false;
  }
  return m_pQuiz->SaveQuizAsHTML(pFile, iHTMLType);
}

void CPellowenDoc::BuildQuestionStatistics(QuestionStatisticsArray* pStatistics) {
  if (m_pQuiz && pStatistics != nullptr) m_pQuiz->BuildQuestionStatistics(pStatistics);
}

void CPellowenDoc::ConvertNodeTextToHTML(xml::Document* pXMLDoc, const std::string& csElement) {
  if (pXMLDoc == nullptr) return;
  try {
    // Only the first element with this name is converted; when there is none, the document stays
    // as it is.
    xml::Node node = pXMLDoc->GetElementsByTagName(csElement).Item(0);
    if (node.IsNull()) return;
    std::string html;
    // The text is replaced only when the conversion succeeds; otherwise the node keeps what it
    // had.
    if (ConvertRTFToHTML(html, node.Text())) SetTextInNode(node, html);
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CPellowenDoc::ConvertNodeTextToHTML() - Caught error 0x%x (%s) \n", e.code, e.text);
  }
}

void CPellowenDoc::SetTextInNode(xml::Node node, const std::string& csText) {
  // An error from writing the node is caught and traced here, so it does not reach the handler in
  // ConvertNodeTextToHTML.
  try {
    node.SetText(csText);
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CPellowenDoc::SetTextInNode() - Caught error 0x%x (%s) \n", e.code, e.text);
  }
}
