// Reader of the old non-XML quiz files (version 3): three header strings (quiz name, class,
// teacher), a question count and four-answer multiple-choice questions. Only read, never written.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "questions/QuestionMultipleChoiceStatic.h"
#include "quizdoc/FormatInterpreter.h"

class CQuizVersion3Helper {
 public:
  // The file is read in blocks of this many bytes.
  static constexpr std::size_t kBlockBytes = 400;

  CQuizVersion3Helper();
  ~CQuizVersion3Helper();
  CQuizVersion3Helper(const CQuizVersion3Helper&) = delete;
  CQuizVersion3Helper& operator=(const CQuizVersion3Helper&) = delete;

  // Opens the file (a regular file only) and reads the header and as many questions as the count
  // says, at most 100 (none for a negative count); the rest of the file is not read. False when the
  // file cannot be opened or read; GetFileException() then holds the cause. Malformed content is
  // never a failure: it only gives fewer or odder questions.
  bool OpenVersion3File(const std::string& csPath);
  // Closes the file; true when nothing is open.
  bool CloseVersion3File();

  // The header strings in file order; "" after the last one.
  std::string GetNextHeaderString();
  // The count byte after the third header string (signed, so at most 31); -1 when the header was
  // not complete.
  int GetQuestionCount() const;
  // A copy of the index-th question read (the caller owns it); null when there is none.
  std::unique_ptr<CQuestionMultipleChoiceStatic> GetQuestion(int index) const;

  // The cause, system error and name of the last failed open, read or close.
  const CFileException& GetFileException() const { return m_FileException; }

 private:
  void Reset();
  bool Fail(const char* csWhere, int iErrno);

  int m_fd = -1;
  std::string m_csPath;
  std::vector<std::string> m_HeaderStrings;
  std::vector<CQuestionMultipleChoiceStatic> m_Questions;
  std::size_t m_iNextHeader = 0;
  int m_iQuestionCount = -1;
  CFileException m_FileException;
};
