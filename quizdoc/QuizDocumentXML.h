// One quiz as an XML document: the processing instructions, the root Quiz with its Version, the
// display labels the stylesheets print, the four title items and the QuestionList.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xml/Xml.h"
#include "questions/QuestionType.h"

class CQuestionBase;
class CUTF8Writer;
struct CQuizMarkResult;

class CQuizDocumentXML {
 public:
  CQuizDocumentXML();
  ~CQuizDocumentXML();
  CQuizDocumentXML(const CQuizDocumentXML&) = delete;
  CQuizDocumentXML& operator=(const CQuizDocumentXML&) = delete;

  // The document, null until one is created (borrowed: it lives as long as this object).
  xml::Document* GetXMLDOM() const { return m_pXMLDOM.get(); }

  // Document set-up.
  // Creates the document when there is none, then the processing instructions, the root with
  // its labels and title items, and the empty QuestionList.
  bool InitializeDocument();
  // A new, empty document in place of any earlier one.
  bool CreateXMLInstance();
  void ReleaseXMLInstance();
  bool CreateProcessingInstructions();
  bool CreateQuizSummary();
  // Appends each of the display labels that the root lacks (or holds empty).
  bool CreateDisplayTags();
  bool CreateQuestionList();

  // Title items.
  void SetQuizName(const std::string& csText);
  void SetTeacher(const std::string& csText);
  void SetClass(const std::string& csText);
  void SetQuizInstructions(const std::string& csText);
  std::string GetQuizName() const;
  std::string GetTeacher() const;
  std::string GetClass() const;
  std::string GetQuizInstructions() const;
  // Puts the text into the first element named csTag anywhere in the document; nothing when none.
  void SetQuizSummaryItem(const std::string& csTag, const std::string& csText);
  // The text of the first child of Quiz named csTag; empty when there is none.
  std::string GetQuizSummaryItem(const std::string& csTag) const;
  // Appends <csTag>csText</csTag> to the root.
  bool AddQuizSummaryItem(const std::string& csTag, const std::string& csText);

  // Questions.
  int GetNumberofQuestions() const;
  // The Type attribute of the index-th Question; "Undefined" when index equals the count.
  std::string GetQuestionType(int index) const;
  // The text of the index-th Text element.
  std::string GetQuestionText(int index) const;
  // Appends <csTypeName><Number>csNumber</Number></csTypeName> to the question element;
  // typeNode is the new type element, null on failure.
  bool SetQuestionTypeAndNumber(xml::Node pQuestionNode, const std::string& csTypeName, const std::string& csNumber,
                                xml::Node& typeNode);
  // Removes the index-th Question element; an index outside the list does nothing, XML errors are traced.
  void RemoveQuestion(int index);
  // Removes every question of type Undefined whose text is empty.
  void RemoveUndefinedQuestions();
  // Shuffles the answers of the shuffling types and, with bReorder, the questions.
  void RandomizeQuestions(bool bReorder);

  // Replaces the index-th question by the exam form of pQuestion.
  void SetQuestion(int index, CQuestionBase* pQuestion);
  // A new question read from the index-th question; null outside 0..count-1.
  std::unique_ptr<CQuestionBase> GetQuestion(int index) const;
  // A blank question element, appended for a negative index, else inserted before the index-th.
  void AddNewQuestion(int index);
  // Moves the index-th question one place up or down, then renumbers.
  void MoveQuestion(int index, bool bUp);
  // The i-th Number element of the document becomes i + 1.
  void RenumberQuestions();
  // Removes the last question when it is Undefined and its text empty.
  void RemoveLastQuestion();
  // A new document holding a copy of this one.
  bool CopyXMLDOM(std::unique_ptr<CQuizDocumentXML>& pCopy) const;
  static std::string GetQuestionTypeName(QuestionType type);

  // Marking (QuizDocumentXMLMarking.cpp): the root's StudentName / StudentMark item, appended the
  // first time and replaced after that.
  bool SetStudentName(const std::string& csName);
  bool SetStudentMark(const std::string& csMark);
  // Marks the answer string against the answer key that this document holds, without a quiz:
  // the blank questions are removed, then each question's class marks its entries in the element
  // (Mark) and, when it counts the question, its mark and its worth (GetTotalMarks) are added to
  // *pResult; the record's name and the mark text become the student items. A question's entries
  // are those of its Number, which the exam page names its fields by, also where the questions
  // were reordered or blank ones removed. False for a null record or no document.
  bool MarkQuiz(const std::string& csAnswers, CQuizMarkResult* pResult);

  // Quiz files (QuizDocumentXMLFile.cpp). Results are HRESULT codes: 0 on success, a code with the
  // top bit set on failure, with a readable cause in GetFileError().
  // Reads a quiz file of version 4, 5 or 6; the images it embeds are restored into csTempFolder
  // (the document's temp folder, ending in "/") as new "IMAGE__" files; without a folder nothing is
  // read. Version 4 is read as it is.
  std::uint32_t LoadXML(const std::string& csPath, const std::string& csTempFolder);
  // Writes the document as a version 6.0 quiz file. The old file is replaced only by a complete new
  // one; on failure it is left as it was. Images are embedded only from regular files directly in
  // csTempFolder; with an empty csTempFolder, from any of this user's document temp folders. An
  // image missing from there fails the save.
  std::uint32_t SaveXML(const std::string& csPath, const std::string& csTempFolder = std::string());
  const std::string& GetFileError() const { return m_csFileError; }

  // HTML export (QuizDocumentXMLTransform.cpp).
  // The stylesheet of a page type: 1 "quizstudent.xslt", 2 and 3 "quizpreview.xslt", any other
  // "quiz.xslt".
  static std::string GetStylesheetName(int iHTMLType);
  // Removes every ImagePath that does not name a regular file (not a link) directly in
  // csImageFolder; with an empty folder, every ImagePath.
  void RestrictImagePaths(const std::string& csImageFolder);
  // Restricts the images to csImageFolder (where the page goes), removes the blank questions,
  // transforms the document with the page type's stylesheet from the program folder and writes the
  // result through pWriter. False, with nothing written, when the stylesheet is missing or broken or
  // the transform fails; false when the writing fails.
  bool SaveAsHTML(int iHTMLType, CUTF8Writer* pWriter, const std::string& csImageFolder);

  // Document text for a trace: at most kMaxTracedText bytes (cut at a character boundary), then a
  // note of the full size. A whole quiz can be tens of megabytes.
  static constexpr std::size_t kMaxTracedText = 4096;
  static std::string TraceExcerpt(std::string_view text);

 private:
  xml::NodeList QuestionNodes() const;

  std::unique_ptr<xml::Document> m_pXMLDOM;
  std::string m_csFileError;
};
