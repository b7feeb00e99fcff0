// What the question classes share: answer slots, the guard that turns XML errors into a traced
// failure value, the writing and reading of answer elements, and the tagged-text form of answers
// (writing through the merge of RTF fragments, reading pieces out of a tagged body).
//
// Everything here is in namespace qcommon. Slot numbers are 1-based, as in the answer accessors
// (GetAnswer1 ... GetAnswer5). Add new helpers at the end of the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xml/Xml.h"
#include "services/Trace.h"

class CQuestionBase;
class CQuestionStatistics;

namespace qcommon {

// --- answer slots ---------------------------------------------------------------------------

// A fixed number of answer texts, numbered 1 to N. An empty text is an empty slot. Numbers
// outside 1 to N read as empty and are ignored when set.
template <std::size_t N>
class CAnswerSlots {
 public:
  static constexpr int kCount = static_cast<int>(N);

  CAnswerSlots() = default;

  static bool IsSlot(int k) { return k >= 1 && k <= kCount; }

  const std::string& Get(int k) const {
    static const std::string kEmpty;
    return IsSlot(k) ? m_Texts[static_cast<std::size_t>(k - 1)] : kEmpty;
  }
  void Set(int k, std::string text) {
    if (IsSlot(k)) m_Texts[static_cast<std::size_t>(k - 1)] = std::move(text);
  }
  bool IsFilled(int k) const { return !Get(k).empty(); }
  int CountFilled() const {
    int n = 0;
    for (const std::string& t : m_Texts) n += t.empty() ? 0 : 1;
    return n;
  }
  bool AllEmpty() const { return CountFilled() == 0; }
  // The filled texts in slot order (the answers moved to the front).
  std::vector<std::string> Filled() const {
    std::vector<std::string> out;
    for (const std::string& t : m_Texts)
      if (!t.empty()) out.push_back(t);
    return out;
  }
  const std::array<std::string, N>& Texts() const { return m_Texts; }
  void Clear() { m_Texts = {}; }

  bool operator==(const CAnswerSlots&) const = default;

 private:
  std::array<std::string, N> m_Texts{};
};

// --- XML errors -----------------------------------------------------------------------------

// Runs body() and returns its result. An xml::XmlError thrown inside is traced at TRACE_ERROR as
// "<where>() - Caught error 0x%x (%s)" (just "Caught error 0x%x (%s)" when where is empty) and
// gives fallback; any other exception is traced the same way with code 0x80004005, so that no
// exception leaves a question operation.
//   return qcommon::GuardXml("CQuestionEssay::SaveQuestionDataTo", false, [&] { ...; return true; });
template <typename R, typename F>
R GuardXml(std::string_view where, R fallback, F&& body) {
  try {
    return body();
  } catch (const xml::XmlError& e) {
    if (where.empty())
      TRACE(TRACE_ERROR, "Caught error 0x%x (%s)", e.code, e.text);
    else
      TRACE(TRACE_ERROR, "%s() - Caught error 0x%x (%s)", where, e.code, e.text);
  } catch (const std::exception& e) {
    if (where.empty())
      TRACE(TRACE_ERROR, "Caught error 0x%x (%s)", xml::XML_E_FAIL, e.what());
    else
      TRACE(TRACE_ERROR, "%s() - Caught error 0x%x (%s)", where, xml::XML_E_FAIL, e.what());
  }
  return fallback;
}

// --- writing ----------------------------------------------------------------------------------

// Attributes of one answer element; an unset one is not written. Values are written as "%d".
// Designated initializers may name any subset: {.displayOrder = k, .correctOrder = c}.
struct AnswerAttributes {
  std::optional<int> displayOrder = std::nullopt;   // DisplayOrder
  std::optional<int> correctOrder = std::nullopt;   // CorrectOrder (Ordering, Matching)
  std::optional<int> correctAnswer = std::nullopt;  // CorrectAnswer (the correct multiple-choice answer)
};

// Appends the type element named csTypeName with its leading Number (csNumber as text) to the
// question element and returns it: the exam form's and the quiz file's opening of a type element.
// XmlError passes to the caller.
xml::Node AppendTypeElement(xml::Node questionNode, const std::string& csTypeName, const std::string& csNumber);
// The same with the number written as "%u".
xml::Node AppendTypeElement(xml::Node questionNode, const std::string& csTypeName, int iNumber);

// Creates an element csName (Answer, AnswerA, AnswerB, StudentAnswer ...) in the parent's document
// with csText as its text and the given attributes, appends it to the parent and returns it.
// XmlError passes to the caller.
xml::Node AppendAnswerElement(xml::Node parent, const std::string& csName, const std::string& csText,
                              const AnswerAttributes& attributes = {});

// The text an answer is written with: the RTF as stored, or its HTML fragment when bHTML is set.
// An empty answer stays empty.
std::string AnswerTextForXml(const std::string& csRTF, bool bHTML);

// True when the element already holds text (its typed value as a string is not empty): the
// writers then leave an element that already holds a question as it is.
bool HoldsText(xml::Node questionNode);

// --- reading ----------------------------------------------------------------------------------

// The attribute's value read as a whole decimal int ("3"; not "03 ", "3x" or ""); nullopt when the
// attribute is missing or not such a number. XmlError passes to the caller.
std::optional<int> GetIntAttribute(xml::Node node, std::string_view name);

// The first child csName of parent whose DisplayOrder is k as decimal text, or null.
xml::Node FindChildByDisplayOrder(xml::Node parent, const std::string& csName, int k);

// The children of parent named csName, in document order.
std::vector<xml::Node> ChildElementsNamed(xml::Node parent, const std::string& csName);

// --- tagged text: writing -------------------------------------------------------------------

// One answer of the tagged form: its RTF and the tag ("<A>", "<C>", "<M>") it is written with.
struct TaggedFragment {
  std::string rtf;
  std::string_view tag;
};

// The tagged RTF of a question's answers: in each non-empty answer a space and its tag are put
// right after the first "\pard" (tagged::InsertTagAfterPard, which also copes with RTF without a
// "\pard" and with plain text), and the tagged answers are merged in order into one RTF document
// with shared font and colour tables (one CIFSRTFXMLConverter per answer, Parse on each, the later
// ones Assimilated into the first, its GetRTFStream). Empty answers add nothing; when every answer
// is empty the result is "".
std::string MergeTaggedAnswers(const std::vector<TaggedFragment>& fragments);

// --- tagged text: reading -------------------------------------------------------------------

// Positions of up to maxCount answer tags in the body: the first "<A>"/"<C>" (and "<M>" when
// acceptMatch) after position 0, then each next one after the one before. Stops at the first
// tag not found, so the result may be shorter than maxCount.
std::vector<long long> FindAnswerTags(std::string_view body, int maxCount, bool acceptMatch);

// The last font tag ("\f<n>") and the last size tag ("\fs<n>") of RTF text, such as "\f1\fs20";
// either part empty when none occurs (tagged::TrailingFontTags: the tokenizer's control words, so
// "\fnil", "\fcharset", an escaped backslash's text and numbers beyond the int range are no font
// tags). Plain text (bRTF false) gives "".
std::string TrailingFontTags(std::string_view text, bool bRTF);

// The piece of an answer whose tag is at tagPos: the text after the tag up to the character just
// before the next tag at nextTagPos (that one separator character is dropped), or to the end of the
// body when nextTagPos is -1. Adjacent tags give "" (never the rest of the body).
std::string TaggedPiece(std::string_view body, long long tagPos, long long nextTagPos);


// --- marking values and item entries (Ordering, Matching) ------------------------------------

// Marking values read from a file are used only within 0 to kMaxMarkingValue: EntireQuestionValue a
// whole number, CorrectAnswerValue a finite number. Anything else (negative, NaN, infinite, larger)
// is refused as a value that does not convert.
inline constexpr int kMaxMarkingValue = 1000;

// MarkAll (a flag), EntireQuestionValue and CorrectAnswerValue of an Ordering or Matching question.
struct MarkingValues {
  bool bMarkAll = false;
  int iEntireQuestionValue = 1;
  float fCorrectAnswerValue = 1.0f;

  bool operator==(const MarkingValues&) const = default;
};

// Setter forms of the accepted range: a value outside 0..kMaxMarkingValue is clamped into it and a
// value that is not finite gives the default 1, so every value a question holds saves and loads back.
int ClampEntireQuestionValue(int iValue);
float ClampCorrectAnswerValue(float fValue);

// Appends MarkAll and EntireQuestionValue (typed "int") and CorrectAnswerValue (typed "float") to
// the type element, in this order. XmlError passes to the caller (also for a value that is not finite).
void AppendMarkingValues(xml::Node typeElement, const MarkingValues& values);

// Read one marking element: 0 on success with out set, otherwise a status code (the XmlError's, or
// XML_E_TYPE for a value of the wrong kind or outside the accepted range) and out unchanged. A typed
// element gives its typed value; an element without a data type is read from its decimal text.
std::uint32_t ReadMarkAll(xml::Node node, bool& out);
std::uint32_t ReadEntireQuestionValue(xml::Node node, int& out);
std::uint32_t ReadCorrectAnswerValue(xml::Node node, float& out);

// The marking values of a question element from its first MarkAll, EntireQuestionValue and
// CorrectAnswerValue descendants. A missing element or a refused value throws XmlError.
MarkingValues ReadMarkingValuesBelow(xml::Node questionNode);

// The marks of `correct` right items out of `items`: per item, correct x CorrectAnswerValue; all or
// nothing, EntireQuestionValue when every item is right and 0 otherwise.
float ScoreItems(const MarkingValues& values, float correct, int items);

// A number as the C library's decimal conversion reads it (leading blanks, a sign, the digits up to
// the first other character; no digits give 0), but nullopt where the number does not fit an int.
std::optional<int> ParseLeadingInt(std::string_view text);

// One item entry of a student answer string, "Q<n><letter>=<value>".
struct ItemEntry {
  int item = 0;       // the letter's item number: "A" or "a" 1, "B" 2, ...; other characters give
                      // numbers outside 1 to 26
  std::string value;  // the text after the first "="
};
// False when the entry holds no "=".
bool SplitItemEntry(const std::string& csEntry, ItemEntry& entry);

// An answer key "Q%d%c=" for question iQNum (zero-based) and item j (zero-based, "A" for 0), and the
// value of that key in the answer string: the text after its "=" up to the next "&" or the end.
// False when the key is missing.
bool FindItemAnswer(const std::string& csAnswers, int iQNum, int j, std::string& csValue);

// --- tagged text: reading items (Ordering, Matching) -----------------------------------------

// The RTF of an item read from a piece of tagged text: header, font tags, a space when the piece
// does not start with a backslash, the trimmed piece (its "<" and ">" kept as they are) and "}".
// A "\plain" or "\pard" at the end of an RTF piece (what the merge puts between answers) is dropped. A piece of
// plain text (bRTF false) is written as RTF text: its backslashes and braces escaped, other
// characters as RTF escapes, its line ends as paragraph ends.
std::string MakeTaggedItemRTF(std::string_view header, std::string_view fontTags, std::string_view piece, bool bRTF);

// --- operations shared by Ordering and Matching ----------------------------------------------
// where is the calling class and method ("CQuestionOrdering::GetTotalMarks"): the traces start
// with it.

// The element of question iQNum (zero-based) among the document's Question elements. XmlError
// when the document or the question is missing.
xml::Node QuestionNodeAt(xml::Document* pXMLDom, int iQNum);

// The marks a question can give: EntireQuestionValue when all or nothing, otherwise
// CorrectAnswerValue x items.
float PossibleMarks(const MarkingValues& values, int items);

// GetAnswers: traces "<where>() ", then loads question item iQNum of "//QuestionList/*" through
// question.LoadQuestionDataFrom. False for a missing document or item; XML errors are guarded.
bool LoadListedQuestion(std::string_view where, CQuestionBase& question, xml::Document* pXMLDom, int iQNum);

// RandomizeAnswers: shuffles the children of the question element's last child (its type
// element) with question.ShuffleNodeList. False, traced, when the question element or its type
// element has no children, or on an XmlError.
bool ShuffleTypeElement(std::string_view where, CQuestionBase& question, xml::Document* pXMLDom,
                        xml::Node questionNode);

// GetTotalMarks: the possible marks from the marking values of question iQNum, per item counting
// its csItemName elements; 0 on an error (guarded).
float TotalMarksBelow(std::string_view where, xml::Document* pXMLDom, int iQNum, const std::string& csItemName);

// One item of Mark: item j (zero-based) of the question's csItemName elements, with the student's
// non-empty value for it; gives whether it is right.
using MarkItemFn = std::function<bool(xml::Node question, const xml::NodeList& items, int j, const std::string& csValue)>;

// Mark: the marking values of question iQNum and its csItemName elements; with no such element
// *pbCounted is set false and the mark is 0. Otherwise markItem is called for each item the answer
// string gives a value (FindItemAnswer) and the right ones are scored (ScoreItems). 0 on an error
// (guarded).
float MarkItems(std::string_view where, xml::Document* pXMLDom, int iQNum, bool* pbCounted,
                const std::string& csAnswers, const std::string& csItemName, const MarkItemFn& markItem);

// One counted entry: item k's entry right or wrong; gives the running score.
using CountEntryFn = std::function<float(int k, bool bCorrect)>;
// One entry marked against the type element; gives the running score.
using MarkEntryFn = std::function<float(xml::Node type, const ItemEntry& entry)>;

// SetStudentAnswer for one entry "Q<n><letter>=<value>". False for an empty entry or null question
// element, for an entry without "=" (traced), for a question element without its csTypeName child
// (traced with the format noTypeTrace) and on an XML error. An entry that is not valid
// (CQuestionBase::IsAnswerStringValid) is traced and counted wrong; any other is given to
// markEntry. The running score goes to *pfScore when the entry was counted.
bool SetItemStudentAnswer(xml::Node questionNode, const std::string& csAnswer, float* pfScore,
                          const std::string& csTypeName, std::string_view noTypeTrace, const CountEntryFn& countEntry,
                          const MarkEntryFn& markEntry);

// Counts one marked entry of the item of part rank (1..n among the marked items, 0 for none):
// a right one adds 1 to fCorrectCount. Under per-item marking the part's correct or incorrect
// count goes up (when rank > 0) and the score is CorrectAnswerValue x fCorrectCount; all or
// nothing gives EntireQuestionValue once all items of the question are right, counting part 0 on
// the right entry that makes it so, and 0 before that.
float CountItemEntry(const MarkingValues& values, float& fCorrectCount, int rank, int items, bool bCorrect,
                     CQuestionStatistics* pStatistics);

// CreateStatistics: parts for the question text and, under per-item marking, one per item text.
std::unique_ptr<CQuestionStatistics> CreateItemStatistics(int iQuestionNumber, bool bMarkAll,
                                                          const std::string& csQuestionText,
                                                          const std::vector<std::string>& items);

// The formats a class traces reading its marking values with; each is given the status (0x%x) of
// the last read.
struct MarkingReadTraces {
  std::string_view noMarkAll;   // TRACE_ERROR
  std::string_view badMarkAll;  // TRACE_ERROR
  std::string_view noEntire;    // TRACE_ERROR
  std::string_view badEntire;   // TRACE_WARNING
  std::string_view noCorrect;   // TRACE_ERROR
  std::string_view badCorrect;  // TRACE_WARNING
};

// Reads MarkAll, EntireQuestionValue and CorrectAnswerValue, children of the type element, into
// values. A missing element or a refused MarkAll is traced and gives false; a refused
// EntireQuestionValue or CorrectAnswerValue is traced and keeps the value held. XmlError passes to
// the caller.
bool ReadMarkingChildren(xml::Node type, MarkingValues& values, const MarkingReadTraces& traces);

// --- operations shared by the multiple-choice questions ---------------------------------------

// GetAnswers: question.LoadQuestionDataFrom on item iQNum of "//QuestionList/*" (a null node when
// there is no such item). False for a missing document; XML errors are guarded.
bool LoadQuestionListItem(std::string_view where, CQuestionBase& question, xml::Document* pXMLDom, int iQNum);

// Mark: 1 when the student's value for question iQNum is the DisplayOrder of the first Answer
// carrying CorrectAnswer, 0 otherwise; the value is written on that Answer as StudentAnswer. No
// Answer at all sets *pbCounted false. 0 for a missing document or on an error (guarded).
float MarkChoice(std::string_view where, xml::Document* pXMLDom, int iQNum, bool* pbCounted,
                 const std::string& csAnswers);

// Writes csValue as StudentAnswer on the type element's Answer whose DisplayOrder is
// csDisplayOrder; false, traced, when there is none. XmlError passes to the caller.
bool WriteStudentAnswerAt(xml::Node type, const std::string& csDisplayOrder, const std::string& csValue);

}  // namespace qcommon
