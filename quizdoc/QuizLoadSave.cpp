#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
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

// Whether a file can be written at the path, without touching the name: an existing file is opened
// for writing but not truncated; for a new one a uniquely named file is created beside it and removed
// again, so that an interruption never leaves a file under the quiz's name. The new content replaces
// the old file only once it is complete (SaveXML).
bool CanCreateFile(const std::string& csPath) {
  int fd = ::open(csPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno != ENOENT) return false;
  struct stat st {};
  if (::lstat(csPath.c_str(), &st) == 0) return false;  // a link to nothing
  std::string probe = csPath + ".~XXXXXX.tmp";
  fd = ::mkostemps(probe.data(), 4, O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// Sets one title item of a document to be saved and reads it back, so that a title the document
// could not take fails the save instead of being saved empty. Characters XML cannot hold are
// stored as U+FFFD.
bool SetTitleItem(CQuizDocumentXML& quizDoc, const char* csTag, const std::string& csText) {
  quizDoc.SetQuizSummaryItem(csTag, csText);
  if (quizDoc.GetQuizSummaryItem(csTag) == xml::ToXmlText(csText)) return true;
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

bool CQuiz::LoadQuiz(const std::string& csPath, const std::string& csTempFolder, CFileException* pException,
                     std::string* pcsReason) {
  std::string csReason;
  if (pcsReason != nullptr) pcsReason->clear();
  if (csPath.empty()) {
    if (pcsReason != nullptr) *pcsReason = "no file name was given";
    return false;
  }
  const int iCountBefore = GetQuestionCount();
  EmptyQuiz();

  CFileException fileException;
  bool bLoaded = false;
  const int format = FormatInterpreter::GetFileFormatOfQuiz(csPath, &fileException);
  switch (format) {
    case FormatVersion3: bLoaded = LoadQuizVersionThree(csPath, &fileException, &csReason); break;
    case FormatVersion4:
    case FormatVersion5: bLoaded = LoadQuizVersionFourOrFive(csPath, csTempFolder, &csReason); break;
    case FormatVersion6: bLoaded = LoadQuizVersionSixX(csPath, csTempFolder, &csReason); break;
    default: SetCountAtLoad(0); break;
  }
  if (bLoaded) {
    if (iCountBefore < GetCountAtLoad()) SetCountAtLoad(GetCountAtLoad() - iCountBefore);
    csReason.clear();
  } else {
    // Nothing of a refused file stays behind.
    EmptyQuiz();
    if (csReason.empty()) {
      if (fileException.m_cause != CFileException::none) {
        csReason = FormatInterpreter::GetFileExceptionCauseText(fileException.m_cause);
      } else if (format == FormatHTML) {
        csReason = "an HTML page is not a quiz file";
      } else {
        csReason = "the file is not a quiz file of a known version";
      }
    }
    TRACE(TRACE_ERROR, "CQuiz::LoadQuiz() --- '%s' was not loaded: %s \n", csPath, csReason);
  }
  if (pException != nullptr) *pException = fileException;
  if (pcsReason != nullptr) *pcsReason = csReason;
  return bLoaded;
}

namespace {

bool Refuse(std::string* pcsReason, std::string csWhy) {
  if (pcsReason != nullptr) *pcsReason = std::move(csWhy);
  return false;
}

const char* const kNoTempFolder = "no temp folder was given for the quiz's images";

}  // namespace

bool CQuiz::LoadQuizVersionFourOrFive(const std::string& csPath, const std::string& csTempFolder,
                                      std::string* pcsReason) {
  if (csPath.empty()) return Refuse(pcsReason, "no file name was given");
  if (csTempFolder.empty()) return Refuse(pcsReason, kNoTempFolder);
  CQuizDocumentXML quizDoc;
  if (Failed(quizDoc.LoadXML(csPath, csTempFolder))) return Refuse(pcsReason, quizDoc.GetFileError());
  try {
    SetQuizName(quizDoc.GetQuizName());
    SetTeacher(quizDoc.GetTeacher());
    SetClass(quizDoc.GetClass());
    SetQuizInstructions(quizDoc.GetQuizInstructions());
    const xml::NodeList questions = XMLHelper::GetQuestionNodes(quizDoc.GetXMLDOM());
    for (long i = 0; i < questions.Length(); ++i) {
      if (!AddQuestionFromElement(*this, questions.Item(i))) return Refuse(pcsReason, "a question could not be added");
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuiz::LoadQuizVersionFourOrFive() - Caught error 0x%x (%s)", e.code, e.text);
    return Refuse(pcsReason, e.text);
  }
  SetJustLoadedState();
  return true;
}

bool CQuiz::LoadQuizVersionSixX(const std::string& csPath, const std::string& csTempFolder, std::string* pcsReason) {
  if (csPath.empty()) return Refuse(pcsReason, "no file name was given");
  // Without a folder the images could not be restored, and the next save would lose them.
  if (csTempFolder.empty()) return Refuse(pcsReason, kNoTempFolder);
  CQuizDocumentXML quizDoc;
  if (quizDoc.LoadXML(csPath, csTempFolder) != 0) return Refuse(pcsReason, quizDoc.GetFileError());
  try {
    SetQuizName(quizDoc.GetQuizName());
    SetTeacher(quizDoc.GetTeacher());
    SetClass(quizDoc.GetClass());
    SetQuizInstructions(quizDoc.GetQuizInstructions());
    if (quizDoc.GetXMLDOM() == nullptr) {
      TRACE(TRACE_ERROR, "CQuiz::LoadQuizVersionSixX() --- pQuestionLIst is NULL \n");
      return Refuse(pcsReason, "the quiz document holds no question list");
    }
    const xml::NodeList questions = XMLHelper::GetQuestionNodes(quizDoc.GetXMLDOM());
    for (long i = 0; i < questions.Length(); ++i) {
      xml::Node question = questions.Item(i);
      if (question.IsNull()) {
        TRACE(TRACE_ERROR, "CQuiz::LoadQuizVersionSixX() --- pQuestion Node is NULL");
        return Refuse(pcsReason, "a question of the document is missing");
      }
      if (!AddQuestionFromElement(*this, question)) return Refuse(pcsReason, "a question could not be added");
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuiz::LoadQuizVersionSixX() - Caught error 0x%x (%s)", e.code, e.text);
    return Refuse(pcsReason, e.text);
  }
  SetJustLoadedState();
  return true;
}

bool CQuiz::LoadQuizVersionThree(const std::string& csPath, CFileException* pException, std::string* pcsReason) {
  if (csPath.empty()) return Refuse(pcsReason, "no file name was given");
  CQuizVersion3Helper helper;
  if (!helper.OpenVersion3File(csPath)) {
    if (pException != nullptr) *pException = helper.GetFileException();
    return Refuse(pcsReason, FormatInterpreter::GetFileExceptionCauseText(helper.GetFileException().m_cause));
  }
  // Header order in the file: quiz name, class, teacher. Old files have no instructions.
  SetQuizName(helper.GetNextHeaderString());
  SetClass(helper.GetNextHeaderString());
  SetTeacher(helper.GetNextHeaderString());
  for (int i = 0; i < helper.GetQuestionCount(); ++i) {
    std::unique_ptr<CQuestionMultipleChoiceStatic> pQuestion = helper.GetQuestion(i);
    if (pQuestion && pQuestion->IsComplete() && !AddQuestion(pQuestion.get())) {
      return Refuse(pcsReason, "a question could not be added");
    }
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
