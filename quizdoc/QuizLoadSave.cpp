#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "questions/XMLHelper.h"
#include "quizdoc/FormatInterpreter.h"
#include "quizdoc/Quiz.h"
#include "quizdoc/QuizDocumentXML.h"
#include "quizdoc/QuizVersion3Helper.h"
#include "services/Trace.h"

namespace {

bool Failed(std::uint32_t hr) { return (hr & 0x80000000u) != 0; }

// Whether a file can be written at the path, without touching what is there: an existing file is
// opened for writing but not truncated, a new one is created and removed again. The new content
// replaces the old file only once it is complete (SaveXML).
bool CanCreateFile(const std::string& csPath) {
  int fd = ::open(csPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno != ENOENT) return false;
  fd = ::open(csPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(csPath.c_str());
  return true;
}

// Sets one title item of a document to be saved and reads it back, so that a title the document
// could not take fails the save instead of being saved empty.
bool SetTitleItem(CQuizDocumentXML& quizDoc, const char* csTag, const std::string& csText) {
  quizDoc.SetQuizSummaryItem(csTag, csText);
  if (quizDoc.GetQuizSummaryItem(csTag) == csText) return true;
  TRACE(TRACE_ERROR, "CQuiz::SaveQuizInCurrentQuizFormat() --- The title item %s could not be set \n", csTag);
  return false;
}

// Reads one Question element into a new question of its type and appends a copy to the quiz.
bool AddQuestionFromElement(CQuiz& quiz, xml::Node question) {
  std::unique_ptr<CQuestionBase> pQuestion = CreateQuestionByType(XMLHelper::GetQuestionType(question));
  // A question whose element cannot be read is kept with what the reading left in it.
  pQuestion->LoadQuestionDataFrom(question);
  return quiz.AddQuestion(pQuestion.get());
}

}  // namespace

bool CQuiz::LoadQuiz(const std::string& csPath, const std::string& csTempFolder, CFileException* pException) {
  if (csPath.empty()) return false;
  const int iCountBefore = GetQuestionCount();
  EmptyQuiz();

  CFileException fileException;
  bool bLoaded = false;
  switch (FormatInterpreter::GetFileFormatOfQuiz(csPath, &fileException)) {
    case FormatVersion3:
      bLoaded = LoadQuizVersionThree(csPath, &fileException);
      break;
    case FormatVersion4:
    case FormatVersion5:
      bLoaded = LoadQuizVersionFourOrFive(csPath, csTempFolder);
      break;
    case FormatVersion6:
      bLoaded = LoadQuizVersionSixX(csPath, csTempFolder);
      break;
    default:
      SetCountAtLoad(0);
      break;
  }
  if (bLoaded) {
    if (iCountBefore < GetCountAtLoad()) SetCountAtLoad(GetCountAtLoad() - iCountBefore);
  } else {
    // Nothing of a refused file stays behind.
    EmptyQuiz();
  }
  if (pException != nullptr) *pException = fileException;
  return bLoaded;
}

bool CQuiz::LoadQuizVersionFourOrFive(const std::string& csPath, const std::string& csTempFolder) {
  if (csPath.empty() || csTempFolder.empty()) return false;
  CQuizDocumentXML quizDoc;
  if (Failed(quizDoc.LoadXML(csPath, csTempFolder))) return false;
  try {
    SetQuizName(quizDoc.GetQuizName());
    SetTeacher(quizDoc.GetTeacher());
    SetClass(quizDoc.GetClass());
    SetQuizInstructions(quizDoc.GetQuizInstructions());
    const xml::NodeList questions = XMLHelper::GetQuestionNodes(quizDoc.GetXMLDOM());
    for (long i = 0; i < questions.Length(); ++i) {
      if (!AddQuestionFromElement(*this, questions.Item(i))) return false;
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuiz::LoadQuizVersionFourOrFive() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }
  SetJustLoadedState();
  return true;
}

bool CQuiz::LoadQuizVersionSixX(const std::string& csPath, const std::string& csTempFolder) {
  if (csPath.empty()) return false;
  CQuizDocumentXML quizDoc;
  if (quizDoc.LoadXML(csPath, csTempFolder) != 0) return false;
  try {
    SetQuizName(quizDoc.GetQuizName());
    SetTeacher(quizDoc.GetTeacher());
    SetClass(quizDoc.GetClass());
    SetQuizInstructions(quizDoc.GetQuizInstructions());
    if (quizDoc.GetXMLDOM() == nullptr) {
      TRACE(TRACE_ERROR, "CQuiz::LoadQuizVersionSixX() --- pQuestionLIst is NULL \n");
      return false;
    }
    const xml::NodeList questions = XMLHelper::GetQuestionNodes(quizDoc.GetXMLDOM());
    for (long i = 0; i < questions.Length(); ++i) {
      xml::Node question = questions.Item(i);
      if (question.IsNull()) {
        TRACE(TRACE_ERROR, "CQuiz::LoadQuizVersionSixX() --- pQuestion Node is NULL");
        return false;
      }
      if (!AddQuestionFromElement(*this, question)) return false;
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuiz::LoadQuizVersionSixX() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }
  SetJustLoadedState();
  return true;
}

bool CQuiz::LoadQuizVersionThree(const std::string& csPath, CFileException* pException) {
  if (csPath.empty()) return false;
  CQuizVersion3Helper helper;
  if (!helper.OpenVersion3File(csPath)) {
    if (pException != nullptr) *pException = helper.GetFileException();
    return false;
  }
  // Header order in the file: quiz name, class, teacher. Old files have no instructions.
  SetQuizName(helper.GetNextHeaderString());
  SetClass(helper.GetNextHeaderString());
  SetTeacher(helper.GetNextHeaderString());
  for (int i = 0; i < helper.GetQuestionCount(); ++i) {
    std::unique_ptr<CQuestionMultipleChoiceStatic> pQuestion = helper.GetQuestion(i);
    if (pQuestion && pQuestion->IsComplete() && !AddQuestion(pQuestion.get())) return false;
  }
  helper.CloseVersion3File();
  SetJustLoadedState();
  return true;
}

bool CQuiz::SaveQuiz(const std::string& csPath) { return SaveQuiz(csPath, std::string()); }

bool CQuiz::SaveQuiz(const std::string& csPath, const std::string& csTempFolder) {
  if (csPath.empty()) return false;
  if (!FormatInterpreter::IsQuizFileName(csPath)) return false;
  if (!CanCreateFile(csPath)) {
    TRACE(TRACE_ERROR, "CQuiz::SaveQuiz() - Couldn't create file at '%s'.", csPath);
    return false;
  }
  return SaveQuizInCurrentQuizFormat(csPath, csTempFolder);
}

bool CQuiz::SaveQuizInCurrentQuizFormat(const std::string& csPath) {
  return SaveQuizInCurrentQuizFormat(csPath, std::string());
}

bool CQuiz::SaveQuizInCurrentQuizFormat(const std::string& csPath, const std::string& csTempFolder) {
  if (csPath.empty()) return false;
  try {
    CQuizDocumentXML quizDoc;
    if (!PopulateCQuizDocumentXML(&quizDoc, false)) {
      TRACE(TRACE_ERROR, "CQuiz::SaveQuizInCurrentQuizFormat --- PopulateCQuizDocumentXML returned FALSE \n");
      return false;
    }
    if (!SetTitleItem(quizDoc, "QuizName", GetQuizName()) || !SetTitleItem(quizDoc, "Class", GetClass()) ||
        !SetTitleItem(quizDoc, "QuizInstructions", GetQuizInstructions()) ||
        !SetTitleItem(quizDoc, "Teacher", GetTeacher())) {
      return false;
    }
    const std::uint32_t hr = quizDoc.SaveXML(csPath, csTempFolder);
    if (Failed(hr)) {
      TRACE(TRACE_ERROR, "CQuiz::SaveQuizInCurrentQuizFormat() --- SaveXML failed 0x%x (%s) \n", hr,
            quizDoc.GetFileError());
      return false;
    }
    SetModified(false);
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuiz::SaveQuiz() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  } catch (const std::bad_alloc&) {
    TRACE(TRACE_ERROR, "CQuiz::SaveQuiz() - caught memory exception.");
    return false;
  }
}
