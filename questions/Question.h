// The question base class, the undefined question, the two factories and the registration point
// through which the six question classes are made.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/xml/Xml.h"
#include "questions/QuestionType.h"
#include "services/Trace.h"

class CQuestionBase;
class CQuestionStatistics;
class CQuizDocumentXML;
class CIFSRTFXMLConverter;

// A question of a quiz: its text (RTF) and the full path of its image file. A plain CQuestionBase is
// a question of type Undefined. Every question class keeps the operations below and adds its own.
// Node arguments are borrowed handles into a document owned elsewhere; a null node is allowed and
// makes the operation fail.
class CQuestionBase {
 public:
  CQuestionBase() = default;
  explicit CQuestionBase(std::string csQuestionText);
  CQuestionBase(const CQuestionBase&) = default;
  CQuestionBase& operator=(const CQuestionBase&) = default;
  virtual ~CQuestionBase();

  // Editing group.
  virtual QuestionType GetType() const;
  virtual bool IsBlank() const;
  virtual bool IsComplete() const;
  virtual bool operator==(const CQuestionBase& other) const;
  bool operator!=(const CQuestionBase& other) const { return !(*this == other); }

  // Student copy: writes the exam form of the question into its element.
  virtual bool SetAnswers(CQuizDocumentXML* pQuizDoc, xml::Node pQuestionNode, const std::string& csNumber);
  // Loads the question from item iQNum (zero-based) of "//QuestionList/*" of the document.
  virtual bool GetAnswers(xml::Document* pXMLDom, int iQNum);
  // Reads the common part of a Question element: Text and ImagePath.
  virtual bool LoadQuestionDataFrom(xml::Node pQuestionNode);
  // Writes the common part of a Question element: Type, Text (HTML when bHTML) and ImagePath.
  virtual bool SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML);
  // The marks the student's answer string gives question iQNum of the exam form; *pbCounted false
  // when the question does not count. 0 here.
  virtual float Mark(int iQNum, bool* pbCounted, const std::string& csAnswers, xml::Document* pXMLDom);
  // Records one answer entry of the student on the question element, with its score and statistics.
  // False here.
  virtual bool SetStudentAnswer(xml::Node pQuestionNode, const std::string& csAnswer, float* pfScore,
                                CQuestionStatistics* pStatistics);
  // The marks the question can give, from its own values. 1 here.
  virtual float GetPossibleMarks();
  // The marks question iQNum of the exam form can give, from its element. 1 here.
  virtual float GetTotalMarks(int iQNum, xml::Document* pXMLDom);
  // Shuffles the answers inside the question element's type element.
  virtual bool RandomizeAnswers(xml::Node pQuestionNode);
  // The form of the classes that shuffle their type element's children; false here.
  virtual bool RandomizeAnswers(xml::Document* pXMLDom, xml::Node pQuestionNode);
  // Moves randomly chosen children (never the first) of the parent to its end, 99 times.
  // XML errors reach the caller.
  virtual void ShuffleChildNodes(xml::Node pParent);
  // The same on a given list of the parent's children.
  virtual void ShuffleNodeList(const xml::NodeList& list, xml::Document* pXMLDom, xml::Node pParent);

  // The question text (RTF) and the full path of its image file ("" for none).
  virtual std::string GetText() const;
  virtual std::string GetImagePath() const;
  virtual void SetText(const std::string& csText);
  virtual void SetImagePath(const std::string& csImagePath);
  // Copies everything the question holds from a question of the same type; false for null or another type.
  virtual bool CopyFrom(const CQuestionBase* pOther);
  // Sets the running correct count of marking back to 0 (the classes that keep one).
  virtual void ResetCorrectCount();
  // Tagged question text: the type tag and the tagged answers.
  virtual std::string GetIFSTag() const;
  virtual std::string GetIFSAns();
  // A statistics record for question number iQuestionNumber with one part, the question text.
  virtual std::unique_ptr<CQuestionStatistics> CreateStatistics(int iQuestionNumber);

  // Makes a question from one question of tagged text by its type tag; null for "<UNDEF>" and
  // every tag without a reader.
  static std::unique_ptr<CQuestionBase> Disassemble(const std::string& csTag, const std::string& csHeader,
                                                    const std::string& csQuestionRTF, CIFSRTFXMLConverter* pConverter);

  // Shared helpers of the question classes.

  // Index of the first node of the list named with this question's type name, or -1.
  int GetAnswerNodeIndex(const xml::NodeList& list) const;
  // True when the entry holds "=" and that first "=" is not its last character.
  static bool IsAnswerStringValid(const std::string& csEntry);
  // order = a random permutation of 1..count (empty for count < 1). csNumber is not used.
  static void MakeRandomOrder(std::vector<int>& order, int count, const std::string& csNumber);
  // Reads the value of question iQNum (zero-based) from a student answer string
  // ("Q1=3&Q2=1&..."): false when the string has no entry for it.
  static bool FindStudentAnswer(const std::string& csAnswers, int iQNum, std::string& csValue);
  // The value of one answer entry "key=value": the text after the first "=", or the whole entry.
  static std::string GetAnswerEntryValue(const std::string& csEntry);

 protected:
  std::string m_csQuestionText;
  std::string m_csImagePath;
};

// A blank question, or one whose stored type is none of the six.
class CQuestionUndefined : public CQuestionBase {
 public:
  CQuestionUndefined() = default;
  explicit CQuestionUndefined(std::string csQuestionText) : CQuestionBase(std::move(csQuestionText)) {}
  CQuestionUndefined(const CQuestionUndefined&) = default;
  CQuestionUndefined& operator=(const CQuestionUndefined&) = default;
  ~CQuestionUndefined() override;

  QuestionType GetType() const override { return Undefined; }
};

// Registration point of the question classes. Each of the types 0 to 5 has an entry: how to make a
// default object, and how to read one question of tagged text (RTF header, question RTF, converter;
// null when the class has no tagged-text form). QuestionRegistry.cpp fills the entries of the built-in
// classes; a type without an entry is made as a CQuestionUndefined.
using QuestionCreateFn = std::unique_ptr<CQuestionBase> (*)();
using QuestionDisassembleFn = std::unique_ptr<CQuestionBase> (*)(const std::string& csHeader,
                                                                 const std::string& csQuestionRTF,
                                                                 CIFSRTFXMLConverter* pConverter);
struct QuestionClassEntry {
  QuestionCreateFn create = nullptr;
  QuestionDisassembleFn disassemble = nullptr;
};

// Replaces the entry of a type 0 to 5 and returns the one it replaced (tests put doubles in and
// restore the old entry). Other types are ignored.
QuestionClassEntry RegisterQuestionClass(int type, QuestionClassEntry entry);
QuestionClassEntry GetQuestionClassEntry(int type);
// Defined in QuestionRegistry.cpp: registers the built-in question classes. Called once, before the
// first look-up.
void RegisterBuiltinQuestionClasses();

// A default object of the class of the type code; CQuestionUndefined for every other code. Never null.
std::unique_ptr<CQuestionBase> CreateQuestionByType(int type);
// The same by type name (exact, case-sensitive); "Undefined" and unknown names give CQuestionUndefined.
std::unique_ptr<CQuestionBase> CreateQuestionByName(const std::string& csName);
