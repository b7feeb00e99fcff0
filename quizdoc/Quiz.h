// The quiz in memory: four rich-text title fields, the owned questions in quiz order, the modified
// flag and the bookkeeping of the first stores after a load.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "questions/Question.h"

class CQuizDocumentXML;
struct CFileException;
class CQuestionStatistics;

// What marking adds to (the caller sets the numbers, normally to 0): the student's name, written
// into the result, the score and the possible marks.
struct CQuizMarkResult {
  std::string m_csStudentName;
  float m_fScore = 0.0f;
  float m_fPossibleMarks = 0.0f;
};

// Marking statistics, one slot per question position (empty for a blank question).
using QuestionStatisticsArray = std::vector<std::unique_ptr<CQuestionStatistics>>;

class CQuiz {
 public:
  CQuiz();
  CQuiz(const CQuiz&) = delete;
  CQuiz& operator=(const CQuiz&) = delete;
  virtual ~CQuiz();

  // Copies the title fields and every question into pDestination, after the questions it holds
  // (onto this quiz itself: each question once more).
  virtual bool CopyTo(CQuiz* pDestination);
  // SaveQuiz and its writing step with images embedded only from regular files directly in
  // csTempFolder (the document's own folder); the one-argument forms, which pass an empty folder,
  // take them from any of this user's document temp folders.
  virtual bool SaveQuiz(const std::string& csPath, const std::string& csTempFolder);
  virtual bool SaveQuizInCurrentQuizFormat(const std::string& csPath, const std::string& csTempFolder);

  // Writes the quiz as a version 6.0 quiz file; the path must be a quiz file name. On success the
  // quiz is not modified; on failure the old file and the modified flag stay as they were.
  virtual bool SaveQuiz(const std::string& csPath);
  // Replaces the quiz's content with the file's (any supported version); its images are restored
  // into csTempFolder, without which nothing is loaded. On failure the quiz is left empty.
  // pException (may be null) receives the file error's cause, system error and name; pcsReason
  // (may be null) why the file was not loaded (empty on success), also when no file error was.
  virtual bool LoadQuiz(const std::string& csPath, const std::string& csTempFolder, CFileException* pException,
                        std::string* pcsReason = nullptr);

  // A new copy of the question at index (the caller owns it); null for an invalid index.
  virtual std::unique_ptr<CQuestionBase> GetQuestionCopy(int index);
  // The stored question itself (still owned by the quiz); null for an invalid index.
  virtual CQuestionBase* GetQuestion(int index);
  // Stores a copy of pQuestion in place of the question at index. Storing one multiple-choice kind
  // over the other converts the stored question instead and sets pQuestion's text to "COPPIED!".
  virtual bool SetQuestion(CQuestionBase* pQuestion, int index);
  virtual bool MoveQuestionUpDown(int index, bool bUp);
  // Takes the question out of from and puts it in front of the one that stood at to.
  virtual bool MoveQuestion(int from, int to);
  // Moves the question to the end of the list; false for an index outside it.
  virtual bool MoveQuestionToEnd(int index);

  // The title items, rich text as stored.
  virtual std::string GetQuizName() const;
  virtual std::string GetTeacher() const;
  virtual std::string GetClass() const;
  virtual std::string GetQuizInstructions() const;
  // The setters mark the quiz modified when the new rich text differs from the stored one.
  virtual void SetQuizName(const std::string& csQuizName);
  virtual void SetClass(const std::string& csClass);
  virtual void SetTeacher(const std::string& csTeacher);
  virtual void SetQuizInstructions(const std::string& csInstructions);

  // Walk over the questions with a cursor that only these move.
  virtual CQuestionBase* GetFirstQuestion();
  virtual CQuestionBase* GetNextQuestion();
  virtual CQuestionBase* GetPreviousQuestion();
  virtual bool IsCurrentQuestionValid() const;

  // Appends a copy of pQuestion; a blank (Undefined) question leaves the modified flag alone.
  virtual bool AddQuestion(const CQuestionBase* pQuestion);
  virtual bool IsValidIndex(int index) const;
  virtual int GetQuestionCount() const;
  // Asks the HTML export to shuffle the questions; nothing clears it.
  virtual void SetRandomizeQuestions();
  // Empty title fields, no questions, not modified. Always true.
  virtual bool EmptyQuiz();
  virtual bool DeleteQuestion(int index);
  // A new document filled with the questions (title items empty); the caller owns it.
  virtual std::unique_ptr<CQuizDocumentXML> CreateQuizDocumentXML();
  virtual bool IsModified() const;
  virtual void SetModified(bool bModified);
  // Initialises the document and writes every question into its QuestionList (texts as HTML
  // fragments when bHTML); the title items are not set.
  virtual bool PopulateCQuizDocumentXML(CQuizDocumentXML* pQuizDoc, bool bHTML);
  // HTML export (QuizHTMLExport.cpp). Page types: 0 exam, 1 marked result, 2 print, 3 preview;
  // any other is made like 0. The page is UTF-8 with a byte-order mark, written beside its path and
  // moved over it only when complete, so a failure leaves an old page as it was. Images reach the
  // page only from regular files directly in the page's folder (the document's temp folder). The
  // answers of the shuffling types are shuffled on the print and preview pages, and on every page
  // once the randomize-questions flag is set (which also shuffles the questions).
  virtual bool SaveQuizAsHTML(const std::string& csPath, int iHTMLType);
  // The same into a file the caller opened (closed at the end); images from the file's folder.
  virtual bool SaveQuizAsHTML(std::FILE* pFile, int iHTMLType);
  // Puts the title items, as HTML fragments, into a populated document and writes its page.
  virtual bool SaveQuizDocumentAsHTML(CQuizDocumentXML* pQuizDoc, const std::string& csPath, int iHTMLType);
  // The loaders of each file version, called by LoadQuiz. pcsReason (may be null) receives why a
  // load failed.
  virtual bool LoadQuizVersionFourOrFive(const std::string& csPath, const std::string& csTempFolder,
                                         std::string* pcsReason = nullptr);
  virtual bool LoadQuizVersionSixX(const std::string& csPath, const std::string& csTempFolder,
                                   std::string* pcsReason = nullptr);
  // pException (may be null) receives the cause when the file cannot be opened or read.
  virtual bool LoadQuizVersionThree(const std::string& csPath, CFileException* pException = nullptr,
                                    std::string* pcsReason = nullptr);
  // The writing step of SaveQuiz.
  virtual bool SaveQuizInCurrentQuizFormat(const std::string& csPath);

  // Marks the answers into a new document of the quiz (HTML texts) and writes it as the marked
  // result page (page type 1) at csResponsePath. pStatistics may be null.
  virtual bool MarkAndSaveQuiz(const std::string& csResponsePath, const std::string& csAnswers,
                               CQuizMarkResult* pResult, QuestionStatisticsArray* pStatistics);
  // Marking (QuizMarking.cpp). Scores every question entry of the answer string against the
  // question at its number, writes the student's answers into pQuizDoc's question elements and adds
  // the student's name and mark ("2.50/4.00") to it; the score and possible marks are added to
  // *pResult. Entries that name no question, repeat an answer or do not fit their question are
  // traced and count as wrong answers. pStatistics may be null.
  virtual bool Mark(const std::string& csAnswers, CQuizMarkResult* pResult, CQuizDocumentXML* pQuizDoc,
                    QuestionStatisticsArray* pStatistics);
  // Clears the running counts of every question.
  virtual void ResetMarks();
  // Refills the array with a new record for each question (an empty slot for a blank one).
  void BuildQuestionStatistics(QuestionStatisticsArray* pStatistics);
  bool IsMarkedBefore() const { return m_bMarkedBefore; }

  // Load bookkeeping, called by the loaders after a successful load: the quiz is not modified and
  // the next GetCountAtLoad() stores leave it so.
  void SetJustLoadedState();
  bool IsJustLoaded() const { return m_bJustLoaded; }
  int GetCountAtLoad() const { return m_iCountAtLoad; }
  void SetCountAtLoad(int iCount) { m_iCountAtLoad = iCount; }
  bool IsRandomizeQuestions() const { return m_bRandomizeQuestions; }

 private:
  void SetTitleField(std::string& field, const std::string& csValue);

  std::vector<std::unique_ptr<CQuestionBase>> m_Questions;
  std::string m_csQuizName;
  std::string m_csInstructions;
  std::string m_csTeacher;
  std::string m_csClass;
  int m_iCurrentQuestion = 0;
  bool m_bRandomizeQuestions = false;
  bool m_bModified = false;
  bool m_bJustLoaded = false;
  int m_iCountAtLoad = 0;
  int m_iStoresSinceLoad = 0;
  bool m_bMarkedBefore = false;
};
