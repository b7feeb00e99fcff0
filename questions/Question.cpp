/*
 * Keeps a table of question classes indexed by type code, makes questions from it by code, by name
 * or from tagged text, and implements the behaviour the classes share. The table is one static
 * object that takes in the built-in classes at the first look-up or registration. GetAnswers()
 * picks the question's element and hands it to the virtual LoadQuestionDataFrom(), so a derived
 * class's own reader runs. Loading and saving trace an XmlError and return false, while the two
 * shuffle loops let it pass to their caller.
 */
#include "questions/Question.h"

#include <array>
#include <cstdint>
#include <utility>

#include "questions/QuestionStatistics.h"
#include "questions/StudentAnswerString.h"
#include "questions/XMLHelper.h"
#include "richtext/RTFContainer.h"
#include "services/Random.h"
#include "services/StrUtil.h"
#include "services/Trace.h"

namespace {

constexpr int kShufflePasses = 99;

// The array index is the type code itself. Undefined sizes the array, so it has no slot, and a new
// type needs a code below it.
struct QuestionRegistry {
  std::array<QuestionClassEntry, Undefined> entries{};
  bool builtinsRegistered = false;
};

// RegisterBuiltinQuestionClasses() comes back into this function by way of
// RegisterQuestionClass(). Were the flag still false then, the inner call would start the
// registration again and recurse without end.
QuestionRegistry& Registry() {
  static QuestionRegistry registry;
  if (!registry.builtinsRegistered) {
    registry.builtinsRegistered = true;  // set first: the built-in list registers through us
    RegisterBuiltinQuestionClasses();
  }
  return registry;
}

// Tested before the cast to size_t, where a code of -1 would become a huge index.
bool IsRegistrableType(int type) { return type >= 0 && type < static_cast<int>(Undefined); }

// Index of a child to move: never 0, the leading child stays in place.
long PickShuffleIndex(long count) {
  // count must be at least 1, since a remainder by 0 is undefined. With count 4 the remainders 0,
  // 1, 2, 3 give the indexes 1, 1, 2, 3.
  long j = RandomNext() % count;
  return j == 0 ? 1 : j;
}

}  // namespace

QuestionClassEntry RegisterQuestionClass(int type, QuestionClassEntry entry) {
  if (!IsRegistrableType(type)) return {};
  // Going through Registry() puts the built-in entries in first, so they cannot later overwrite a
  // replacement made before the first look-up, and the caller gets the built-in entry back to
  // restore.
  QuestionRegistry& registry = Registry();
  return std::exchange(registry.entries[static_cast<std::size_t>(type)], entry);
}

QuestionClassEntry GetQuestionClassEntry(int type) {
  if (!IsRegistrableType(type)) return {};
  return Registry().entries[static_cast<std::size_t>(type)];
}

std::unique_ptr<CQuestionBase> CreateQuestionByType(int type) {
  const QuestionClassEntry entry = GetQuestionClassEntry(type);
  // A factory that returns null ends at the undefined question without a trace. The warning is for
  // a type within the table that has no factory; codes outside the table pass silently.
  if (entry.create) {
    if (auto question = entry.create()) return question;
  } else if (IsRegistrableType(type)) {
    TRACE(TRACE_WARNING, "CreateQuestionByType() - no question class for type %d \n", type);
  }
  return std::make_unique<CQuestionUndefined>();
}

std::unique_ptr<CQuestionBase> CreateQuestionByName(const std::string& csName) {
  // Needs the type codes to run without gaps from MultipleChoiceRandom to Essay; a type outside
  // these bounds is not found by name.
  for (int type = MultipleChoiceRandom; type <= Essay; ++type) {
    if (csName == XMLHelper::GetQuestionTypeName(type)) return CreateQuestionByType(type);
  }
  return std::make_unique<CQuestionUndefined>();
}

// CQuestionBase

CQuestionBase::CQuestionBase(std::string csQuestionText) : m_csQuestionText(std::move(csQuestionText)) {}

CQuestionBase::~CQuestionBase() = default;

QuestionType CQuestionBase::GetType() const { return Undefined; }

bool CQuestionBase::IsBlank() const { return m_csQuestionText.empty() && m_csImagePath.empty(); }

bool CQuestionBase::IsComplete() const { return false; }

// Compares the codes of the virtual GetType(), not the C++ classes, so a plain CQuestionBase
// equals a CQuestionUndefined with the same text and image path. A derived class compares its own
// fields on top.
bool CQuestionBase::operator==(const CQuestionBase& other) const {
  return GetType() == other.GetType() && m_csQuestionText == other.m_csQuestionText &&
         m_csImagePath == other.m_csImagePath;
}

bool CQuestionBase::SetAnswers(CQuizDocumentXML*, xml::Node, const std::string&) { return true; }

bool CQuestionBase::GetAnswers(xml::Document* pXMLDom, int iQNum) {
  if (pXMLDom == nullptr || iQNum < 0) {
    TRACE(TRACE_INFO, "CQuestionBase::GetAnswers() --- pXMLDom is 0x%x and iQNum is 0x%x \n",
          reinterpret_cast<std::uintptr_t>(pXMLDom), iQNum);
    return false;
  }
  try {
    const xml::NodeList questions = pXMLDom->SelectNodes("//QuestionList/*");
    return LoadQuestionDataFrom(questions.Item(iQNum));
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuestionBase::GetAnswers() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }
}

bool CQuestionBase::LoadQuestionDataFrom(xml::Node pQuestionNode) {
  if (pQuestionNode.IsNull()) {
    TRACE(TRACE_ERROR, "CQuestionBase::LoadQuestionDataFrom() pQuestionNode is NULL \n");
    return false;
  }
  try {
    const long n = pQuestionNode.ChildNodes().Length();
    if (xml::Node text = XMLHelper::GetChildNodeByName(pQuestionNode, "Text")) m_csQuestionText = text.Text();
    // The child count tells whether the element holds an image: Text, ImagePath and the type
    // element, or Text and ImagePath for a question without a type element.
    if (n == 3 || (n == 2 && GetType() == Undefined)) {
      if (xml::Node image = XMLHelper::GetChildNodeByName(pQuestionNode, "ImagePath")) m_csImagePath = image.Text();
    }
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuestionBase::LoadQuestionDataFrom() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }
}

// Appends and replaces nothing, so a second call on the same element would add a second Text. An
// XmlError halfway leaves the parts already written in the element.
bool CQuestionBase::SaveQuestionDataTo(xml::Node pQuestionNode, int iNumber, bool bHTML) {
  if (pQuestionNode.IsNull() || iNumber < 0) return false;
  try {
    xml::Document* pDoc = pQuestionNode.OwnerDocument();
    pQuestionNode.SetAttribute("Type", XMLHelper::GetQuestionTypeName(GetType()));

    xml::Node text = XMLHelper::CreateElementNode(pDoc, "Text");
    if (bHTML) {
      std::string csHTML;
      ConvertRTFToHTML(csHTML, m_csQuestionText);
      text.SetText(csHTML);
    } else {
      text.SetText(m_csQuestionText);
    }
    pQuestionNode.AppendChild(text);

    // An empty path writes no element at all; the loader relies on this when it tells an image
    // from the child count.
    if (!m_csImagePath.empty()) {
      xml::Node image = XMLHelper::CreateElementNode(pDoc, "ImagePath");
      image.SetText(m_csImagePath);
      pQuestionNode.AppendChild(image);
      // Name is the file name: the text after the last separator, a backslash in paths written
      // on Windows, a slash in ours.
      const auto sep = m_csImagePath.find_last_of("/\\");
      // For "img/fig.png" the separator is at 3 and the text from index 4, "fig.png", becomes
      // Name. A path without a separator gets no Name.
      if (sep != std::string::npos)
        image.SetAttribute("Name", str::Mid(m_csImagePath, static_cast<long long>(sep) + 1));
    }
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuestionBase::SaveQuestionDataTo() - Caught error 0x%x (%s)", e.code, e.text);
    return false;
  }
}

float CQuestionBase::Mark(int, bool*, const std::string&, xml::Document*) { return 0.0f; }

bool CQuestionBase::SetStudentAnswer(xml::Node, const std::string&, float*, CQuestionStatistics*) { return false; }

float CQuestionBase::GetPossibleMarks() { return 1.0f; }

float CQuestionBase::GetTotalMarks(int, xml::Document*) { return 1.0f; }

bool CQuestionBase::RandomizeAnswers(xml::Node pQuestionNode) {
  try {
    xml::Node answers = XMLHelper::GetChildNodeByName(pQuestionNode, XMLHelper::GetQuestionTypeName(GetType()));
    if (answers.IsNull()) {
      TRACE(TRACE_ERROR, "pAnswerNode is NULL\n");
      return false;
    }
    ShuffleChildNodes(answers);
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "CQuestionBase::RandomizeAnswers()  - Caught error 0x%x (%s) while shuffling Answer Nodes",
          e.code, e.text);
    return false;
  }
}

bool CQuestionBase::RandomizeAnswers(xml::Document*, xml::Node) { return false; }

void CQuestionBase::ShuffleChildNodes(xml::Node pParent) {
  const long count = pParent.ChildNodes().Length();
  if (count == 0) return;  // nothing to move
  // Each pass reads the child list anew, so j counts in the order the previous pass left. With
  // children N, A, B, C and j = 1, A goes to the end and gives N, B, C, A. A move adds and removes
  // nothing, so count stays right.
  for (int pass = 1; pass <= kShufflePasses; ++pass) {
    const long j = PickShuffleIndex(count);
    // Appending a child moves it from its place to the end; a missing child throws.
    pParent.AppendChild(pParent.ChildNodes().Item(j));
  }
}

void CQuestionBase::ShuffleNodeList(const xml::NodeList& list, xml::Document*, xml::Node pParent) {
  const long count = list.Length();
  if (count == 0) return;
  for (int pass = 1; pass <= kShufflePasses; ++pass) {
    // j is an index into the given list, not into the children of pParent, so it is the list's own
    // first node that is never picked.
    const long j = PickShuffleIndex(count);
    pParent.AppendChild(list.Item(j));
  }
}

std::string CQuestionBase::GetText() const { return m_csQuestionText; }

std::string CQuestionBase::GetImagePath() const { return m_csImagePath; }

void CQuestionBase::SetText(const std::string& csText) { m_csQuestionText = csText; }

void CQuestionBase::SetImagePath(const std::string& csImagePath) { m_csImagePath = csImagePath; }

bool CQuestionBase::CopyFrom(const CQuestionBase* pOther) {
  if (pOther == nullptr) return false;
  if (pOther == this) return true;
  // Tested before the first assignment, so a refused copy leaves this question unchanged.
  if (pOther->GetType() != GetType()) return false;
  m_csQuestionText = pOther->GetText();
  m_csImagePath = pOther->GetImagePath();
  return true;
}

void CQuestionBase::ResetCorrectCount() {}

std::string CQuestionBase::GetIFSTag() const { return "<UNDEF>"; }

std::string CQuestionBase::GetIFSAns() { return {}; }

std::unique_ptr<CQuestionStatistics> CQuestionBase::CreateStatistics(int iQuestionNumber) {
  auto statistics = std::make_unique<CQuestionStatistics>(iQuestionNumber, 1);
  statistics->AddPart(m_csQuestionText);
  return statistics;
}

std::unique_ptr<CQuestionBase> CQuestionBase::Disassemble(const std::string& csTag, const std::string& csHeader,
                                                          const std::string& csQuestionRTF,
                                                          CIFSRTFXMLConverter* pConverter) {
  TRACE(TRACE_INFO, "CQuestionBase::Disassemble(%s) \n", csTag);
  static const std::pair<const char*, QuestionType> kTags[] = {
      {"<MULTI>", MultipleChoiceStatic},  // tagged text always gives the static kind
      {"<QANDA>", QuestionAndAnswer},    {"<ORDER>", Ordering}, {"<MATCH>", Matching}, {"<ESSAY>", Essay},
  };
  for (const auto& [tag, type] : kTags) {
    // The match is exact, angle brackets included. The reader comes from the table, so an entry
    // replaced with RegisterQuestionClass() takes effect here too.
    if (csTag != tag) continue;
    const QuestionClassEntry entry = GetQuestionClassEntry(type);
    if (entry.disassemble == nullptr) {
      TRACE(TRACE_WARNING, "CQuestionBase::Disassemble() - no reader for %s \n", csTag);
      return nullptr;
    }
    return entry.disassemble(csHeader, csQuestionRTF, pConverter);
  }
  return nullptr;
}

int CQuestionBase::GetAnswerNodeIndex(const xml::NodeList& list) const {
  const std::string csTypeName = XMLHelper::GetQuestionTypeName(GetType());
  for (long i = 0; i < list.Length(); ++i) {
    xml::Node item = list.Item(i);
    if (!item.IsNull() && item.NodeName() == csTypeName) return static_cast<int>(i);
  }
  return -1;
}

bool CQuestionBase::IsAnswerStringValid(const std::string& csEntry) {
  const auto pos = csEntry.find('=');
  // "Q1=3" has its = at 2 and size 4, so 3 < 4 passes; "Q1=" has size 3 and fails.
  return pos != std::string::npos && pos + 1 < csEntry.size();
}

void CQuestionBase::MakeRandomOrder(std::vector<int>& order, int count, const std::string&) {
  order.clear();
  if (count < 1) return;
  order.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i + 1;
  // Swapping two places keeps each number exactly once, also when x equals y, so the result stays
  // a permutation. A count of 4 makes 12 swaps.
  for (int pass = 0; pass < 3 * count; ++pass) {
    const int x = RandomNext() % count;
    const int y = RandomNext() % count;
    std::swap(order[static_cast<std::size_t>(x)], order[static_cast<std::size_t>(y)]);
  }
}

bool CQuestionBase::FindStudentAnswer(const std::string& csAnswers, int iQNum, std::string& csValue) {
  // Entries count from 1 but iQNum from 0: iQNum 0 looks for "Q1=".
  return qcommon::FindAnswerValue(csAnswers, fmt::sprintf("Q%d=", iQNum + 1), csValue);
}

std::string CQuestionBase::GetAnswerEntryValue(const std::string& csEntry) {
  const auto pos = csEntry.find('=');
  if (pos == std::string::npos) return csEntry;
  // Only the first = splits the entry: "Q2=a=b" gives "a=b".
  return str::Mid(csEntry, static_cast<long long>(pos) + 1);
}

// CQuestionUndefined

CQuestionUndefined::~CQuestionUndefined() = default;
