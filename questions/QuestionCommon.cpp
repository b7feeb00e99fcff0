/*
 * Writes question XML, reads it back and marks typed answers against it, leaving to each question
 * type only its element names, callbacks and trace texts. A question node holds a type element,
 * and below that sit a number, the marking values and the answers; the append functions build this
 * tree and the load, shuffle and mark functions walk it. Marking goes from the question node to
 * its marking values, then through the answer string item by item, and ends in a score worked out
 * from the number of right items. Helpers deeper down throw XmlError or return a status, and the
 * outer operations turn that into false or a zero mark. Question indexes count from 0, while the
 * keys in an answer string count from 1.
 */
#include "questions/QuestionCommon.h"

#include <algorithm>

#include <fmt/printf.h>

#include <charconv>
#include <cmath>
#include <variant>

#include "questions/Question.h"
#include "questions/QuestionStatistics.h"
#include "questions/XMLHelper.h"
#include "richtext/RTFContainer.h"
#include "richtext/RtfWriter.h"
#include "richtext/TaggedText.h"
#include "services/StrUtil.h"

namespace qcommon {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Appends the type element as the last child of the question node, which is where
// ShuffleTypeElement looks for it. Anything appended to the question node afterwards would be
// taken for the type element there.
xml::Node AppendTypeElement(xml::Node questionNode, const std::string& csTypeName, const std::string& csNumber) {
  xml::Document* pDoc = questionNode.OwnerDocument();
  xml::Node type = XMLHelper::CreateElementNode(pDoc, csTypeName);
  questionNode.AppendChild(type);
  xml::Node number = XMLHelper::CreateElementNode(pDoc, "Number");
  number.SetText(csNumber);
  type.AppendChild(number);
  return type;
}

// The number is printed as unsigned, so a negative one does not come out with a minus sign: -1 is
// written as 4294967295.
xml::Node AppendTypeElement(xml::Node questionNode, const std::string& csTypeName, int iNumber) {
  return AppendTypeElement(questionNode, csTypeName, fmt::sprintf("%u", static_cast<unsigned>(iNumber)));
}

xml::Node AppendAnswerElement(xml::Node parent, const std::string& csName, const std::string& csText,
                              const AnswerAttributes& attributes) {
  xml::Node answer = XMLHelper::CreateElementNode(parent.OwnerDocument(), csName);
  answer.SetText(csText);
  // An unset attribute is left off the element instead of being written as 0. That matters for
  // CorrectAnswer, because MarkChoice takes the first answer that has the attribute at all as the
  // right one, whatever its value.
  if (attributes.displayOrder) answer.SetAttribute("DisplayOrder", fmt::sprintf("%d", *attributes.displayOrder));
  if (attributes.correctOrder) answer.SetAttribute("CorrectOrder", fmt::sprintf("%d", *attributes.correctOrder));
  if (attributes.correctAnswer) answer.SetAttribute("CorrectAnswer", fmt::sprintf("%d", *attributes.correctAnswer));
  parent.AppendChild(answer);
  return answer;
}

std::string AnswerTextForXml(const std::string& csRTF, bool bHTML) {
  // Empty text skips the converter, so an empty answer stays an empty element in HTML output too.
  if (!bHTML || csRTF.empty()) return csRTF;
  std::string html;
  ConvertRTFToHTML(html, csRTF);
  return html;
}

bool HoldsText(xml::Node questionNode) { return !XMLHelper::GetNodeTypedValueAsString(questionNode).empty(); }

std::optional<int> GetIntAttribute(xml::Node node, std::string_view name) {
  const std::optional<std::string> value = node.GetAttribute(name);
  // At most ten characters are accepted, which keeps the sum below far inside a long long. Spaces,
  // a plus sign or trailing letters give nullopt, where ParseLeadingInt would skip them or stop at
  // them.
  if (!value || value->empty() || value->size() > 10) return std::nullopt;
  std::size_t i = 0;
  const bool negative = (*value)[0] == '-';
  if (negative) i = 1;
  // A minus sign with no digits after it is no number.
  if (i == value->size()) return std::nullopt;
  long long n = 0;
  for (; i < value->size(); ++i) {
    if (!IsDigit((*value)[i])) return std::nullopt;
    n = n * 10 + ((*value)[i] - '0');
  }
  if (negative) n = -n;
  // Ten digits can still spell 9999999999, so the int range has to be tested as well.
  if (n > 2147483647LL || n < -2147483648LL) return std::nullopt;
  return static_cast<int>(n);
}

xml::Node FindChildByDisplayOrder(xml::Node parent, const std::string& csName, int k) {
  return XMLHelper::GetChildNodeByName(parent, csName, "DisplayOrder", fmt::sprintf("%d", k));
}

// Looks at direct children and skips text and comment nodes, unlike GetElementsByTagName, which
// also finds elements deeper down.
std::vector<xml::Node> ChildElementsNamed(xml::Node parent, const std::string& csName) {
  std::vector<xml::Node> out;
  for (const xml::Node& child : parent.ChildNodes()) {
    if (child.GetNodeType() == xml::NodeType::Element && child.NodeName() == csName) out.push_back(child);
  }
  return out;
}

std::string MergeTaggedAnswers(const std::vector<TaggedFragment>& fragments) {
  std::vector<std::string> tagged;
  for (const TaggedFragment& f : fragments) {
    // An empty answer adds nothing to the merged document.
    if (!f.rtf.empty()) tagged.push_back(tagged::InsertTagAfterPard(f.rtf, f.tag));
  }
  return tagged::MergeRTFFragments(tagged);
}

// Returns tag positions in the order found, each search going on from the tag before. With
// maxCount 3 and five tags in the body, the first three come back.
std::vector<long long> FindAnswerTags(std::string_view body, int maxCount, bool acceptMatch) {
  std::vector<long long> tags;
  if (maxCount < 1) return tags;
  long long pos = tagged::FindAnswerTag(body, 0, acceptMatch);
  while (pos >= 0 && static_cast<int>(tags.size()) < maxCount) {
    tags.push_back(pos);
    pos = tagged::FindAnswerTag(body, pos, acceptMatch);
  }
  return tags;
}

std::string TrailingFontTags(std::string_view text, bool bRTF) {
  if (!bRTF) return {};
  return tagged::TrailingFontTags(text);
}

std::string TaggedPiece(std::string_view body, long long tagPos, long long nextTagPos) {
  return tagged::AnswerTextAfterTag(body, tagPos, nextTagPos);
}

// --- marking values and item entries ------------------------------------------------------------

namespace {

// A whole decimal int filling the text ("12", "-3"); nullopt for anything else.
std::optional<int> WholeInt(std::string_view text) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  // from_chars accepts no leading space or plus sign and reports overflow through ec. Comparing p
  // with the end refuses a partly read text such as "12a".
  if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// A finite decimal number filling the text; nullopt for anything else.
std::optional<double> WholeDouble(std::string_view text) {
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  // from_chars also reads "inf" and "nan" as numbers, so the finite test is needed on top of the
  // error test.
  if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The node's value as an int: a typed "int", or the text of an untyped element.
std::optional<int> TypedInt(const xml::TypedValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  if (const auto* s = std::get_if<std::string>(&value)) return WholeInt(*s);
  return std::nullopt;
}

// The node's value as a number: a typed "float" or "int", or the text of an untyped element.
std::optional<double> TypedNumber(const xml::TypedValue& value) {
  if (const auto* d = std::get_if<double>(&value)) return std::isfinite(*d) ? std::optional<double>(*d) : std::nullopt;
  if (const auto* i = std::get_if<std::int32_t>(&value)) return static_cast<double>(*i);
  if (const auto* s = std::get_if<std::string>(&value)) return WholeDouble(*s);
  return std::nullopt;
}

// Turns both kinds of failure into one status: a value that take refuses gives XML_E_TYPE, and an
// XmlError raised while reading gives its own code. 0 means accepted. The readers built on this
// write their output just when they accept, so a failed read leaves the caller's value as it was.
template <typename F>
std::uint32_t ReadTyped(xml::Node node, F&& take) {
  try {
    return take(node.NodeTypedValue()) ? 0u : xml::XML_E_TYPE;
  } catch (const xml::XmlError& e) {
    return e.code;
  }
}

// Throws when the element is missing, so the result can be used without a null test. Callers need
// a handler for XmlError around them.
xml::Node FirstDescendant(xml::Node node, std::string_view name) {
  xml::Node found = node.GetElementsByTagName(name).Item(0);
  if (found.IsNull()) throw xml::XmlError(xml::XML_E_POINTER, std::string(name) + " is missing");
  return found;
}

void ThrowIfFailed(std::uint32_t status, std::string_view name) {
  if (status != 0) throw xml::XmlError(status, std::string(name) + " is not an accepted marking value");
}

}  // namespace

int ClampEntireQuestionValue(int iValue) { return std::clamp(iValue, 0, kMaxMarkingValue); }

float ClampCorrectAnswerValue(float fValue) {
  // Clamping cannot repair a NaN, since its comparisons are all false, so it is replaced first.
  // Infinity also becomes 1 here and not the maximum.
  if (!std::isfinite(fValue)) return 1.0f;
  return std::clamp(fValue, 0.0f, static_cast<float>(kMaxMarkingValue));
}

// Writes the values as given, without clamping. EntireQuestionValue and CorrectAnswerValue must
// already lie between 0 and kMaxMarkingValue, because the readers below refuse others when the
// question is loaded or marked.
void AppendMarkingValues(xml::Node typeElement, const MarkingValues& values) {
  xml::Document* pDoc = typeElement.OwnerDocument();
  if (pDoc == nullptr) throw xml::XmlError(xml::XML_E_POINTER, "AppendMarkingValues: the type element has no document");
  auto append = [&](std::string_view name, std::string_view type, const xml::TypedValue& value) {
    xml::Node element = pDoc->CreateElement(name);
    // The data type goes on before the value, so that the value is stored under that type.
    element.SetDataType(type);
    element.SetNodeTypedValue(value);
    typeElement.AppendChild(element);
  };
  append("MarkAll", "int", std::int32_t{values.bMarkAll ? 1 : 0});
  append("EntireQuestionValue", "int", std::int32_t{values.iEntireQuestionValue});
  append("CorrectAnswerValue", "float", static_cast<double>(values.fCorrectAnswerValue));
}

std::uint32_t ReadMarkAll(xml::Node node, bool& out) {
  return ReadTyped(node, [&](const xml::TypedValue& value) {
    const std::optional<int> v = TypedInt(value);
    // Any non-zero int counts as true, not just the 1 that AppendMarkingValues writes.
    if (v) out = *v != 0;
    return v.has_value();
  });
}

std::uint32_t ReadEntireQuestionValue(xml::Node node, int& out) {
  return ReadTyped(node, [&](const xml::TypedValue& value) {
    const std::optional<int> v = TypedInt(value);
    // An out-of-range value is refused, not clamped. ReadMarkingChildren depends on out staying
    // unchanged here, as it then goes on with the old value.
    if (!v || *v < 0 || *v > kMaxMarkingValue) return false;
    out = *v;
    return true;
  });
}

std::uint32_t ReadCorrectAnswerValue(xml::Node node, float& out) {
  return ReadTyped(node, [&](const xml::TypedValue& value) {
    const std::optional<double> v = TypedNumber(value);
    if (!v || *v < 0.0 || *v > kMaxMarkingValue) return false;
    out = static_cast<float>(*v);
    return true;
  });
}

// The strict reader, used for marking: one missing or refused value throws and no values are
// returned. ReadMarkingChildren, used on a type element, tolerates a refused number.
MarkingValues ReadMarkingValuesBelow(xml::Node questionNode) {
  MarkingValues values;
  ThrowIfFailed(ReadMarkAll(FirstDescendant(questionNode, "MarkAll"), values.bMarkAll), "MarkAll");
  ThrowIfFailed(ReadEntireQuestionValue(FirstDescendant(questionNode, "EntireQuestionValue"),
                                        values.iEntireQuestionValue),
                "EntireQuestionValue");
  ThrowIfFailed(ReadCorrectAnswerValue(FirstDescendant(questionNode, "CorrectAnswerValue"),
                                       values.fCorrectAnswerValue),
                "CorrectAnswerValue");
  return values;
}

// With 3 of 4 items right and 2 marks for each, the score is 6. With bMarkAll set, the same answer
// scores 0, and the whole value is given just when all 4 are right. Comparing floats for equality
// works because both sides are small whole counts.
float ScoreItems(const MarkingValues& values, float correct, int items) {
  if (!values.bMarkAll) return correct * values.fCorrectAnswerValue;
  return correct == static_cast<float>(items) ? static_cast<float>(values.iEntireQuestionValue) : 0.0f;
}

// Reads the number at the front and ignores what follows: " -12abc" gives -12. Text without
// leading digits gives 0, not nullopt; nullopt means that the number does not fit an int.
std::optional<int> ParseLeadingInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long n = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    n = n * 10 + (text[i] - '0');
    // The limit is one above the largest int, so that the digits of -2147483648 get through. The
    // test after the sign is applied then refuses the positive 2147483648. Testing inside the loop
    // also stops a long run of digits from overflowing n.
    if (n > 2147483648LL) return std::nullopt;
  }
  if (negative) n = -n;
  if (n > 2147483647LL) return std::nullopt;
  return static_cast<int>(n);
}

// The item is the letter just before the first equals sign, counted from 1 in either case: "Q3b=2"
// gives item 2 and value "2". A character that is no letter gives a number outside 1 to 26, such
// as -45 for "Q3=2", so the item needs a range check before it is used as an index. Without an
// equals sign the entry is left untouched.
bool SplitItemEntry(const std::string& csEntry, ItemEntry& entry) {
  const std::size_t eq = csEntry.find('=');
  if (eq == std::string::npos) return false;
  const unsigned char letter = eq > 0 ? static_cast<unsigned char>(csEntry[eq - 1]) : 0;
  const int lower = (letter >= 'A' && letter <= 'Z') ? letter + ('a' - 'A') : letter;
  entry.item = lower - 96;
  entry.value = str::Mid(csEntry, static_cast<long long>(eq) + 1);
  return true;
}

bool FindItemAnswer(const std::string& csAnswers, int iQNum, int j, std::string& csValue) {
  // Question 0 and item 1 make the key "Q1B=". In "Q1A=3&Q1B=2" it is found at 6 and its equals
  // sign at 9; no ampersand follows, so the value is the rest, "2". For item 0 the ampersand at 5
  // ends the value "3". The letter limits j to 0 to 25.
  const std::string csKey = fmt::sprintf("Q%d%c=", iQNum + 1, static_cast<char>('A' + j));
  const long long p = str::Find(csAnswers, csKey);
  if (p < 0) return false;
  const long long e = str::Find(csAnswers, "=", p);
  const long long a = str::Find(csAnswers, "&", p);
  csValue = a < 0 ? str::Mid(csAnswers, e + 1) : str::Mid(csAnswers, e + 1, a - e - 1);
  return true;
}

namespace {

// True when text ends with the control word (such as "\plain") itself, not with escaped text.
bool EndsWithControlWord(std::string_view text, std::string_view word) {
  if (!str::EndsWith(text, word)) return false;
  // The word brings its own backslash, so an odd number of further backslashes before it means
  // that this one is escaped. In "a\\plain" one more precedes it, which makes an escaped backslash
  // followed by the letters "plain", and that text must stay.
  std::size_t slashes = 0;
  for (std::size_t i = text.size() - word.size(); i > 0 && text[i - 1] == '\\'; --i) ++slashes;
  return slashes % 2 == 0;
}

// The piece without the "\plain" and "\pard" at its end: the reset and the paragraph start that
// the merge puts in front of the next answer, which belong to no text of this one.
std::string WithoutTrailingResets(std::string text) {
  // One pass removes one word, so the two may come in either order and repeat. "text\pard \plain"
  // loses \plain first, then the space that this uncovers, then \pard. Without the trim on each
  // pass that space would hide \pard.
  for (;;) {
    text = str::TrimWhitespace(text);
    if (EndsWithControlWord(text, "\\plain"))
      text.resize(text.size() - 6);
    else if (EndsWithControlWord(text, "\\pard"))
      text.resize(text.size() - 5);
    else
      return text;
  }
}

}  // namespace

std::string MakeTaggedItemRTF(std::string_view header, std::string_view fontTags, std::string_view piece, bool bRTF) {
  const std::string trimmed = str::TrimWhitespace(piece);
  if (bRTF) return tagged::MakeAnswerRTF(header, fontTags, WithoutTrailingResets(trimmed));
  std::string out(header);
  out += fontTags;
  // The space ends the last control word of the font tags; without it the first letters of the
  // text could be read as part of that word. The header has to leave its group open, since the
  // brace added at the end closes it.
  out += ' ';
  out += rtf::PlainTextAsRtfBody(trimmed);
  out += '}';
  return out;
}

// --- operations shared by Ordering and Matching ----------------------------------------------

xml::Node QuestionNodeAt(xml::Document* pXMLDom, int iQNum) {
  // A missing document or question is thrown and not returned as null, so this belongs inside
  // GuardXml, as in TotalMarksBelow and MarkItems.
  if (pXMLDom == nullptr) throw xml::XmlError(xml::XML_E_POINTER, "no document");
  xml::Node question = XMLHelper::GetQuestionNodes(pXMLDom).Item(iQNum);
  if (question.IsNull()) throw xml::XmlError(xml::XML_E_INVALIDARG, fmt::sprintf("no question %d", iQNum));
  return question;
}

// Gives what ScoreItems returns when all items are right: 4 items at 2 marks make 8, while with
// bMarkAll set the number of items plays no part.
float PossibleMarks(const MarkingValues& values, int items) {
  if (values.bMarkAll) return static_cast<float>(values.iEntireQuestionValue);
  return values.fCorrectAnswerValue * static_cast<float>(items);
}

bool LoadListedQuestion(std::string_view where, CQuestionBase& question, xml::Document* pXMLDom, int iQNum) {
  TRACE(TRACE_INFO, "%s() \n", where);
  if (pXMLDom == nullptr) return false;
  return GuardXml(where, false, [&] {
    xml::Node node = XMLHelper::GetNodeListItem(pXMLDom->SelectNodes("//QuestionList/*"), iQNum);
    return !node.IsNull() && question.LoadQuestionDataFrom(node);
  });
}

bool ShuffleTypeElement(std::string_view where, CQuestionBase& question, xml::Document* pXMLDom,
                        xml::Node questionNode) {
  try {
    if (!questionNode.HasChildNodes()) {
      TRACE(TRACE_INFO, "%s() The question node has no children, that should not be possible \n", where);
      return false;
    }
    // Relies on the type element being the last child, as AppendTypeElement leaves it. The list
    // passed on holds all its children, so Number is in it along with the answers.
    xml::Node type = questionNode.LastChild();
    if (!type.HasChildNodes()) {
      TRACE(TRACE_INFO, "%s() Unable to get the children of the answers nodes or there are no answers \n", where);
      return false;
    }
    question.ShuffleNodeList(type.ChildNodes(), pXMLDom, type);
    return true;
  } catch (const xml::XmlError& e) {
    TRACE(TRACE_ERROR, "%s()  - Caught error 0x%x (%s) while shuffling Answer Nodes", where, e.code, e.text);
    return false;
  }
}

float TotalMarksBelow(std::string_view where, xml::Document* pXMLDom, int iQNum, const std::string& csItemName) {
  return GuardXml(where, 0.0f, [&] {
    xml::Node question = QuestionNodeAt(pXMLDom, iQNum);
    const MarkingValues values = ReadMarkingValuesBelow(question);
    return PossibleMarks(values, static_cast<int>(question.GetElementsByTagName(csItemName).Length()));
  });
}

// Finds each item's value by its place among the elements named csItemName and lets markItem judge
// it. An item with a missing or empty answer counts as wrong without a call to markItem. A failure
// while reading the XML or the marking values gives 0.
float MarkItems(std::string_view where, xml::Document* pXMLDom, int iQNum, bool* pbCounted,
                const std::string& csAnswers, const std::string& csItemName, const MarkItemFn& markItem) {
  return GuardXml(where, 0.0f, [&] {
    xml::Node question = QuestionNodeAt(pXMLDom, iQNum);
    const MarkingValues values = ReadMarkingValuesBelow(question);
    const xml::NodeList items = question.GetElementsByTagName(csItemName);
    const int n = static_cast<int>(items.Length());
    if (n == 0) {
      // The flag is cleared here and not set elsewhere in this function, so the caller has to
      // start it at true. Leaving early also matters for the score: with no items, ScoreItems
      // would find 0 equal to 0 and give the whole value when bMarkAll is set.
      if (pbCounted != nullptr) *pbCounted = false;
      return 0.0f;
    }
    int correct = 0;
    for (int j = 0; j < n; ++j) {
      std::string csValue;
      if (!FindItemAnswer(csAnswers, iQNum, j, csValue) || csValue.empty()) continue;
      if (markItem(question, items, j, csValue)) ++correct;
    }
    return ScoreItems(values, static_cast<float>(correct), n);
  });
}

// Takes a single entry such as "Q3b=2", not a whole answer string. An entry without an equals sign
// is an error and returns false. One that has the sign but fails IsAnswerStringValid is counted as
// a wrong answer and returns true, so it still takes part in the score and needs no type element.
bool SetItemStudentAnswer(xml::Node questionNode, const std::string& csAnswer, float* pfScore,
                          const std::string& csTypeName, std::string_view noTypeTrace, const CountEntryFn& countEntry,
                          const MarkEntryFn& markEntry) {
  if (csAnswer.empty() || questionNode.IsNull()) return false;
  ItemEntry entry;
  if (!SplitItemEntry(csAnswer, entry)) {
    TRACE(TRACE_ERROR, "Could not find equals, this answer string is malformed!");
    return false;
  }
  float fScore = 0.0f;
  const bool bDone = GuardXml("", false, [&] {
    if (!CQuestionBase::IsAnswerStringValid(csAnswer)) {
      TRACE(TRACE_WARNING, "Answer String is malformed, we are setting the student answer to 0 \n");
      fScore = countEntry(entry.item, false);
      return true;
    }
    xml::Node type = XMLHelper::GetChildNodeByName(questionNode, csTypeName);
    if (type.IsNull()) {
      TRACE(TRACE_ERROR, noTypeTrace);
      return false;
    }
    fScore = markEntry(type, entry);
    return true;
  });
  // The score is passed out on success alone, so a failed call leaves the caller's earlier score
  // in place.
  if (bDone && pfScore != nullptr) *pfScore = fScore;
  return bDone;
}

// Returns the question's score so far, not the marks for this entry; fCorrectCount carries the
// count from one call to the next and must start at 0 for a new attempt. With 3 items at 2 marks,
// the second right entry returns 4. With bMarkAll set, the result is 0 until the count reaches the
// number of items.
float CountItemEntry(const MarkingValues& values, float& fCorrectCount, int rank, int items, bool bCorrect,
                     CQuestionStatistics* pStatistics) {
  if (bCorrect) {
    fCorrectCount += 1.0f;
    // Rank 0 stands for the whole question in the statistics, so an item is counted from rank 1
    // up.
    if (pStatistics != nullptr && !values.bMarkAll && rank > 0) pStatistics->IncrementCorrect(rank);
  } else if (pStatistics != nullptr && !values.bMarkAll && rank > 0) {
    pStatistics->IncrementIncorrect(rank);
  }
  if (values.bMarkAll) {
    if (fCorrectCount != static_cast<float>(items)) return 0.0f;
    // The whole question counts once, on the entry that makes it right.
    if (pStatistics != nullptr && bCorrect) pStatistics->IncrementCorrect(0);
    return static_cast<float>(values.iEntireQuestionValue);
  }
  return values.fCorrectAnswerValue * fCorrectCount;
}

std::unique_ptr<CQuestionStatistics> CreateItemStatistics(int iQuestionNumber, bool bMarkAll,
                                                          const std::string& csQuestionText,
                                                          const std::vector<std::string>& items) {
  // Part 0 is the question itself and parts 1 onwards are the items in order, the same numbering
  // that CountItemEntry uses. Three items make 4 parts; with bMarkAll set there is just part 0, as
  // the items are not counted singly then.
  const int parts = bMarkAll ? 1 : static_cast<int>(items.size()) + 1;
  auto statistics = std::make_unique<CQuestionStatistics>(iQuestionNumber, parts);
  statistics->AddPart(csQuestionText);
  if (parts > 1) {
    for (const std::string& item : items) statistics->AddPart(item);
  }
  return statistics;
}

// Returns false when one of the three elements is missing or MarkAll is unreadable. The values are
// written as they are read, so after a false result some may already be replaced, such as bMarkAll
// when EntireQuestionValue is missing.
bool ReadMarkingChildren(xml::Node type, MarkingValues& values, const MarkingReadTraces& traces) {
  std::uint32_t status = 0;
  xml::Node markAll = XMLHelper::GetChildNodeByName(type, "MarkAll");
  if (markAll.IsNull()) {
    TRACE(TRACE_ERROR, traces.noMarkAll, status);
    return false;
  }
  status = ReadMarkAll(markAll, values.bMarkAll);
  if (status != 0) {
    TRACE(TRACE_ERROR, traces.badMarkAll, status);
    return false;
  }
  xml::Node entire = XMLHelper::GetChildNodeByName(type, "EntireQuestionValue");
  if (entire.IsNull()) {
    TRACE(TRACE_ERROR, traces.noEntire, status);
    return false;
  }
  status = ReadEntireQuestionValue(entire, values.iEntireQuestionValue);
  // A refused value keeps the one the question had; its items still load.
  if (status != 0) TRACE(TRACE_WARNING, traces.badEntire, status);
  xml::Node correct = XMLHelper::GetChildNodeByName(type, "CorrectAnswerValue");
  if (correct.IsNull()) {
    TRACE(TRACE_ERROR, traces.noCorrect, status);
    return false;
  }
  status = ReadCorrectAnswerValue(correct, values.fCorrectAnswerValue);
  if (status != 0) TRACE(TRACE_WARNING, traces.badCorrect, status);
  return true;
}

// --- operations shared by the multiple-choice questions ---------------------------------------

bool LoadQuestionListItem(std::string_view where, CQuestionBase& question, xml::Document* pXMLDom, int iQNum) {
  if (pXMLDom == nullptr) return false;
  return GuardXml(where, false, [&] {
    // The node is handed on without a null test, unlike in LoadListedQuestion, so
    // LoadQuestionDataFrom has to handle an index beyond the list.
    return question.LoadQuestionDataFrom(pXMLDom->SelectNodes("//QuestionList/*").Item(iQNum));
  });
}

float MarkChoice(std::string_view where, xml::Document* pXMLDom, int iQNum, bool* pbCounted,
                 const std::string& csAnswers) {
  if (pXMLDom == nullptr) return 0.0f;
  return GuardXml(where, 0.0f, [&] {
    std::string csValue;
    const bool bAnswered = CQuestionBase::FindStudentAnswer(csAnswers, iQNum, csValue);
    xml::Node question = pXMLDom->SelectNodes("//QuestionList/*").Item(iQNum);
    const xml::NodeList answers = question.GetElementsByTagName("Answer");
    // Tested before bAnswered, so a question without answers is taken out of the count even when
    // the student gave no reply.
    if (answers.Length() == 0) {
      if (pbCounted != nullptr) *pbCounted = false;
      return 0.0f;
    }
    // An unanswered question scores 0 and leaves the XML unchanged.
    if (!bAnswered) return 0.0f;
    for (xml::Node answer : answers) {
      if (!answer.GetAttribute("CorrectAnswer")) continue;
      // The two are compared as text, so "02" does not match a display order of "2".
      const float fMark = answer.GetAttribute("DisplayOrder").value_or("") == csValue ? 1.0f : 0.0f;
      // The student's choice is stored on the correct answer's element even when another answer
      // was chosen, so its presence there does not mean the reply was right. The loop ends at this
      // first correct answer.
      answer.SetAttribute("StudentAnswer", csValue);
      return fMark;
    }
    return 0.0f;
  });
}

// Stores the value on the answer with the given display order, where MarkChoice stores it on the
// correct one. Without such an answer nothing is written and the result is false.
bool WriteStudentAnswerAt(xml::Node type, const std::string& csDisplayOrder, const std::string& csValue) {
  xml::Node answer = XMLHelper::GetChildNodeByName(type, "Answer", "DisplayOrder", csDisplayOrder);
  if (answer.IsNull()) {
    TRACE(TRACE_ERROR, "Answer Node is NULL \n");
    return false;
  }
  answer.SetAttribute("StudentAnswer", csValue);
  return true;
}

}  // namespace qcommon
