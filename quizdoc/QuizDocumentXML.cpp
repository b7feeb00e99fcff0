/*
 * Keeps a quiz as an XML DOM: a Quiz root holding display labels, title items and a QuestionList
 * whose Question elements are addressed by zero-based position. A new document needs
 * InitializeDocument first, because later methods look up the elements it creates. AddNewQuestion
 * makes a blank slot, SetQuestion replaces a slot with a question object's content, and
 * GetQuestion builds an object back from it; the type-specific part is left to the question
 * classes. The shared state is the one owned DOM. When it is missing, RequireDom throws an
 * XmlError, which its callers turn into a trace and a false, empty or unchanged result.
 */
#include "quizdoc/QuizDocumentXML.h"

#include <new>

#include "questions/Question.h"
#include "questions/XMLHelper.h"
#include "services/Random.h"
#include "services/StrUtil.h"
#include "services/StringTable.h"
#include "services/Trace.h"

namespace {

// Written to the Version attribute of the Quiz root.
constexpr const char* kQuizVersion = "6.0";
// Single-question moves made by one reordering, not full shuffles of the list.
constexpr int kReorderPasses = 100;

// One fixed caption: the element name under the Quiz root, the string table id of its text, and
// the default text passed along with that id.
struct DisplayLabel {
  const char* element;
  unsigned int id;
  const char* fallback;
};

// The labels the stylesheets print, in document order.
constexpr DisplayLabel kDisplayLabels[] = {
    {"QuizNameDisplay", IDS_QUIZ_NAME_DISPLAY, "Quiz Name:"},
    {"QuizInstructionsDisplay", IDS_QUIZ_INSTRUCTIONS_DISPLAY, "Instructions:"},
    {"TeacherDisplay", IDS_TEACHER_DISPLAY, "Teacher:"},
    {"ClassDisplay", IDS_CLASS_DISPLAY, "Class:"},
    {"CorrectAnswerDisplay", IDS_CORRECT_ANSWER_DISPLAY, "Correct Answer"},
    {"CorrectOrderDisplay", IDS_CORRECT_ORDER_DISPLAY, "Correct Order"},
    {"CorrectMatchDisplay", IDS_CORRECT_MATCH_DISPLAY, "Correct Match"},
    {"List", IDS_LIST_DISPLAY, "List"},
    {"StudentAnswerDisplay", IDS_STUDENT_ANSWER_DISPLAY, "Student Answer"},
    {"StudentOrderDisplay", IDS_STUDENT_ORDER_DISPLAY, "Student Order"},
    {"StudentMatchDisplay", IDS_STUDENT_MATCH_DISPLAY, "Student Match"},
    {"QuizSubmitInstructions", IDS_QUIZ_SUBMIT_INSTRUCTIONS,
     "When you are ready to send the quiz back to the teacher click 'Submit to Teacher'."},
    {"QuizSubmitButton", IDS_QUIZ_SUBMIT_BUTTON, "Submit to Teacher"},
    {"StudentNameDisplay", IDS_STUDENT_NAME_DISPLAY, "Student Name:"},
    {"StudentMarkDisplay", IDS_STUDENT_MARK_DISPLAY, "Student Mark:"},
    {"PointsDisplay", IDS_POINTS_DISPLAY, " point(s)."},
    {"EntireQuestionValueDisplay", IDS_ENTIRE_QUESTION_VALUE_DISPLAY, "This question is worth "},
    {"CorrectAnswerValueDisplay", IDS_CORRECT_ANSWER_VALUE_DISPLAY, "Each correct answer is worth "},
};

// Turns a missing DOM into the same exception the DOM calls throw, so a method needs one catch
// block for both cases. Call it inside a try.
xml::Document& RequireDom(const std::unique_ptr<xml::Document>& pDom) {
  if (!pDom) throw xml::XmlError(xml::XML_E_POINTER, "the quiz document has no DOM");
  return *pDom;
}

// The text of a question element's Text child; empty when it has none.
std::string QuestionElementText(xml::Node question) {
  xml::Node text = XMLHelper::GetChildNodeByName(question, "Text");
  return text.IsNull() ? std::string() : text.Text();
}

// Both conditions count: an Undefined question that has text is not blank, and the methods that
// remove blank questions keep it. A missing Text child is treated like an empty one.
bool IsBlankUndefinedQuestion(xml::Node question) {
  return question.GetAttribute("Type").value_or("") == XMLHelper::GetQuestionTypeName(Undefined) &&
         QuestionElementText(question).empty();
}

// The line of text on which a parse error was found, for its trace.
std::string_view LineOf(std::string_view text, int line) {
  std::size_t start = 0;
  for (int i = 1; i < line; ++i) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) return {};
    start = nl + 1;
  }
  const std::size_t end = text.find('\n', start);
  return end == std::string_view::npos ? text.substr(start) : text.substr(start, end - start);
}

}  // namespace

CQuizDocumentXML::CQuizDocumentXML() = default;

CQuizDocumentXML::~CQuizDocumentXML() = default;

// Shortens long text for the trace and adds its full size in bytes; text of up to kMaxTracedText
// bytes is returned whole.
std::string CQuizDocumentXML::TraceExcerpt(std::string_view text) {
  if (text.size() <= kMaxTracedText) return std::string(text);
  std::size_t cut = kMaxTracedText;
  // Back up to the first byte of a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // text[cut] is the first byte left out. Had it been a continuation byte, the cut would have
  // split a character; after backing up, the excerpt ends on a whole one. For a three-byte
  // character this drops at most two further bytes.
  return fmt::sprintf("%s... [%llu bytes in all]", text.substr(0, cut), static_cast<unsigned long long>(text.size()));
}

// Document set-up

bool CQuizDocumentXML::InitializeDocument() {
  // A DOM that already exists is kept and built upon; one is created only when there is none.
  if (!m_pXMLDOM && !CreateXMLInstance()) return false;
  if (!m_pXMLDOM) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::InitializeDocument() - m_pXMLDOM NULL!");
    return false;
  }
  // The order matters: the processing instructions must precede the root element, and
  // CreateQuestionList appends to the root that CreateQuizSummary makes. The first step that fails
  // stops the rest.
  return CreateProcessingInstructions() && CreateQuizSummary() && CreateQuestionList();
}

// Replaces the current DOM with an empty one, without a root or processing instructions. On
// failure the old DOM is dropped too, so a false result means there is none.
bool CQuizDocumentXML::CreateXMLInstance() {
  try {
    m_pXMLDOM = xml::Document::Create();
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_INFO, "CQuizDocumentXML::CreateXMLInstance - Failed to instantiate XML DOM - 0x%x\n", e.code);
    m_pXMLDOM.reset();
  } catch (const std::bad_alloc&) {
    // bad_alloc carries no error code of its own, so a fixed one is traced in the same format.
    TRACE(TRACE_INFO, "CQuizDocumentXML::CreateXMLInstance - Failed to instantiate XML DOM - 0x%x\n", 0x8007000Eu);
    m_pXMLDOM.reset();
  }
  return m_pXMLDOM != nullptr;
}

// Afterwards the document behaves as one without a DOM, for instance reporting 0 questions, until
// InitializeDocument or CreateXMLInstance makes a new one.
void CQuizDocumentXML::ReleaseXMLInstance() { m_pXMLDOM.reset(); }

bool CQuizDocumentXML::CreateProcessingInstructions() {
  try {
    xml::Document& dom = RequireDom(m_pXMLDOM);
    const std::string csData = std::string("version='1.0' encoding='") + "UTF-16" + "'";
    // The XML declaration has to be the first thing in a document, so the stylesheet link is added
    // only after it has gone in.
    if (dom.AppendChild(dom.CreateProcessingInstruction("xml", csData))) {
      dom.AppendChild(dom.CreateProcessingInstruction("xml-stylesheet", "type='text/xsl' href='quiz.xslt'"));
    }
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::CreateProcessingInstructions() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }
}

bool CQuizDocumentXML::CreateQuizSummary() {
  try {
    xml::Document& dom = RequireDom(m_pXMLDOM);
    xml::Node quiz = dom.CreateElement("Quiz");
    if (quiz) {
      quiz.SetAttribute("Version", kQuizVersion);
      // The root must be attached before the items are added: they become children of the document
      // element, and CreateDisplayTags looks for existing labels under it.
      dom.AppendChild(quiz);
      CreateDisplayTags();
      AddQuizSummaryItem("QuizResultsDisplay", LoadStringWithDefault(IDS_QUIZ_RESULTS_DISPLAY, "Marked Quiz Result"));
      // The title items are created empty because SetQuizSummaryItem only changes an element that
      // exists; without these, the title setters would have no effect.
      AddQuizSummaryItem("Teacher", "");
      AddQuizSummaryItem("Class", "");
      AddQuizSummaryItem("QuizName", "");
      AddQuizSummaryItem("QuizInstructions", "");
    }
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::CreateQuizSummary() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }
}

// Adds the captions in table order. One that already has text under the root is left alone, so
// existing wording is not replaced or doubled.
bool CQuizDocumentXML::CreateDisplayTags() {
  for (const DisplayLabel& label : kDisplayLabels) {
    if (!GetQuizSummaryItem(label.element).empty()) continue;
    AddQuizSummaryItem(label.element, LoadStringWithDefault(label.id, label.fallback));
  }
  return true;
}

bool CQuizDocumentXML::CreateQuestionList() {
  try {
    xml::Document& dom = RequireDom(m_pXMLDOM);
    // The list comes after the title items in the document, which lets a search by tag name reach
    // a title item before anything inside a question.
    dom.DocumentElement().AppendChild(XMLHelper::CreateElementNode(&dom, "QuestionList"));
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::CreateQuestionList() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }
}

// Title items

void CQuizDocumentXML::SetQuizName(const std::string& csText) { SetQuizSummaryItem("QuizName", csText); }
void CQuizDocumentXML::SetTeacher(const std::string& csText) { SetQuizSummaryItem("Teacher", csText); }
void CQuizDocumentXML::SetClass(const std::string& csText) { SetQuizSummaryItem("Class", csText); }
void CQuizDocumentXML::SetQuizInstructions(const std::string& csText) {
  SetQuizSummaryItem("QuizInstructions", csText);
}
std::string CQuizDocumentXML::GetQuizName() const { return GetQuizSummaryItem("QuizName"); }
std::string CQuizDocumentXML::GetTeacher() const { return GetQuizSummaryItem("Teacher"); }
std::string CQuizDocumentXML::GetClass() const { return GetQuizSummaryItem("Class"); }
std::string CQuizDocumentXML::GetQuizInstructions() const { return GetQuizSummaryItem("QuizInstructions"); }

// Changes the first element with this tag in document order. A tag that is not in the document is
// ignored without a trace, as no element is created here.
void CQuizDocumentXML::SetQuizSummaryItem(const std::string& csTag, const std::string& csText) {
  try {
    xml::Node item = RequireDom(m_pXMLDOM).GetElementsByTagName(csTag).Item(0);
    if (item) item.SetText(csText);
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::SetQuizSummaryItem() - Caught error 0x%x (%s)", e.code, e.text);
  }
}

// Looks only at direct children of the Quiz root, so an element of the same name inside a question
// is not mistaken for a title item. A missing item, an empty one and a DOM error all give an empty
// string.
std::string CQuizDocumentXML::GetQuizSummaryItem(const std::string& csTag) const {
  try {
    for (const xml::Node& item : RequireDom(m_pXMLDOM).SelectNodes("//Quiz/*")) {
      if (item.NodeName() == csTag) return item.Text();
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::GetQuizSummaryItem() - Caught error 0x%x (%s)", e.code, e.text);
  }
  return {};
}

bool CQuizDocumentXML::AddQuizSummaryItem(const std::string& csTag, const std::string& csText) {
  return XMLHelper::CreateDocumentElementChildHelper(m_pXMLDOM.get(), csTag, csText);
}

// Questions

xml::NodeList CQuizDocumentXML::QuestionNodes() const { return RequireDom(m_pXMLDOM).GetElementsByTagName("Question"); }

// A DOM error counts as 0 questions, so the index checks built on this number reject every index
// when there is no DOM.
int CQuizDocumentXML::GetNumberofQuestions() const {
  try {
    return static_cast<int>(QuestionNodes().Length());
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::GetNumberofQuestions() - Caught error 0x%x (%s)", e.code, e.text);
    return 0;
  }
}

std::string CQuizDocumentXML::GetQuestionType(int index) const {
  try {
    const xml::NodeList questions = QuestionNodes();
    // The position just past the last question is reported as Undefined, like a blank question,
    // instead of as an error. With 3 questions, index 3 takes this path.
    if (index == questions.Length()) return XMLHelper::GetQuestionTypeName(Undefined);
    return questions.Item(index).GetAttribute("Type").value_or("");
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::GetQuestionType() - Caught error 0x%x (%s)", e.code, e.text);
    return {};
  }
}

std::string CQuizDocumentXML::GetQuestionText(int index) const {
  try {
    return RequireDom(m_pXMLDOM).GetElementsByTagName("Text").Item(index).Text();
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::GetQuestionText() - Caught error 0x%x (%s)", e.code, e.text);
    return {};
  }
}

// Adds an element named csTypeName to the question, with a Number child holding csNumber, and
// hands it back through typeNode for the answers to be filled in.
bool CQuizDocumentXML::SetQuestionTypeAndNumber(xml::Node pQuestionNode, const std::string& csTypeName,
                                                const std::string& csNumber, xml::Node& typeNode) {
  // Cleared first and set only after the number is attached, so after a failure the caller holds a
  // null node and not one from an earlier call.
  typeNode = xml::Node();
  try {
    xml::Document* pDoc = pQuestionNode.OwnerDocument();
    xml::Node type = pQuestionNode.AppendChild(XMLHelper::CreateElementNode(pDoc, csTypeName));
    xml::Node number = XMLHelper::CreateElementNode(pDoc, "Number");
    number.SetText(csNumber);
    type.AppendChild(number);
    typeNode = type;
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::SetQuestionTypeAndNumber() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }
}

// An index outside the list is ignored. The Number elements of the remaining questions keep their
// values; renumbering is a separate step.
void CQuizDocumentXML::RemoveQuestion(int index) {
  try {
    const xml::NodeList questions = QuestionNodes();
    if (index < 0 || index >= questions.Length()) return;
    xml::Node question = questions.Item(index);
    question.ParentNode().RemoveChild(question);
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::RemoveQuestion() - Caught error 0x%x (%s)", e.code, e.text);
  }
}

void CQuizDocumentXML::RemoveUndefinedQuestions() {
  try {
    // Each question is judged by its own Text child, so a question without one cannot shift the
    // texts of the questions after it.
    for (const xml::Node& question : QuestionNodes()) {
      if (IsBlankUndefinedQuestion(question)) question.ParentNode().RemoveChild(question);
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "RemoveUndefinedQuestions() - Caught error 0x%x (%s)", e.code, e.text);
  }
}

// Shuffles the answers of the three types that support it, whatever bReorder says, and with
// bReorder the questions as well. Number elements travel with their questions and are not
// rewritten.
void CQuizDocumentXML::RandomizeQuestions(bool bReorder) {
  TRACE(TRACE_INFO, "CQuizDocumentXML::RandomizeQuestions() \n");
  try {
    xml::Document& dom = RequireDom(m_pXMLDOM);
    xml::Node questionList = XMLHelper::GetNodeListItem(XMLHelper::GetQuestionListNodes(&dom), 0);
    const xml::NodeList questions = QuestionNodes();
    const long n = questions.Length();
    // Also guards the remainder by n below, which would divide by zero for an empty list.
    if (n == 0) return;
    for (long i = 0; i < n; ++i) {
      // The temporary object supplies only the type's behaviour; the shuffle works directly on the
      // DOM element. No question moves during this loop, so position i names the same question in
      // both lookups.
      std::unique_ptr<CQuestionBase> question = CreateQuestionByName(GetQuestionType(static_cast<int>(i)));
      const QuestionType type = question->GetType();
      if (type != MultipleChoiceRandom && type != Ordering && type != Matching) continue;
      if (!question->RandomizeAnswers(questions.Item(i))) {
        // A failed shuffle is only traced, and the remaining questions are still handled.
        TRACE(TRACE_INFO, "CQuizDocumentXML::RandomizeQuestions() Unable to randomize Answers \n");
      }
    }
    if (!bReorder) return;
    for (int pass = 0; pass < kReorderPasses; ++pass) {
      const long k = RandomNext() % n;
      // Appending a node that is already in the tree moves it: with A B C and k = 0 the list
      // becomes B C A. Positions change with each move, so the list is fetched again on every
      // pass.
      questionList.AppendChild(QuestionNodes().Item(k));
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::RandomizeQuestions() - Caught error 0x%x (%s)", e.code, e.text);
  }
}

// Replaces an existing slot and does not extend the list; to add a question, create the slot with
// AddNewQuestion first. The caller keeps ownership of pQuestion.
void CQuizDocumentXML::SetQuestion(int index, CQuestionBase* pQuestion) {
  const int iNumQuestions = GetNumberofQuestions();
  if (index < 0 || index >= iNumQuestions || pQuestion == nullptr) {
    TRACE(TRACE_WARNING, "CQuizDocumentXML::SetQuestion - can't set index %d, iNumQuestions is %d", index,
          iNumQuestions);
    return;
  }
  try {
    xml::Document& dom = RequireDom(m_pXMLDOM);
    xml::Node question = XMLHelper::CreateElementNode(&dom, "Question");
    question.SetAttribute("Type", XMLHelper::GetQuestionTypeName(pQuestion->GetType()));
    xml::Node text = XMLHelper::CreateElementNode(&dom, "Text");
    text.SetText(pQuestion->GetText());
    question.AppendChild(text);
    const std::string csImagePath = pQuestion->GetImagePath();
    xml::Node image = XMLHelper::CreateElementNode(&dom, "ImagePath");
    image.SetText(csImagePath);
    const auto sep = csImagePath.find_last_of("/\\");
    // Both kinds of separator count, so "C:\tmp\cat.png" and "/tmp/cat.png" both give the Name
    // "cat.png". A path without a separator, including an empty one, gets no Name attribute.
    if (sep != std::string::npos) image.SetAttribute("Name", str::Mid(csImagePath, static_cast<long long>(sep) + 1));
    question.AppendChild(image);
    // The question writes its own type-specific part, under a number counted from 1: index 0
    // becomes "1". The element is still detached here, so an XmlError up to this point leaves the
    // old question in place.
    pQuestion->SetAnswers(this, question, std::to_string(index + 1));

    xml::Node old = QuestionNodes().Item(index);
    xml::Node parent = old.ParentNode();
    // The old element marks the position, so the new one goes in before it is removed.
    parent.InsertBefore(question, old);
    parent.RemoveChild(old);
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::SetQuestion() - Caught error 0x%x (%s)", e.code, e.text);
  }
}

// Creates an object of the stored type and lets it read its content from the DOM. The caller owns
// the result, which is null for an index outside the list or when there is no DOM.
std::unique_ptr<CQuestionBase> CQuizDocumentXML::GetQuestion(int index) const {
  if (index < 0 || index >= GetNumberofQuestions()) return nullptr;
  std::unique_ptr<CQuestionBase> question = CreateQuestionByName(GetQuestionType(index));
  question->GetAnswers(m_pXMLDOM.get(), index);
  return question;
}

// Inserts a blank question, of type Undefined with an empty Text and no Number, in front of the
// one at index. A negative index appends it to the list.
void CQuizDocumentXML::AddNewQuestion(int index) {
  try {
    xml::Document& dom = RequireDom(m_pXMLDOM);
    xml::Node question = XMLHelper::CreateElementNode(&dom, "Question");
    question.SetAttribute("Type", XMLHelper::GetQuestionTypeName(Undefined));
    question.AppendChild(XMLHelper::CreateElementNode(&dom, "Text"));
    if (index < 0) {
      XMLHelper::GetNodeListItem(XMLHelper::GetQuestionListNodes(&dom), 0).AppendChild(question);
    } else {
      xml::Node before = QuestionNodes().Item(index);
      // An index past the end finds no question; the parent is then the list itself, and inserting
      // before a null node appends, as is usual in the DOM.
      xml::Node parent =
          before ? before.ParentNode() : XMLHelper::GetNodeListItem(XMLHelper::GetQuestionListNodes(&dom), 0);
      parent.InsertBefore(question, before);
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::AddNewQuestion() - Caught error 0x%x (%s)", e.code, e.text);
  }
}

// Swaps the question with its neighbour: for A B C and index 1, up gives B A C and down gives A C
// B. A move beyond either end changes nothing and skips the renumbering.
void CQuizDocumentXML::MoveQuestion(int index, bool bUp) {
  try {
    const xml::NodeList questions = QuestionNodes();
    const long n = questions.Length();
    if (index < 0 || index >= n) return;
    xml::Node question = questions.Item(index);
    if (bUp) {
      if (index == 0) return;
      question.ParentNode().InsertBefore(question, questions.Item(index - 1));
    } else {
      if (index == n - 1) return;
      xml::Node next = questions.Item(index + 1);
      // Moving down is done by lifting the next question over this one, which needs no node after
      // it and so also works for the last pair.
      next.ParentNode().InsertBefore(next, question);
    }
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::MoveQuestion() - Caught error 0x%x (%s)", e.code, e.text);
    return;
  }
  RenumberQuestions();
}

// Rewrites the Number elements in document order, counting from 1.
void CQuizDocumentXML::RenumberQuestions() {
  try {
    const xml::NodeList numbers = RequireDom(m_pXMLDOM).GetElementsByTagName("Number");
    for (long i = 0; i < numbers.Length(); ++i) numbers.Item(i).SetText(std::to_string(i + 1));
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::RenumberQuestions() - Caught error 0x%x (%s)", e.code, e.text);
  }
}

// Drops the last question only when it is blank, so one with content is never lost. An empty list
// has no last child and is left as it is.
void CQuizDocumentXML::RemoveLastQuestion() {
  try {
    xml::Document& dom = RequireDom(m_pXMLDOM);
    xml::Node questionList = XMLHelper::GetNodeListItem(XMLHelper::GetQuestionListNodes(&dom), 0);
    xml::Node last = questionList.LastChild();
    if (last && IsBlankUndefinedQuestion(last)) questionList.RemoveChild(last);
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "RemoveLastQuestion() - Caught error 0x%x (%s)", e.code, e.text);
  }
}

// Copies by writing the DOM out as XML and parsing it into a new document, so the two share no
// nodes and can be changed independently.
bool CQuizDocumentXML::CopyXMLDOM(std::unique_ptr<CQuizDocumentXML>& pCopy) const {
  // Reset first and filled only after a successful parse, so false always comes with a null pCopy.
  // Whatever document it held before is destroyed.
  pCopy.reset();
  try {
    const std::string csXML = RequireDom(m_pXMLDOM).Xml();
    auto copy = std::make_unique<CQuizDocumentXML>();
    // Only an empty DOM is needed; InitializeDocument would add a root and a list that the parsed
    // XML already brings.
    if (!copy->CreateXMLInstance()) {
      TRACE(TRACE_ERROR, "CQuizDocumentXML::CopyXMLDOM() - CreateXMLInstance Failed");
      return false;
    }
    const xml::ParseResult result = copy->m_pXMLDOM->LoadXML(csXML);
    if (!result.ok) {
      TRACE(TRACE_ERROR,
            "CQuizDocumentXML::CopyXMLDOM() - parse errors while parsing the XML for the copied DOM.  \nError code: "
            "0x%x.  \nline:%d \nlinepos:%d \nsrcText:'%s' \nReason:\n%s\n",
            result.code, result.line, 0, TraceExcerpt(LineOf(csXML, result.line)), result.reason);
      return false;
    }
    pCopy = std::move(copy);
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuizDocumentXML::CopyXMLDOM() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }
}

std::string CQuizDocumentXML::GetQuestionTypeName(QuestionType type) { return XMLHelper::GetQuestionTypeName(type); }
